// The test set-up values the snap-in object holds beside its record lists: the test parameters
// the profile keeps, learning, per-test, sample-iteration, global and result options, tracking,
// the per-port custom load and per-flow frame-length tables, the rate sequences, the change
// marks the pages raise for each other and the class-of-service wizard's state. Each value
// starts as a new set-up starts; the Parts of the pages and the profile read and write them.
#pragma once

#include "core/imix.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

// Test iterations, test length and frame sizes.
struct TestParameters {
    uint32_t burstCount = 2500000;
    int32_t frameCountOrDuration = 0; // 0 each iteration runs for `duration`, 1 for bursts
    uint32_t duration = 30;           // seconds
    uint32_t burst = 1;
    int32_t steppedLoading = 1; // 1 one stepped load range for all ports, 0 per-port loads
    int32_t numberOfLoads = 10;
    double startLoad = 10.0; // percent
    double stepLoad = 10.0;
    int32_t frameSizeAutomation = 0;
    int32_t steppedFrameSizes = 1;
    int32_t frameSizeStart = 128;
    int32_t frameSizeEnd = 1518;
    int32_t frameSizeStep = 128;
    std::vector<uint32_t> frameSizeArray; // the custom list, sizes with CRC
    uint32_t currentFrameSize = 0;
    int32_t frameLenTabeling = 0; // 1: sizes from the per-flow frame-size table
    int32_t offeredLoadFlag = 0;
    int32_t continuous = 0;
    int32_t customLoadsPerFlow = 1;
    int32_t allowJumboFrame = 0;
    int32_t latencyResultType = 0;  // TypeOfLatencyResults
    int32_t latencySummaryType = 1; // both summaries
};

// Learning and address resolution.
struct LearningSettings {
    int32_t mode = 2; // 3 full, 2 partial, 1 none
    int32_t count = 1;
    uint32_t delta = 100;       // packets per second
    int32_t frameSizeState = 0; // 0 same as the flow, 1 fixed
    uint8_t useCustomized = 0;
    int32_t frameLength = 0;
    int32_t frameSize = 128; // 38 to 65536
    int32_t arpState = 0;
    int16_t arpFrequency = 0; // bits: 1 between load, 2 between frame-size iterations
    int32_t cyclicArp = 0;
    int32_t fastArp = 0;
    uint32_t arpDelay = 0; // seconds
    uint32_t cyclicArpDelay = 0;
    uint32_t preLearningDelay = 0;
    int32_t uniqueMacInArp = 0;
    int32_t useTxRxAddresses = 0; // set when a flow is made cyclic
};

// The per-test values of sections JITTER, LATENCY_OVER_TIME, SNAP and THROUGHPUT.
struct ThroughputSettings {
    int32_t testType = 0;   // 0 standard, 1 asymmetric concurrent, 2 upstream then downstream
    int32_t searchMode = 1; // 1 binary, 2 step, 3 combination
    int32_t units = 0;      // 0 percent, 1 Mbit/s, 2 kbit/s, 3 bit/s, 4 frames/s
    uint8_t exceedsLimits = 0;
    // StartRate, MinRate, MaxRate, StepRate, Resolution, AcceptableLoss; [1]: the keys with "2"
    // A new set-up searches from line rate down to 1 %, in steps of 10 %, to a resolution of
    // 1 %, backing off by half.
    struct Search {
        double startRate = 100;
        double minRate = 1;
        double maxRate = 100;
        double stepRate = 10;
        double resolution = 1;
        double acceptableLoss = 0;
        float backoffScale = 0.5F; // a fraction
        int32_t stepCount = 0;     // iterations of the step search
        int32_t asymMethod = 0;    // 0 constant, 1 independent, 2 dependent
    };
    std::array<Search, 2> search{};
    double background = 0; // percent
    std::string upstreamGroup;
    std::string downstreamGroup;
};

struct PerTestSettings {
    double latencyOverTimeInterval = 1; // seconds
    double snapStart = 0;               // seconds
    int32_t snapCount = 100;            // frames captured per flow
    ThroughputSettings throughput;
};

// A test's current and highest iteration (COMMON "LatDistributionIter", "MaxLatSnapshotIter",
// "MaxLatOverTimeIter", "MaxLatTrackerIter").
struct IterationMark {
    int32_t current = 1;
    int32_t maximum = 1;
};

// Sample iteration, IGMP timing and packet-rate sampling.
struct SampleIteration {
    uint8_t enabled = 0; // RunSampleIteration
    uint8_t confirmReceipt = 0;
    double load = 10.0;              // percent
    uint32_t duration = 10;          // seconds
    int32_t betweenIterations = 0;   // 0 only at the beginning, 1 before every iteration
    uint32_t delayAfterIgmpJoin = 0; // milliseconds
    int32_t delayBetweenIgmpEvents = 0;
    uint8_t noLastIgmpLeave = 0;
    uint8_t packetRateEnabled = 0;
    int32_t packetRateInterval = 9; // seconds
};

// Options that hold for every test.
struct GlobalOptions {
    int32_t stopOnError = 1;
    int32_t collectAllPorts = 0;
    int32_t skipPort = 0;
    int32_t skipLearn = 0;
    int32_t skipSetup = 0;
    int32_t respondToArp = 1;
    int32_t txToCounterDelayMs = 2000;
    int32_t delayBeforeTransmitMs = 0;
    int32_t randomSeed = 0;
    int32_t mplsSetupTimerMs = 30000;
    int32_t mplsRetry = 1;
    int32_t dataIntegrity = 0; // EnableDIError
    int32_t staggerStartMs = 0;
    int32_t alternateKey = 0;
    int32_t displayStrayFrames = 1;
    int32_t trackPaddedFrames = 0;
    int32_t adjustStop = 0;
    int32_t errorCallbackMode = 0;
};

// The frame loss filter of the results.
struct FrameLossFilter {
    uint8_t enabled = 0;
    uint8_t byPercent = 0; // 0 frames, 1 percent
    double percent = 0;
    uint32_t frames = 0;
};

// The tracking test's fields and filter choices.
struct TrackerFields {
    std::array<std::string, 6> names;
    int32_t index = -1;       // the chosen field, -1 none
    int32_t filterIndex = -1; // -1 never set
    uint8_t filterOn = 0;
    int32_t offsetUnit = 0; // 0 bytes, 1 bits
    int32_t results = 0;    // 1 track ports only
    int32_t rxCardType = 0; // 0 Ethernet, 1 POS
    int32_t tagKind = 0;
};

// One cell of the per-port custom load table: a load in percent (kRandomLoad true random,
// kEmptyLoad empty) and, for a true random cell, its range.
struct tagCustomLoadData {
    static constexpr double kRandomLoad = -1.0;
    static constexpr double kEmptyLoad = -2.0;
    double load = kEmptyLoad;
    std::unique_ptr<RandomRange> random;
};
// One cell of the per-flow frame-length table: a size with CRC (kRandomSize true random,
// kEmptySize empty) and, for a true random cell, its range.
struct tagFrameLenData {
    static constexpr uint32_t kRandomSize = 0;
    static constexpr uint32_t kEmptySize = 1;
    uint32_t frameSize = kEmptySize;
    std::unique_ptr<RandomRange> random;
};

// A table of sequences (columns) by iterations (rows); an unused sequence has no cells.
template <class Cell, class Step> struct IterationTable {
    std::vector<std::vector<Cell>> sequences;
    int32_t iterations = 0;
    std::vector<uint16_t> usedRows;      // per sequence, kept between openings of the dialog
    Step fillStep = -1;                  // -1 not set
    std::vector<uint8_t> randomSequence; // per sequence, 1 when it holds a true random cell
    uint8_t anyRandom = 0;
    uint8_t changed = 0; // set whenever anyRandom changes
    int32_t SequenceCount() const { return int32_t(sequences.size()); }
    void Clear() { *this = IterationTable(); }
};
using CustomLoadTable = IterationTable<tagCustomLoadData, double>;
using FrameLenTable = IterationTable<tagFrameLenData, int32_t>;

// The rate sequences of the per-flow custom loads: entry n-1 holds sequence n, its unit code
// first (0 percent, 1 Mbit/s, 2 kbit/s, 3 bit/s, 4 frames/s), then one value per iteration.
struct RateSequenceTable {
    std::vector<std::vector<double>> sequences;
};

// The marks the pages raise for each other; the page that acts on one clears it.
struct ChangeMarks {
    uint8_t flowsChanged = 0;
    uint8_t sequencesChanged = 0;
    uint8_t flowRatesChanged = 0;
    uint8_t loadCountChanged = 0;
    uint8_t loadsChanged = 0;
    uint8_t frameSizeModeChanged = 0;
    uint8_t durationModeChanged = 0;
    uint8_t perPortLoadApplied = 0;
    uint8_t flowRatesStale = 0;
    uint8_t iterationCountChanged = 0;
    uint8_t portsChanged = 0;
    uint8_t flowsPortRefresh = 0;
    uint8_t wanReload = 0;
    uint8_t groupsReload = 0;
    uint8_t portListChanged = 0;
    uint8_t multicastGroupsChanged = 0;
    uint8_t igmpPortListRebuilt = 0;
    uint8_t imixChanged = 0;
};

// The class-of-service wizard's choices; not archived.
struct CosWizardState {
    uint8_t rateSettingEnabled = 0;
    int32_t rateMode = 0; // 0 ToS, 1 DiffServ
    std::vector<int32_t> ports;
    std::vector<int32_t> candidateVlans;
    std::vector<int32_t> selectedVlans;
    std::array<double, 8> classRates{};
};

// One frame of the custom frame list.
struct tagCustomFrameHdr {
    std::string name;
    uint32_t length = 0; // bytes
    std::vector<uint8_t> bytes;
};

} // namespace wickmere
