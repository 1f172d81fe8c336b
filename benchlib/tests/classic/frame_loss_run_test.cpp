// The frame loss test against the emulated device (100,000 frames a second, buffer 64) and a
// learning switch: the losses stored per pair, the text report, the measurement row and the
// HTML row.
#include "classic/frame_loss_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace benchlib;
using rate_test::RateTest;

class FrameLossRunTest : public RateTest {
protected:
    void Run(PortPairStruct* pairs, uint32_t count) {
        BenchFrameLossTest test(pairs, count, &params, rate_test::RecordPost,
                                rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
};

TEST_F(FrameLossRunTest, LossAtFullAndHalfLoad) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    EnableHtml();
    Run(&pair, 1);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 327574);
    EXPECT_DOUBLE_EQ(StoredField<double>(pair.TxPort, kResultValueOffset), 327574 * 0.0001);
    EXPECT_EQ(StoredField<int32_t>(pair.RxPort, kResultCountOffset), 0);
    const std::string report = Report("PacketLoss.040");
    EXPECT_NE(report.find("Port-Pair PacketLoss as a percentage of total\r\r\n"
                          "===============================================\r\r\n"
                          "\r\r\n\r\r\n"
                          "Frame size                           64\r\r\n"
                          "Max  attempted                   100.00\r\r\n"
                          "---------------------------------------\r\r\n"
                          "(01,01,01) to (01,02,01)         32.757\r\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(Report("run.log").find("This test failed!"), std::string::npos);

    params.TestRate = 50;
    params.NewHTMLReport = 0;
    Run(&pair, 1);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 0);
    EXPECT_NE(Report("PacketLoss.040")
                  .find("Max  attempted                    50.00\r\r\n"
                        "---------------------------------------\r\r\n"
                        "(01,01,01) to (01,02,01)          0.000\r\r\n"),
              std::string::npos);
    const std::string detail = Report("PacketLoss.ndtl");
    EXPECT_EQ(detail.rfind("===============    PACKET LOSS RATE MEASUREMENTS (1 seconds)   "
                           "=============\r\r\n",
                           0),
              0U);
    const std::string rows =
        "  pkt_siz  intended_rate  intended_sent  rx_packets  rx_rate     lost  pct_lost\r\r\n"
        "\r\r\n"
        "       64         148810         148809      100063   100063    48746    32.76\r\r\n"
        "       64          74405          74404       74404    74404        0     0.00\r\r\n";
    EXPECT_NE(detail.find(rows), std::string::npos) << detail;
    const std::string html = Report("Jan 5083015.html");
    EXPECT_NE(html.find("<TH>( 1, 1, 1) to ( 1, 2, 1)(%)</TH>\r\r\n"), std::string::npos);
    const std::string htmlRows =
        "<TR ALIGN=CENTER><TD>64</TD><TD>100.00</TD><TD>32.757</TD><TD>32.757</TD><TR>"
        "<TR ALIGN=CENTER><TD>64</TD><TD>50.00</TD><TD>0.000</TD><TD>0.000</TD><TR>"
        "</TABLE></BODY></HTML>";
    EXPECT_EQ(html.substr(html.size() - htmlRows.size()), htmlRows) << html;
}

TEST_F(FrameLossRunTest, OneSenderToThreeReceiversThroughASwitchLosesNothing) {
    const std::string chassis =
        "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
        "card 0 0 F Eta660    00000100\ncard 0 1 F Eta660    00000100\n"
        "card 0 2 F Eta660    00000100\ncard 0 3 F Eta660    00000100\n"
        "switch 0 0 0 0 1 0 0 2 0 0 3 0 capacity 148810 buffer 64\n";
    ASSERT_NO_FATAL_FAILURE(Start(chassis, {0, 1, 2, 3}));
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    params.TestRate = 50;
    // Each port's own address ends in its slot number.
    const auto address = [](uint8_t* mac, int32_t slot) {
        const uint8_t bytes[6] = {0x00, 0x10, 0x94, 0x00, static_cast<uint8_t>(slot), 0x00};
        std::memcpy(mac, bytes, sizeof bytes);
    };
    std::vector<PortPairStruct> pairs(3, pair);
    for (int32_t i = 0; i < 3; ++i) {
        PortPairStruct& each = pairs[static_cast<size_t>(i)];
        each.RxPort.iSlot = static_cast<int16_t>(i + 1);
        address(each.TxPort.MACSourceAddr, 0);
        address(each.TxPort.MACDestinationAddr, i + 1);
        address(each.RxPort.MACSourceAddr, i + 1);
        address(each.RxPort.MACDestinationAddr, 0);
    }
    Run(pairs.data(), 3);
    for (const PortPairStruct& each : pairs) {
        EXPECT_EQ(StoredField<int32_t>(each.TxPort, kResultCountOffset), 0);
    }
    // 74,404 frames a second shared evenly: 74,403 sent, 24,801 to each receiver.
    const std::string detail = Report("PacketLoss.ndtl");
    EXPECT_NE(detail.find("       64          74405          74403       74403    74403        0 "
                          "    0.00\r\r\n"),
              std::string::npos)
        << detail;
}

// The chassis starts the group and ends its transmission after the trial length: the burst
// at half load fills the two seconds.
// The fixed-time run of an offered load needs a chassis that can start in step: a GPS master.
TEST_F(FrameLossRunTest, AnOfferedLoadRunsForTheTrialLengthOnTheChassisClock) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis("\ngps-mode GPS MASTER")));
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    params.OfferedLoad = 1;
    params.TestRate = 50;
    params.TrialLength = 2;
    Run(&pair, 1);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 0);
    EXPECT_NE(Report("PacketLoss.ndtl").find("       64          74405         148809      148809"),
              std::string::npos)
        << Report("PacketLoss.ndtl");
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

// Five seconds at a gigabit: the bits of the trial (5,000,000,000) exceed 32 bits.
TEST_F(FrameLossRunTest, ALongGigabitBurstIsCountedInFull) {
    ASSERT_NO_FATAL_FAILURE(Start("controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                                  "serial 00012345\ncard 0 0 G Omega-450 00000000\n"
                                  "card 0 1 G Omega-450 00000000\nwire 0 0 0 0 1 0\n"));
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    params.TrialLength = 5;
    for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
        record->iSpeedLevel = 0;
    }
    Run(&pair, 1);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 0);
    EXPECT_NE(Report("PacketLoss.ndtl").find("       64        1488095        7440476     7440476"),
              std::string::npos)
        << Report("PacketLoss.ndtl");
}

TEST_F(FrameLossRunTest, TypeThreeRunsThroughTheEntryPoint) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("fl", params.ReportFileName, sizeof params.ReportFileName);
    params.TestRate = 50;
    BenchRegisterFrameLoss();
    EXPECT_EQ(DE1242RaduRezur(BENCH_FRAME_LOSS, &pair, 1, &params, rate_test::RecordPost,
                              rate_test::IgnoreMessage),
              1);
    EXPECT_NE(Report("fl.040").find("(01,01,01) to (01,02,01)          0.000"), std::string::npos);
}

} // namespace
