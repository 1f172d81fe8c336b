// The incoming SVC test on two "Zeta-530" ports: the report's error line names the VCs errors are
// injected on, the frames sent with an error arrive at the called port as AAL5 CRC errors (or
// length errors) and not as received frames, and each card's statistics close the report.
#include "vc_test_support.h"

namespace {

using namespace vc_test;

// Text-mode line ends: every line feed is stored after a carriage return.
std::string OnDisk(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

struct ErrorCase {
    const char* name;
    uint32_t type;
    int16_t connection;
    const char* line;
    uint32_t received[2]; // frames received on connections 0 and 1
    uint32_t crcErrors;   // AAL5 CRC errors counted by card 2
};

class VcInSvcErrorTest : public VcChassisTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    std::string Model() const override { return "Zeta-530"; }
    void SetUp() override {
        VcChassisTest::SetUp();
        vcParams.uiConnectionsPerPort = 2;
        vcParams.ulTotalPcr = 100000;
        vcParams.ucRateClass = 2;
        vcParams.ucEncapsulation = 0;
    }
};

TEST_P(VcInSvcErrorTest, TheErrorLineAndTheCountsFollowTheInjection) {
    const ErrorCase& row = GetParam();
    vcParams.ulErrorType = row.type;
    vcParams.iErrorConnection = row.connection;
    EXPECT_EQ(BKATMVCTestStart(SIG_INCOMING_SVC, &callbacks, config.get(), &vcParams),
              QVGetLinkStatus());
    ASSERT_EQ(config->iResult, 0) << (g_shown.empty() ? "" : g_shown.front());
    const std::string report = File("InSVC.000");
    EXPECT_NE(report.find(std::string("Error Type:\t  \t\t\t\t\t") + row.line + "\r\n"),
              std::string::npos)
        << report;
    // 50000 cells a second on each connection for ten seconds, a 40-byte frame a cell.
    for (uint32_t c = 0; c < 2; ++c) {
        const std::string counts =
            BenchFormat("\t\t %8lu\t  %8lu", 500000ul, static_cast<unsigned long>(row.received[c]));
        EXPECT_NE(report.find(counts), std::string::npos) << c << report;
    }
    // Only the source port runs (direction 1): card 1 receives nothing, card 2 counts the errors.
    for (const int32_t card : {1, 2}) {
        const std::string statistics =
            OnDisk(BenchFormat("\r\n\nCard#: %d's Statistics", card) +
                   "\n\n\t\t\tAAL5 CRC Errors\t\t\t\t\tATM HEC Errors"
                   "\n\t\t-----------------------------------------------") +
            BenchFormat("\r\n\t\t\t%8u\t\t\t\t\t\t\t\t%8u", card == 2 ? row.crcErrors : 0u, 0u);
        EXPECT_NE(report.find(statistics), std::string::npos) << card << report;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Injections, VcInSvcErrorTest,
    ::testing::Values(
        ErrorCase{"LengthErrorsOnVcSeven",
                  2,
                  7,
                  "Length Error injected on VC#:    7",
                  {500000, 500000},
                  0},
        ErrorCase{
            "CrcErrorsOnVcTwo", 1, 2, "CRC-32 Error injected on VC#:    2", {500000, 0}, 500000},
        ErrorCase{"CrcErrorsOnAllVcs", 1, 0, "CRC-32 Error injected on all VC's", {0, 0}, 1000000},
        ErrorCase{"NoErrors", 0, 0, "No Errors Injected", {500000, 500000}, 0}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
