// The PVC load test on "Zeta-520" ports, which count one trigger for the whole port: the trigger
// set up last matches the last connection's cell header and fires on frames whose first six bytes
// differ from 01 02 03 04 04 05. With two connections the last one (connection 1) sends exactly
// those bytes, so the port counts no trigger and no row shows one.
#include "vc_test_support.h"

namespace {

using namespace vc_test;

class VcPvcTriggerColumnTest : public VcChassisTest {
protected:
    std::string Model() const override { return "Zeta520"; }
};

TEST_F(VcPvcTriggerColumnTest, ARowWhoseReceivedFramesDifferFromThePortsTriggersShowsNone) {
    vcParams.uiConnectionsPerPort = 2;
    ASSERT_EQ(RunPvc(), QVGetLinkStatus());
    ASSERT_EQ(config->iResult, 0);
    // 353207 / 2 cells a second for ten seconds, a 40-byte frame a cell.
    const uint32_t frames = 1766030;
    for (uint32_t c = 0; c < 2; ++c) {
        EXPECT_EQ(Result(c).ulRxFrames, frames) << c;
        EXPECT_EQ(Result(c).ulTriggers, 0u) << "the port's count is stored: " << c;
    }
    const std::string rows =
        BenchFormat("\r\n \t%4d\t\t\t%4d\t\t\t %8lu\t\t%8lu", 0, 0, 1766030ul, 1766030ul) +
        BenchFormat("\r\n \t%4d\t\t\t%4d\t\t\t %8lu\t\t%8lu", 1, 1, 1766030ul, 1766030ul) +
        "\r\r\n";
    const std::string report = File("PvcLoad.000");
    EXPECT_NE(report.find(rows), std::string::npos) << report;
}

} // namespace
