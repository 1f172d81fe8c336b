// The rate tests over two 16 Mbit/s Token Ring ports wired through an emulated device: each
// waits for the rings, gives both ports their frame headers and measures like any other pair;
// the throughput report prints the intended and the offered load of a ring transmitter.
#include "classic/frame_loss_test.h"
#include "classic/latency_test.h"
#include "classic/throughput_test.h"
#include "rate_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace benchlib;
using rate_test::RateTest;

const std::string kRingChassis = "controller TBX-40CC\nfirmware A0050640\nflash 01000000\n"
                                 "serial 00012345\n"
                                 "card 0 0 T Phi790 00000000 00010000\n"
                                 "card 0 1 T Phi790 00000000 00010000\n"
                                 "dut 0 0 0 0 1 0 capacity 10000 buffer 50 latency-us 40\n";

class RateTokenRingTest : public RateTest {
protected:
    void SetUp() override {
        RateTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start(kRingChassis));
    }
    // The MAC headers the chassis was given.
    int32_t RingHeaders() const {
        int32_t headers = 0;
        for (const std::string& line : emulator->ReceivedLines()) {
            headers += line.rfind("AH TRM ", 0) == 0 ? 1 : 0;
        }
        return headers;
    }
};

// 16 Mbit/s, 64-byte frames into a device of 10,000 frames a second with a 50-frame buffer: the
// last passing repetition was meant to send 10,147 frames in the second, and the ring took
// 1.0099 s to send them, an offered 10,046 a second.
TEST_F(RateTokenRingTest, ThroughputReportsTheIntendedAndTheOfferedLoad) {
    Name("Throughput", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchThroughputTest test(&pair, 1, &params, rate_test::RecordPost,
                                 rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_EQ(RingHeaders(), 2 * Repetitions()) << "both ports' MAC headers every repetition";
    const std::string report = Report("Throughput.040");
    for (const char* line : {"16 Mb MaxRate                     26667\r\r\n",
                             "(01,01,01) to (01,02,01)          10046\r\r\n",
                             "(IL): Intended Load,    (OL): Offered Load.\r\r\n"
                             "Frame size                           64\r\r\n"
                             "(01,01,01) to (01,02,01) (IL)     38.05\r\r\n"
                             "(01,01,01) to (01,02,01) (OL)     37.67\r\r\n",
                             "Percentage                        37.67\r\r\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
    EXPECT_EQ(StoredField<int32_t>(pair.TxPort, kResultCountOffset), 10046);
    EXPECT_NEAR(StoredField<double>(pair.TxPort, kResultValueOffset), 10046 * 100.0 / 26667, 1e-9);
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

TEST_F(RateTokenRingTest, FrameLossCountsWhatTheRingCarried) {
    Name("PacketLoss", params.ReportFileName, sizeof params.ReportFileName);
    {
        BenchFrameLossTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_GT(RingHeaders(), 0);
    // 26,666 sent at line rate, 10,311 forwarded.
    EXPECT_NE(Report("PacketLoss.040").find("(01,01,01) to (01,02,01)         61.333\r\r\n"),
              std::string::npos)
        << Report("PacketLoss.040");
}

// 64 bytes take 32 us on a 16 Mbit/s ring, and the device adds 40 us.
TEST_F(RateTokenRingTest, LatencyTakesTheRingFrameTimeOff) {
    Name("Latency", params.ReportFileName, sizeof params.ReportFileName);
    params.TestRate = 10.0;
    {
        BenchLatencyTest test(&pair, 1, &params, rate_test::RecordPost, rate_test::IgnoreMessage);
        test.BenchRunTest();
    }
    EXPECT_EQ(BenchRunStatus, 0) << "not ended at the set-up";
    EXPECT_GT(RingHeaders(), 0);
    const std::string report = Report("Latency.040");
    for (const char* line : {"(01,01,01) to (01,02,01)           72.0\r\r\n",
                             "(01,01,01) to (01,02,01)           40.0\r\r\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << report;
    }
    EXPECT_TRUE(rate_test::g_shown.empty()) << rate_test::g_shown.front();
}

} // namespace
