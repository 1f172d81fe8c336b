// A whole flow test through the exports against the emulated flow-test chassis: the kit's two
// wired ports with an IPv4 flow that defines its stream and transmits, a test that writes the
// standard report header, the real iteration loop. The status posts, the message log, the test log
// and the result report are compared with golden files; local times come from the manual time
// source.
#include "two_port_run_fixture.h"

#include "core/flow_settings.h"
#include "exports/engine_session.h"
#include "flowengine/flow_exports.h"
#include "kit/minimal_test.h"
#include "testcore/object_factories.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace RillwayApi;

class WholeRunFixture : public run_test::TwoPortRunTest {
protected:
    void SetUp() override {
        SetUpWith(&run_test::EngineRunTest::Create);
        std::tm at{};
        at.tm_hour = 9;
        at.tm_min = 5;
        at.tm_sec = 7;
        at.tm_mon = 1;
        at.tm_mday = 3;
        at.tm_year = 2027 - 1900;
        time.localTime = at;
        current_ = this;
        SetStatusCallback(RecordStatusLine);
        std::snprintf(setup->TestName, sizeof setup->TestName, "Whole run");
        setup->Duration = 2000;
        // The ports' receive rates fall to 0 within a second of the last frame.
        setup->testStopWaitingTime = kInitialTestStopWaitingTime;
        setup->TrainingRate = 100;
        std::snprintf(setup->LogFileName, sizeof setup->LogFileName, "test.log");
        std::snprintf(setup->LogReportFileName, sizeof setup->LogReportFileName, "report.txt");
        std::snprintf(setup->resultsDirectory, sizeof setup->resultsDirectory, "%s",
                      directory.c_str());
    }
    void Configure() { TwoPortRunTest::Configure(true); }
    // Every status post as "code n1 .. n6 text", one a line.
    static int32_t RecordStatusLine(FlowStatusRecord* record, void* /*attachment*/) {
        std::ostringstream line;
        line << record->code << ' ' << record->number1 << ' ' << record->number2 << ' '
             << record->number3 << ' ' << record->number4 << ' ' << record->number5 << ' '
             << record->number6 << ' ' << record->text << '\n';
        current_->statusLines += line.str();
        return 1;
    }
    static inline WholeRunFixture* current_ = nullptr;
    std::string statusLines;
};

// A file of the golden set; with TBX_WRITE_GOLDEN set the run's text replaces it.
void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::filesystem::path path =
        std::filesystem::path(TBX_TEST_DATA_DIR) / "whole_run" / name;
    if (std::getenv("TBX_WRITE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(actual, golden.str()) << name;
}

TEST_F(WholeRunFixture, OneCallRunsTheTestAndWritesItsFiles) {
    Configure();
    ASSERT_EQ(FlowRunTest(), 1);
    for (const auto& error : errors) {
        ADD_FAILURE() << error.code << " " << error.text;
    }
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
    CurrentTest()->CloseReport();
    ExpectGolden("statuses.txt", statusLines);
    ExpectGolden("MsgLog.txt", ReadFile(directory / "MsgLog.txt"));
    ExpectGolden("test.log", ReadFile(directory / "test.log"));
    ExpectGolden("report.txt", ReadFile(directory / "report.txt"));
}

// A stop from another thread while the run waits for the transmission: every port stopped, the
// stop posted, the run failed and the flag idle again.
TEST_F(WholeRunFixture, StopFromAnotherThreadDuringTheTransmitWaitEndsTheRun) {
    setup->Duration = 60000;
    setup->offeredLoad = 1; // a fixed-time run: the emulated ports really send
    Configure();
    std::atomic<bool> waiting{false};
    bool sentBeforeStop = false;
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
    int32_t stopResult = 0;
    std::thread stopper([&] {
        while (!waiting) {
            std::this_thread::yield();
        }
        stopResult = FlowStopTest();
    });
    const int32_t result = FlowRunTest();
    waiting = true; // releases the other thread should the run have ended without a stop
    stopper.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(stopResult, 1);
    EXPECT_TRUE(sentBeforeStop);
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, 0, 0}));
    EXPECT_FALSE(emulator->Traffic().IsRunning({0, 0, 1}));
    EXPECT_NE(statusLines.find("1 0 0 0 0 0 0 Test is stopped by user\n"), std::string::npos)
        << statusLines;
    EXPECT_EQ(ApiReadyFlag().load(), kApiIdle);
}

} // namespace
