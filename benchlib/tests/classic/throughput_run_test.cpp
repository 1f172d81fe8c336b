// The throughput test against two 100 Mbit/s ports through an emulated device of 100,000 frames
// a second with a buffer of 64 frames and 40 us latency: the rate found, the search's
// repetitions, the reports and the results in the caller's port records.
#include "classic/throughput_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace benchlib;
using rate_test::RateTest;

// The text report of the 64-byte run, as stored in text mode (every "\r\n" written arrives as
// CR CR LF; the date's own line feed as CR LF).
const std::string kReport = "Varnholt Davodedizovize - Tarnbox Throughput Test Results\r\r\n\r\r\n"
                            "             Vendor Name: \r\r\n"
                            "            Product Name: \r\r\n"
                            "        Software Version: \r\r\n"
                            "         Library Version: 3.51-1\r\r\n"
                            "        Firmware Version: 6.40.050.0 - Active\r\r\n"
                            "           Serial Number: 00012345\r\r\n"
                            "  Throughput test length: 1 second\r\r\n"
                            "              Average of: 1 trial\r\r\n"
                            "       Port pairs active: 1\r\r\n"
                            "                    Mode: Uni-directional\r\r\n"
                            "                    Date: Mon Jan  5 08:30:15 2026\r\n\r\r\n"
                            "\r\r\n\r\r\n"
                            "Maximum port-pair throughput with no loss\r\r\n"
                            "=======================================================\r\r\n"
                            "\r\r\n\r\r\n"
                            "Frame size                           64\r\r\n"
                            "100Mb MaxRate                    148810\r\r\n"
                            "Avg % passed                      67.20\r\r\n"
                            "Acceptable Loss %                  0.00\r\r\n"
                            "Avg Tx Time(s)                   1.0000\r\r\n"
                            "---------------------------------------\r\r\n"
                            "(01,01,01) to (01,02,01)         100000\r\r\n"
                            "\r\r\n\r\r\n"
                            "=======================================================\r\r\n"
                            "\r\r\n\r\r\n"
                            "Frame size                           64\r\r\n"
                            "(01,01,01) to (01,02,01)          67.20\r\r\n"
                            "\r\r\n\r\r\n"
                            "Throughput SUMMARY: Total Port-Pairs\r\r\n"
                            "\r\r\n\r\r\n"
                            "Frame size                           64\r\r\n"
                            "Maximum Rate                     148810\r\r\n"
                            "FPS Passed Rate                  100000\r\r\n"
                            "Percentage                        67.20\r\r\n";

const std::string kDetailBlock = "       64    byte frames\r\r\n"
                                 "             intended send:    100000\r\r\n"
                                 "             intended rate:    100000 (pps)\r\r\n"
                                 "             total:            100000\r\r\n"
                                 "             duration:              1 (sec)\r\r\n"
                                 "             total rate:       100000 (pps)\r\r\n"
                                 "\r\r\n";

class ThroughputRunTest : public RateTest {
protected:
    void Run() {
        BenchThroughputTest test(&pair, 1, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
};

TEST_F(ThroughputRunTest, TheDeviceCapacityIsFoundWhateverTheMinimumRate) {
    for (const double minimum : {1.0, 0.01}) {
        SCOPED_TRACE(minimum);
        ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
        rate_test::g_posts.clear();
        params.MinRate = minimum;
        Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
        Run();
        EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 100000);
        EXPECT_DOUBLE_EQ(StoredField<double>(pair.TxPort, kResultValueOffset),
                         100000 * 100.0 / 148810);
        EXPECT_DOUBLE_EQ(StoredField<double>(pair.TxPort, kTotalPercentOffset),
                         100000 * 100.0 / 148810);
        EXPECT_EQ(StoredField<int32_t>(pair.RxPort, kResultCountOffset), 0);
        EXPECT_EQ(Report("Throughput.040"), kReport);
        // The first repetition fails at line rate; the second runs at four fifths of it, with a
        // gap of 264 bit times: its last frame leaves 119,047 x 840 ns after the first.
        const std::string log = Report("run.log");
        EXPECT_NE(log.find("1,1,1,\t0,119048,\t0,0,0,0,0,0,0\tG:96, R:119048, B:119048, T:9999948"),
                  std::string::npos)
            << log;
        EXPECT_LE(Repetitions(), 20);
        EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
        QVUnLinkAll();
        emulator->Stop();
        emulator.reset();
    }
}

TEST_F(ThroughputRunTest, EveryCallAddsADetailBlockAndAnHtmlRow) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
    EnableHtml();
    Run();
    params.FrameSize = 1518;
    params.NewHTMLReport = 0;
    Run();
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 8127);
    const std::string detail = Report("Throughput.ndtl");
    EXPECT_EQ(detail.rfind("===============    THROUGHPUT PERFORMANCE MEASUREMENTS (1 seconds)   "
                           "=============\r\r\n",
                           0),
              0U);
    const size_t first = detail.find(kDetailBlock);
    ASSERT_NE(first, std::string::npos) << detail;
    EXPECT_NE(
        detail.find("     1518    byte frames\r\r\n             intended send:      8127", first),
        std::string::npos)
        << detail;
    EXPECT_EQ(detail.find("THROUGHPUT", 20), std::string::npos) << "one head";
    const std::string html = Report("Jan 5083015.html");
    EXPECT_EQ(
        html.rfind("<HTML><HEAD><TITLE>Tarnbox - Throughput Test</TITLE></HEAD><BODY>\r\r\n", 0),
        0U);
    EXPECT_NE(html.find("<TH>( 1, 1, 1) to ( 1, 2, 1)(pks/sec)</TH>\r\r\n"), std::string::npos);
    const std::string rows = "<TR ALIGN=CENTER><TD>64</TD><TD>67.20</TD><TD>100000</TD><TD>100000"
                             "</TD><TR><TR ALIGN=CENTER><TD>1518</TD><TD>100.00</TD><TD>8127</TD>"
                             "<TD>8127</TD><TR></TABLE></BODY></HTML>";
    EXPECT_EQ(html.substr(html.size() - rows.size()), rows) << html;
}

TEST_F(ThroughputRunTest, AnAcceptableLossNamesTheTestAndItsReport) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    params.FrameSize = 1518;
    params.AcceptableLossRate = 0.5;
    Name("Acceptable Loss Throughput", params.ReportFileName, sizeof params.ReportFileName);
    Run();
    const std::string report = Report("Acceptable Loss Throughput.5ee");
    EXPECT_NE(report.find("Maximum port-pair throughput with acceptable loss\r\r\n"),
              std::string::npos);
    EXPECT_NE(report.find("Avg % passed (with loss set)     100.00\r\r\n"), std::string::npos);
    EXPECT_NE(report.find("Acceptable Loss %                  0.50\r\r\n"), std::string::npos);
    EXPECT_NE(report.find("Acceptable Loss Throughput SUMMARY: Total Port-Pairs"),
              std::string::npos);
}

TEST_F(ThroughputRunTest, TypeOneRunsThroughTheEntryPoint) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("tp", params.ReportFileName, sizeof params.ReportFileName);
    BenchRegisterThroughput();
    EXPECT_EQ(DE1242RaduRezur(BENCH_THROUGHPUT, &pair, 1, &params, rate_test::RecordPost,
                              rate_test::IgnoreMessage),
              1);
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 100000);
    EXPECT_NE(Report("tp.040").find("(01,01,01) to (01,02,01)         100000"), std::string::npos);
    char name[kBenchPathSize] = {};
    RE1242GetReportFilename(name);
    EXPECT_EQ(std::string(name), files / "tp.040");
}

// A 100 Mbit/s pair through a device with no buffer that forwards 100,200 frames a second, and
// a 10 Mbit/s pair wired straight. The 100 Mbit/s port programs its gap in steps of 4 bit times:
// 424 gives 10^8 / (576 + 424) = 100,000 frames of 64 bytes a second, which the device carries,
// and 420 gives 100,402, which it cannot. Whatever fraction of line rate the 10 Mbit/s pair's
// finer steps lead to, the 100 Mbit/s pair only ever carries the rates of its own gaps.
TEST_F(ThroughputRunTest, APairWhoseGapCannotMoveRecordsOnlyTheRateItCarried) {
    ASSERT_NO_FATAL_FAILURE(
        Start("controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
              "card 0 0 F Eta660    00000100\ncard 0 1 F Eta660    00000100\n"
              "card 0 2 A Beta990   00000000\ncard 0 3 A Beta990   00000000\n"
              "dut 0 0 0 0 1 0 capacity 100200 buffer 0\nwire 0 2 0 0 3 0\n",
              {0, 1, 2, 3}));
    Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
    PortPairStruct pairs[2] = {pair, pair};
    pairs[1].TxPort.iSlot = 2;
    pairs[1].RxPort.iSlot = 3;
    pairs[1].TxPort.iSpeedLevel = pairs[1].RxPort.iSpeedLevel = 0;
    {
        BenchThroughputTest test(pairs, 2, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(StoredField<int32_t>(pairs[0].TxPort, kResultCountOffset), 100000)
        << Report("run.log");
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

} // namespace

namespace {

using namespace benchlib;

class ThroughputBothWaysTest : public rate_test::RateTest {};

TEST_F(ThroughputBothWaysTest, BothDirectionsAreSearchedAndReported) {
    ASSERT_NO_FATAL_FAILURE(Start(rate_test::DeviceChassis()));
    Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
    params.Bidirection = 1;
    params.BidirThroughput = 1;
    {
        BenchThroughputTest test(&pair, 1, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 100000);
    EXPECT_EQ(StoredField<int32_t>(pair.RxPort, kResultCountOffset), 100000);
    EXPECT_DOUBLE_EQ(StoredField<double>(pair.RxPort, kTotalPercentOffset),
                     200000 * 100.0 / (2 * 148810));
    const std::string report = Report("Throughput.040");
    EXPECT_EQ(report.find("Avg Tx Time(s)"), std::string::npos) << "not measured both ways";
    EXPECT_NE(report.find("(01,01,01) to (01,02,01)         100000\r\r\n"
                          "(01,02,01) to (01,01,01)         100000\r\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Maximum Rate                     297620\r\r\n"
                          "FPS Passed Rate                  200000\r\r\n"),
              std::string::npos)
        << report;
}

} // namespace
