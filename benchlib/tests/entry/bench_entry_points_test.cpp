// The classic entry points against the emulated chassis: refusals before anything is linked,
// linking and the pair checks, a run through a test object of the slot table with stop, reset,
// status panel and re-entry during its waits, the report, the frame-size limits and the active
// medium of dual-media ports.
#include "bench_test_support.h"
#include "engine/bench_test_object.h"
#include "host/bench_ui.h"
#include "records/bench_settings.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/phy_structs.h"
#include "ui/core/status_panel.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace benchlib;

// What the test objects of a test were asked to do.
struct Counts {
    int32_t built = 0;
    int32_t runs = 0;
    int32_t stops = 0;
    int32_t resets = 0;
    int32_t released = 0;
};

class FakeTest final : public BenchTestObject {
public:
    FakeTest(Counts& counts, std::function<void()> run) : counts_(counts), run_(std::move(run)) {}
    ~FakeTest() override { ++counts_.released; }
    void Run() override {
        ++counts_.runs;
        if (run_) {
            run_();
        }
    }
    void Stop() override {
        ++counts_.stops;
        BenchStopRequested = 1;
    }
    void Reset() override { ++counts_.resets; }

private:
    Counts& counts_;
    std::function<void()> run_;
};

class BenchEntryPointsTest : public bench_test::ChassisTest {
protected:
    void TearDown() override {
        for (int32_t type = kFirstTestType; type <= kLastTestType; ++type) {
            BenchRegisterTest(type, {});
        }
        tbxui::statusPanels().destroy();
        ChassisTest::TearDown();
    }

    // Type 4 builds a fake test object as the engine would: settings first, then the object.
    void RegisterFake(const std::function<void()>& run = {}) {
        BenchRegisterTest(BENCH_BACK_TO_BACK, [this, run](const BenchStartArgs& args) {
            ++counts.built;
            settings = BuildBenchSettings(*args.params);
            return std::make_unique<FakeTest>(counts, run);
        });
    }

    // Pairs on user slots: the transmitting port in `txSlot`, the receiving one in `rxSlot`.
    void AddPair(int16_t txSlot, int16_t rxSlot) {
        PortPairStruct pair{};
        pair.TxPort.iSlot = txSlot;
        pair.RxPort.iSlot = rxSlot;
        pair.RxPort.iPort = 1;
        pairs.push_back(pair);
    }

    int32_t Start(int32_t type, MessageCallback message = nullptr) {
        return DE1242RaduRezur(type, pairs.data(), static_cast<int32_t>(pairs.size()), &params,
                               nullptr, message);
    }

    Counts counts;
    std::unique_ptr<BenchSettings> settings;
    std::vector<PortPairStruct> pairs;
    TestParamStruct params{};
    bench_test::TempDir dir;
};

std::string g_message;
int32_t RecordMessage(char* message) {
    g_message = message;
    return 5;
}

TEST_F(BenchEntryPointsTest, UnknownTypesAreRefusedBeforeLinking) {
    RegisterFake();
    AddPair(0, 1);
    for (const int32_t type : {0, 5}) {
        BenchRunStatus = 7;
        EXPECT_EQ(Start(type), -101) << type;
        EXPECT_EQ(BenchCurrentTestType, type);
        EXPECT_EQ(BenchRunStatus, -101);
    }
    EXPECT_EQ(emulator->ConnectionCount(), 0);
    EXPECT_EQ(counts.built, 0);
    EXPECT_EQ(RE1242TestStop(5), -101);
    EXPECT_EQ(RE1242TestReset(0), -101);
    EXPECT_EQ(BenchCurrentTestType, 0);
    EXPECT_EQ(RE1242TestStop(BENCH_THROUGHPUT), 0) << "no test runs";
}

TEST_F(BenchEntryPointsTest, TablesBeyondSixtyTrialsOrThreeHundredTwentyPairsAreRefused) {
    RegisterFake();
    AddPair(0, 1);
    params.NumberofTrials = 61;
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), -5);
    params.NumberofTrials = 60;
    pairs.resize(321, pairs[0]);
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), -5);
    EXPECT_EQ(DE1242RaduRezur(BENCH_BACK_TO_BACK, pairs.data(), 1, nullptr, nullptr, nullptr), -5);
    EXPECT_EQ(DE1242RaduRezur(BENCH_BACK_TO_BACK, pairs.data(), -1, &params, nullptr, nullptr), -5);
    EXPECT_EQ(emulator->ConnectionCount(), 0);
    EXPECT_EQ(counts.built, 0);
}

TEST_F(BenchEntryPointsTest, NoLinkIsReportedAsAlwaysShownQuestion) {
    RegisterFake();
    AddPair(0, 1);
    params.LinkNumber = 99; // a serial port that this machine does not have
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK, RecordMessage), -102);
    EXPECT_EQ(g_message, "QV10 unknown error: 20\nCould not connect to the Tarnbox device.\n");
    // Without a callback the box is shown, even with StopOnError 0; Abort gives -100.
    prompts.answer(tbxui::IDABORT);
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), -100);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, g_message);
    EXPECT_EQ(counts.built, 0);
}

TEST_F(BenchEntryPointsTest, APairOnASlotNotOwnedIsRefused) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    RegisterFake();
    AddPair(0, 1);
    AddPair(1, 2);
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), -200);
    EXPECT_EQ(BenchRunStatus, -200);
    EXPECT_EQ(counts.built, 0);
}

TEST_F(BenchEntryPointsTest, ARunReturnsThePairCountAndReleasesItsTestObject) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1, 2}));
    RegisterFake();
    AddPair(0, 1);
    AddPair(1, 2);
    AddPair(2, 0);
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), 3);
    EXPECT_EQ(counts.built, 1);
    EXPECT_EQ(counts.runs, 1);
    EXPECT_EQ(counts.released, 1);
    EXPECT_EQ(BenchTestInSlot(BENCH_BACK_TO_BACK), nullptr);
    EXPECT_EQ(RE1242TestStop(BENCH_BACK_TO_BACK), 0) << "after the run nothing is stopped";
    EXPECT_EQ(counts.stops, 0);
}

TEST_F(BenchEntryPointsTest, StopResetAndAStartArriveThroughTheWaitsOfARun) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 1);
    int32_t nested = 0;
    InstallPump([&] {
        const int64_t now = clock.NowMs();
        if (now == 100) {
            nested = DE1242RaduRezur(BENCH_THROUGHPUT, pairs.data(), 1, &params, nullptr, nullptr);
        } else if (now == 200) {
            RE1242TestReset(BENCH_BACK_TO_BACK);
        } else if (now == 300) {
            RE1242TestStop(BENCH_BACK_TO_BACK);
        }
    });
    RegisterFake([] { PumpMessagesFor(1000); });
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), 1) << "a stop keeps the pair count";
    EXPECT_EQ(nested, -19);
    EXPECT_EQ(BenchCurrentTestType, BENCH_BACK_TO_BACK) << "the running test is untouched";
    EXPECT_EQ(counts.built, 1);
    EXPECT_EQ(counts.resets, 1);
    EXPECT_EQ(counts.stops, 1);
    EXPECT_EQ(BenchStopRequested, 1);
    EXPECT_EQ(clock.NowMs(), 1000) << "the wait does not end early and never spins";
    EXPECT_LE(clock.sleeps, 100);
}

TEST_F(BenchEntryPointsTest, ClosingTheStatusPanelAbortsTheRun) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 1);
    auto& panels = static_cast<tbxui::MemoryStatusPanels&>(tbxui::statusPanels());
    InstallPump([&] {
        if (clock.NowMs() == 500 && panels.isOpen()) {
            panels.userClose();
        }
    });
    RegisterFake([] {
        ASSERT_TRUE(BenchOpenStatusPanel(BenchAbortFromStatusPanel));
        BenchSetStatusPanelText(kPanelActivity, "Performing test setup...");
        PumpMessagesFor(1000);
    });
    EXPECT_EQ(DE1242RaduRezurVB(BENCH_BACK_TO_BACK, pairs.data(), 1, &params), -100);
    EXPECT_EQ(counts.stops, 1);
    EXPECT_FALSE(BenchStatusPanelOpen());
    ASSERT_FALSE(panels.opened.empty());
    EXPECT_EQ(panels.opened.back(), "DefaultStatusPanel");
}

TEST_F(BenchEntryPointsTest, AnAllocationFailureOfTheTestObjectReturnsMinusFourteen) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 1);
    BenchRegisterTest(
        BENCH_BACK_TO_BACK,
        [](const BenchStartArgs&) -> std::unique_ptr<BenchTestObject> { throw std::bad_alloc(); });
    EXPECT_EQ(Start(BENCH_BACK_TO_BACK), -14);
    EXPECT_EQ(BenchRunStatus, -14);
    EXPECT_FALSE(BenchTestRunning());
}

TEST_F(BenchEntryPointsTest, TheReportOfTheLastRunIsCopiedWhole) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0, 1}));
    AddPair(0, 1);
    const std::string report = dir / "tp";
    std::snprintf(params.ReportFileName, sizeof params.ReportFileName, "%s", report.c_str());
    RegisterFake(
        [&] { std::ofstream(report, std::ios::binary) << "Throughput\r\r\nFrame Size: 64\r\r\n"; });
    ASSERT_EQ(Start(BENCH_BACK_TO_BACK), 1);

    std::array<char, 260> name{};
    EXPECT_EQ(RE1242GetReportFilename(name.data()), 0);
    EXPECT_EQ(std::string(name.data()), report);
    std::array<char, 64> whole{};
    EXPECT_EQ(RE1242TestReport(BENCH_BACK_TO_BACK, whole.data()), 0);
    EXPECT_EQ(std::string(whole.data()), "Throughput\r\nFrame Size: 64\r\n");
    std::array<char, 8> small;
    small.fill('#');
    EXPECT_EQ(RE1242TestReportBounded(BENCH_BACK_TO_BACK, small.data(), 8), 28);
    EXPECT_EQ(std::string(small.data()), "Through");
    EXPECT_EQ(RE1242TestReportBounded(BENCH_BACK_TO_BACK, nullptr, 0), 28);

    std::remove(report.c_str());
    EXPECT_EQ(RE1242TestReport(BENCH_BACK_TO_BACK, whole.data()), 0);
    EXPECT_EQ(std::string(whole.data()), "Report Failed!");
    BenchRunStatus = -100;
    whole.fill('#');
    EXPECT_EQ(RE1242TestReport(BENCH_BACK_TO_BACK, whole.data()), 0);
    EXPECT_EQ(RE1242TestReportBounded(BENCH_BACK_TO_BACK, whole.data(), 64), 0);
    EXPECT_EQ(whole[0], '#') << "a negative state leaves the buffer untouched";
}

TEST_F(BenchEntryPointsTest, FrameSizeLimitsByModelName) {
    struct Case {
        const char* name;
        int32_t minimum;
        int32_t maximum;
    };
    const Case cases[] = {
        {"Delta-110A", 52, 32000}, {"delta-110a", 40, 8191}, {"Delta-160B", 52, 32000},
        {"Delta-160C", 52, 32000}, {"Kappa-420A", 52, 1600}, {"Delta-150A", 52, 2048},
        {"Delta-230A", 64, 16384}, {"Lambda-590", 48, 8191}, {"Chi-830A", 50, 8191},
        {"Delta-120A", 64, 8191},  {"Eta-670", 40, 8191},    {"", 40, 8191},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 4> limits;
        limits.fill(0x5555);
        EXPECT_EQ(RE1242GetFrameSizeLimitsOfGivenCardModel(c.name, limits.data()), 0);
        EXPECT_EQ(limits, (std::array<int32_t, 4>{c.minimum, c.maximum, 0, 0})) << c.name;
    }
}

TEST_F(BenchEntryPointsTest, FrameSizeLimitsByThePortsCardModel) {
    std::array<int32_t, 4> limits;
    limits.fill(0x5555);
    EXPECT_EQ(RE1242GetFrameSizeLimits(0, 0, 0, limits.data()), 0);
    EXPECT_EQ(limits, (std::array<int32_t, 4>{40, 8191, 0, 0})) << "no link: unknown model";
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0}));
    limits.fill(0x5555);
    EXPECT_EQ(RE1242GetFrameSizeLimits(0, 0, 0, limits.data()), 0);
    EXPECT_EQ(limits, (std::array<int32_t, 4>{64, 16384, 0, 0}));
    EXPECT_EQ(RE1242GetFrameSizeLimits(0, 9, 0, limits.data()), 0);
    EXPECT_EQ(limits, (std::array<int32_t, 4>{40, 8191, 0, 0})) << "an empty slot";
    EXPECT_EQ(RE1242GetFrameSizeLimits(0, 0, 0, nullptr), -5);
}

TEST_F(BenchEntryPointsTest, ActiveMediumIsSetAndConfirmedInOneRound) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0}));
    int32_t pumps = 0;
    InstallPump([&] { ++pumps; });
    EXPECT_EQ(RE1242SetActiveMedia(0, 0, 0, COPPER_MODE), 1);
    EXPECT_EQ(RE1242GetActiveMedia(0, 0, 0), COPPER_MODE);
    EXPECT_EQ(clock.NowMs(), 1000);
    EXPECT_GT(pumps, 0);
    EXPECT_EQ(RE1242SetActiveMedia(0, 0, 0, FIBER_MODE), 1);
    EXPECT_EQ(RE1242GetActiveMedia(0, 0, 0), FIBER_MODE);
}

TEST_F(BenchEntryPointsTest, APortThatKeepsTheOtherMediumGivesTheLastSetResult) {
    ASSERT_NO_FATAL_FAILURE(LinkAndReserve({0}));
    // User slot 0 is port 0 of the card in native slot 2.
    emulator->Tbx50().ProcessorLanCards().SetRefusesMedia({0, 2, 0}, true);
    int32_t pumps = 0;
    InstallPump([&] { ++pumps; });
    EXPECT_EQ(RE1242SetActiveMedia(0, 0, 0, COPPER_MODE), 0);
    EXPECT_EQ(clock.NowMs(), 3000) << "three one-second rounds";
    EXPECT_GE(pumps, 3);
    EXPECT_EQ(RE1242GetActiveMedia(0, 0, 0), FIBER_MODE);
    // A port whose medium cannot be read back is never confirmed.
    EXPECT_LT(RE1242SetActiveMedia(0, 9, 0, COPPER_MODE), 0);
    EXPECT_LT(RE1242GetActiveMedia(0, 9, 0), 0);
}

} // namespace
