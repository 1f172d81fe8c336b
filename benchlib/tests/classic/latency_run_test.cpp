// The latency test against two 100 Mbit/s ports through an emulated device of 40 us latency:
// the tagged frame's times in the ports' latency registers, the results in the caller's port
// records, the reports and their number formats.
#include "classic/latency_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace benchlib;
using rate_test::RateTest;

TEST(LatencyFormatsTest, CutThroughAndStoreAndForwardTexts) {
    struct Row {
        double value;
        const char* cutThrough;
        const char* storeForward;
    };
    for (const Row& row : {Row{140.0, "  140.0", "  140.0"}, Row{40.0, "   40.0", "   40.0"},
                           Row{999.9, "  999.9", "  999.9"}, Row{12345.6, "12.3ms", "12.3ms"},
                           Row{1500000, "1.5e+006", "1.5e+006"},
                           Row{2000140, "2.0e+006", "2.0e+006"}, Row{-2.5, "   -2.5", "     NA"},
                           Row{-1500, "-2e+003", "     NA"}, Row{0, "    0.0", "     NA"}}) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(CutThroughText(static_cast<float>(row.value)), row.cutThrough);
        EXPECT_EQ(StoreForwardText(row.value), row.storeForward);
    }
}

TEST(LatencyFormatsTest, AFrameReceivedBeforeItWasSentHasANegativeLatency) {
    EXPECT_EQ(LatencyCounts(1000, 1400), 400);
    EXPECT_EQ(LatencyCounts(1400, 1000), -400);
    EXPECT_EQ(LatencyCounts(0xFFFFFFF0, 0xFFFFFFF0), 0);
}

class LatencyRunTest : public RateTest {
protected:
    void SetUp() override {
        RateTest::SetUp();
        params.FrameSize = 1250;
        Name("Latency", params.ReportFileName, sizeof params.ReportFileName);
    }
    void Run() {
        BenchLatencyTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
};

// A device of 99,000 frames a second with a buffer of 1010 frames: its throughput for 64-byte
// frames is 100,000 a second (a one-second burst leaves 1000 frames waiting, which the buffer
// holds). At that rate the tagged frame in the middle of the burst waits behind the frames
// queued before it, as on a real device.
TEST_F(LatencyRunTest, AtTheThroughputRateTheTaggedFrameWaitsInTheDevicesBuffer) {
    ASSERT_NO_FATAL_FAILURE(Start(
        rate_test::TwoCardChassis("dut 0 0 0 0 1 0 capacity 99000 buffer 1010 latency-us 40")));
    params.FrameSize = 64;
    params.TestRate = 100000 * 100.0 / 148810;
    BenchLatencyTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
    test.BenchRunTest();
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
    // The frames of the burst: 576 bits each at 100 Mbit/s with the gap the test chose.
    const BenchPort& tx = test.Pairs[0]->TxPort;
    const double bits = 576.0 + tx.ulGapHigh;
    ASSERT_EQ(tx.ulGapHigh, 424);
    const double burst = std::floor(1e8 / bits);
    const double periodS = bits * 10e-9;
    // Frame burst / 2 finds (burst / 2) x (1 - C x period) frames queued ahead of it.
    const double queued = std::floor(burst / 2) * (1.0 - 99000 * periodS);
    const double waitUs = queued / 99000 * 1e6;
    // 64 bytes take 5.12 us on the wire; the device adds 40 us and the wait.
    EXPECT_NEAR(StoredField<double>(pair.TxPort, kResultValueOffset), 5.12 + 40 + waitUs, 0.1);
    EXPECT_GT(waitUs, 4000.0);
}

TEST_F(LatencyRunTest, TheTaggedFrameTakesItsWireTimeAndTheDeviceLatency) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    EnableHtml();
    Run();
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
    // 1250 bytes take 100 us at 100 Mbit/s; the device adds 40 us.
    EXPECT_DOUBLE_EQ(StoredField<double>(pair.TxPort, kResultValueOffset), 140.0);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 400);
    const std::string report = Report("Latency.4e2");
    const std::string sections =
        "(Cut Through)Port-Pair Latency in microseconds (us) [or ms where noted]\r\r\n" +
        std::string(72, '=') +
        "\r\r\n\r\r\n"
        "Frame size                         1250\r\r\n"
        "Percent load                     100.00\r\r\n"
        "---------------------------------------\r\r\n"
        "(01,01,01) to (01,02,01)          140.0\r\r\n"
        "\r\r\n\r\r\n"
        "(Store and Forward)Port-Pair Latency in microseconds (us) [or ms where noted]\r\r\n" +
        std::string(77, '=') +
        "\r\r\n\r\r\n"
        "Frame size                         1250\r\r\n"
        "Percent load                     100.00\r\r\n"
        "---------------------------------------\r\r\n"
        "(01,01,01) to (01,02,01)           40.0\r\r\n"
        "\r\r\n";
    ASSERT_GE(report.size(), sections.size());
    EXPECT_EQ(report.substr(report.size() - sections.size()), sections) << report;
    EXPECT_NE(Report("Latency.ndtl")
                  .find(" 1250    byte frames\r\r\n"
                        "           Pair   1   Latency =      140.0 (us)\r\r\n"
                        "           Average    Latency =      140.0 (us)\r\r\n\r\r\n"),
              std::string::npos);
    const std::string html = Report("Jan 5083015.html");
    EXPECT_NE(html.find("<TH>( 1, 1, 1) to ( 1, 2, 1)(us)-CT</TH>\r\r\n"), std::string::npos);
    const std::string row = "<TR ALIGN=CENTER><TD>1250</TD><TD>100.00</TD><TD>140.0</TD>"
                            "<TD>140.0</TD><TR></TABLE></BODY></HTML>";
    EXPECT_EQ(html.substr(html.size() - row.size()), row) << html;
    EXPECT_NE(
        Report("run.log").find("\r\r\nTrial: 1  Rep: 1  Frame Size: 1250  PrCnt:100.00\r\r\n"),
        std::string::npos);
}

TEST_F(LatencyRunTest, ALatencyOfTwoSecondsPrintsWithAnExponent) {
    ASSERT_NO_FATAL_FAILURE(
        Start(rate_test::TwoCardChassis("dut 0 0 0 0 1 0 capacity 100000 latency-us 2000000")));
    Run();
    EXPECT_DOUBLE_EQ(StoredField<double>(pair.TxPort, kResultValueOffset), 2000100.0);
    EXPECT_NE(Report("Latency.4e2").find("(01,01,01) to (01,02,01)        2.0e+006\r\r\n"),
              std::string::npos)
        << Report("Latency.4e2");
}

TEST_F(LatencyRunTest, TypeTwoRunsThroughTheEntryPoint) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    BenchRegisterLatency();
    EXPECT_EQ(DE1242RaduRezur(BENCH_LATENCY, &pair, 1, &params, rate_test::RecordPost,
                              rate_test::IgnoreMessage),
              1);
    EXPECT_DOUBLE_EQ(StoredField<double>(pair.TxPort, kResultValueOffset), 140.0);
}

} // namespace

namespace {

using namespace benchlib;

class LatencySixPairsTest : public rate_test::RateTest {};

// Six pairs of ports, each through a device of its own: an empty line before the sixth pair.
TEST_F(LatencySixPairsTest, AnEmptyLineComesBeforeEverySixthPair) {
    std::string chassis = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                          "serial 00012345\n";
    std::vector<int32_t> slots;
    std::vector<PortPairStruct> pairs(6, pair);
    for (int16_t i = 0; i < 6; ++i) {
        const auto tx = static_cast<int16_t>(2 * i);
        const auto rx = static_cast<int16_t>(2 * i + 1);
        for (const int16_t slot : {tx, rx}) {
            chassis += "card 0 " + std::to_string(slot) + " F Eta660    00000100\n";
            slots.push_back(slot);
        }
        chassis += "dut 0 " + std::to_string(tx) + " 0 0 " + std::to_string(rx) + " 0 latency-us " +
                   std::to_string(10 * (i + 1)) + "\n";
        pairs[static_cast<size_t>(i)].TxPort.iSlot = tx;
        pairs[static_cast<size_t>(i)].RxPort.iSlot = rx;
    }
    ASSERT_NO_FATAL_FAILURE(Start(chassis, slots));
    params.FrameSize = 1250;
    Name("Latency", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchLatencyTest test(pairs.data(), 6, &params, rate_test::RecordPost,
                              rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_DOUBLE_EQ(StoredField<double>(pairs[5].TxPort, kResultValueOffset), 160.0);
    const std::string report = Report("Latency.4e2");
    EXPECT_NE(report.find("(01,09,01) to (01,10,01)          150.0\r\r\n"
                          "\r\r\n"
                          "(01,11,01) to (01,12,01)          160.0\r\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("(01,09,01) to (01,10,01)           50.0\r\r\n"
                          "\r\r\n"
                          "(01,11,01) to (01,12,01)           60.0\r\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(Report("Latency.ndtl").find("           Average    Latency =      135.0 (us)\r\r\n"),
              std::string::npos);
}

} // namespace
