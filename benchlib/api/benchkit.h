// The benchmark library's public interface: the records that the benchmark program hands over
// (port pairs, test parameters) and receives (progress), its two callbacks, and the classic
// entry points. The records are laid out byte for byte as the program fills them: packed to 4,
// little-endian, texts zero-terminated inside their fixed fields.
#pragma once

#include "benchkit_version.h"
#include "port_record.h"

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 4)

// One port pair: the transmitting port first.
struct PortPairStruct {
    PortStructure TxPort;
    PortStructure RxPort;
};

// The ATM traffic descriptor of a test's SVCs (cell loss priority 0 flow and 0+1 flow).
struct BenchTrafficDescriptor {
    uint32_t Reserved;
    uint32_t FwdTrafficDesc;
    uint32_t FwdPCR0;
    uint32_t FwdPCR01;
    uint32_t FwdSCR0;
    uint32_t FwdSCR01;
    uint32_t FwdMBS0;
    uint32_t FwdMBS01;
    uint32_t BwdTrafficDesc;
    uint32_t BwdPCR0;
    uint32_t BwdPCR01;
    uint32_t BwdSCR0;
    uint32_t BwdSCR01;
    uint32_t BwdMBS0;
    uint32_t BwdMBS01;
    uint8_t FwdQOS;
    uint8_t BwdQOS;
    uint8_t BbcClass;
    uint8_t TimingReq;
    uint8_t BbcTrafficType;
    uint8_t BbcSusceptibleToClipping;
    uint8_t Reserved2[2];
};

inline constexpr size_t kBenchPathSize = 260;
inline constexpr size_t kBenchHeaderTextSize = 80;
inline constexpr size_t kBenchCommentSize = 251;

// The caller's test parameters.
struct TestParamStruct {
    uint16_t LinkNumber;
    uint16_t BaudRate;
    int16_t LearningMode;
    uint8_t FirstStep;
    uint8_t ShowStoreForwardLatency;
    uint32_t DisableQVDisplay;
    int16_t TrialLength;
    int16_t NumberofTrials;
    int16_t SpareCount;
    int16_t LearningRetries;
    uint32_t StopOnError;
    int16_t FrameSize;
    uint8_t FrPvcSetup;
    uint8_t DelayAfterTransmit;
    double StepPercent;
    double Tolerance;
    double MinRate;
    double MaxRate;
    double TestRate;
    double BackOff;
    uint32_t StatusInterval;
    uint32_t RouterTest;
    uint32_t Bidirection;
    uint32_t Teardown;
    uint32_t NextHopTest;
    uint8_t AutoDetectDLCI;
    uint8_t ReservedOption1;
    uint8_t ReservedOption2;
    uint8_t Padding1;
    uint32_t OfferedLoad;
    uint32_t EnableHTMLOutput;
    uint32_t NewHTMLReport;
    uint8_t Reserved1[5];
    char LogFileName[kBenchPathSize];
    char ReportFileName[kBenchPathSize];
    char ReservedPath[kBenchPathSize];
    char ReservedText[kBenchPathSize];
    uint8_t Padding2[3];
    uint32_t ReservedWord;
    char VendorName[kBenchHeaderTextSize];
    char ProductName[kBenchHeaderTextSize];
    char SoftwareVersion[kBenchHeaderTextSize];
    char TestConfiguration[kBenchHeaderTextSize];
    uint8_t Reserved2[20];
    uint32_t BidirThroughput;
    BenchTrafficDescriptor TrafficDescriptor;
    char HTMLDirectory[kBenchPathSize];
    char HTMLIndexFile[kBenchPathSize];
    char TestComment[kBenchCommentSize];
    uint8_t MeasurantMode;
    double AcceptableLossRate;
};

// The progress record of every status post; valid only during the progress callback.
struct TestProgressStruct {
    uint16_t Status;
    int16_t Trials;
    int16_t FrameSize;
    int16_t Trial;
    int16_t Repetition;
    int16_t SecondsLeft;
    int16_t TrialSeconds;
    int16_t Round;
    uint32_t Value1; // rates in thousandths of a percent
    uint32_t Value2;
    uint32_t Value3;
    char Text[80];
    char Data[512];
};

#pragma pack(pop)

static_assert(sizeof(PortPairStruct) == 3720);
static_assert(offsetof(PortPairStruct, RxPort) == 1860);

static_assert(sizeof(BenchTrafficDescriptor) == 68);
static_assert(offsetof(BenchTrafficDescriptor, FwdTrafficDesc) == 4);
static_assert(offsetof(BenchTrafficDescriptor, BwdTrafficDesc) == 32);
static_assert(offsetof(BenchTrafficDescriptor, BwdMBS01) == 56);
static_assert(offsetof(BenchTrafficDescriptor, FwdQOS) == 60);
static_assert(offsetof(BenchTrafficDescriptor, BbcSusceptibleToClipping) == 65);

static_assert(sizeof(TestParamStruct) == 2356);
static_assert(offsetof(TestParamStruct, BaudRate) == 2);
static_assert(offsetof(TestParamStruct, LearningMode) == 4);
static_assert(offsetof(TestParamStruct, FirstStep) == 6);
static_assert(offsetof(TestParamStruct, ShowStoreForwardLatency) == 7);
static_assert(offsetof(TestParamStruct, DisableQVDisplay) == 8);
static_assert(offsetof(TestParamStruct, TrialLength) == 12);
static_assert(offsetof(TestParamStruct, NumberofTrials) == 14);
static_assert(offsetof(TestParamStruct, SpareCount) == 16);
static_assert(offsetof(TestParamStruct, LearningRetries) == 18);
static_assert(offsetof(TestParamStruct, StopOnError) == 20);
static_assert(offsetof(TestParamStruct, FrameSize) == 24);
static_assert(offsetof(TestParamStruct, FrPvcSetup) == 26);
static_assert(offsetof(TestParamStruct, DelayAfterTransmit) == 27);
static_assert(offsetof(TestParamStruct, StepPercent) == 28);
static_assert(offsetof(TestParamStruct, Tolerance) == 36);
static_assert(offsetof(TestParamStruct, MinRate) == 44);
static_assert(offsetof(TestParamStruct, MaxRate) == 52);
static_assert(offsetof(TestParamStruct, TestRate) == 60);
static_assert(offsetof(TestParamStruct, BackOff) == 68);
static_assert(offsetof(TestParamStruct, StatusInterval) == 76);
static_assert(offsetof(TestParamStruct, RouterTest) == 80);
static_assert(offsetof(TestParamStruct, Bidirection) == 84);
static_assert(offsetof(TestParamStruct, Teardown) == 88);
static_assert(offsetof(TestParamStruct, NextHopTest) == 92);
static_assert(offsetof(TestParamStruct, AutoDetectDLCI) == 96);
static_assert(offsetof(TestParamStruct, ReservedOption1) == 97);
static_assert(offsetof(TestParamStruct, ReservedOption2) == 98);
static_assert(offsetof(TestParamStruct, OfferedLoad) == 100);
static_assert(offsetof(TestParamStruct, EnableHTMLOutput) == 104);
static_assert(offsetof(TestParamStruct, NewHTMLReport) == 108);
static_assert(offsetof(TestParamStruct, Reserved1) == 112);
static_assert(offsetof(TestParamStruct, LogFileName) == 117);
static_assert(offsetof(TestParamStruct, ReportFileName) == 377);
static_assert(offsetof(TestParamStruct, ReservedPath) == 637);
static_assert(offsetof(TestParamStruct, ReservedText) == 897);
static_assert(offsetof(TestParamStruct, ReservedWord) == 1160);
static_assert(offsetof(TestParamStruct, VendorName) == 1164);
static_assert(offsetof(TestParamStruct, ProductName) == 1244);
static_assert(offsetof(TestParamStruct, SoftwareVersion) == 1324);
static_assert(offsetof(TestParamStruct, TestConfiguration) == 1404);
static_assert(offsetof(TestParamStruct, Reserved2) == 1484);
static_assert(offsetof(TestParamStruct, BidirThroughput) == 1504);
static_assert(offsetof(TestParamStruct, TrafficDescriptor) == 1508);
static_assert(offsetof(TestParamStruct, HTMLDirectory) == 1576);
static_assert(offsetof(TestParamStruct, HTMLIndexFile) == 1836);
static_assert(offsetof(TestParamStruct, TestComment) == 2096);
static_assert(offsetof(TestParamStruct, MeasurantMode) == 2347);
static_assert(offsetof(TestParamStruct, AcceptableLossRate) == 2348);

static_assert(sizeof(TestProgressStruct) == 620);
static_assert(offsetof(TestProgressStruct, Trials) == 2);
static_assert(offsetof(TestProgressStruct, FrameSize) == 4);
static_assert(offsetof(TestProgressStruct, Trial) == 6);
static_assert(offsetof(TestProgressStruct, Repetition) == 8);
static_assert(offsetof(TestProgressStruct, SecondsLeft) == 10);
static_assert(offsetof(TestProgressStruct, TrialSeconds) == 12);
static_assert(offsetof(TestProgressStruct, Round) == 14);
static_assert(offsetof(TestProgressStruct, Value1) == 16);
static_assert(offsetof(TestProgressStruct, Value2) == 20);
static_assert(offsetof(TestProgressStruct, Value3) == 24);
static_assert(offsetof(TestProgressStruct, Text) == 28);
static_assert(offsetof(TestProgressStruct, Data) == 108);

// Called once for every status post with the library's progress record; the result is ignored.
typedef int32_t (*ProgressCallback)(TestProgressStruct* progress);
// Receives every warning and error report of the library (a text valid during the call) and
// answers with message-box meaning: 1 OK, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
typedef int32_t (*MessageCallback)(char* message);

// Test types of the classic entry points.
enum BenchTestType : int32_t {
    BENCH_THROUGHPUT = 1,
    BENCH_LATENCY = 2,
    BENCH_FRAME_LOSS = 3,
    BENCH_BACK_TO_BACK = 4,
};

// Runs one whole test on `pairCount` pairs and returns the test state: the pair count on
// success; -101 a type that is not 1 to 4 or whose test is not available; -5 more than 60
// trials or 320 pairs (or a missing record); -102 no chassis link; -200 a slot the caller does
// not own; -100 aborted or a card not supported; -19 while another test runs; -14 out of
// memory; a port set-up code when a port could not be configured.
int32_t DE1242RaduRezur(int32_t testType, PortPairStruct* pairs, int32_t pairCount,
                        TestParamStruct* params, ProgressCallback progressCallback,
                        MessageCallback messageCallback);
// The same without callbacks: progress on the status panel, messages in boxes.
int32_t DE1242RaduRezurVB(int32_t testType, PortPairStruct* pairs, int32_t pairCount,
                          TestParamStruct* params);

// Stops or resets the running test of the type; 0, or -101 for a type that is not 1 to 4.
int32_t RE1242TestStop(int32_t testType);
int32_t RE1242TestReset(int32_t testType);

// Copies the whole report text of the last test into `buffer`, which must hold it and its
// terminating zero ("Report Failed!" when the report cannot be read); nothing while the test
// state is negative. Returns 0.
int32_t RE1242TestReport(int32_t testType, char* buffer);
// The same into a buffer of `size` bytes: at most size - 1 characters and a terminating zero.
// Returns the length of the whole text (so a result of size or more means it was cut), 0 with
// the buffer untouched while the test state is negative.
int32_t RE1242TestReportBounded(int32_t testType, char* buffer, int32_t size);
// Copies the report file name (at least 260 bytes) into `buffer`; returns 0.
int32_t RE1242GetReportFilename(char* buffer);

// Media of the dual-media ports.
enum BenchActiveMedia : uint8_t { BENCH_FIBER_MODE = 0, BENCH_COPPER_MODE = 1 };
// The port's active medium (0 fibre, 1 copper), or the chassis library's negative code.
int32_t RE1242GetActiveMedia(int32_t hub, int32_t slot, int32_t port);
// Sets the port's medium in up to three one-second rounds; 1 when the port reports it, else the
// result of the last set.
int32_t RE1242SetActiveMedia(int32_t hub, int32_t slot, int32_t port, uint8_t media);

// Frame-size limits: four words (minimum, maximum, and two words set to 0). Return 0.
int32_t RE1242GetFrameSizeLimitsOfGivenCardModel(const char* modelName, int32_t* limits);
int32_t RE1242GetFrameSizeLimits(int32_t hub, int32_t slot, int32_t port, int32_t* limits);

} // extern "C"
