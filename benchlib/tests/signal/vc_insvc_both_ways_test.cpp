// The incoming SVC test with direction 3 on one pair: the reverse source places its calls on the
// same stream indices, so each port keeps one stream per connection (the reverse source's call
// on port 2, its answer on port 1); every call still carries frames both ways and both tables
// count them.
#include "vc_test_support.h"

#include "atm_link.h"

namespace {

using namespace vc_test;

class VcInSvcBothWaysTest : public VcChassisTest {
protected:
    std::string Model() const override { return "Zeta520"; }
    void SetUp() override {
        VcChassisTest::SetUp();
        config->iDirection = 3;
        vcParams.uiConnectionsPerPort = 2;
        vcParams.ulTotalPcr = 100000;
        vcParams.ucRateClass = 2;
        vcParams.ucEncapsulation = 0;
    }
};

TEST_F(VcInSvcBothWaysTest, TheReverseSourcesCallsReplaceTheFirstOnesAndCarryBothWays) {
    EXPECT_EQ(BKATMVCTestStart(SIG_INCOMING_SVC, &callbacks, config.get(), &vcParams),
              QVGetLinkStatus());
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    const std::string report = File("InSVC.000");
    for (uint32_t c = 0; c < 2; ++c) {
        const auto caller = chassis_sim::AtmLinkStream(emulator->State(), 0, 1, c);
        const auto answerer = chassis_sim::AtmLinkStream(emulator->State(), 0, 0, c);
        ASSERT_TRUE(caller.has_value() && answerer.has_value()) << c;
        EXPECT_EQ(caller->conn_type, 1) << "port 2 places the last call " << c;
        EXPECT_EQ(answerer->conn_type, 2) << "port 1 answers it " << c;
        const auto end = chassis_sim::AtmCalledEnd(emulator->State(), 0, 1, c);
        ASSERT_TRUE(end.has_value()) << c;
        EXPECT_EQ(end->port.slot, 0);
        EXPECT_EQ(answerer->cell_header, end->cell_header) << "port 1's VC database entry " << c;
        // The record's entry c holds the last call's connection, which both tables print.
        const uint32_t vci = (end->cell_header >> 4) & 0xFFFF;
        EXPECT_EQ(Result(c).ucVci, vci & 0xFF) << c;
        const std::string row = BenchFormat("\r\n \t%4d\t\t\t%4d\t\t\t\t%d/%u\t\t %8lu\t  %8lu", c,
                                            c, 0, vci, 500000ul, 500000ul);
        const size_t first = report.find(row);
        ASSERT_NE(first, std::string::npos) << c << report;
        EXPECT_NE(report.find(row, first + 1), std::string::npos) << "the second table " << c;
    }
    const size_t forward = report.find("From Card#:  1  to Card#:  2");
    const size_t backward = report.find("From Card#:  2  to Card#:  1");
    EXPECT_NE(forward, std::string::npos);
    EXPECT_NE(backward, std::string::npos);
    EXPECT_LT(forward, backward);
}

} // namespace
