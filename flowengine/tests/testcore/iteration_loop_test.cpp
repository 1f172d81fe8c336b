// The iteration loop against the emulator: passes and steps, the iteration lines of the result
// report, the status posts of an iteration, the load set-up delay of large stream sets, and a
// stop from another thread during the transmit wait.
#include "port_emulator_fixture.h"

#include "core/api_flag.h"
#include "core/flow_settings.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

using namespace RillwayApi;

class LoopTest : public flowkit::MinimalTest {
public:
    LoopTest() {
        Setup(flowkit::MakeSetupRecord(2).get());
        calls.clear();
    }
    void CheckIterations() override { calls.emplace_back("CheckIterations"); }
    void SetupVoiceTest(RW_CPort* /*port*/) override {}
    void FormatReport() override {
        calls.push_back("FormatReport " + std::to_string(GetIteration() + 1) + " pass " +
                        std::to_string(mFrameSizeIndex));
        if (onReport) {
            onReport();
        }
    }
    void SetupWanHistograms(RW_CPort* port) override {
        ++histogramSetups;
        CTestCore::SetupWanHistograms(port);
    }
    std::function<void()> onReport;
    int histogramSetups = 0;
    using CTestCore::mAddressResolutionOptions;
    using CTestCore::mAutomationValues;
    using CTestCore::mBeforeTransmitWaitingTime;
    using CTestCore::mContinuousMode;
    using CTestCore::mDuration;
    using CTestCore::mLongestLoadSetupDelay;
    using CTestCore::mOfferedLoad;
    using CTestCore::mResultReportFile;
    using CTestCore::mSampleIterationBetweenIterations;
    using CTestCore::mSampleIterationDuration;
    using CTestCore::mSampleIterationEnabled;
    using CTestCore::mStepCount;
    using CTestCore::mTestType;
};

class IterationLoopTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        PortSet::Instance().DeleteAll();
        std::tm at{};
        at.tm_hour = 14;
        at.tm_min = 3;
        at.tm_sec = 2;
        at.tm_mon = 10;
        at.tm_mday = 9;
        at.tm_year = 2026 - 1900;
        time.localTime = at;
        FlowOptions().VerifyTxStart = false;
        test.mDuration = 1000;
    }
    void TearDown() override {
        test.CloseReport();
        FlowOptions() = FlowCoreOptions{};
        PortSet::Instance().DeleteAll();
        PortEmulatorTest::TearDown();
    }
    std::vector<std::string> StatusTexts(int32_t code) const {
        std::vector<std::string> texts;
        for (const auto& status : statuses) {
            if (status.code == code) {
                texts.push_back(status.text);
            }
        }
        return texts;
    }

    LoopTest test;
};

TEST_F(IterationLoopTest, TwoAutomationValuesAndThreeStepsRunSixIterations) {
    const auto path = directory / "report.txt";
    test.mResultReportFile = std::fopen(path.c_str(), "w");
    test.mStepCount = 3;
    test.mAutomationValues = {64, 128};
    test.mTestType = 6; // the lines name the frame size
    // One receiving port: grouped, its histograms started with the group's.
    auto* port = new port_test::TestPort;
    PortSet::Instance().Add(port);
    FlowPortRecord record = PortRecord("R1", 0, 0);
    port->Configure(&record);
    test.Run();
    EXPECT_EQ(test.calls, (std::vector<std::string>{
                              "CheckIterations", "FormatReport 1 pass 0", "FormatReport 2 pass 0",
                              "FormatReport 3 pass 0", "FormatReport 4 pass 1",
                              "FormatReport 5 pass 1", "FormatReport 6 pass 1", "EndRun"}));
    std::vector<std::string> expected;
    for (int n = 1; n <= 6; ++n) {
        expected.push_back("Iteration = " + std::to_string(n) + ".  No results available.");
    }
    std::vector<std::string> texts;
    for (const std::string& text : StatusTexts(2)) {
        if (text.find("No results") != std::string::npos) {
            texts.push_back(text);
        }
    }
    EXPECT_EQ(texts, expected);
    test.CloseReport();
    const std::string rule = "\n" + std::string(75, '=') + "\n";
    std::string report;
    for (int n = 1; n <= 6; ++n) {
        report += rule + "Iteration = " + std::to_string(n) +
                  "     Framesize = " + (n <= 3 ? "64" : "128") +
                  "     Time: 14:03:02 11/09/2026\n\n";
    }
    EXPECT_EQ(ReadFile(path), report);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(IterationLoopTest, NoStepsRunNoIterationAndContinuousModePostsNoResults) {
    test.mStepCount = 0;
    test.Run();
    EXPECT_EQ(test.calls, (std::vector<std::string>{"CheckIterations", "EndRun"}));

    test.calls.clear();
    test.mStepCount = 1;
    test.mContinuousMode = 1;
    // Continuous mode runs until a stop: here after the third iteration's report.
    int reports = 0;
    test.onReport = [&] {
        if (++reports == 3) {
            RequestStop();
        }
    };
    EXPECT_THROW(test.Run(), CStopByUser);
    EXPECT_EQ(reports, 3);
    EXPECT_TRUE(StatusTexts(1).empty());
    for (const auto& text : StatusTexts(2)) {
        EXPECT_EQ(text.find("No results"), std::string::npos);
    }
}

// Two passes of two steps: the addresses are resolved again (each followed by the neighbour
// discovery wait) never before the first iteration, before every later one with option bit 0,
// and before each later pass with bit 1 alone.
TEST_F(IterationLoopTest, AddressesAreResolvedAgainAsTheOptionsAsk) {
    constexpr uint32_t kDiscoveryWaitMs = 4321;
    FlowOptions().NeighborDiscoveryWaitTime = kDiscoveryWaitMs;
    PortSet::Instance().SetNeighborDiscoveryPending(true);
    struct Case {
        int16_t options;
        std::vector<size_t> resolvedBeforeEachIteration;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {1, {0, 1, 2, 3}},
        {2, {0, 0, 1, 1}},
        {3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        test.mAddressResolutionOptions = c.options;
        test.mStepCount = 2;
        test.mAutomationValues = {64, 128};
        time.sleeps.clear();
        std::vector<size_t> resolved;
        test.onReport = [&] {
            resolved.push_back(static_cast<size_t>(
                std::count(time.sleeps.begin(), time.sleeps.end(), kDiscoveryWaitMs)));
        };
        test.Run();
        EXPECT_EQ(resolved, c.resolvedBeforeEachIteration) << c.options;
    }
}

// With the sample iteration repeated between iterations, the validation runs between the steps
// (not after the last) without the before transmit wait, the step count carries on where it was,
// and each following iteration sets the ports' histograms up again.
TEST_F(IterationLoopTest, RevalidationBetweenIterationsRearmsTheHistograms) {
    auto* port = new port_test::TestPort;
    PortSet::Instance().Add(port);
    FlowPortRecord record = PortRecord("R1", 0, 0);
    port->Configure(&record);
    test.mStepCount = 3;
    test.mSampleIterationEnabled = 1;
    test.mSampleIterationBetweenIterations = 1;
    test.mSampleIterationDuration = 1000;
    test.mBeforeTransmitWaitingTime = 2000;
    test.Run();
    EXPECT_EQ(test.calls, (std::vector<std::string>{"CheckIterations", "FormatReport 1 pass 0",
                                                    "FormatReport 2 pass 0",
                                                    "FormatReport 3 pass 0", "EndRun"}));
    size_t sampleWaits = 0;
    for (const auto& text : StatusTexts(2)) {
        EXPECT_EQ(text.rfind("Delay Before Transmit", 0), std::string::npos) << text;
        sampleWaits += text.find("(sample iteration)") != std::string::npos &&
                               text.find("time remaining: 0 sec") != std::string::npos
                           ? 1
                           : 0;
    }
    EXPECT_EQ(sampleWaits, 2U);
    EXPECT_EQ(test.mBeforeTransmitWaitingTime, 2000U);
    EXPECT_EQ(test.histogramSetups, 3);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(IterationLoopTest, GigaloftStreamSetsAddLoadSetupDelayUnits) {
    struct Case {
        uint32_t streams;
        uint32_t delay;
    };
    const Case cases[] = {{256, 0}, {257, 3000}, {305, 3000}, {306, 6000}};
    auto* port = new port_test::TestPort;
    PortSet::Instance().Add(port);
    port->mCardType = 56; // a Gigaloft card
    for (const Case& c : cases) {
        test.mLongestLoadSetupDelay = 0;
        port->mTxStreamCount = c.streams;
        test.LoadSetupDelay(port);
        EXPECT_EQ(test.mLongestLoadSetupDelay, c.delay) << c.streams;
    }
}

TEST_F(IterationLoopTest, AStopFromAnotherThreadDuringTheWaitStopsTheRun) {
    test.mStepCount = 1;
    test.mDuration = 60000;
    test.mOfferedLoad = 1; // a fixed-time run: the emulated port really sends
    auto* sender = new port_test::TestPort;
    PortSet::Instance().Add(sender);
    FlowPortRecord record = PortRecord("T1", 0, 0);
    sender->Configure(&record);
    flowkit::RecordingFlow flow;
    sender->AddTxFlow(&flow);
    bool sentBeforeStop = false;
    std::atomic<bool> waiting{false};
    time.onSleep = [&](uint32_t ms) {
        emulatorClock.AdvanceMs(ms);
        // The wait's passes sleep SleepTime once the group runs.
        if (ms == FlowOptions().SleepTime && emulator->Traffic().IsRunning({0, 0, 0})) {
            sentBeforeStop = true;
            waiting = true;
            // Let the other thread's request land before the next pass looks.
            while (!StopRequested()) {
                std::this_thread::yield();
            }
        }
    };
    std::thread stopper([&] {
        while (!waiting) {
            std::this_thread::yield();
        }
        RequestStop();
    });
    EXPECT_THROW(test.Run(), CStopByUser);
    waiting = true; // releases the other thread should the run have ended without a stop
    stopper.join();
    EXPECT_EQ(test.calls, std::vector<std::string>{"CheckIterations"});
    EXPECT_TRUE(sentBeforeStop);
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, 0, 0}));
}

} // namespace
