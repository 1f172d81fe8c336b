/*
 * Checks how groups hold their flows, how the flow collection finds a flow, and how a bucket map
 * behaves before and after it is compacted. A group names its flows by position in the collection,
 * while the collection looks them up by id or by engine record address, so a removal moves
 * positions but not ids. Group rows go through an archive file in memory-built byte form, which
 * lets a test load older layouts and cut ones. Lookups by record need a rebuild after flows are
 * added, and lookups by id need one when a test fills the vector directly.
 */
#include "core/bucket_map.h"
#include "core/flow_collection.h"
#include "core/flow_ids.h"
#include "core/group_data.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace {

using wickmere::ArchiveError;
using wickmere::CFlowData;
using wickmere::CFlowDataPtrArray;
using wickmere::CGroupData;
using wickmere_test::ArchiveFile;
using wickmere_test::Bytes;
using wickmere_test::ByteWriter;

class GroupRecord : public wickmere_test::RecordsTest {
protected:
    // Each call makes a new handle on the same path. Load gets its bytes from the caller, so
    // stored bytes and hand-written rows go in the same way.
    ArchiveFile File() { return ArchiveFile(dir_ / "group.arc"); }
    // In an empty collection the flow at index i is named "Flow i", so a test can tell from a name
    // which index was used.
    void AddFlows(CFlowDataPtrArray& flows, int n) {
        for (int i = 0; i < n; ++i) {
            flows.AddFlow(std::make_unique<CFlowData>("Flow " + std::to_string(i), 1003, 0, 1));
        }
    }
};

TEST_F(GroupRecord, RemoveFlowFindsTheIndexWhereverItStands) {
    CGroupData group("G");
    for (const uint32_t i : {5u, 2u, 9u}) { // not in order, as a loaded list may be
        group.AddFlow(i);
    }
    // A search that took the list as sorted could stop at the leading 5 and miss the 2 behind it.
    group.RemoveFlow(2);
    EXPECT_EQ(group.flowIndexes, (std::vector<uint32_t>{5, 9}));
    EXPECT_FALSE(group.ContainsFlow(2));
    EXPECT_TRUE(group.ContainsFlow(5));
    EXPECT_TRUE(group.ContainsFlow(9));
    group.RemoveFlow(4); // not a member: nothing changes
    EXPECT_EQ(group.flowIndexes.size(), 2u);
    // With true the new index goes to its sorted place, 1 before 5 and 9. The plain calls above
    // keep the order of adding.
    group.AddFlow(1, true);
    EXPECT_EQ(group.flowIndexes, (std::vector<uint32_t>{1, 5, 9}));
}

TEST_F(GroupRecord, EngineRecordListsTheActiveMembers) {
    CFlowDataPtrArray flows;
    AddFlows(flows, 4);
    // Flow 1 is a member but inactive, and flow 2 is active but no member, so just flows 0 and 3
    // may appear in the record.
    flows.at(1)->active = 0;
    CGroupData group(std::string(90, 'g'));
    for (const uint32_t i : {0u, 1u, 3u}) {
        group.AddFlow(i);
    }
    FlowGroupRecord record{};
    // A value other than zero is put in first, so the later check shows that the fill itself
    // writes 0.
    record.groupValue = 77;
    group.FillEngineGroup(flows, record);
    EXPECT_EQ(std::strlen(record.groupName), 79u); // a long name is cut
    ASSERT_EQ(record.flowNameCount, 2);
    EXPECT_STREQ(record.flowNames[0], "Flow 0");
    EXPECT_STREQ(record.flowNames[1], "Flow 3");
    EXPECT_EQ(record.groupValue, 0u);
    EXPECT_EQ(group.dataFlowCount, 2);
    group.FreeFlowIndexArray();
    EXPECT_EQ(group.dataFlowCount, 0);
    // All members inactive: no names, a null pointer.
    CGroupData idle("I");
    idle.AddFlow(1);
    // The same record is filled again while it still describes two names, which shows that the
    // count and the pointer are both reset.
    idle.FillEngineGroup(flows, record);
    EXPECT_EQ(record.flowNameCount, 0);
    EXPECT_EQ(record.flowNames, nullptr);
    // The entry for port 9 is gone afterwards, so collecting replaces the map's content. Flows 0
    // and 3 both send on port 0 and give a single key. The members are still known here, after
    // FreeFlowIndexArray.
    std::unordered_map<int32_t, int32_t> ports{{9, 1}};
    group.CollectTxPorts(flows, ports);
    EXPECT_EQ(ports.size(), 1u);
    EXPECT_TRUE(ports.contains(0));
}

TEST_F(GroupRecord, ArchiveRowsAndGates) {
    CGroupData group("Grp");
    // The stored count of 3 differs from the two indexes on purpose: they are separate fields, and
    // a mix-up would show. Likewise active is 0 because a new group has 1.
    group.storedDataFlowCount = 3;
    group.active = 0;
    for (const uint32_t i : {4u, 1u}) {
        group.AddFlow(i);
    }
    const Bytes stored = File().Store([&group](auto& c) { group.Serialize(c); });
    // The row is the name, the stored count, the number of indexes, the indexes themselves and the
    // active flag.
    EXPECT_EQ(stored, ByteWriter().text("Grp").i32(3).u32(2).u32(4).u32(1).i32(0).bytes);
    CGroupData loaded;
    File().Load(stored, wickmere::ArchiveCodec::kNewestVersion,
                [&loaded](auto& c) { loaded.Serialize(c); });
    EXPECT_EQ(loaded.flowIndexes, (std::vector<uint32_t>{4, 1})); // stored order kept
    EXPECT_EQ(loaded.storedDataFlowCount, 3);
    EXPECT_EQ(loaded.active, 0);
    // Below 0101001: an obsolete word, no count, no flag.
    CGroupData oldest;
    // The word 99 has to be read and dropped. Taken as the number of indexes, it would ask for far
    // more bytes than the two words that follow.
    File().Load(ByteWriter().text("O").u32(99).u32(1).u32(7).bytes, 101000,
                [&oldest](auto& c) { oldest.Serialize(c); });
    EXPECT_EQ(oldest.flowIndexes, (std::vector<uint32_t>{7}));
    EXPECT_EQ(oldest.storedDataFlowCount, 0);
    EXPECT_EQ(oldest.active, 1);
    // From 0120000 below 0460001: the count, no flag.
    CGroupData middle;
    // The bytes end after the index count, so an attempt to read the flag at this version would
    // run out of data.
    File().Load(ByteWriter().text("M").i32(2).u32(0).bytes, 460000,
                [&middle](auto& c) { middle.Serialize(c); });
    EXPECT_EQ(middle.storedDataFlowCount, 2);
    EXPECT_EQ(middle.active, 1);
    // A count beyond the bytes left.
    CGroupData bad;
    // 0x40000000 indexes of 4 bytes make 2^32 bytes, which wraps to 0 in 32 bits, so the count
    // must be held against the bytes left without such a product. Only 4 bytes follow it.
    File().Load(ByteWriter().text("B").i32(0).u32(0x40000000).u32(1).bytes,
                wickmere::ArchiveCodec::kNewestVersion,
                [&bad](auto& c) { EXPECT_THROW(bad.Serialize(c), ArchiveError); });
}

TEST_F(GroupRecord, EveryCutOfAStoredGroupFailsItsLoad) {
    CGroupData group("Cut");
    for (const uint32_t i : {0u, 2u, 5u}) {
        group.AddFlow(i);
    }
    const Bytes stored = File().Store([&group](auto& c) { group.Serialize(c); });
    // The loop stops one byte short of the whole row. It includes cuts between fields, such as the
    // one just before the active flag, where everything read so far is well formed.
    for (size_t n = 0; n < stored.size(); ++n) {
        CGroupData cut;
        File().Load(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(n)),
                    wickmere::ArchiveCodec::kNewestVersion,
                    [&cut, n](auto& c) { EXPECT_THROW(cut.Serialize(c), ArchiveError) << n; });
    }
}

TEST_F(GroupRecord, LoadedGroupsNameOnlyLoadedFlows) {
    std::vector<std::unique_ptr<CGroupData>> groups;
    groups.push_back(std::make_unique<CGroupData>("G"));
    groups.back()->AddFlow(2);
    // An index must be below the number of flows: index 2 is the last of 3 flows and is out of
    // range for 2.
    EXPECT_NO_THROW(wickmere::CheckGroupIndexes(groups, 3));
    EXPECT_THROW(wickmere::CheckGroupIndexes(groups, 2), ArchiveError);
}

TEST(FlowCollection, IdLookupsFollowRemovalsAndClears) {
    // The id counter lives outside the collection, so flows made by earlier tests would otherwise
    // influence the ids here.
    wickmere::ResetFlowIdCounter();
    CFlowDataPtrArray flows;
    EXPECT_EQ(flows.IdBucketCount(), CFlowDataPtrArray::kInitialIdBuckets);
    for (int i = 0; i < 3; ++i) {
        flows.AddFlow(std::make_unique<CFlowData>("F", 1002, 0, 1));
    }
    const int32_t third = flows.at(2)->flowId;
    EXPECT_EQ(flows.IndexOfId(12345), -1);
    // The third flow moves from index 2 to 1, and the id lookup has to move with it.
    flows.RemoveFlowAt(0);
    EXPECT_EQ(flows.IndexOfId(third), 1);
    flows.RemoveAllFlows();
    EXPECT_EQ(flows.IndexOfId(third), -1);
    auto again = std::make_unique<CFlowData>("G", 1002, 0, 1);
    // The id is read before the move, after which `again` is null.
    const int32_t id = again->flowId;
    EXPECT_EQ(flows.AddFlow(std::move(again)), 0);
    EXPECT_EQ(flows.IndexOfId(id), 0);
}

TEST(FlowCollection, RecordMapIsBuiltBeforeAUse) {
    CFlowDataPtrArray flows;
    EXPECT_EQ(flows.FindByEngineRecord(0x1000), nullptr);
    flows.RebuildRecordMap(); // no flows: still one bucket
    EXPECT_EQ(flows.RecordBucketCount(), 1u);
    EXPECT_EQ(flows.FindByEngineRecord(0x1000), nullptr);
    for (int i = 0; i < 10; ++i) {
        flows.AddFlow(std::make_unique<CFlowData>("F", 1002, 0, 1));
    }
    // The record map is a snapshot of the last rebuild, so a flow added since then isn't found
    // until the next one.
    EXPECT_EQ(flows.FindByEngineRecord(uintptr_t(flows.at(3)->GetFlowRecord())), nullptr);
    flows.RebuildRecordMap();
    EXPECT_EQ(flows.RecordBucketCount(), 12u);
    EXPECT_EQ(flows.FindByEngineRecord(uintptr_t(flows.at(3)->GetFlowRecord())), flows.at(3));
}

TEST(FlowCollection, SixHundredThousandFlowsRebuildWithTwiceTheBuckets) {
    CFlowDataPtrArray flows;
    for (int i = 0; i < 600000; ++i) {
        // Pushing into the vector directly goes around AddFlow, so the ids are set by hand and are
        // found only once RebuildIndexMap has run.
        flows.flows.push_back(std::make_unique<CFlowData>());
        flows.flows.back()->flowId = i;
    }
    flows.RebuildIndexMap();
    EXPECT_EQ(flows.IdBucketCount(), 1200000u);
    EXPECT_EQ(flows.IndexOfId(599999), 599999);
}

// A load of a few flows sets up a map of their size, not a million buckets each time.
TEST(FlowCollection, AFewFlowsRebuildASmallIdMap) {
    CFlowDataPtrArray flows;
    for (int i = 0; i < 40; ++i) {
        flows.flows.push_back(std::make_unique<CFlowData>());
        flows.flows.back()->flowId = 1000 + i;
    }
    flows.RebuildIndexMap();
    EXPECT_EQ(flows.IdBucketCount(), 80u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(flows.IndexOfId(1000 + i), i);
    }
    EXPECT_EQ(flows.IndexOfId(999), -1);
    // Twice 3 flows would be 6 buckets, but the rebuild doesn't go below kInitialIdBuckets.
    flows.flows.resize(3);
    flows.RebuildIndexMap();
    EXPECT_EQ(flows.IdBucketCount(), CFlowDataPtrArray::kInitialIdBuckets);
    EXPECT_EQ(flows.IndexOfId(1002), 2);
}

TEST(FlowCollection, LaidOutBucketsFindKeysSharingALowNibbleAndSkipItsGaps) {
    // Four buckets: 0x00, 0x40 and 0x80 share bucket 0 and nibble 0; 0x05 leaves nibbles 1 to 4
    // of bucket 0 unused; 0x13 is alone in bucket 1.
    wickmere::BucketMap<uint32_t, int32_t> map(4);
    const std::pair<uint32_t, int32_t> keys[] = {{0x00, 1}, {0x40, 2}, {0x05, 3}, {0x13, 4}};
    for (const auto& [key, value] : keys) {
        map.Set(key, value);
    }
    map.Compact();
    map.Set(0x80, 5); // chained after the rebuild
    map.Set(0x05, 6); // laid out: takes the new value in place
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::pair<uint32_t, int32_t> found[] = {
            {0x00, 1}, {0x40, 2}, {0x80, 5}, {0x05, 6}, {0x13, 4}};
        for (const auto& [key, value] : found) {
            ASSERT_NE(map.Find(key), nullptr) << key;
            EXPECT_EQ(*map.Find(key), value) << key;
        }
        // Each key misses in its own way: 0x01, 0x02 and 0x04 fall in the gaps of bucket 0, 0x06
        // lies past its last nibble, 0xC0 shares bucket and nibble with three stored keys, 0x12
        // comes before the only key of bucket 1, and 0x23 meets the empty bucket 2.
        for (const uint32_t missing : {0x01u, 0x02u, 0x04u, 0x06u, 0xC0u, 0x12u, 0x23u}) {
            EXPECT_EQ(map.Find(missing), nullptr) << missing;
        }
        // Four keys plus 0x80 make five; setting 0x05 again adds none.
        EXPECT_EQ(map.size(), 5u);
        map.Compact(); // the second pass reads everything from the laid-out array
    }
}

} // namespace
