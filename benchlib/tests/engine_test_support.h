// The engine's trial operations against a small emulated chassis: three 100 Mbit/s Ethernet
// cards, the first two wired to each other and the third wired to nothing, with a test class
// whose steps do nothing and a message path whose answers a test scripts.
#pragma once

#include "bench_test_support.h"
#include "engine/bench_engine.h"

#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_emulator.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine_test {

using namespace benchlib;

constexpr char kWiredChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 F Eta660    00000100
card 0 1 F Eta660    00000100
card 0 2 F Eta660    00000100
wire 0 0 0 0 1 0
)";

constexpr int16_t kTxSlot = 0;
constexpr int16_t kRxSlot = 1;
constexpr int16_t kUnwiredSlot = 2;

// A test whose steps do nothing, under the name it is given.
template <const char* Name> class StubTest final : public BenchTestEngine {
public:
    using BenchTestEngine::BenchTestEngine;
    int32_t SetUpTrial() override { return 1; }
    int32_t RunTrial() override { return 1; }
    void StopAndCleanUpA() override {}
    void StopAndCleanUpB() override {}
    int32_t CollectTrialResults() override { return 1; }
    std::string TestName() override { return Name; }
    void WriteSummary(int32_t) override {}
    void WriteTextReport(int32_t) override {}
    void WriteHtmlReport() override {}
};

inline constexpr char kPlainTestName[] = "Plain";
using PlainTest = StubTest<kPlainTestName>;

// What the message path was shown, and the answers it gives (Ignore once they run out).
inline std::vector<std::string> g_shown;
inline std::deque<int32_t> g_answers;
inline std::vector<TestProgressStruct> g_posts;

inline int32_t ScriptedAnswer(char* message) {
    g_shown.emplace_back(message);
    if (g_answers.empty()) {
        return kAnswerIgnore;
    }
    const int32_t answer = g_answers.front();
    g_answers.pop_front();
    return answer;
}

inline int32_t RecordPost(TestProgressStruct* progress) {
    g_posts.push_back(*progress);
    return 0;
}

class WiredChassisTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        g_shown.clear();
        g_answers.clear();
        g_posts.clear();
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(ChassisText(), error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        for (const int32_t slot : {kTxSlot, kRxSlot, kUnwiredSlot}) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
        params.TrialLength = 1;
        std::snprintf(params.LogFileName, sizeof params.LogFileName, "%s",
                      (files / "run.log").c_str());
        std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s",
                      (files / "report").c_str());
        // A wait that never ends would hang the test: give up after a long virtual while.
        InstallPump([this] {
            if (clock.NowMs() > kGiveUpMs && test != nullptr) {
                test->bUserStop = 1;
            }
        });
    }
    void TearDown() override {
        test.reset();
        QVUnLinkAll();
        emulator->Stop();
        LibraryTest::TearDown();
    }

    // The chassis a test runs on: the wired one, with the lines a test adds to it.
    virtual std::string ChassisText() const { return kWiredChassis; }

    // Builds the test on one pair from `txSlot` to `rxSlot`, port 0 of each.
    void Build(int16_t txSlot, int16_t rxSlot) {
        pair.TxPort.iSlot = txSlot;
        pair.RxPort.iSlot = rxSlot;
        test = std::make_unique<PlainTest>(&pair, 1, &params, RecordPost, ScriptedAnswer);
    }

    static constexpr int64_t kGiveUpMs = 600000;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    PortPairStruct pair{};
    bench_test::TempDir files;
    TestParamStruct params{};
    std::unique_ptr<PlainTest> test;
};

} // namespace engine_test
