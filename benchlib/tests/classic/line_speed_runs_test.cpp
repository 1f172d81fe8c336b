// The four classic tests at the speeds other than 100 Mbit/s: a gigabit pair (copper and fibre
// ports), the two gigabit ports of each processor LAN card whose gap runs in steps of 8 or 16 bit
// times, and 10 Mbit/s ports (a 10/100 card set to 10 Mbit/s and a 10 Mbit/s-only card), each
// through an emulated device. Every result is worked out here from the device's own terms: it
// forwards C frames a second, holds up to b frames that wait, drops the rest, and delays every
// frame by its latency.
#include "classic/back_to_back_test.h"
#include "classic/frame_loss_test.h"
#include "classic/latency_test.h"
#include "classic/throughput_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace benchlib;
using rate_test::RateTest;

constexpr double kNsPerSecond = 1e9;
constexpr int32_t kBitsPerByte = 8;
// Preamble (8 bytes) on the wire beside the frame and its CRC.
constexpr int32_t kPreambleBytes = 8;
constexpr int32_t kShortestGapBits = 96;
constexpr double kLatencyStepUs = 0.1;

// The chassis a line runs on: its controller, and the ports of user slots 0 and 1 between which
// the device sits (two cards of the older chassis, the two ports of one TBX-50 card).
struct Controller {
    const char* model;
    const char* devicePorts;
};
constexpr Controller kTbx40{"TBX-40CC", "0 0 0 0 1 0"};
constexpr Controller kTbx50{"TBX-50CC", "0 2 0 0 2 1"};

struct Line {
    const char* name;
    const char* cards; // the card lines of user slots 0 and 1
    int16_t speedLevel;
    // How the ports' PHYs are set up: left alone (0), forced (1) or negotiated (2).
    uint8_t negotiation;
    double bitNs; // one bit's time on the wire
    // The steps the card programs its gap in: 32 bit times on the older gigabit card, 8 on the
    // "170" and "180" processor LAN cards, 16 on the "210" and "220" ones, 400 ns on a 10/100
    // card (4 bit times at 10 Mbit/s), 100 ns on a 10 Mbit/s card.
    int32_t gapUnitBits;
    int16_t frameSize;
    double capacity; // the device: frames a second, buffer, latency
    uint32_t buffer;
    double latencyUs;
    const Controller* controller = &kTbx40;
};

const Line kLines[] = {
    {"gigabit copper", "card 0 0 G Omega-450 00020011\ncard 0 1 G Omega-450 00020011\n", 2, 0, 1.0,
     32, 512, 150000, 100, 10.0},
    {"gigabit fibre", "card 0 0 G Omega-450 00040000\ncard 0 1 G Omega-450 00040000\n", 2, 0, 1.0,
     32, 512, 150000, 100, 10.0},
    {"10/100 card forced to 10 Mbit/s",
     "card 0 0 F Eta660    00000113\ncard 0 1 F Eta660    00000113\n", 0, 1, 100.0, 4, 64, 10000,
     64, 40.0},
    {"10/100 card negotiating 10 Mbit/s",
     "card 0 0 F Eta660    00000113\ncard 0 1 F Eta660    00000113\n", 0, 2, 100.0, 4, 64, 10000,
     64, 40.0},
    {"10 Mbit/s card", "card 0 0 A Beta990   00000000\ncard 0 1 A Beta990   00000000\n", 0, 0,
     100.0, 1, 64, 10000, 64, 40.0},
    // The copper cards run firmware 1.7, whose counters carry the half-duplex collision count:
    // on these full-duplex links it stays 0 and no run warns of back pressure.
    {"Delta-170A copper", "tbx50-card 2 2011 2 00000000 00020100 00A344E0 Delta-170A\n", 2, 0, 1.0,
     8, 512, 150000, 100, 10.0, &kTbx50},
    {"Delta-180A copper", "tbx50-card 2 200B 2 00000000 00020100 00A344E0 Delta-180A\n", 2, 0, 1.0,
     8, 512, 150000, 100, 10.0, &kTbx50},
    {"Delta-210A fibre", "tbx50-card 2 2012 2 00000000 00000100 00BC614E Delta-210A\n", 2, 0, 1.0,
     16, 512, 150000, 100, 10.0, &kTbx50},
    {"Delta-220A fibre", "tbx50-card 2 200F 2 00000000 00000100 00BC614E Delta-220A\n", 2, 0, 1.0,
     16, 512, 150000, 100, 10.0, &kTbx50},
};

// A failing case names its line rather than dumping its bytes.
void PrintTo(const Line& line, std::ostream* out) { *out << line.name; }

// The line's name as a test name.
std::string TestName(const ::testing::TestParamInfo<Line>& param) {
    std::string name = param.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

// Nanoseconds from one frame's start to the next at a gap of `gapBits`.
double PeriodNs(const Line& line, int32_t gapBits) {
    return (kBitsPerByte * (line.frameSize + kPreambleBytes) + gapBits) * line.bitNs;
}

// A burst of `frames` sent every `periodNs` gets through without loss when the queue it builds,
// frames x (1 - C x period), fits the buffer.
bool Lossless(const Line& line, double frames, double periodNs) {
    return frames * (1.0 - line.capacity * periodNs / kNsPerSecond) <= line.buffer;
}

// The highest rate of the card's gap steps whose one-second burst the device forwards whole.
uint32_t ExpectedThroughput(const Line& line) {
    for (int32_t gap = kShortestGapBits;; gap += line.gapUnitBits) {
        const auto rate = static_cast<uint32_t>(std::lround(kNsPerSecond / PeriodNs(line, gap)));
        if (Lossless(line, rate, PeriodNs(line, gap))) {
            return rate;
        }
    }
}

// The longest burst at line rate that the device forwards whole.
uint32_t ExpectedBurst(const Line& line) {
    const double period = PeriodNs(line, kShortestGapBits);
    return static_cast<uint32_t>(
        std::floor(line.buffer / (1.0 - line.capacity * period / kNsPerSecond) + 1e-9));
}

class LineSpeedRunsTest : public RateTest, public ::testing::WithParamInterface<Line> {
protected:
    void SetUp() override {
        RateTest::SetUp();
        const Line& line = GetParam();
        params.FrameSize = line.frameSize;
        // The first step of a series sets the ports up.
        params.FirstStep = 1;
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iSpeedLevel = line.speedLevel;
            record->cUseAutoNegotiation = line.negotiation;
        }
        const std::string device = "dut " + std::string(line.controller->devicePorts) +
                                   " capacity " +
                                   std::to_string(static_cast<int64_t>(line.capacity)) +
                                   " buffer " + std::to_string(line.buffer) + " latency-us " +
                                   std::to_string(static_cast<int64_t>(line.latencyUs)) + "\n";
        ASSERT_NO_FATAL_FAILURE(Start("controller " + std::string(line.controller->model) +
                                      "\nfirmware A0050640\nflash 01000000\nserial 00012345\n" +
                                      std::string(line.cards) + device));
    }
    template <typename Test> void Run(const std::string& report) {
        Name(report, params.ReportFileName, sizeof params.ReportFileName);
        Test test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
        usedGap = test.Pairs[0]->TxPort.ulGapHigh;
    }
    int32_t usedGap = 0;
};

TEST_P(LineSpeedRunsTest, ThroughputIsTheFastestGapStepTheDeviceForwardsWhole) {
    const Line& line = GetParam();
    Run<BenchThroughputTest>("Throughput");
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset),
              static_cast<int32_t>(ExpectedThroughput(line)))
        << Report("run.log");
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

TEST_P(LineSpeedRunsTest, LatencyIsTheFrameTimeAndTheDeviceLatencyBelowCapacity) {
    const Line& line = GetParam();
    params.TestRate = 50.0;
    Run<BenchLatencyTest>("Latency");
    // Half the line rate stays below the device's capacity: nothing waits in its buffer. The
    // gap the test chose is one the card can program.
    ASSERT_LT(kNsPerSecond / PeriodNs(line, usedGap), line.capacity);
    EXPECT_EQ(usedGap % line.gapUnitBits, 0) << usedGap;
    const double frameUs = kBitsPerByte * line.frameSize * line.bitNs / 1000.0;
    // The ports time the frame in steps of 0.1 us.
    EXPECT_NEAR(StoredField<double>(pair.TxPort, kResultValueOffset), line.latencyUs + frameUs,
                kLatencyStepUs)
        << Report("run.log");

    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

TEST_P(LineSpeedRunsTest, FrameLossAtLineRateIsWhatTheBufferCannotHold) {
    const Line& line = GetParam();
    Run<BenchFrameLossTest>("PacketLoss");
    // One second at line rate: the frames the card sends in it, of which the device passes C a
    // second for the burst's length and then empties its full buffer.
    const double period = PeriodNs(line, kShortestGapBits);
    const double sent = std::floor(kNsPerSecond / period);
    const double passed = std::floor(line.capacity * sent * period / kNsPerSecond + line.buffer);
    const double loss = (sent - passed) * 100.0 / sent;
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset),
              static_cast<int32_t>(loss * 10000.0))
        << Report("run.log");
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

TEST_P(LineSpeedRunsTest, BackToBackIsTheLongestBurstTheBufferHolds) {
    const Line& line = GetParam();
    Run<BenchBackToBackTest>("b2b");
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset),
              static_cast<int32_t>(ExpectedBurst(line)))
        << Report("run.log");
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

INSTANTIATE_TEST_SUITE_P(Lines, LineSpeedRunsTest, ::testing::ValuesIn(kLines), TestName);

// The processor LAN cards program their gap in steps of their model (the older gigabit card in
// 32 bit times beside them): a load whose gap falls between two steps runs at the nearest step,
// and the device, slower than that load at any step, loses what the step's rate brings it.
constexpr double kLoadBetweenSteps = 60.0; // 512-byte frames: a gap of 2933 bit times
constexpr double kSlowerDevice = 140000.0;
constexpr double kPercent = 100.0;

std::vector<Line> GapStepLines() {
    std::vector<Line> lines;
    for (Line line : kLines) {
        if (line.bitNs == 1.0) {
            line.capacity = kSlowerDevice;
            lines.push_back(line);
        }
    }
    return lines;
}

class GapStepRunsTest : public LineSpeedRunsTest {};

TEST_P(GapStepRunsTest, FrameLossAtALoadBetweenTwoStepsIsThatOfTheNearestStep) {
    const Line& line = GetParam();
    params.TestRate = kLoadBetweenSteps;
    Run<BenchFrameLossTest>("PacketLoss");
    const double lineRate = std::round(kNsPerSecond / PeriodNs(line, kShortestGapBits));
    const double loadGap =
        (kNsPerSecond / std::floor(lineRate * kLoadBetweenSteps / kPercent) - PeriodNs(line, 0)) /
        line.bitNs;
    const auto step = static_cast<int32_t>(std::lround(loadGap / line.gapUnitBits));
    const int32_t gap = step * line.gapUnitBits;
    const double period = PeriodNs(line, gap);
    // The trial's burst: the frames of one second at the step's rate.
    const double sent = std::floor(kNsPerSecond / period);
    const double passed = std::floor(line.capacity * sent * period / kNsPerSecond + line.buffer);
    const double loss = (sent - passed) * kPercent / sent;
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset),
              static_cast<int32_t>(loss * 10000.0))
        << Report("run.log");
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

INSTANTIATE_TEST_SUITE_P(Lines, GapStepRunsTest, ::testing::ValuesIn(GapStepLines()), TestName);

} // namespace
