// The rate search of the throughput test: after every repetition it judges each pair's counts
// against the acceptable loss, records the trial's result when the repetition passed, narrows
// every port's interval between the highest passed and the lowest failed rate (kept both as
// frame rates and as inter-frame gaps, since the chassis is programmed with gaps) and picks the
// next rate on one pair, which every other pair takes as the same fraction of its line rate.
// It touches the chassis only through the card-model reader it is given.
#pragma once

#include "port/bench_pair.h"
#include "records/bench_settings.h"

#include "api/port_exports.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace benchlib {

// The gap below which no port's upper bound starts (it stands for a rate above line rate), and
// the bit times a 100 Mbit/s port programs its gap in.
inline constexpr int32_t kUpperBoundGapMargin = 48;
inline constexpr int32_t kSearchMinGap = 96;
inline constexpr int32_t kFastEthernetGapUnit = 4;
// Counts of 100 ns in a second.
inline constexpr uint64_t kTicksPerSecond = 10000000;

// What the search needs of the run.
struct ThroughputRun {
    int32_t frameSize = 0;
    int32_t trialLength = 1;
    double minRate = 0;
    double maxRate = 100;
    double acceptableLoss = 0;
    bool bidirectional = false;   // Bidirection
    bool bidirThroughput = false; // BidirThroughput
    bool oneToOne = true;
    bool oneToMany = false;
    bool manyToOne = false;
    // Frames each receiver is to get (one to many) and the shared receiver in all (many to one).
    uint32_t perReceiver = 0;
    uint32_t manyToOneTotal = 0;
};

class ThroughputSearch {
public:
    using ModelReader = std::function<std::string(const BenchPort&)>;

    ThroughputSearch(std::vector<std::unique_ptr<BenchPair>>& pairs, double stepPercent,
                     double tolerance, ModelReader model);

    // Repetitions one trial is expected to take.
    int32_t EstimateIterations(double testRate) const;

    // Starts the judgement of a repetition.
    void BeginRepetition(const ThroughputRun& run);
    // The forward loss of pair `index` in percent by the run's pair set.
    double ForwardLoss(const HTCountStructure& tx, const HTCountStructure& rx) const;
    // Judges pair `index` on its counts and its transmit time in 100 ns counts (0: not read);
    // `trial` is the 0-based trial.
    void JudgePair(size_t index, const HTCountStructure& tx, const HTCountStructure& rx,
                   uint64_t transmitTime, int32_t trial);
    // After every pair was judged: records the trial's results when no pair failed with room
    // left, narrows the bounds and picks the next rate; the search's verdict (non-zero: the
    // trial is finished). `repetition` counts the trial's earlier repetitions.
    int32_t Conclude(int32_t trial, int32_t repetition);

    // True when a pair lost frames in this repetition and some pair failed with room left.
    bool RepetitionFailed() const { return repetitionLoss_ && failIndex_ != -1; }

    // The test's search state.
    int32_t SearchDone = 1;
    int32_t LastLowRateGap = 0;
    int32_t LastHighRateGap = 0;
    double RateStep = 0;
    double RateTolerance = 0;
    // Per trial: the aggregate throughput in percent of line rate and the average transmit
    // time in seconds.
    std::array<float, kMaxTrials> AggregatePercent{};
    std::array<float, kMaxTrials> AverageTransmitTime{};

    // The gap of the rate chosen last (bit times).
    int32_t ChosenGap() const { return chosenGap_; }
    // ATM signalling and frame-relay ports: their rates are searched directly, not by gap.
    static bool IsLinkPort(const BenchPort& port);

private:
    // Room left above the rate under test after it passed, or below it after it failed.
    static bool RoomAbove(const BenchPort& port);
    static bool RoomBelow(const BenchPort& port);
    uint32_t RateOf(const BenchPort& port, int32_t gap) const;
    int32_t GapOf(const BenchPort& port, uint32_t rate) const;
    // The gap rounded to what the port's card can program.
    int32_t Granular(const BenchPort& port, int32_t gap) const;
    void RecordResults(int32_t trial);
    // Moves every pair's bounds; false when no pair left room.
    bool MoveBounds();
    void MoveFailedBound(BenchPort& port);
    void MovePassedBound(BenchPort& port);
    // Picks the next rate on the decisive pair; false when minimum and maximum coincide.
    bool PickNextRate(int32_t repetition);
    void SpreadRatio(BenchPort& port);
    // Runs the next repetition at every port's lower bound; false when nothing passed yet.
    bool ReopenAtLowerBound();

    std::vector<std::unique_ptr<BenchPair>>& pairs_;
    ModelReader model_;
    ThroughputRun run_;
    int32_t done_ = 1;
    int32_t passIndex_ = -1;
    int32_t failIndex_ = -1;
    bool repetitionLoss_ = false;
    bool callLoss_ = false;
    float ratio_ = 0;
    int32_t chosenGap_ = kSearchMinGap;
    // Transmit time of every pair in this repetition, in 100 ns counts.
    std::vector<uint64_t> transmitTimes_;
};

} // namespace benchlib
