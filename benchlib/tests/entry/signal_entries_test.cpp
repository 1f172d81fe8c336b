// The ATM entry points: argument and code checks, the refusals of records and settings the
// tests cannot run, the report exports, and a capacity run stopped from the caller's messages.
#include "signal_test_support.h"

#include "api/port_exports.h"
#include "api/qvtbxw32.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ui/core/status_panel.h"

namespace {

using namespace signal_test;

class SignalEntriesTest : public SignalChassisTest {
protected:
    int32_t Start(int32_t code) {
        g_sigPosts.clear();
        return BKATMTestStart(code, &callbacks, config.get(), &sigParams);
    }
};

TEST_F(SignalEntriesTest, CodesAndNullArgumentsAreRefused) {
    EXPECT_EQ(BKATMTestStart(0, nullptr, nullptr, nullptr), -101) << "before the pointers";
    EXPECT_EQ(BKATMTestStart(5, nullptr, nullptr, nullptr), -101);
    EXPECT_EQ(BKATMTestStart(1, nullptr, config.get(), &sigParams), -5);
    EXPECT_EQ(BKATMTestStart(1, &callbacks, nullptr, &sigParams), -5);
    EXPECT_EQ(BKATMTestStart(1, &callbacks, config.get(), nullptr), -5);
    auto ex = std::make_unique<SigTestConfigEx>();
    std::vector<SigPortEntry> entries(320);
    std::vector<ATMCallSetupParamsEx> calls(321);
    EXPECT_EQ(BKATMTestStartEx(1, &callbacks, ex.get(), nullptr, calls.data(), &sigParams), -5);
    EXPECT_EQ(BKATMTestStartEx(1, &callbacks, ex.get(), entries.data(), nullptr, &sigParams), -5);
    EXPECT_EQ(BKATMTestStartEx(2, &callbacks, ex.get(), entries.data(), calls.data(), &sigParams),
              -101);
    // code 4 has no test: the link that was up stays up
    EXPECT_EQ(Start(4), -101);
    EXPECT_GE(QVGetLinkStatus(), 1);
    EXPECT_EQ(BKATMTestStop(4), -101);
    EXPECT_EQ(BKATMTestReset(0), -101);
    EXPECT_EQ(BKATMTestStop(1), 0) << "no object: nothing happens";
}

TEST_F(SignalEntriesTest, VirtualConnectionExportsAnswer) {
    VcTestParams vcParams{};
    EXPECT_EQ(BKATMVCTestStart(10, nullptr, config.get(), &vcParams), -5);
    EXPECT_EQ(BKATMVCTestStart(10, &callbacks, config.get(), nullptr), -5);
    config->iResult = -7;
    EXPECT_EQ(BKATMVCTestStart(12, &callbacks, config.get(), &vcParams), -101);
    EXPECT_EQ(config->iResult, 0);
    EXPECT_EQ(BKATMVCTestStop(10), 0);
    EXPECT_EQ(BKATMVCTestReset(16), 0);
    EXPECT_EQ(BKATMVCTestStop(1), -101);
}

TEST_F(SignalEntriesTest, RecordsAndSettingsTheTestsCannotRunAreRefused) {
    struct Case {
        const char* name;
        std::function<void(SigTestConfig&, SigTestParams&)> change;
    };
    const Case cases[] = {
        {"empty source list", [](SigTestConfig& c, SigTestParams&) { c.iSrcPorts[0] = 0; }},
        {"a port without an entry",
         [](SigTestConfig& c, SigTestParams&) { c.PortEntries[3].ConfigureDUT.iPortID = 0; }},
        {"source on slot index 40", [](SigTestConfig& c, SigTestParams&) { c.iSrcPorts[1] = 41; }},
        {"starting rate below 1", [](SigTestConfig&, SigTestParams& p) { p.dStartRate = 0.5; }},
        {"calls closer than the 1000-us gap", // two destinations: 2 x 1000000 / 2001 < 1000
         [](SigTestConfig&, SigTestParams& p) { p.dStartRate = 2001; }},
    };
    for (const Case& c : cases) {
        auto saved = std::make_unique<SigTestConfig>(*config);
        const SigTestParams savedParams = sigParams;
        c.change(*config, sigParams);
        EXPECT_EQ(Start(SIG_CALL_SETUP_CAPACITY), -5) << c.name;
        EXPECT_EQ(config->iResult, -5) << c.name;
        EXPECT_TRUE(std::none_of(g_sigPosts.begin(), g_sigPosts.end(),
                                 [](const Post& p) { return p.Status == 12; }))
            << c.name << ": nothing runs";
        *config = *saved;
        sigParams = savedParams;
    }
}

TEST_F(SignalEntriesTest, ReportExports) {
    char small[8] = {};
    EXPECT_EQ(BKATMTestReport(1, nullptr), -5);
    EXPECT_EQ(BKATMTestReportBounded(1, nullptr, 8), -5);
    EXPECT_EQ(BKATMGetReportFilename(nullptr), -5);
    std::vector<char> buffer(64);
    EXPECT_EQ(BKATMTestReport(1, buffer.data()), 0);
    EXPECT_STREQ(buffer.data(), "Report Failed!");
    EXPECT_EQ(BKATMVCTestReportBounded(1, small, sizeof small), 14);
    EXPECT_STREQ(small, "Report ");
}

TEST_F(SignalEntriesTest, AStopFromTheMessagesMidTrialTearsDownAndGivesMinus100) {
    bool stopped = false;
    int32_t startDuringRun = 0;
    InstallPump([&] {
        if (!stopped && !g_sigPosts.empty() && g_sigPosts.back().Status == 6) {
            stopped = true;
            startDuringRun = Start(SIG_CALL_SETUP_CAPACITY);
            BKATMTestStop(SIG_CALL_SETUP_CAPACITY);
        }
    });
    const std::filesystem::path before = std::filesystem::current_path();
    EXPECT_EQ(Start(SIG_CALL_SETUP_CAPACITY), -100);
    EXPECT_EQ(startDuringRun, -19);
    const std::vector<int32_t> codes = Statuses();
    const auto stop = std::find(codes.begin(), codes.end(), 10);
    ASSERT_NE(stop, codes.end());
    EXPECT_EQ(*(stop + 1), 12) << "the tear-down";
    EXPECT_EQ(codes.back(), 11);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 13), 0) << "no completion";
    EXPECT_FALSE(std::filesystem::exists(before / "CallSetu.000")) << "no report";
    for (int32_t slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(HTGetLEDs(0, slot, 0) & 0xFF00, 0x100) << slot;
    }
    // A second stop reaches the object after its start returned, and the log keeps the
    // run's trial line when it is opened again.
    const std::string log = LogText();
    ASSERT_NE(log.find("Trial: 1  Rep: 1"), std::string::npos) << log;
    g_sigPosts.clear();
    EXPECT_EQ(BKATMTestStop(SIG_CALL_SETUP_CAPACITY), 0);
    EXPECT_FALSE(g_sigPosts.empty());
    EXPECT_EQ(g_sigPosts.back().Status, 4);
    const std::string after = LogText();
    EXPECT_EQ(after.compare(0, log.size(), log), 0) << after;
    EXPECT_GT(after.size(), log.size());
}

} // namespace

namespace {

using namespace signal_test;

class SignalStatusPanelTest : public SignalChassisTest {};

TEST_F(SignalStatusPanelTest, WithoutProgressCallbackThePanelShowsAndItsCloseStops) {
    auto& panels = static_cast<tbxui::MemoryStatusPanels&>(tbxui::statusPanels());
    callbacks.Progress = nullptr;
    std::string timeShown;
    bool closed = false;
    InstallPump([&] {
        if (!closed && panels.isOpen() && panels.text(105) == "Test is running...") {
            timeShown = panels.text(200);
            closed = true;
            panels.userClose();
        }
    });
    EXPECT_EQ(BKATMTestStart(SIG_CALL_SETUP_CAPACITY, &callbacks, config.get(), &sigParams), -100);
    ASSERT_FALSE(panels.opened.empty());
    EXPECT_EQ(panels.opened.back(), "DefaultSigStatusPanel");
    EXPECT_TRUE(closed);
    EXPECT_EQ(timeShown, "0 of 1 sec.");
    EXPECT_FALSE(panels.isOpen());
    EXPECT_EQ(config->iResult, -100);
}

} // namespace
