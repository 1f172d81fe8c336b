// The rate tests over two serial frame-relay ports whose network joins DLCI 100 of one to DLCI
// 200 of the other: the PVC pair is found, the links and PVCs come up and the frames of the
// trial cross the network.
#include "classic/back_to_back_test.h"
#include "classic/frame_loss_test.h"
#include "classic/latency_test.h"
#include "classic/throughput_test.h"
#include "rate_test_support.h"

#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace benchlib;
using rate_test::RateTest;

const std::string kFrameRelayChassis = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                                       "serial 00012345\n"
                                       "card 0 3 W Lambda-580 00000000\n"
                                       "card 0 4 W Lambda-580 00000000\n"
                                       "frswitch 0 3 0 100 0 4 0 200\n";

class FrameRelayRateTest : public RateTest {
protected:
    void SetUp() override {
        RateTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start(kFrameRelayChassis, {3, 4}));
        params.AutoDetectDLCI = 1;
        params.FrPvcSetup = 1;
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->iSlot = record == &pair.TxPort ? 3 : 4;
            record->FR.Line.ucLineMode = 0;
            record->FR.Line.ulSpeed = 1000000;
            record->FR.Lmi.ucLinkManagement = 1;
            record->FR.Lmi.ucNN1 = 6;
            record->FR.Lmi.ucNT1 = 10;
            record->FR.CardPrCfg.ucProtoStack = 1;
            record->FR.Pvc.uiDLCI = 16;
        }
    }
    static bool Shown(const std::string& text) {
        return std::find(rate_test::g_shown.begin(), rate_test::g_shown.end(), text) !=
               rate_test::g_shown.end();
    }
};

TEST_F(FrameRelayRateTest, FrameLossAtHalfLoadLosesNothing) {
    params.TestRate = 50.0;
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchFrameLossTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_TRUE(Shown("100 to 200 is an active PVC between (0,3,0) and (0,4,0)"));
    EXPECT_TRUE(Shown("0,4,0 rcv trigger = 1 after testing running"));
    EXPECT_EQ(rate_test::g_shown.size(), 6u) << "nothing beyond the detection notices";
    const std::string report = Report("PacketLoss.040");
    EXPECT_NE(report.find("(01,04,01) to (01,05,01)          0.000\r\r\n"), std::string::npos)
        << report;
    // After the trial each port's PVC is still configured but switched off.
    for (const auto& [slot, dlci] : {std::pair{3, 100}, std::pair{4, 200}}) {
        std::array<uint8_t, 384> bitmaps{};
        ASSERT_GE(HTGetStructure(FR_PVC_STATUS_INFO, 3, 0, 0, bitmaps.data(), 384, 0, slot, 0), 0);
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (dlci % 8));
        EXPECT_NE(bitmaps[128 + dlci / 8] & bit, 0) << "configured, slot " << slot;
        EXPECT_EQ(bitmaps[256 + dlci / 8] & bit, 0) << "switched off, slot " << slot;
    }
}

// A line speed of 1,000,000 bit/s on the serial card is taken as its nearest rate, 1,024,000.
TEST_F(FrameRelayRateTest, ThroughputReportsTheFrameRateOfTheWanLine) {
    Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchThroughputTest test(&pair, 1, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
        EXPECT_EQ(test.Pairs[0]->TxPort.ulLineSpeed, 1024000u);
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_EQ(rate_test::g_shown.size(), 6u) << "nothing beyond the detection notices";
    const std::string report = Report("Throughput.040");
    // 1,024,000 bit/s over 64-byte frames with 8 bits between them: 1969 frames a second; the
    // network forwards them all.
    for (const char* line : {"Frame Rate                         1969\r\r\n",
                             "(01,04,01) to (01,05,01)           1969\r\r\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
}

// The cards' link information gives the middle frame's departure and arrival stamps.
TEST_F(FrameRelayRateTest, LatencyIsTheLineTimeOfTheMiddleFrame) {
    params.TestRate = 50.0;
    Name("Latency", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchLatencyTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_EQ(rate_test::g_shown.size(), 6u) << "nothing beyond the detection notices";
    // The middle frame crosses the straight line in its own time: 64 bytes at 1,024,000 bit/s.
    const std::string report = Report("Latency.040");
    EXPECT_NE(report.find("(01,04,01) to (01,05,01)          500.0\r\r\n"), std::string::npos)
        << report;
}

TEST_F(FrameRelayRateTest, BackToBackCreditsTheWholeBurst) {
    Name("BackToBack", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchBackToBackTest test(&pair, 1, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_EQ(rate_test::g_shown.size(), 6u) << "nothing beyond the detection notices";
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 1969)
        << "a second of the line's full frame rate";
}

} // namespace
