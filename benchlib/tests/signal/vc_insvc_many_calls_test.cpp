// The incoming SVC test with many calls a port: the called port's VC database can be read from
// its entries 0 to 512, so 513 calls are answered and counted, and a 514th call's entry is
// refused by the chassis library, reported, and leaves that call unanswered.
#include "vc_test_support.h"

#include "atm_link.h"

#include "host/bench_hooks.h"

#include <algorithm>

namespace {

using namespace vc_test;

// The VC database entries one read may start from: 0 to 512.
constexpr uint16_t kReadableCalls = 513;

class VcInSvcManyCallsTest : public VcChassisTest {
protected:
    void SetUp() override {
        VcChassisTest::SetUp();
        vcParams.ulTotalPcr = 513000;
        vcParams.ucRateClass = 2;
        vcParams.ucEncapsulation = 0;
        // Every call takes a second or two of the chassis clock to connect at both ends.
        benchlib::InstallPump([this] {
            if (clock.NowMs() > kManyCallsGiveUpMs) {
                BenchRunStatus = -100;
            }
        });
    }
    int32_t RunInSvc() {
        return BKATMVCTestStart(SIG_INCOMING_SVC, &callbacks, config.get(), &vcParams);
    }
    static constexpr int64_t kManyCallsGiveUpMs = 4 * 3600 * 1000;
};

TEST_F(VcInSvcManyCallsTest, EveryCallWhoseEntryCanBeReadIsAnsweredAndCounted) {
    vcParams.uiConnectionsPerPort = kReadableCalls;
    EXPECT_EQ(RunInSvc(), QVGetLinkStatus());
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    const std::string report = File("InSVC.000");
    EXPECT_NE(report.find("Total numer of SVCs:\t\t\t513\r\n"), std::string::npos);
    for (const uint32_t c : {0u, 256u, 512u}) {
        const auto end = chassis_sim::AtmCalledEnd(emulator->State(), 0, 0, c);
        ASSERT_TRUE(end.has_value()) << c;
        const uint32_t vci = (end->cell_header >> 4) & 0xFFFF;
        EXPECT_EQ(Result(c).ucVci, vci & 0xFF) << c;
        // 1000 cells a second for ten seconds, a 40-byte frame a cell, each way.
        const std::string row = BenchFormat("\r\n \t%4d\t\t\t%4d\t\t\t\t%d/%u\t\t %8lu\t  %8lu", c,
                                            c, end->cell_header >> 20, vci, 10000ul, 10000ul);
        EXPECT_NE(report.find(row), std::string::npos) << c;
    }
}

TEST_F(VcInSvcManyCallsTest, ACallBeyondTheReadableEntriesIsReportedAndLeftUnanswered) {
    vcParams.uiConnectionsPerPort = kReadableCalls + 1;
    RunInSvc();
    // The library refuses the read of entry 513 before it reaches the card; the run goes on
    // (Ignore), the answering stream has no connection and never comes up.
    ASSERT_FALSE(g_shown.empty());
    EXPECT_TRUE(std::any_of(g_shown.begin(), g_shown.end(), [](const std::string& shown) {
        return shown.find("ATM_VCDB_LIST_INFO") != std::string::npos &&
               shown.find("-5") != std::string::npos;
    })) << g_shown.front();
    EXPECT_EQ(config->iResult, -114);
    EXPECT_TRUE(chassis_sim::AtmCalledEnd(emulator->State(), 0, 0, kReadableCalls).has_value());
    const auto answerer = chassis_sim::AtmLinkStream(emulator->State(), 0, 1, kReadableCalls);
    ASSERT_TRUE(answerer.has_value());
    EXPECT_EQ(answerer->connected_at, -1);
    EXPECT_EQ(File("InSVC.000"), "") << "no report after a failed set-up";
}

} // namespace
