// A throughput trial's flow and group results and their judgement against the acceptable losses.
#include "core/api_flag.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "flowtests/throughput_trial_results.h"
#include "kit/error_recorder.h"
#include "kit/minimal_test.h"
#include "kit/recording_flow.h"
#include "port_test_support.h"
#include "ports/multicast_groups.h"
#include "results/report_database.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;

// A flow of one stream with 100-byte frames, so expected rates can be worked out by hand. The
// sending port is not owned and must not be null, as its name is read here.
class TrialFlow : public flowkit::RecordingFlow {
public:
    TrialFlow(const char* name, uint32_t id, RW_CPort* tx, std::vector<std::string> receivers,
              bool multicast) {
        mName = name;
        mStreamIds = {id};
        mTxPort = tx;
        mTxPortName = tx->Name();
        mRxPortNames = std::move(receivers);
        mCastType = multicast ? kFlowCastMulticast : kFlowCastUnicast;
        // Any length mark other than 0 makes the flow one of fixed length; SetLengthsVary puts it
        // back to 0.
        mOwnLength = 1;
    }
    uint32_t FrameLength() override { return 100; }
    // These bytes are part of the frame length but are left out of the received bit rate.
    void SetExtraHeader(int16_t bytes) { mHeaderOverhead = bytes; }
    void SetLengthsVary() { mOwnLength = 0; }
    // One stream at each receive port means that a port should get every frame the stream sent.
    uint32_t RxStreamCount(uint32_t /*rxPortIndex*/) override { return 1; }
};

// Makes the map of sent frames by stream id reachable, so a test can state what was sent without
// sending anything.
class CountingTest : public flowkit::MinimalTest {
public:
    using CTestCore::mTxCountMap;
};

// Each test fills the global flow and group lists, lets the trial results judge them and leaves
// the lists empty again for the next test.
class ThroughputJudgementTest : public ::testing::Test {
protected:
    void SetUp() override {
        tx.mName = "Tx";
        // A duration of one second makes every rate equal to its frame count. The test must be the
        // running one, because rates are worked out over the running test's duration.
        test.SetDuration(1000, 0.0);
        SetCurrentTest(&test);
        results.ResetPool(8);
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        // Groups hold plain pointers to flows that the flow list owns, so the groups are cleared
        // first.
        GroupList::Instance().Clear();
        FlowList::Instance().Clear();
    }
    // A unicast flow that sent 1000 frames of which `received` arrived.
    CFlow* AddFlow(const char* name, uint32_t id, uint64_t received) {
        auto flow =
            std::make_unique<TrialFlow>(name, id, &tx, std::vector<std::string>{"Rx"}, false);
        CFlow* kept = flow.get();
        FlowList::Instance().Add(std::move(flow));
        // The sent count is filed under the stream id, which is how the judgement finds what this
        // flow should have delivered.
        test.mTxCountMap[id] = 1000;
        auto stream = std::make_unique<CThroughputTestResult>();
        stream->Init();
        stream->mRxFrames = received;
        stream->mStreamIndex = 0;
        // The flow keeps only a plain pointer to the stream's result. The fixture's list takes
        // ownership on the next line, so the result lives on after this function returns.
        kept->AddResultRecord({id, 0, stream.get()});
        streams.push_back(std::move(stream));
        return kept;
    }
    // Appends a group; the all-group stands last, as the engine's "Totals" does.
    void AddGroup(const char* name, std::vector<CFlow*> flows, double acceptable,
                  bool all = false) {
        auto group = GroupList::Instance().Create(1);
        FlowGroupRecord record{};
        std::snprintf(record.groupName, sizeof record.groupName, "%s", name);
        // The record carries the acceptable loss, a percentage, as the raw bytes of a double.
        std::memcpy(&record.groupValue, &acceptable, sizeof acceptable);
        group->Init(record);
        group->Flows() = std::move(flows);
        if (all) {
            // This has to come before the Add below, which moves the group away and leaves the
            // local pointer null.
            GroupList::Instance().SetAllGroup(group.get());
        }
        GroupList::Instance().Add(std::move(group));
    }

    port_test::TestPort tx;
    CountingTest test;
    ThroughputTrialResults results;
    // Owns the results that the flows in the list point to. It is a member, so it outlives
    // TearDown, where those flows are destroyed.
    std::vector<std::unique_ptr<CThroughputTestResult>> streams;
    flowkit::ErrorRecorder errors;
};

TEST_F(ThroughputJudgementTest, TheAllGroupIsJudgedAgainstTheOverallLoss) {
    CFlow* lossy = AddFlow("A", 1, 994); // 0.6 %
    CFlow* clean = AddFlow("B", 2, 1000);
    // A limit of 0.0 still passes a group that lost nothing, so this group never decides the
    // outcome. The all-group holds only the lossy flow, which is why its totals below are 1000
    // frames and not 2000.
    AddGroup("Clean", {clean}, 0.0);
    AddGroup("All", {lossy}, 0.0, true);
    // The loss is 6 of 1000, or 0.6 percent: limits of 0.5 and 0.59 fail it and 0.7 passes it. In
    // the third case only group losses are judged, and the all-group passes in spite of its own
    // limit of 0.0. Without flags nothing is judged.
    const struct {
        uint8_t flags;
        double overall;
        bool passes;
    } cases[] = {
        {kJudgeOverallLoss | kJudgeGroupLosses, 0.5, false},
        {kJudgeOverallLoss | kJudgeGroupLosses, 0.7, true},
        {kJudgeGroupLosses, 0.0, true},
        {kJudgeOverallLoss, 0.59, false},
        {0, 0.0, true},
    };
    for (const auto& c : cases) {
        ThroughputTrialState state;
        state.lossFlags = c.flags;
        state.overallLoss = c.overall;
        EXPECT_EQ(results.JudgeGroups(test, state), c.passes) << int{c.flags} << " " << c.overall;
    }
    // The groups have been judged five times by now, yet the totals are those of one trial, so
    // each judgement starts its sums anew.
    const CThroughputTestResult* all = results.GroupResult(GroupList::Instance().AllGroup());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->mTxFrames, 1000u);
    EXPECT_EQ(all->mExpectedFrames, 1000u);
    EXPECT_EQ(all->mRxFrames, 994u);
    EXPECT_EQ(all->mLostFrames, 6u);
    // A group can mix flows of different lengths, so its sum carries the marker -1 instead of a
    // length.
    EXPECT_EQ(all->mFrameLength, -1);
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(ThroughputJudgementTest, AnotherGroupFailsOnItsOwnLimit) {
    CFlow* lossy = AddFlow("A", 1, 990); // 1 %
    AddGroup("Lossy", {lossy}, 0.5);
    AddGroup("All", {lossy}, 0.0, true);
    ThroughputTrialState state;
    state.lossFlags = kJudgeGroupLosses;
    // A loss of 10 in 1000 is 1 percent, over the group's own limit of 0.5. With only the overall
    // flag set, that limit is not looked at and 1 percent passes the overall 2.0.
    EXPECT_FALSE(results.JudgeGroups(test, state));
    state.lossFlags = kJudgeOverallLoss;
    state.overallLoss = 2.0;
    EXPECT_TRUE(results.JudgeGroups(test, state));
}

TEST_F(ThroughputJudgementTest, FlowStreamsAreNamedPerReceivePortAndJudgedByTheirLimit) {
    auto multicast =
        std::make_unique<TrialFlow>("M", 7, &tx, std::vector<std::string>{"R1", "R2", "R3"}, true);
    auto unicast =
        std::make_unique<TrialFlow>("U", 8, &tx, std::vector<std::string>{"R1", "R2"}, false);
    CFlow* m = multicast.get();
    CFlow* u = unicast.get();
    FlowList::Instance().Add(std::move(multicast));
    FlowList::Instance().Add(std::move(unicast));
    test.mTxCountMap = {{7, 100}, {8, 100}};
    CThroughputTestResult received;
    received.Init();
    received.mRxFrames = 97;
    received.mStreamIndex = 1;
    // Only the second of the three receive ports has a result. The first and third, and both ports
    // of the unicast flow, count as having received nothing.
    m->AddResultRecord({7, 1, &received});

    ThroughputTrialState state;
    state.lossFlags = kJudgeFlowLosses;
    // A limit of 100 percent lets even a total loss pass, so this first call shows the results
    // without failing the trial.
    m->SetAcceptableLoss(100.0);
    u->SetAcceptableLoss(100.0);
    EXPECT_TRUE(results.JudgeFlows(test, state));
    // There is one result for each receive port, in the order of the flow's receivers, whether or
    // not records came from that port.
    const auto& ms = results.FlowResults(m);
    ASSERT_EQ(ms.size(), 3u);
    EXPECT_EQ(ms[0]->mName, "M (1: \"Tx\" --> \"R1\")");
    EXPECT_EQ(ms[2]->mName, "M (3: \"Tx\" --> \"R3\")");
    EXPECT_EQ(ms[1]->mRxFrames, 97u);
    // Every receive port should get all 100 frames the stream sent, so the second one lost 100 -
    // 97 = 3.
    EXPECT_EQ(ms[1]->mLostFrames, 3u);
    EXPECT_EQ(ms[0]->mLossPercent, 100.0);
    // A unicast flow also gets a result for each receive port, but under its plain name. Its 100
    // frames a second of 100 bytes make 80,000 bits a second.
    const auto& us = results.FlowResults(u);
    ASSERT_EQ(us.size(), 2u);
    EXPECT_EQ(us[0]->mName, "U");
    EXPECT_EQ(us[1]->mName, "U");
    EXPECT_EQ(us[0]->mTxBitRate, 100.0 * 100 * 8);

    // The second port's 3 percent just meets this limit, so the failure comes from the two ports
    // that received nothing.
    m->SetAcceptableLoss(3.0);
    EXPECT_FALSE(results.JudgeFlows(test, state)) << "the first and third lost everything";
    state.lossFlags = 0;
    EXPECT_TRUE(results.JudgeFlows(test, state));
}

// A receiving port whose card holds the given combined records.
class RecordPort : public port_test::TestPort {
public:
    uint32_t GetHistogramRecordCount() override { return static_cast<uint32_t>(records.size()); }
    void ReadHistogramRecords(void* buffer, size_t bufferSize, int32_t type, int32_t recordSize,
                              int32_t count) override {
        readType = type;
        // The collection and this port must agree on the record's size. On a mismatch the check
        // leaves the function before anything is copied.
        ASSERT_EQ(recordSize, 308);
        ASSERT_EQ(bufferSize, static_cast<size_t>(count) * sizeof(Jumbo64HistogramRecord));
        std::memcpy(buffer, records.data(), bufferSize);
    }
    // A record of the stream with the count as its upper and lower words.
    void Add(uint32_t id, uint32_t received) {
        Jumbo64HistogramRecord record{};
        record.streamId = id;
        // The upper word comes first: a count of 990 is stored as the words 0 and 990.
        const uint32_t words[2] = {0, received};
        std::memcpy(&record.receivedCount, words, sizeof words);
        std::memcpy(&record.sequenced, words, sizeof words);
        records.push_back(record);
    }
    std::vector<Jumbo64HistogramRecord> records;
    int32_t readType = 0;
};

TEST_F(ThroughputJudgementTest, ReceivedRecordsBecomeStreamResultsOrStrayRows) {
    const auto directory = std::filesystem::temp_directory_path() / "throughput_collection";
    std::filesystem::create_directories(directory);
    // The collection lines go to the debug file, none to the test log.
    ASSERT_TRUE(TestLog().Open((directory / "test.log").string()));
    ASSERT_TRUE(DebugLog().Open((directory / "debug.txt").string()));
    RecordPort rx;
    rx.mName = "Rx";
    // These three numbers are the port's place as the log lines print it, "0 2 1".
    rx.SetPlace(0, 2, 1);
    CFlow* flow = AddFlow("A", 0x11, 0);
    static_cast<TrialFlow*>(flow)->SetExtraHeader(14);
    // Drops the result that AddFlow prepared, so the one found later can only come from the
    // collection.
    flow->Results().clear();
    // The link is made in both directions: the flow lists the port, which gives the result its
    // index 0, and the port lists the flow, which makes the flow an owner of records there.
    flow->AddRxPort(&rx);
    rx.AddRxFlow(flow);
    rx.Add(0x11, 990);
    // No flow owns this id, so its record has to end as a row in the rogue database.
    rx.Add(0xABC, 5);
    CRogueDatabase<tagThroughputRogueStreamResult> rogue;
    rogue.AddStep();

    results.CollectRxRecords(test, rx, &rogue, 62.5, true);
    // Both logs are closed before their files are read, so that everything written is on disk.
    TestLog().Close();
    DebugLog().Close();
    EXPECT_EQ(rx.readType, 0x3026);
    EXPECT_EQ(results.Scratch().mNoRxRecords, 0);
    ASSERT_EQ(flow->Results().size(), 1u);
    const CResult& stream = *flow->Results()[0].result;
    EXPECT_EQ(stream.mStreamIndex, 0);
    EXPECT_EQ(stream.mRxFrameRate, 990.0);
    // The received bits leave out the flow's 14-byte extra header.
    EXPECT_EQ(stream.mRxBitRate, 990.0 * (100 - 14) * 8);
    ASSERT_EQ(rogue.PortCount(), 1);
    const RoguePortEntry& entry = rogue.GetPorts()[0];
    EXPECT_STREQ(entry.portName, "Rx");
    ASSERT_EQ(entry.rowCount, 1);
    const auto* row = static_cast<const tagThroughputRogueStreamResult*>(entry.firstRow);
    EXPECT_EQ(row->streamId, 0xABCu);
    EXPECT_EQ(row->rxFrames, 5u);
    // The stray row carries the load that was passed to the collection.
    EXPECT_EQ(row->load, 62.5);
    EXPECT_EQ(std::filesystem::file_size(directory / "test.log"), 0U);
    std::ifstream log(directory / "debug.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("2 records have been collected from port 0 2 1"), std::string::npos);
    EXPECT_NE(text.find("Stream abc is in wrong port: 0 2 1\r\nPacket Count: 5"), std::string::npos)
        << text;

    // The judgement takes the stream: 10 of 1000 lost.
    ThroughputTrialState state;
    EXPECT_TRUE(results.JudgeFlows(test, state));
    // The flow's 1000 sent frames come from AddFlow and the 990 received from the card's record,
    // which leaves 10 lost.
    EXPECT_EQ(results.FlowResults(flow)[0]->mLostFrames, 10u);

    rx.records.clear();
    results.CollectRxRecords(test, rx, &rogue, 62.5, true);
    // An empty reading is counted in the scratch data, and the results collected before it stay as
    // they are.
    EXPECT_EQ(results.Scratch().mNoRxRecords, 1);
    EXPECT_EQ(flow->Results().size(), 1u) << "no records add no results";

    // A flow whose lengths vary counts its current length: never a negative rate.
    static_cast<TrialFlow*>(flow)->SetLengthsVary();
    rx.Add(0x11, 990);
    results.CollectRxRecords(test, rx, &rogue, 62.5, true);
    // The collection appends and does not replace, so the new result stands at index 1, after the
    // one from the first reading.
    ASSERT_EQ(flow->Results().size(), 2u);
    EXPECT_EQ(flow->Results()[1].result->mRxBitRate, 990.0 * (100 - 14) * 8);
    std::filesystem::remove_all(directory);
}

// A card that answers an impossible record count is read for no more streams than a card tracks.
class BoastingPort : public port_test::TestPort {
public:
    // The largest 32-bit count would turn into -1 in the signed count of the read call.
    uint32_t GetHistogramRecordCount() override { return 0xFFFFFFFFu; }
    void ReadHistogramRecords(void* /*buffer*/, size_t bufferSize, int32_t /*type*/,
                              int32_t recordSize, int32_t count) override {
        asked = count;
        // Whatever count is asked for, the buffer must hold exactly that many records.
        EXPECT_EQ(bufferSize, static_cast<size_t>(count) * static_cast<size_t>(recordSize));
    }
    int32_t asked = 0;
};

TEST_F(ThroughputJudgementTest, AnImpossibleRecordCountIsBounded) {
    BoastingPort rx;
    // The bound must also hold on the path for ports that receive no flow, here without a rogue
    // database to write to.
    results.CollectStrayRecords(test, rx, nullptr, 1.0);
    EXPECT_EQ(rx.asked, static_cast<int32_t>(kTrackableStreamLimitAtLoad));
}

TEST_F(ThroughputJudgementTest, AMulticastGroupRowSumsItsActiveFlows) {
    CFlow* a = AddFlow("A", 1, 990);
    CFlow* b = AddFlow("B", 2, 1000);
    // The address holds one byte for each part: E0, 01, 02 and 03 are 224, 1, 2 and 3, as in the
    // row's name below.
    MulticastGroupEntry* entry = MulticastGroupRegistry::Instance().Create(0xE0010203u);
    entry->AddFlow(a);
    entry->AddFlow(b);
    // Two empty rows are given though one is expected, so a row too many would show up in the
    // second.
    std::vector<tagThroughputResult> rows(2);
    // The row block is shared by all throughput results and only points at this local vector. It
    // has to be detached again before the vector goes.
    CThroughputTestResult::Rows().Reset(rows.data(), 2);
    ThroughputTrialState state;
    state.throughput = 61.5;
    state.currentLoad = 62.5;
    {
        ApiGuard inside; // rows are written inside a run
        results.WriteMulticastRows(test, nullptr, state);
    }
    CThroughputTestResult::Rows().Reset(nullptr, 0);
    MulticastGroupRegistry::Instance().Clear();
    EXPECT_STREQ(rows[0].name, "Multicast Group 224.1.2.3");
    // The row adds both flows: 1000 + 1000 sent and 990 + 1000 received, so 10 are lost.
    EXPECT_EQ(rows[0].txFrames, 2000u);
    EXPECT_EQ(rows[0].expectedFrames, 2000u);
    EXPECT_EQ(rows[0].rxFrames, 1990u);
    EXPECT_EQ(rows[0].lostFrames, 10u);
    EXPECT_EQ(rows[0].txStreamCount, 2);
    // A sum over several flows has no single load or frame length, so both hold -1. The found
    // throughput and load come from the trial's state.
    EXPECT_EQ(rows[0].offeredLoad, -1.0);
    EXPECT_EQ(rows[0].frameLength, -1);
    EXPECT_EQ(rows[0].foundThroughput, 61.5);
    EXPECT_EQ(rows[0].foundLoad, 62.5);
    EXPECT_EQ(rows[1].name[0], '\0') << "no sending or receiving ports: one row";
}

TEST_F(ThroughputJudgementTest, APortWithoutFlowsRecordsStraysUpToItsLimit) {
    // The options are global, so they are put back right after the collection. That is before the
    // first check that can end the test early, so the limit cannot leak into other tests.
    FlowOptions().StrayStreamsPerPort = 2;
    RecordPort stray;
    stray.mName = "Stray";
    stray.SetPlace(0, 3, 0);
    AddFlow("A", 0x11, 0); // its stream is a stray on a port it does not send to
    stray.Add(0x11, 7);
    stray.Add(0x12, 8);
    stray.Add(0x13, 9);
    CRogueDatabase<tagThroughputRogueStreamResult> rogue;
    rogue.AddStep();
    // Three records meet a limit of two: 0x11 and 0x12 get rows, in the card's order, and 0x13
    // gets none.
    results.CollectStrayRecords(test, stray, &rogue, 40.0);
    FlowOptions() = FlowCoreOptions{};
    ASSERT_EQ(rogue.PortCount(), 1);
    EXPECT_EQ(rogue.GetPorts()[0].rowCount, 2) << "the third passes the port's limit";
    const auto* rows =
        static_cast<const tagThroughputRogueStreamResult*>(rogue.GetPorts()[0].firstRow);
    EXPECT_EQ(rows[0].streamId, 0x11u);
    EXPECT_EQ(rows[0].load, 40.0);
    EXPECT_EQ(rows[1].rxFrames, 8u);
}

// A port that receives no flow logs each stray stream to the debug file, without the closing line
// end of a receiving port's records.
TEST_F(ThroughputJudgementTest, AStrayOnlyPortLogsItsStraysAlone) {
    const auto directory = std::filesystem::temp_directory_path() / "throughput_stray_log";
    std::filesystem::create_directories(directory);
    ASSERT_TRUE(DebugLog().Open((directory / "debug.txt").string()));
    RecordPort stray;
    stray.mName = "Stray";
    stray.SetPlace(0, 3, 0);
    stray.Add(0x12, 8);
    CRogueDatabase<tagThroughputRogueStreamResult> rogue;
    rogue.AddStep();
    results.CollectStrayRecords(test, stray, &rogue, 40.0);
    DebugLog().Close();
    std::ifstream log(directory / "debug.txt");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(directory);
    // The whole text is compared, so a line with the number of collected records or a second line
    // end would fail too. The stream id is printed in hexadecimal and the packet count in decimal.
    EXPECT_EQ(text, "Stream 12 is in wrong port: 0 3 0\r\nPacket Count: 8\r\n");
}

} // namespace
