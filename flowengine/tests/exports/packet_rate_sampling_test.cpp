// Packet-rate sampling: the monitored ports, the report's header and sample lines byte for byte,
// the status code 12 attachment, and samples that take longer than the interval.
#include "core_test_support.h"
#include "kit/minimal_test.h"
#include "port_test_support.h"
#include "ports/port_set.h"

#include <cstring>

namespace {

using namespace RillwayApi;

// A port whose rate reading answers the rates it is given, moving the clock on as it reads.
class RatePort : public port_test::TestPort {
public:
    RatePort(const char* name, int32_t card, uint32_t tx, uint32_t rx) : tx_(tx), rx_(rx) {
        mName = name;
        mCardType = card;
        mTxStreamCount = 1;
    }
    bool ReadRates(uint32_t& tx, uint32_t& rx) override {
        tx = tx_;
        rx = rx_;
        if (readTimeMs != 0) {
            SleepMs(readTimeMs);
        }
        return true;
    }
    void SetIdle(bool idle) { mIdleInStep = idle; }
    uint32_t readTimeMs = 0;

private:
    uint32_t tx_;
    uint32_t rx_;
};

class SamplingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mDuration;
    using CTestCore::mPacketRateReportFile;
    using CTestCore::mSampleBlock;
    using CTestCore::mSamplesPerIteration;
    using CTestCore::mSamplesTaken;
    using CTestCore::mSamplingInterval;
    using CTestCore::mSamplingMode;
    using CTestCore::mStepCount;
    using CTestCore::mTestName;
    uint32_t GetIteration() override { return 2; }
};

constexpr int32_t kRateCard = 40;
constexpr int32_t kNoRateCard = 1;

class PacketRateSamplingTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        PortSet::Instance().DeleteAll();
        std::tm at{};
        at.tm_hour = 9;
        at.tm_min = 4;
        at.tm_sec = 30;
        at.tm_mon = 0;
        at.tm_mday = 7;
        at.tm_year = 2027 - 1900;
        time.localTime = at;
        test.mTestName = "Rates";
        test.mDuration = 3000;
        test.mSamplingInterval = 1;
        test.mStepCount = 4;
        path = directory / "rates.txt";
        test.mPacketRateReportFile = std::fopen(path.c_str(), "w");
    }
    void TearDown() override {
        test.CloseReport();
        PortSet::Instance().DeleteAll();
        EngineCoreTest::TearDown();
    }
    RatePort& Add(const char* name, int32_t card, uint32_t tx, uint32_t rx) {
        auto* port = new RatePort(name, card, tx, rx);
        PortSet::Instance().Add(port);
        return *port;
    }

    SamplingTest test;
    std::filesystem::path path;
};

TEST_F(PacketRateSamplingTest, ReportLinesKeepEveryPortUnderItsOwnColumn) {
    Add("P1", kRateCard, 1000, 10);
    RatePort& idle = Add("P2", kRateCard, 7, 7);
    Add("P3", kRateCard, 3000, 30);
    test.mSamplingMode = 4; // every port
    test.SetupPacketRateSampling();
    EXPECT_EQ(test.mSamplesPerIteration, 3U);
    test.AllocateResults();
    test.StartSampling();
    idle.SetIdle(true);
    time.SleepMs(1000);
    test.SamplePacketRates(1000);
    idle.SetIdle(false);
    time.SleepMs(1000);
    test.SamplePacketRates(2400);
    test.CloseReport();
    const std::string rule(75, '=');
    EXPECT_EQ(ReadFile(path),
              " *** PACKET RATE REPORT ***\n\ntest name: Rates\nTime Elapsed is in seconds\n"
              "TX and RX packet rates are in packets per second\n\n"
              "\n" +
                  rule +
                  "\n"
                  "Iteration = 3     Time:  9: 4:30  1/ 7/2027\n\n"
                  "               ,         P1,         P1,         P2,         P2,         P3,"
                  "         P3,\n"
                  "   Time Elapsed,    TX Rate,    RX Rate,    TX Rate,    RX Rate,    TX Rate,"
                  "    RX Rate,\n"
                  "              1,       1000,         10,        N/A,        N/A,       3000,"
                  "         30,\n"
                  "              2,       1000,         10,          7,          7,       3000,"
                  "         30,\n");
    // Status 12 carries the packed buffer: the idle port's entry left out of the first sample.
    ASSERT_EQ(statuses.size(), 2U);
    EXPECT_EQ(statuses[0].code, 12);
    EXPECT_EQ(statuses[0].number1, 4);
    EXPECT_EQ(statuses[0].attachment, &test.mSampleBlock);
    EXPECT_EQ(test.mSampleBlock.portCount, 3U);
    EXPECT_EQ(test.mSampleBlock.elapsedSeconds, 2U);
}

TEST_F(PacketRateSamplingTest, IdlePortsAreLeftOutOfThePackedSampleBuffer) {
    Add("P1", kRateCard, 5, 6);
    RatePort& idle = Add("P2", kRateCard, 7, 8);
    Add("P3", kRateCard, 9, 10);
    idle.SetIdle(true);
    test.mSamplingMode = 4;
    test.SetupPacketRateSampling();
    test.AllocateResults();
    test.StartSampling();
    time.SleepMs(1000);
    test.SamplePacketRates(1000);
    const auto* samples = static_cast<const PacketRateSample*>(test.mSampleBlock.buffer);
    EXPECT_STREQ(samples[0].portName, "P1");
    EXPECT_EQ(samples[0].txRate, 5U);
    EXPECT_STREQ(samples[1].portName, "P3");
    EXPECT_EQ(samples[1].rxRate, 10U);
    EXPECT_EQ(samples[2].portName[0], '\0');
    EXPECT_EQ(samples[2].txRate, 0U);
}

TEST_F(PacketRateSamplingTest, UnsupportedPortsAreAskedAboutAndNoPortSwitchesSamplingOff) {
    Add("Old", kNoRateCard, 1, 1);
    test.mSamplingMode = 1;
    test.SetupPacketRateSampling();
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].text, "Port Old is not supported in packet rate reporting.\nClick \"OK\" "
                              "to abort or \"Ignore\" to exclude this port from being monitored.");
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[1].text, "Number of ports being monitored on packet rate is zero.  Packet "
                              "rate reporting will be disabled.");
    EXPECT_EQ(test.mSamplingMode, 0);
}

TEST_F(PacketRateSamplingTest, ASlowSampleSkipsTheSlotsItTook) {
    RatePort& port = Add("P1", kRateCard, 1, 1);
    test.mDuration = 10000;
    test.mSamplingMode = 1;
    test.SetupPacketRateSampling();
    test.AllocateResults();
    test.StartSampling();
    port.readTimeMs = 2500;
    time.SleepMs(1000);
    test.SamplePacketRates(1000);
    EXPECT_EQ(test.mSamplesTaken, 2U); // this sample and the slot it overran
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().text,
              "Time to read packet rate (2500) is longer than sampling interval (1000)");
}

} // namespace
