// The traffic shaping test made by the factory and run through the exports on the emulated
// flow-test chassis: P1 sends to P2 back to back while P1 is switched off and on, and every half
// second of the fake clock P1's transmit rate and P2's receive rate are sampled.
#include "two_port_run_fixture.h"

#include "flowengine/flow_exports.h"
#include "flowengine/flow_traffic_shaping_records.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr int32_t kSamplePosted = 4;
constexpr int64_t kNsPerMs = 1000000;

class TrafficShappingRun : public run_test::TwoPortRunTest {
protected:
    struct Sample {
        double time;
        uint32_t txRate;
        uint32_t rxRate;
    };
    struct RunEvent {
        chassis_sim::PortAddress port;
        bool started;
        int64_t atMs;
    };

    void SetUp() override {
        SetUpWith(nullptr); // the factory's own class of the test type
        current_ = this;
        SetStatusCallback(KeepSamples);
        emulator->Traffic().AddRunListener(
            [this](const chassis_sim::PortAddress& port, bool started, int64_t at) {
                std::lock_guard lock(eventsMutex);
                events.push_back({port, started, at / kNsPerMs});
            });
        record.common = *setup;
        record.common.TestType = kFlowTestTrafficShaping;
        record.common.Duration = 12000;
        record.common.offeredLoad = 1;
        std::snprintf(record.common.LogReportFileName, sizeof record.common.LogReportFileName,
                      "shaping.txt");
        std::snprintf(record.common.resultsDirectory, sizeof record.common.resultsDirectory, "%s",
                      directory.c_str());
        record.shaping.runTime = 2.0;
        record.shaping.pauseTime = 3.0;
        record.shaping.txPortCount = 1;
        record.shaping.txPortNames = txNames;
        record.shaping.rxPortCount = 1;
        record.shaping.rxPortNames = rxNames;
        record.shaping.shapingPortCount = 1;
        record.shaping.shapingPortNames = shapingNames;
    }
    void TearDown() override {
        run_test::TwoPortRunTest::TearDown();
        current_ = nullptr;
    }
    void Run() {
        FillPorts(0);
        for (FlowPortRecord& port : ports) {
            if (burstCount != 0) {
                port.burstSize = burstSize;
                port.burstCount = burstCount;
            }
        }
        ASSERT_EQ(FlowAddPort(&ports[0]), 1);
        ASSERT_EQ(FlowAddPort(&ports[1]), 1);
        flow.record.automationMode = 1;
        ASSERT_EQ(FlowAddFlow(&flow.record), 1);
        ASSERT_EQ(FlowAddSetup(&record.common), 1);
        runResult = FlowRunTest();
    }
    static int32_t KeepSamples(FlowStatusRecord* status, void* attachment) {
        TrafficShappingRun& test = *current_;
        if (status->code == kSamplePosted && attachment != nullptr) {
            const auto* sample = static_cast<const ShapingSampleRecord*>(attachment);
            EXPECT_EQ(sample->txCount, 1u);
            EXPECT_EQ(sample->rxCount, 1u);
            EXPECT_STREQ(status->text, "Getting receiving port data ...");
            test.samples.push_back(
                {sample->sampleTime, sample->txSlots[0].value, sample->rxSlots[0].value});
            if (test.samples.size() == test.stopAtSample) {
                return 0;
            }
        }
        return 1;
    }
    // Starts and stops of P1 after the group's start, in ms after it.
    std::vector<std::pair<bool, int64_t>> P1Toggles() {
        std::lock_guard lock(eventsMutex);
        std::vector<std::pair<bool, int64_t>> toggles;
        const chassis_sim::PortAddress p1{0, 0, 0};
        int64_t start = -1;
        for (const RunEvent& event : events) {
            if (!(event.port == p1)) {
                continue;
            }
            if (start < 0) {
                if (event.started) {
                    start = event.atMs;
                }
                continue;
            }
            toggles.emplace_back(event.started, event.atMs - start);
        }
        return toggles;
    }

    static inline TrafficShappingRun* current_ = nullptr;
    FlowTrafficShapingSetupRecord record{};
    ShapingPortName txNames[1]{"P1"};
    ShapingPortName rxNames[1]{"P2"};
    ShapingPortName shapingNames[2]{"P1", "PX"};
    std::vector<Sample> samples;
    size_t stopAtSample = 0;
    std::mutex eventsMutex;
    std::vector<RunEvent> events;
    int32_t runResult = 0;
    // Frames each port sends when they are sent by count (none: the kit's port records).
    uint32_t burstSize = 0;
    uint32_t burstCount = 0;
};

TEST_F(TrafficShappingRun, ShapingPortStopsAndStartsInItsRhythmAndSendsNothingWhilePaused) {
    Run();
    EXPECT_EQ(runResult, 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    // Stopped at 2 s, started at 5, stopped at 7, started at 10, stopped at the end (12 s)
    // by the test and then by the test core.
    const auto toggles = P1Toggles();
    ASSERT_GE(toggles.size(), 5u);
    const std::vector<std::pair<bool, int64_t>> expected{
        {false, 2000}, {true, 5000}, {false, 7000}, {true, 10000}, {false, 12000}};
    EXPECT_EQ(std::vector(toggles.begin(), toggles.begin() + 5), expected);

    // A sample every half second over the 12 s; each toggle follows the sample of its instant.
    ASSERT_EQ(samples.size(), 24u);
    const double first = samples.front().time;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = samples[i].time - first;
        EXPECT_NEAR(t, 0.5 * static_cast<double>(i), 1e-9);
        // Half seconds 5 to 10 and 15 to 20 lie in the pauses (2 to 5 s, 7 to 10 s).
        const bool paused = (i > 4 && i <= 10) || (i > 14 && i <= 20);
        if (paused) {
            EXPECT_EQ(samples[i].txRate, 0u) << "at " << t << " s";
        } else if (i >= 2) {
            EXPECT_GT(samples[i].txRate, 0u) << "at " << t << " s";
            EXPECT_GT(samples[i].rxRate, 0u) << "at " << t << " s";
        }
    }
    // The report: the heading, then one line a sample.
    const std::string report = ReadFile(directory / "shaping.txt");
    EXPECT_NE(report.find("Time    ,Tx PortP1        ,Rx PortP2        ,\n"), std::string::npos);
    EXPECT_NE(report.find("0.1     ,       0         ,       0         ,\n"), std::string::npos)
        << report;
}

// Frames sent by count leave the test no duration: the report gets its heading and no sample, and
// the shaping port is stopped as soon as the sampling begins.
TEST_F(TrafficShappingRun, WithoutADurationOnlyTheHeadingIsWrittenAndTheShapingPortsStopAtOnce) {
    record.common.Duration = 0;
    record.common.offeredLoad = 0;
    record.common.transmitByFrameCount = 1;
    burstSize = 10;
    burstCount = 1;
    Run();
    EXPECT_EQ(runResult, 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    EXPECT_TRUE(samples.empty());
    // Stopped by the test, then by the test core.
    const std::vector<std::pair<bool, int64_t>> expected{{false, 0}, {false, 0}};
    EXPECT_EQ(P1Toggles(), expected);
    const std::string report = ReadFile(directory / "shaping.txt");
    const std::string heading = "Time    ,Tx PortP1        ,Rx PortP2        ,\n";
    ASSERT_NE(report.find(heading), std::string::npos) << report;
    EXPECT_TRUE(report.ends_with(heading)) << report;
}

// A shaping name that matches no port, ignored, leaves a port the switching skips; a stop ends
// the sampling at the next sample and stops the shaping ports there, not at the duration's end.
TEST_F(TrafficShappingRun, StopEndsTheSamplingAtTheNextSampleAndUnknownPortsAreSkipped) {
    record.shaping.shapingPortCount = 2;
    stopAtSample = 3;
    Run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, -505);
    EXPECT_EQ(errors[0].text, "Traffic shapping port name does not match the given test port name");
    EXPECT_EQ(samples.size(), 3u);
    const auto toggles = P1Toggles();
    ASSERT_FALSE(toggles.empty());
    EXPECT_FALSE(toggles.front().first);
    EXPECT_LE(toggles.front().second, 1500);
}

// More names than the test has ports are refused before any transmission: transmit or receive
// names with code -501, shaping names with -505.
TEST_F(TrafficShappingRun, MoreNamesThanTestPortsAreRefused) {
    const ShapingPortName three[3]{"P1", "P2", "P1"};
    struct Case {
        uint32_t FlowTrafficShapingBlock::*count;
        const ShapingPortName* FlowTrafficShapingBlock::*names;
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {&FlowTrafficShapingBlock::txPortCount, &FlowTrafficShapingBlock::txPortNames, -501,
         "Tx port count can not be larger than total port count"},
        {&FlowTrafficShapingBlock::rxPortCount, &FlowTrafficShapingBlock::rxPortNames, -501,
         "Rx port count can not be larger than total port count"},
        {&FlowTrafficShapingBlock::shapingPortCount, &FlowTrafficShapingBlock::shapingPortNames,
         -505, "Traffic shapping port count can not more than total port count"},
    };
    errorAnswers = {kAnswerAbort};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        errors.clear();
        samples.clear();
        FlowClear();
        const FlowTrafficShapingBlock kept = record.shaping;
        record.shaping.*c.count = 3;
        record.shaping.*c.names = three;
        Run();
        record.shaping = kept;
        EXPECT_NE(runResult, 1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, c.code);
        EXPECT_EQ(errors[0].text, c.text);
        EXPECT_TRUE(samples.empty());
    }
}

} // namespace
