// The latency snapshot test's collection from a receiving port's raw tags, on a port double that
// hands over canned tags: sorted per stream and frame id, kept up to the capture count, strays in
// rows of their own, and empty results for streams without tags.
#include "core_test_support.h"
#include "ethernet_test_support.h"

#include "core/text_log.h"
#include "flowtests/snap_databases.h"
#include "flowtests/wickmere_test.h"
#include "testcore/flow_registry.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace RillwayApi;

constexpr uint32_t kOwnId = 0x00020001;
constexpr uint32_t kStrayId = 0x00050003;

// A flow with one stream id that the port receives as its first destination.
class OneStreamFlow : public ethernet_test::TestFlow {
public:
    OneStreamFlow(uint32_t id, RW_CPort* rxPort) {
        mStreamIds = {id};
        mRxPortIndex[rxPort] = 0;
    }
    void AlsoReceivedAt(RW_CPort* rxPort, int32_t destination) {
        mRxPortIndex[rxPort] = destination;
    }
};

// A port whose card holds the canned tags.
class TagPort : public ethernet_test::TestEthernetPort {
public:
    uint32_t GetHistogramRecordCount() override { return static_cast<uint32_t>(tags.size()); }
    void ReadPacketRecords(void* buffer, size_t bufferSize, int32_t /*type*/,
                           int32_t /*recordSize*/, int32_t count) override {
        askedCount = count;
        std::memcpy(buffer, tags.data(),
                    std::min(bufferSize, tags.size() * sizeof(LatencySnapshotRecord)));
    }
    bool WriteCountersReport(PortErrorRecord& /*record*/, int32_t /*iteration*/,
                             std::ostream* /*report*/) override {
        return false;
    }
    std::vector<LatencySnapshotRecord> tags;
    int32_t askedCount = 0;
};

struct CollectProbe : CWickmereTest {
    CollectProbe() {
        mCaptureCount = 2;
        mResult = std::make_unique<CSnapTestResult>();
        mRogueDatabase = std::make_unique<CSnapRogueDatabase>();
        mRogueDatabase->AddStep();
    }
    CSnapRogueDatabase& Rogue() { return static_cast<CSnapRogueDatabase&>(*mRogueDatabase); }
    void Timing(uint32_t durationMs, uint32_t captureStartMs, double computedMs = 0.0) {
        mDuration = durationMs;
        mCaptureStart = captureStartMs;
        mLongestPortTransmitTime = computedMs;
    }
};

class SnapshotCollectionTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        core_test::EngineCoreTest::SetUp();
        port.AddRxFlow(&flow);
    }
    const CSnapTestResult& FlowResult(size_t i = 0) {
        return *static_cast<const CSnapTestResult*>(flow.Results().at(i).result);
    }
    TagPort port;
    OneStreamFlow flow{kOwnId, &port};
    CollectProbe test;
};

// Frame ids 7, 5 are stored 5, 7; the card's third tag lies beyond the capture count of the
// port's one flow and is not read.
TEST_F(SnapshotCollectionTest, TagsAreSortedPerStreamAndReadUpToTheCaptureCount) {
    port.tags = {{kOwnId, 7, 1000, 1400}, {kOwnId, 5, 2000, 2500}, {kOwnId, 9, 3000, 3100}};
    test.CollectRxRecords(&port);
    EXPECT_EQ(port.askedCount, 2);
    ASSERT_EQ(flow.Results().size(), 1u);
    const CSnapTestResult& result = FlowResult();
    EXPECT_EQ(result.mStreamId, kOwnId);
    EXPECT_EQ(result.mStreamIndex, 0);
    ASSERT_EQ(result.Filled(), 2u);
    EXPECT_EQ(result.Samples()[0].frameId, 5);
    EXPECT_DOUBLE_EQ(result.Samples()[0].latencyUs, 50.0);
    EXPECT_EQ(result.Samples()[1].frameId, 7);
    EXPECT_DOUBLE_EQ(result.Samples()[1].latencyUs, 40.0);
    EXPECT_EQ(test.Rogue().PortCount(), 0);
}

TEST_F(SnapshotCollectionTest, AStrayStreamKeepsOnlyItsFirstCaptureCountSamples) {
    // Two flows of two captures each: four tags are read, all of a stream neither owns.
    OneStreamFlow second{kOwnId + 1, &port};
    port.AddRxFlow(&second);
    port.tags = {{kStrayId, 3, 1500, 1800},
                 {kStrayId, 1, 2600, 2700},
                 {kStrayId, 2, 3200, 3212},
                 {kStrayId, 4, 3300, 3400}};
    test.CollectRxRecords(&port);
    EXPECT_EQ(port.askedCount, 4);
    ASSERT_EQ(test.Rogue().PortCount(), 1);
    const RoguePortEntry* entry = test.Rogue().GetPorts();
    ASSERT_EQ(entry->rowCount, 1);
    const auto* row = static_cast<const tagSnapRogueStreamResult*>(entry->firstRow);
    EXPECT_EQ(row->streamId, kStrayId);
    EXPECT_EQ(row->captureCount, 2u);
    EXPECT_EQ(row->frameIds[0], 1);
    EXPECT_EQ(row->frameIds[1], 2);
    EXPECT_DOUBLE_EQ(row->latencies[0], 10.0);
    EXPECT_DOUBLE_EQ(row->latencies[1], 1.2);
    EXPECT_EQ(row->tenths[1], 12);
}

// No tags at all: the summary says so and the flow's stream still gets a result, all unset.
TEST_F(SnapshotCollectionTest, APortWithoutTagsGivesEveryStreamAnUnsetResult) {
    test.CollectRxRecords(&port);
    EXPECT_EQ(test.Result()->mNoRxRecords, 1);
    ASSERT_EQ(flow.Results().size(), 1u);
    const CSnapTestResult& result = FlowResult();
    EXPECT_EQ(result.Filled(), 0u);
    ASSERT_EQ(result.Samples().size(), 2u);
    for (const SnapSample& sample : result.Samples()) {
        EXPECT_EQ(sample.frameId, kSampleUnsetFrameId);
        EXPECT_DOUBLE_EQ(sample.latencyUs, kSampleUnsetLatency);
    }
}

// A capture set to start at 100 ms starts on the first tick of the transmit wait at or after
// 100 ms: after the first sleep of 100 ms, not before it.
TEST_F(SnapshotCollectionTest, ACaptureStartOf100MsWaitsForTheFirstTickAtOrAfterIt) {
    test.Timing(300, 100);
    std::vector<size_t> postsAtSleep;
    time.onSleep = [&](uint32_t /*ms*/) { postsAtSleep.push_back(statuses.size()); };
    test.WaitTransmit();
    EXPECT_TRUE(test.CaptureStarted());
    ASSERT_GE(postsAtSleep.size(), 2u);
    EXPECT_EQ(time.sleeps[0], 100u);
    const auto capturing = std::find_if(statuses.begin(), statuses.end(), [](const auto& s) {
        return s.text == "Capturing data...";
    });
    ASSERT_NE(capturing, statuses.end());
    const auto postedAt = static_cast<size_t>(capturing - statuses.begin());
    EXPECT_LE(postsAtSleep[0], postedAt);
    EXPECT_GT(postsAtSleep[1], postedAt);
}

// A computed duration shorter than the capture start is a warning the user may pass.
TEST_F(SnapshotCollectionTest, ACaptureStartBeyondTheComputedDurationIsWarnedOf) {
    test.Timing(0, 1000, 500.0);
    test.IterationHook();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "The latency snapshot capture start time must be less than the test "
                              "duration for the test. In this case test duration is less.");
    EXPECT_EQ(errors[0].severity, kSeverityWarning);
    EXPECT_EQ(errors[0].code, -506);
    test.Timing(0, 500, 500.0);
    test.IterationHook();
    EXPECT_EQ(errors.size(), 1u);
}

// A flow received by two ports: the port whose card holds no tag for it still gives its
// destination a result, though the flow has one from the other port.
TEST_F(SnapshotCollectionTest, EachReceivingPortOfAFlowGivesItsOwnResult) {
    TagPort other;
    other.AddRxFlow(&flow);
    port.tags = {{kOwnId, 1, 1000, 1400}};
    test.CollectRxRecords(&port);
    other.tags = {{kStrayId, 1, 1000, 1400}};
    flow.AlsoReceivedAt(&other, 1);
    test.CollectRxRecords(&other);
    ASSERT_EQ(flow.Results().size(), 2u);
    EXPECT_EQ(flow.Results()[1].destinationIndex, 1);
    EXPECT_EQ(FlowResult(1).Filled(), 0u);
    EXPECT_EQ(FlowResult(0).Filled(), 1u);
}

TEST_F(SnapshotCollectionTest, TheDescriptionEndsWithTheCaptureSettings) {
    test.Timing(2000, 150);
    const std::filesystem::path file = directory / "describe.txt";
    CTextLog log;
    ASSERT_TRUE(log.Open(file.string()));
    test.Describe(log);
    log.Close();
    const std::string text = ReadFile(file);
    // The log stores each line feed as a carriage return and a line feed.
    EXPECT_TRUE(text.ends_with("Packet count: 2\r\nCapture starting time: 150\r\n\r\n")) << text;
}

} // namespace
