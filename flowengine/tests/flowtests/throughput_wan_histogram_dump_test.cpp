// The histogram dump of the 100-byte per-stream latency records: a WAN port's in the throughput
// collection, and a port without voice's in the VoIP test.
#include "core/api_flag.h"
#include "core/text_log.h"
#include "flowtests/throughput_trial_results.h"
#include "flowtests/voip_test.h"
#include "kit/minimal_test.h"
#include "model/histogram_records.h"
#include "port_test_support.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

class DumpingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mHistogramFile;
};

// A WAN port whose card holds the given per-stream latency records.
class WanRecordPort : public port_test::TestPort {
public:
    uint32_t GetHistogramRecordCount() override { return static_cast<uint32_t>(records.size()); }
    void ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t /*type*/, int32_t recordSize,
                              int32_t count) override {
        ASSERT_EQ(recordSize, static_cast<int32_t>(sizeof(JumboHistogramRecord)));
        ASSERT_EQ(bufferSize, static_cast<size_t>(count) * sizeof(JumboHistogramRecord));
        std::memcpy(buffer, records.data(), bufferSize);
    }
    std::vector<JumboHistogramRecord> records;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ThroughputWanHistogramDump, EachLatencyRecordIsOneLineOfItsOwnFields) {
    const auto directory = std::filesystem::temp_directory_path() / "throughput_wan_dump";
    std::filesystem::create_directories(directory);
    const auto path = directory / "histogram.txt";
    DumpingTest test;
    test.SetDuration(1000, 0.0);
    SetCurrentTest(&test);
    test.mHistogramFile = std::fopen(path.c_str(), "w");
    ASSERT_NE(test.mHistogramFile, nullptr);
    WanRecordPort rx;
    rx.wan = true;
    rx.mName = "Wan";
    rx.SetPlace(0, 3, 1);
    for (uint32_t n = 0; n < 2; ++n) {
        JumboHistogramRecord record{};
        record.streamId = 0x00220005 + n; // hub 0, slot 2, port 1, streams 5 and 6
        const uint32_t sum[] = {0, 4000 + n};
        std::memcpy(&record.latencySum, sum, sizeof sum);
        record.minimumLatency = 3;
        record.maximumLatency = 9;
        record.receivedCount = 990 + n;
        record.sequenced = 980;
        record.duplicated = 1;
        record.lost = 10;
        rx.records.push_back(record);
    }
    ThroughputTrialResults results;
    results.ResetPool(4);
    results.CollectRxRecords(test, rx, nullptr, 50.0, true);
    test.CloseReport();
    SetCurrentTest(nullptr);

    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("0:2:1, 5, 990, 3, 9, 4000, 980, 1, 10, [ 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                        "0 ]\n0:2:1, 6, 991, 3, 9, 4001, 980, 1, 10, "),
              std::string::npos)
        << text;
    std::filesystem::remove_all(directory);
}

class DumpingVoipTest : public CFlowVoIPTest {
public:
    using CTestCore::mHistogramFile;
};

// A card without voice hands the VoIP test the same records: streams 5 and 6, in the voice record
// form whose jitter sum words hold the in-sequence and duplicated counts.
TEST(ThroughputWanHistogramDump, AVoipPortWithoutVoiceDumpsEachRecordOnce) {
    const auto directory = std::filesystem::temp_directory_path() / "voip_latency_dump";
    std::filesystem::create_directories(directory);
    const auto path = directory / "histogram.txt";
    DumpingVoipTest test;
    test.mHistogramFile = std::fopen(path.c_str(), "w");
    ASSERT_NE(test.mHistogramFile, nullptr);
    WanRecordPort rx;
    rx.mName = "Rx";
    rx.SetPlace(0, 3, 1);
    for (uint32_t n = 0; n < 2; ++n) {
        JumboHistogramRecord record{};
        record.streamId = 0x00220005 + n;
        const uint32_t sum[] = {1, 7};
        std::memcpy(&record.latencySum, sum, sizeof sum);
        record.minimumLatency = 2;
        record.maximumLatency = 8;
        record.receivedCount = 50 + n;
        record.sequenced = 49;
        record.duplicated = 0;
        rx.records.push_back(record);
    }
    {
        const ApiGuard inside; // as inside a run's export: no stop requested
        ASSERT_TRUE(inside.Owns());
        test.HistogramInfoHook(&rx);
    }
    test.CloseReport();

    const std::string text = ReadText(path);
    EXPECT_NE(text.find("0:2:1, 5, 50, 2, 8, 4294967303, 49, 0, 0, [ 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                        "0 ]\n0:2:1, 6, 51, 2, 8, 4294967303, 49, 0, 0, "),
              std::string::npos)
        << text;
    std::filesystem::remove_all(directory);
}

} // namespace
