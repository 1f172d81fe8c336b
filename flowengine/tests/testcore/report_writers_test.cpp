// The result report's header block and the histogram dump's sections, byte for byte.
#include "core_test_support.h"
#include "kit/minimal_test.h"
#include "model/histogram_records.h"
#include "port_test_support.h"
#include "ports/port_set.h"

#include <cstring>
#include <memory>

namespace {

using namespace RillwayApi;

class ReportTest : public flowkit::MinimalTest {
public:
    using CTestCore::mAutomationValues;
    using CTestCore::mDuration;
    using CTestCore::mHistogramFile;
    using CTestCore::mResultReportFile;
    using CTestCore::mTestName;
    using CTestCore::mTestType;
};

class ReportWritersTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        PortSet::Instance().DeleteAll();
        std::tm at{};
        at.tm_hour = 7;
        at.tm_min = 5;
        at.tm_sec = 9;
        at.tm_mon = 2; // March
        at.tm_mday = 4;
        at.tm_year = 2026 - 1900;
        time.localTime = at;
        port.mName = "Rx one";
        port.SetPlace(0, 3, 1);
        path = directory / "out.txt";
    }
    void TearDown() override {
        test.CloseReport();
        PortSet::Instance().DeleteAll();
        EngineCoreTest::TearDown();
    }
    std::string Written() {
        test.CloseReport();
        return ReadFile(path);
    }
    std::FILE* Open() { return std::fopen(path.c_str(), "w"); }

    ReportTest test;
    port_test::TestPort port;
    std::filesystem::path path;
};

TEST_F(ReportWritersTest, HeaderBlockGivesDurationPortCountAndCrcLine) {
    struct Case {
        uint32_t durationMs;
        int32_t testType;
        bool automation;
        const char* block;
    };
    const Case cases[] = {
        {1500, 2, false,
         "Start time: 07:05:09 03/04/2026    Test Duration: 1 second    Port Count: 2\n"
         "All packet lengths exclude CRC.\n \n"},
        {0, 6, false,
         "Start time: 07:05:09 03/04/2026    Test Duration: 0 seconds    Port Count: 2\n \n"},
        {2000, 6, true,
         "Start time: 07:05:09 03/04/2026    Test Duration: 2 seconds    Port Count: 2\n"
         "All packet lengths exclude CRC\n \n"},
    };
    PortSet::Instance().Add(new port_test::TestPort);
    PortSet::Instance().Add(new port_test::TestPort);
    for (const Case& c : cases) {
        test.mResultReportFile = Open();
        test.mTestName = "Latency run";
        test.mDuration = c.durationMs;
        test.mTestType = c.testType;
        test.mAutomationValues.clear();
        if (c.automation) {
            test.mAutomationValues = {64, 128};
        }
        test.WritePortStatisticsHeader();
        EXPECT_EQ(Written(), std::string("Latency run \n") + c.block +
                                 "==========  PORT STATISTICS  - test results follow below. "
                                 "=====================\n"
                                 "   H:S:P , Tx Stream Cnt, Rx Stream Cnt, Tx Flow Count, Rx Flow "
                                 "Count, FW Version\n")
            << c.durationMs;
    }
}

constexpr uint32_t kStreamId = 0x00220005; // hub 0, slot 2, port 1, stream 5

// A 64-bit count as a card stores it in a histogram record: its upper 32-bit word first.
uint64_t Stored(uint64_t value) {
    const uint32_t words[] = {static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value)};
    uint64_t stored = 0;
    std::memcpy(&stored, words, sizeof stored);
    return stored;
}

TEST_F(ReportWritersTest, FrameLossAndSnapshotSectionsByteForByte) {
    test.mHistogramFile = Open();
    const FrameLossHistogramRecord loss[] = {{kStreamId, 10, 9, 1, 2}, {0xF0220006, 4, 4, 0, 0}};
    test.WriteFrameLossHistogram(&port, loss, 2);
    const LatencySnapshotRecord snap[] = {{kStreamId, 77, 500, 400}};
    test.WriteLatencySnapshotHistogram(&port, snap, 1);
    const char* rule = "------------------------------------------------\n";
    const char* rxPort = "Rx Port (H:S:P): \"Rx one\" (0:3:1)\n\n";
    EXPECT_EQ(Written(),
              std::string(rule) + "Histogram Type: Frame Loss\n" + rxPort +
                  "Tx Port (H:S:P), Stream Index, Rx Count, Sequenced, Duplicated, Lost\n"
                  "0:2:1, 5, 10, 9, 1, 2\n0:2:1, 6, 4, 4, 0, 0\n\n\n\n" +
                  rule + "Histogram Type: Latency Snapshot\n" + rxPort +
                  "Tx Port (H:S:P), Stream Index, Frame ID, Rx Stamp, Tx Stamp, Difference\n"
                  "0:2:1, 5, 77, 400, 500, -100\n\n\n\n");
}

TEST_F(ReportWritersTest, JumboVoiceAndLatencyLines) {
    test.mHistogramFile = Open();
    JumboHistogramRecord jumbo{};
    jumbo.streamId = kStreamId;
    jumbo.latencySum = Stored(5000000000ull);
    jumbo.minimumLatency = 3;
    jumbo.maximumLatency = 9;
    jumbo.receivedCount = 100;
    jumbo.sequenced = 98;
    jumbo.duplicated = 1;
    jumbo.lost = 2;
    for (uint32_t k = 0; k < kLatencyDistributionCounts; ++k) {
        jumbo.distribution[k] = k;
    }
    Jumbo64HistogramRecord jumbo64{};
    jumbo64.streamId = kStreamId;
    jumbo64.latencySum = Stored(0x0000000200000007ull);
    jumbo64.minimumLatency = 1;
    jumbo64.maximumLatency = 2;
    jumbo64.receivedCount = Stored(6000000000ull);
    jumbo64.sequenced = Stored(5999999999ull);
    jumbo64.notRead1 = 55; // never shown: the column is 0
    jumbo64.lost = Stored(0x0000000100000003ull);
    jumbo64.distribution[0] = Stored(1);
    jumbo64.distribution[15] = Stored(4294967297ull);
    VoiceHistogramRecord voice{};
    voice.streamId = kStreamId;
    voice.latencySum = Stored(0x0000000300000011ull);
    voice.minimumLatency = 1;
    voice.maximumLatency = 5;
    voice.receivedCount = 3;
    voice.jitterSum = Stored(0x0000000400000012ull);
    for (auto& count : voice.distribution) {
        count = 1;
    }
    voice.distribution[15] = 99; // the sixteenth count is not written
    const LatencyOverTimeRecord overTime[] = {{2, 8, Stored(0x0000000500000040ull), 10}};
    test.WriteJumboHistogram(&port, &jumbo, 1);
    test.WriteJumboHistogram64(&port, &jumbo64, 1);
    test.WriteVoiceHistogram(&port, &voice, 1);
    test.WriteLatencyOverTimeHistogram(&port, overTime, 1);
    const std::string text = Written();
    EXPECT_NE(text.find("0:2:1, 5, 100, 3, 9, 5000000000, 98, 1, 2, "
                        "[ 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ]\n"),
              std::string::npos);
    EXPECT_NE(text.find("0:2:1, 5, 6000000000, 1, 2, 8589934599, 5999999999, 0, 4294967299, "
                        "[ 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4294967297 ]\n"),
              std::string::npos);
    EXPECT_NE(text.find("0:2:1, 5, 3, 1, 5, 12884901905, 17179869202, "
                        "[ 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ]\n"),
              std::string::npos);
    EXPECT_NE(
        text.find("Rx Count, Min Latency, Max Latency, Sum of Latency\n10, 2, 8, 21474836544\n"),
        std::string::npos);
    // Both jumbo forms write the "Jumbo" block.
    EXPECT_EQ(text.find("Histogram Type: Jumbo\n", text.find("Histogram Type: Jumbo\n") + 1) !=
                  std::string::npos,
              true);
}

TEST_F(ReportWritersTest, NothingWithoutFileRecordsOrCount) {
    const LatencyHistogramRecord record{kStreamId, 1, Stored(0x0000000600000002ull), 3, 4};
    test.WriteLatencyHistogram(&port, &record, 1); // no dump file
    test.mHistogramFile = Open();
    test.WriteLatencyHistogram(&port, nullptr, 1);
    test.WriteLatencyHistogram(&port, &record, 0);
    EXPECT_EQ(Written(), "");
    test.mHistogramFile = Open();
    test.WriteLatencyHistogram(&port, &record, 1);
    EXPECT_NE(Written().find("0:2:1, 5, 1, 3, 4, 25769803778\n"), std::string::npos);
}

TEST_F(ReportWritersTest, CloseReportClosesEveryFileAndLog) {
    test.mResultReportFile = Open();
    test.mHistogramFile = std::fopen((directory / "h.csv").c_str(), "w");
    MessageLog().Open((directory / "MsgLog.txt").string());
    TestLog().Open((directory / "log.txt").string());
    test.CloseReport();
    EXPECT_EQ(test.mResultReportFile, nullptr);
    EXPECT_EQ(test.mHistogramFile, nullptr);
    EXPECT_FALSE(MessageLog().IsOpen());
    EXPECT_FALSE(TestLog().IsOpen());
    test.CloseReport(); // a second close finds nothing open
}

} // namespace
