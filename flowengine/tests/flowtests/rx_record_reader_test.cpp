// The receiving port's records as the throughput collection and the receive-histogram tests read
// them: each record's id by the reading's rules and the flow that owns it on the port; the count
// a card answers bounded; a reading that brings nothing never replays the last one.
#include "flows/flow.h"
#include "flowtests/rx_record_reader.h"
#include "flowtests/throughput_trial_results.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "model/histogram_records.h"
#include "port_test_support.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace RillwayApi;

// A port whose card holds the given sequence records (or answers `answeredCount` and brings
// nothing), and whose own id form drops bits 20 to 23.
class RecordsPort : public port_test::TestPort {
public:
    uint32_t GetHistogramRecordCount() override {
        return answeredCount != 0 ? answeredCount : static_cast<uint32_t>(records.size());
    }
    void ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t /*type*/, int32_t recordSize,
                              int32_t count) override {
        ++reads;
        askedBytes = bufferSize;
        askedCount = count;
        askedSize = recordSize;
        if (answeredCount == 0) {
            std::memcpy(buffer, records.data(), bufferSize);
        }
    }
    void NormalizeReceiveStreamId(uint32_t& id) override { id &= ~0x00F00000u; }

    std::vector<FrameLossHistogramRecord> records;
    uint32_t answeredCount = 0;
    int reads = 0;
    size_t askedBytes = 0;
    int32_t askedCount = 0;
    int32_t askedSize = 0;
};

class OwnedFlow : public flowkit::RecordingFlow {
public:
    explicit OwnedFlow(uint32_t id) { mStreamIds = {id}; }
};

class RxRecordReaderTest : public ::testing::Test {
protected:
    void TearDown() override { FlowList::Instance().Clear(); }
    // A flow of the one stream, receiving on the port; in the flow list's index when `indexed`.
    CFlow* AddFlow(uint32_t id, RW_CPort& receiver, bool indexed) {
        auto owned = std::make_unique<OwnedFlow>(id);
        CFlow* flow = owned.get();
        FlowList::Instance().Add(std::move(owned));
        if (indexed) {
            FlowList::Instance().RegisterStreamId(id, flow);
        }
        flow->AddRxPort(&receiver);
        receiver.AddRxFlow(flow);
        return flow;
    }
    struct Taken {
        uint32_t id;
        CFlow* flow;
    };
    std::vector<Taken> ReadAll(const RxRecordRules& rules) {
        std::vector<Taken> taken;
        const auto records = reader.Read(port, 0x3002, static_cast<uint32_t>(port.records.size()));
        reader.Visit(port, records, rules,
                     [&](const FrameLossHistogramRecord& record, CFlow* flow) {
                         taken.push_back({record.streamId, flow});
                         return true;
                     });
        return taken;
    }

    RecordsPort port;
    RecordsPort other;
    RxRecordReader<FrameLossHistogramRecord> reader;
};

TEST_F(RxRecordReaderTest, EachRecordComesWithTheFlowThatOwnsItOnThePort) {
    CFlow* indexed = AddFlow(0x21, port, true);
    CFlow* unindexed = AddFlow(0x22, port, false); // found among the port's receive flows
    AddFlow(0x23, other, true);                    // receives elsewhere: a stray here
    for (const uint32_t id : {0x21u, 0x22u, 0x23u, 0x99u, 0x10000021u, 0x00F00022u}) {
        port.records.push_back({id, 1, 1, 0, 0});
    }
    const struct {
        const char* name;
        RxRecordRules rules;
        std::vector<Taken> expected;
    } cases[] = {
        {"ids normalized and found by their low 28 bits",
         {0xFFFFFFFFu, true, true},
         {{0x21, indexed},
          {0x22, unindexed},
          {0x23, nullptr},
          {0x99, nullptr},
          {0x10000021, indexed},
          {0x22, unindexed}}},
        {"ids masked, not normalized",
         {0x0FFFFFFFu, false, true},
         {{0x21, indexed},
          {0x22, unindexed},
          {0x23, nullptr},
          {0x99, nullptr},
          {0x21, indexed},
          {0x00F00022, nullptr}}},
        {"no flows expected: every record stray",
         {0x0FFFFFFFu, true, false},
         {{0x21, nullptr},
          {0x22, nullptr},
          {0x23, nullptr},
          {0x99, nullptr},
          {0x21, nullptr},
          {0x22, nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Taken> taken = ReadAll(c.rules);
        ASSERT_EQ(taken.size(), c.expected.size());
        for (size_t i = 0; i < taken.size(); ++i) {
            EXPECT_EQ(taken[i].id, c.expected[i].id) << i;
            EXPECT_EQ(taken[i].flow, c.expected[i].flow) << i;
        }
    }
}

TEST_F(RxRecordReaderTest, TakingStopsWhenTheTakerSaysSo) {
    for (const uint32_t id : {1u, 2u, 3u}) {
        port.records.push_back({id, 1, 1, 0, 0});
    }
    int taken = 0;
    reader.Visit(
        port, reader.Read(port, 0x3002, 3), {},
        [&](const FrameLossHistogramRecord& /*record*/, CFlow* /*flow*/) { return ++taken < 2; });
    EXPECT_EQ(taken, 2);
}

TEST_F(RxRecordReaderTest, ACardsCountIsBoundedAndAnEmptyReadingReplaysNothing) {
    port.records.push_back({0x21, 5, 5, 0, 0});
    ASSERT_EQ(reader.Read(port, 0x3002, 1)[0].streamId, 0x21u);

    port.answeredCount = 0xFFFFFFFFu; // and the card brings nothing
    const auto records = reader.Read(port, 0x3002, port.GetHistogramRecordCount());
    EXPECT_EQ(records.size(), size_t{kTrackableStreamLimitAtLoad});
    EXPECT_EQ(port.askedCount, static_cast<int32_t>(kTrackableStreamLimitAtLoad));
    EXPECT_EQ(port.askedBytes, size_t{kTrackableStreamLimitAtLoad} * 20);
    EXPECT_EQ(port.askedSize, 20);
    EXPECT_EQ(records[0].streamId, 0u) << "the first reading's record came back";
    EXPECT_EQ(records[0].receivedCount, 0u);

    const int reads = port.reads;
    EXPECT_TRUE(reader.Read(port, 0x3002, 0).empty());
    EXPECT_EQ(port.reads, reads) << "a port without records is not asked";
}

// The throughput collection no longer takes a card's impossible record count at its word (it
// sized its buffer by it).
TEST_F(RxRecordReaderTest, TheThroughputCollectionBoundsACardsRecordCount) {
    RecordsPort boasting; // a card of the combined records
    boasting.answeredCount = 0xFFFFFFFFu;
    flowkit::MinimalTest test;
    ThroughputTrialResults results;
    results.ResetPool(1);
    results.CollectRxRecords(test, boasting, nullptr, 50.0, true);
    EXPECT_EQ(boasting.askedCount, static_cast<int32_t>(kTrackableStreamLimitAtLoad));
    EXPECT_EQ(boasting.askedBytes,
              size_t{kTrackableStreamLimitAtLoad} * sizeof(Jumbo64HistogramRecord));
}

// A receiving port whose card holds combined records of the given streams, 100 frames each.
class ComboPort : public port_test::TestPort {
public:
    ComboPort(const char* name, std::vector<uint32_t> streamIds) : ids(std::move(streamIds)) {
        mName = name;
    }
    uint32_t GetHistogramRecordCount() override { return static_cast<uint32_t>(ids.size()); }
    void ReadHistogramRecords(void* buffer, size_t /*bufferSize*/, int32_t /*type*/,
                              int32_t /*recordSize*/, int32_t /*count*/) override {
        std::vector<Jumbo64HistogramRecord> records(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            records[i].streamId = ids[i];
            const uint32_t words[2] = {0, 100};
            std::memcpy(&records[i].receivedCount, words, sizeof words);
        }
        std::memcpy(buffer, records.data(), records.size() * sizeof records[0]);
    }
    std::vector<uint32_t> ids;
};

class LengthFlow : public OwnedFlow {
public:
    LengthFlow(std::vector<uint32_t> ids, uint32_t frameLength)
        : OwnedFlow(ids.front()), length(frameLength) {
        mStreamIds = std::move(ids);
        mOwnLength = 1;
    }
    uint32_t FrameLength() override { return length; }
    uint32_t length;
};

// Each stream result takes its own flow's frame length and the reading port's place among the
// flow's receivers, however the records of several flows and ports follow one another.
TEST_F(RxRecordReaderTest, EachStreamResultIsFiledWithItsOwnFlowAndPort) {
    ComboPort first("First", {0x31, 0x41, 0x32, 0x42});
    ComboPort second("Second", {0x41, 0x42});
    auto shortFlow = std::make_unique<LengthFlow>(std::vector<uint32_t>{0x31, 0x32}, 64);
    auto longFlow = std::make_unique<LengthFlow>(std::vector<uint32_t>{0x41, 0x42}, 1000);
    LengthFlow* a = shortFlow.get();
    LengthFlow* b = longFlow.get();
    FlowList::Instance().Add(std::move(shortFlow));
    FlowList::Instance().Add(std::move(longFlow));
    for (const uint32_t id : {0x31u, 0x32u}) {
        FlowList::Instance().RegisterStreamId(id, a);
    }
    for (const uint32_t id : {0x41u, 0x42u}) {
        FlowList::Instance().RegisterStreamId(id, b);
    }
    a->AddRxPort(&first);
    b->AddRxPort(&first);
    b->AddRxPort(&second);
    first.AddRxFlow(a);
    first.AddRxFlow(b);
    second.AddRxFlow(b);
    flowkit::MinimalTest test;
    test.SetDuration(1000, 0.0);
    SetCurrentTest(&test);
    ThroughputTrialResults results;
    results.ResetPool(8);
    results.CollectRxRecords(test, first, nullptr, 50.0, true);
    results.CollectRxRecords(test, second, nullptr, 50.0, true);
    SetCurrentTest(nullptr);

    const auto expect = [](CFlow* flow, std::vector<std::pair<uint32_t, int32_t>> filed,
                           double bitRate) {
        ASSERT_EQ(flow->Results().size(), filed.size());
        for (size_t i = 0; i < filed.size(); ++i) {
            const FlowStreamResult& stream = flow->Results()[i];
            EXPECT_EQ(stream.streamId, filed[i].first) << i;
            EXPECT_EQ(stream.destinationIndex, filed[i].second) << i;
            EXPECT_EQ(stream.result->mStreamIndex, filed[i].second) << i;
            EXPECT_EQ(stream.result->mRxBitRate, bitRate) << i;
        }
    };
    expect(a, {{0x31, 0}, {0x32, 0}}, 100.0 * 64 * 8);
    expect(b, {{0x41, 0}, {0x42, 0}, {0x41, 1}, {0x42, 1}}, 100.0 * 1000 * 8);
}

} // namespace
