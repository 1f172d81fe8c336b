// The rate tests against two 100 Mbit/s ports joined through an emulated device (or the ports a
// test's chassis names): the emulator on the manual clock, the parameters of a one-second,
// one-trial run that learns once, the reports in a fresh directory on a fixed date.
#pragma once

#include "bench_test_support.h"
#include "classic/pair_results.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "chassis_emulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace rate_test {

// The chassis head and two 100 Mbit/s cards in slots 0 and 1.
inline std::string TwoCardChassis(const std::string& between) {
    return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
           "card 0 0 F Eta660    00000100\ncard 0 1 F Eta660    00000100\n" +
           between + "\n";
}

// A device of 100,000 frames a second with a buffer of 64 frames and 40 us latency between
// port 0 of slots 0 and 1.
inline std::string DeviceChassis(const std::string& extra = "") {
    return TwoCardChassis("dut 0 0 0 0 1 0 capacity 100000 buffer 64 latency-us 40" + extra);
}

inline std::vector<TestProgressStruct> g_posts;
inline std::vector<std::string> g_shown;

inline int32_t RecordPost(TestProgressStruct* progress) {
    g_posts.push_back(*progress);
    return 0;
}

inline int32_t IgnoreMessage(char* text) {
    g_shown.emplace_back(text);
    return benchlib::kAnswerIgnore;
}

class RateTest : public bench_test::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        g_posts.clear();
        g_shown.clear();
        benchlib::InstallWallClock([] {
            std::tm fixed{};
            fixed.tm_year = 126;
            fixed.tm_mon = 0;
            fixed.tm_mday = 5;
            fixed.tm_wday = 1;
            fixed.tm_hour = 8;
            fixed.tm_min = 30;
            fixed.tm_sec = 15;
            return fixed;
        });
        params.FrameSize = 64;
        params.TrialLength = 1;
        params.NumberofTrials = 1;
        params.TestRate = 100.0;
        params.MaxRate = 100.0;
        params.LearningMode = 1;
        params.StatusInterval = 1;
        Name("run.log", params.LogFileName, sizeof params.LogFileName);
        for (const int16_t slot : {int16_t{0}, int16_t{1}}) {
            PortStructure& record = slot == 0 ? pair.TxPort : pair.RxPort;
            record.iSlot = slot;
            record.iSpeedLevel = 1;
            record.iDuplexLevel = 1;
        }
    }
    void TearDown() override {
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        LibraryTest::TearDown();
    }

    void Start(const std::string& chassis, const std::vector<int32_t>& slots = {0, 1}) {
        std::string error;
        auto config = chassis_sim::ParseChassisConfig(chassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&manual_clock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_GE(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
        for (const int32_t slot : slots) {
            ASSERT_EQ(HTSlotReserve(0, slot), 0);
        }
    }

    // Puts the file `name` of the run's directory into a path field.
    void Name(const std::string& name, char* field, size_t size) {
        std::snprintf(field, size, "%s", (files / name).c_str());
    }
    void EnableHtml() {
        params.EnableHTMLOutput = 1;
        params.NewHTMLReport = 1;
        std::snprintf(params.HTMLDirectory, sizeof params.HTMLDirectory, "%s",
                      files.path().c_str());
        std::snprintf(params.HTMLIndexFile, sizeof params.HTMLIndexFile, "index.html");
    }
    std::string Report(const std::string& name) const {
        return bench_test::FileBytes(files / name);
    }

    // Repetitions the engine announced.
    static int32_t Repetitions() {
        int32_t count = 0;
        for (const TestProgressStruct& post : g_posts) {
            count += std::string(post.Text) == "Receiving test results..." ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    bench_test::TempDir files;
    TestParamStruct params{};
    PortPairStruct pair{};
};

} // namespace rate_test
