// The collection pass: the per-stream reads of a port's active flows, a port total shared out
// among its streams (read at the emulator), duplicate and unknown ids, the sentinel count, the
// qrl.ini switch for stray streams, the stray-stream limit and the received-id form.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "core/flow_settings.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "kit/result_doubles.h"
#include "ports/port_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

namespace {

using port_test::PortEmulatorTest;
using port_test::TestPort;
using namespace RillwayApi;

// A flow with its stream ids, active or not, of a type code.
class IdFlow : public flowkit::RecordingFlow {
public:
    IdFlow(std::vector<uint32_t> ids, bool active = true, int32_t type = 1) {
        mStreamIds = std::move(ids);
        mVariableCount = mStreamIds.empty() ? 0 : static_cast<uint32_t>(mStreamIds.size()) - 1;
        mActive = active ? 1 : 0;
        mFlowType = type;
    }
};

class CollectingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mTestType;
    using CTestCore::mTxCountMap;
    void CollectRxRecords(RW_CPort* /*port*/) override { calls.emplace_back("rx"); }
    void HistogramInfoHook(RW_CPort* /*port*/) override { calls.emplace_back("stray"); }
};

class CountPort : public TestPort {
public:
    using RW_CPort::mActiveTxStreams;
    using RW_CPort::mRatesFlag;
};

TEST(PerStreamFetchTest, ActiveRunsAreReadInPiecesOfAThousand) {
    struct FlowShape {
        uint32_t streams;
        bool active;
    };
    struct Case {
        std::vector<FlowShape> flows;
        std::vector<std::pair<uint32_t, uint32_t>> fetches;
    };
    const std::vector<Case> cases{
        {{{5, false}, {2000, true}, {500, true}}, {{6, 1000}, {1006, 1000}, {2006, 500}}},
        {{{3, true}, {4, false}, {2, true}}, {{1, 3}, {8, 2}}},
        {{{3, false}}, {}},
        {{{1000, true}}, {{1, 1000}}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<IdFlow>> owned;
        std::vector<CFlow*> flows;
        for (const FlowShape& shape : c.flows) {
            owned.push_back(
                std::make_unique<IdFlow>(std::vector<uint32_t>(shape.streams, 0), shape.active));
            flows.push_back(owned.back().get());
        }
        std::vector<std::pair<uint32_t, uint32_t>> got;
        for (const StreamRange& fetch : PerStreamFetches(flows)) {
            got.emplace_back(fetch.first, fetch.count);
        }
        EXPECT_EQ(got, c.fetches);
    }
}

class CounterCollectionTest : public PortEmulatorTest {
protected:
    void TearDown() override {
        PortSet::Instance().DeleteAll();
        FlowOptions() = FlowCoreOptions{};
        PortEmulatorTest::TearDown();
    }
    // The Delta-110 port 0 after sending for a while; answers its transmitted frames.
    uint32_t SendFrames(CountPort& port) {
        FlowPortRecord record = PortRecord("P1", 0, 0);
        port.Configure(&record);
        EXPECT_GE(HTTransmitMode(CONTINUOUS_PACKET_MODE, 0, 0, 0), 0);
        EXPECT_GE(HTRun(HTRUN, 0, 0, 0), 0);
        emulatorClock.AdvanceMs(10);
        EXPECT_GE(HTRun(HTSTOP, 0, 0, 0), 0);
        HTCountStructure counter{};
        EXPECT_GE(HTGetCounters(&counter, 0, 0, 0), 0);
        return counter.XmtPkt;
    }
};

TEST_F(CounterCollectionTest, APortTotalIsSharedOutAmongTheActiveStreams) {
    CountPort port;
    const uint32_t total = SendFrames(port);
    ASSERT_GT(total, 10U);
    port.mCardType = 23; // a card that reports its total in the basic counters
    IdFlow first({11, 12, 13, 14}), idle({21, 22}, false), entryOnly({}, true, 1008),
        last({31, 32, 33, 34, 35, 36});
    for (IdFlow* flow : {&first, &idle, &entryOnly, &last}) {
        port.AddTxFlow(flow);
    }
    port.mActiveTxStreams = 10;
    CollectingTest test;
    test.CollectCounters(&port);
    const uint64_t q = total / 10;
    const uint64_t r = total % 10;
    const std::vector<uint32_t> active{11, 12, 13, 14, 31, 32, 33, 34, 35, 36};
    for (size_t k = 0; k < active.size(); ++k) {
        EXPECT_EQ(test.mTxCountMap.at(active[k]), q + (k < r ? 1 : 0)) << active[k];
    }
    EXPECT_EQ(test.mTxCountMap.at(21), 0U);
    EXPECT_EQ(test.mTxCountMap.at(22), 0U);
    EXPECT_EQ(test.FlowTxCount(&first) + test.FlowTxCount(&last), total);
    EXPECT_TRUE(errors.empty()) << errors[0].text;

    // Without sharing streams every id gets 0; a second pass meets its ids again.
    port.mActiveTxStreams = 0;
    test.CollectCounters(&port);
    EXPECT_EQ(test.FlowTxCount(&last), 0U);
    ASSERT_EQ(errors.size(), 12U);
    EXPECT_EQ(errors[0].code, -503);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text, "Duplicated Stream ID 11");
}

TEST_F(CounterCollectionTest, ADelta110ShareGivesTheRemainderToTheFirstStreams) {
    constexpr uint32_t kFrames = 1003;
    CountPort port;
    FlowPortRecord record = PortRecord("P1", 0, 0);
    port.Configure(&record);
    ASSERT_EQ(port.CardType(), 40) << "the Delta-110 reads its extended counters";
    StreamIP stream{};
    stream.ucActive = 1;
    stream.ucProtocolType = STREAM_PROTOCOL_IP;
    stream.uiFrameLength = 64;
    ASSERT_EQ(HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, &stream, sizeof stream, 0, 0, 0), 0);
    ASSERT_GE(HTTransmitMode(SINGLE_BURST_MODE, 0, 0, 0), 0);
    ASSERT_GE(HTBurstCount(kFrames, 0, 0, 0), 0);
    ASSERT_GE(HTRun(HTRUN, 0, 0, 0), 0);
    emulatorClock.AdvanceMs(1000);
    ASSERT_GE(HTRun(HTSTOP, 0, 0, 0), 0);
    IdFlow first({11, 12, 13, 14}), idle({21, 22}, false), last({31, 32, 33, 34, 35, 36});
    for (IdFlow* flow : {&first, &idle, &last}) {
        port.AddTxFlow(flow);
    }
    port.mActiveTxStreams = 10;
    CollectingTest test;
    test.CollectCounters(&port);
    const std::vector<uint32_t> active{11, 12, 13, 14, 31, 32, 33, 34, 35, 36};
    std::vector<uint64_t> counts;
    counts.reserve(active.size());
    for (const uint32_t id : active) {
        counts.push_back(test.mTxCountMap.at(id));
    }
    EXPECT_EQ(counts, (std::vector<uint64_t>{101, 101, 101, 100, 100, 100, 100, 100, 100, 100}));
    EXPECT_EQ(test.mTxCountMap.at(21), 0U);
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

TEST_F(CounterCollectionTest, FlowCountsReportUnknownIdsAndTheSentinel) {
    CollectingTest test;
    IdFlow flow({1, 2, 3});
    test.mTxCountMap = {{1, 5}, {2, std::numeric_limits<uint64_t>::max() - 5}};
    EXPECT_EQ(test.FlowPacketCount(&flow), std::numeric_limits<uint64_t>::max());
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].text, "Unknown Stream ID 3");
    EXPECT_EQ(errors[0].code, -503);
    EXPECT_EQ(errors[1].code, -504);
    EXPECT_EQ(errors[1].text, "Packet count for flow:  is more than maximum allowed count: "
                              "18446744073709551614\n Please reduce the testing duration or load");
    errors.clear();
    test.mTxCountMap = {{1, 4}, {2, std::numeric_limits<uint64_t>::max() - 5}, {3, 0}};
    EXPECT_EQ(test.FlowPacketCount(&flow), std::numeric_limits<uint64_t>::max() - 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CounterCollectionTest, ReadRxOnlySkipsTheStrayCollectionOfPortsThatReceiveNothing) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    PortSet::Instance().Add(new TestPort);
    CollectingTest test;
    test.CollectResults();
    EXPECT_EQ(test.calls, std::vector<std::string>{"stray"}) << "no file reads as 0";
    std::ofstream("qrl.ini") << "[QRL]\nreadrxonly=1\n";
    test.calls.clear();
    test.CollectResults();
    EXPECT_TRUE(test.calls.empty());
    std::filesystem::current_path(previous);
    EXPECT_EQ(statuses.front().text, "Collecting results...");
    EXPECT_EQ(statuses[1].text, "Collecting results from port: ");
}

TEST_F(CounterCollectionTest, APortRecordsAtMostTheAllowedStrayStreams) {
    ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
    FlowOptions().StrayStreamsPerPort = 2;
    TestPort port;
    port.SetPlace(0, 3, 1);
    CollectingTest test;
    std::vector<bool> answers;
    answers.reserve(4);
    for (int i = 0; i < 4; ++i) {
        answers.push_back(test.CheckStrayStreams(&port));
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, true}));
    TestLog().Close();
    EXPECT_EQ(ReadFile(directory / "test.log"),
              "More than 2 stray streams have been collected on port 0 3 1.\r\nAll the stray "
              "streams beyond this limit will be ignored for the port.\r\n");
}

TEST(ReceivedStreamIdTest, IdsTakeTheCardsFormUnlessTheTestKeepsThem) {
    CollectingTest test;
    uint32_t id = 0x03450012;
    test.ConvertReceivedStreamId(id);
    // Bits 24-25 move down to 23-24 and the port byte goes, the stream byte stays.
    EXPECT_EQ(id, 0x1C512U);
    test.mTestType = 4;
    id = 0x03450012;
    test.ConvertReceivedStreamId(id);
    EXPECT_EQ(id, 0x03450012U);
}

} // namespace

namespace {

using namespace RillwayApi;

TEST(AlternateKeyHashTest, ThePredicatesFollowThePortFamiliesAndSettings) {
    struct Case {
        uint8_t flags;
        bool alternateKeyHash;
        bool customStreamId;
        bool uses, gigaloftOnly, withoutAtm;
    };
    const Case cases[] = {
        {0x00, true, true, false, false, false},  // no Gigaloft port
        {0x02, false, true, false, false, false}, // setting off
        {0x02, true, false, true, true, true},    // Gigaloft only
        {0x12, true, true, true, true, false},    // with a Gigaloft ATM port
        {0x23, true, true, true, false, false},   // with a Delta-110-family port
        {0x23, true, false, false, false, false}, // ... without custom stream ids
        {0x43, true, true, false, false, false},  // with a port of another family
    };
    for (const Case& c : cases) {
        ClearPortFamilyFlags();
        RaisePortFamilyFlags(c.flags);
        FlowOptions().AlternateKeyHash = c.alternateKeyHash;
        FlowOptions().OneTenCustomStreamId = c.customStreamId;
        flowkit::MinimalTest test;
        EXPECT_EQ(test.UsesAlternateKeyHash(), c.uses) << int{c.flags};
        EXPECT_EQ(test.UsesAlternateKeyHashGigaloftOnly(), c.gigaloftOnly) << int{c.flags};
        EXPECT_EQ(test.UsesAlternateKeyHashWithoutAtmPorts(), c.withoutAtm) << int{c.flags};
        EXPECT_EQ(test.HasDelta110FamilyPort(), (c.flags & 0x20) != 0);
        EXPECT_EQ(test.HasOtherFamilyPort(), (c.flags & 0x40) != 0);
        // The answer is kept for the life of the test.
        ClearPortFamilyFlags();
        EXPECT_EQ(test.UsesAlternateKeyHash(), c.uses);
    }
    FlowOptions() = FlowCoreOptions{};
}

} // namespace

namespace {

using namespace RillwayApi;

class PerStreamCollectionTest : public port_test::PortEmulatorTest {};

TEST_F(PerStreamCollectionTest, EachStreamTakesItsOwnCounterFromTheCard) {
    constexpr int32_t kSlot = 4; // Delta-230A
    CountPort port;
    FlowPortRecord record = PortRecord("S1", kSlot, 0);
    port.Configure(&record);
    std::array<StreamIP, 3> streams{};
    for (StreamIP& stream : streams) {
        stream.ucActive = 1;
        stream.ucProtocolType = STREAM_PROTOCOL_IP;
        stream.uiFrameLength = 128;
    }
    ASSERT_EQ(
        HTSetStructure(L3_DEFINE_IP_STREAM, 1, 0, 0, streams.data(), sizeof streams, 0, kSlot, 0),
        0);
    ASSERT_GE(HTRun(HTRUN, 0, kSlot, 0), 0);
    emulatorClock.AdvanceMs(5);
    ASSERT_GE(HTRun(HTSTOP, 0, kSlot, 0), 0);
    std::vector<uint8_t> entries(3 * 144);
    ASSERT_GE(HTGetStructure(BK_PER_STREAM_COUNTER_INFO, 1, 3, 0, entries.data(),
                             static_cast<int32_t>(entries.size()), 0, kSlot, 0),
              0);
    std::vector<uint64_t> sent;
    for (size_t i = 0; i < 3; ++i) {
        uint32_t halves[2];
        std::memcpy(halves, entries.data() + i * 144 + 8, sizeof halves);
        sent.push_back(uint64_t{halves[0]} << 32 | halves[1]);
    }
    ASSERT_GT(sent[2], 0U);

    port.mRatesFlag = true;
    port.mTxStreamCount = 3;
    IdFlow idle({101}, false), active({102, 103});
    port.AddTxFlow(&idle);
    port.AddTxFlow(&active);
    CollectingTest test;
    test.CollectCounters(&port);
    EXPECT_EQ(test.mTxCountMap.at(101), 0U) << "an inactive flow's stream is never read";
    EXPECT_EQ(test.mTxCountMap.at(102), sent[1]);
    EXPECT_EQ(test.mTxCountMap.at(103), sent[2]);
    EXPECT_EQ(statuses.back().text, "Tx stream counters have been collected from Port S1");
    EXPECT_TRUE(errors.empty()) << errors[0].text;
}

} // namespace

namespace {

using namespace RillwayApi;

// A one-to-many flow whose receivers see 1, 0 and 2 copies.
class MulticastFlow : public IdFlow {
public:
    MulticastFlow() : IdFlow({7, 8}) {
        mCastType = kFlowCastMulticast;
        mRxPortNames = {"R1", "R2", "R3"};
    }
    uint32_t RxStreamCount(uint32_t rxPortIndex) override {
        constexpr uint32_t kCopies[] = {1, 0, 2};
        return kCopies[rxPortIndex];
    }
};

TEST(FlowRxCountTest, AOneToManyFlowExpectsItsReceiversCopies) {
    CollectingTest test;
    test.mTxCountMap = {{7, 60}, {8, 40}};
    MulticastFlow multicast;
    EXPECT_EQ(test.FlowRxPacketCount(&multicast), 300U);
    EXPECT_EQ(test.FlowRxPacketCountAt(&multicast, 0), 100U);
    EXPECT_EQ(test.FlowRxPacketCountAt(&multicast, 1), 0U);
    EXPECT_EQ(test.FlowRxPacketCountAt(&multicast, 2), 200U);
    EXPECT_EQ(test.FlowRxPacketCountAt(&multicast, 3), 0U);
    IdFlow unicast({7});
    EXPECT_EQ(test.FlowRxPacketCount(&unicast), 60U);
    EXPECT_EQ(test.FlowRxPacketCountAt(&unicast, 5), 60U);
}

} // namespace

namespace {

using namespace RillwayApi;

TEST(AssignTxCountsTest, EveryStreamResultTakesItsCountAndUnknownIdsAreReported) {
    flowkit::ErrorRecorder errors;
    FlowList::Instance().Clear();
    flowkit::ResultDouble known, unknown;
    auto flow = std::make_unique<IdFlow>(std::vector<uint32_t>{5, 6});
    flow->Results() = {{5, -1, &known}, {6, -1, &unknown}};
    FlowList::Instance().Add(std::move(flow));
    CollectingTest test;
    test.mTxCountMap = {{5, 1234}};
    ApiReadyFlag().store(kApiBusy); // inside a run
    test.AssignTxCounts();
    ApiReadyFlag().store(kApiIdle);
    EXPECT_EQ(known.mTxFrames, 1234U);
    EXPECT_EQ(known.mTxStreamCount, 1);
    EXPECT_EQ(unknown.mTxFrames, 0U);
    EXPECT_EQ(unknown.mTxStreamCount, 1);
    ASSERT_EQ(errors.Errors().size(), 1U);
    EXPECT_EQ(errors.Errors()[0].text, "Unknown Stream ID 6");
    EXPECT_EQ(errors.Errors()[0].code, -503);
    FlowList::Instance().Clear();
}

} // namespace
