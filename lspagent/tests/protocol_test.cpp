// Host message protocol: refusals, size checks, segments and the answers of each type.
#include "fixture.h"

namespace lsptest {
namespace {

class Protocol : public Card {};

TEST_F(Protocol, RefusesTypesOutsideTheDaemonsRange) {
    struct Case {
        std::uint16_t type;
        const char* text;
    };
    const Case cases[] = {
        {0xC301, "message is not mpls message\n"},
        {0xC2C5, "message is not supported\n"},
        {0xC207, "mpls type env->hdr->type is not supportted\n"},
        {0xC250, "rsvp type env->hdr->type is not supportted\n"},
        {0xC2A0, "rsvp type env->hdr->type is not supportted\n"},
    };
    for (const auto& c : cases) {
        Reply r = Send(c.type);
        EXPECT_EQ(0, r.rc) << std::hex << c.type;
        EXPECT_TRUE(r.error) << std::hex << c.type;
        EXPECT_TRUE(Recorded(c.text)) << c.text;
    }
}

TEST_F(Protocol, RefusesPortsTheCardDoesNotHave) { EXPECT_TRUE(Send(0xC202, {}, 7).error); }

TEST_F(Protocol, SizeChecksOfFixedAndListPayloads) {
    EXPECT_TRUE(Send(0xC204, Bytes(6)).error);
    EXPECT_TRUE(Recorded("FAILED: packet size: 6 is wrong\n"));
    // The interface record must be complete: 104 bytes, not the 92 of older hosts.
    EXPECT_TRUE(Send(0xC241, Bytes(92)).error);
    EXPECT_TRUE(Send(0xC242, Bytes(8)).error);
    EXPECT_TRUE(Send(0xC201, Bytes(4)).error);
    // Longer payloads than the daemon reads are accepted (16-byte start, 8-byte counter request).
    ConfigureIf();
    EXPECT_FALSE(Send(0xC201, Rec(16).U32(0, 1000)).error);
    EXPECT_FALSE(Send(0xC244, Rec(8).U32(0, 0)).error);
}

TEST_F(Protocol, ObjectRecordsMustFillTheirCount) {
    ConfigurePools({{5, 4}});
    Bytes filter = Rec(12).U16(0, 1).U16(2, 1).Ip(4, Ip(1, 2, 3, 4));
    Bytes shortPayload = Concat({Rec(8).U16(0, 5).U16(2, 2), filter, Bytes(13)});
    EXPECT_TRUE(Send(0xC205, shortPayload).error);
    EXPECT_TRUE(Recorded("wrong packet size for filter object\n"));
    EXPECT_TRUE(Send(0xC205, Concat({Rec(8).U16(0, 5).U16(2, 3), filter, filter})).error);
    EXPECT_TRUE(Recorded("wrong packet cnt: 3 and 2 for filter object\n"));
    EXPECT_TRUE(Send(0xC205, Rec(8).U16(0, 7)).error);
    EXPECT_TRUE(Recorded("FAILED: invalid object type 7\n"));
    EXPECT_FALSE(AddObjects(5, {filter, Rec(12).U16(0, 4).U16(2, 1)}).error);
    EXPECT_TRUE(Send(0xC206, Concat({Rec(8).U16(0, 5).U16(2, 2), Rec(2).U16(0, 1)})).error);
    EXPECT_TRUE(Recorded("wrong packet cnt: 2 and 1 for remove object\n"));
    EXPECT_FALSE(
        Send(0xC206, Concat({Rec(8).U16(0, 5).U16(2, 2), Rec(4).U16(0, 1).U16(2, 4)})).error);
}

TEST_F(Protocol, CreatesOnePathPerRecordAndRefusesPartialRecords) {
    ConfigureIf();
    Reply two =
        Send(0xC281, Concat({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 2), 2)}));
    ASSERT_FALSE(two.error);
    ASSERT_EQ(16u, two.payload.size());
    EXPECT_EQ(0u, Be32(two.payload, 0));
    EXPECT_EQ(1u, Be32(two.payload, 8));
    EXPECT_TRUE(Send(0xC281, Bytes(50)).error);
    EXPECT_TRUE(Recorded("FAILED: wrong packet size for mpls_lsp_req_create_in_t\n"));
    EXPECT_TRUE(Recorded("FAILED: query lsp label status errors\n"));
}

TEST_F(Protocol, TeardownLengthMustMatchItsCount) {
    EXPECT_TRUE(Send(0xC283, Rec(20).U32(0, 2).U32(4, 100)).error);
    EXPECT_TRUE(Recorded("FAILED: packet length: 20 is not correct\n"));
}

TEST_F(Protocol, SegmentedRequestIsStoredOnlyWhenComplete) {
    ConfigurePools({{5, 300}});
    std::vector<Bytes> filters;
    for (std::uint16_t i = 0; i < 200; ++i)
        filters.push_back(Rec(12).U16(0, i).U16(2, 1).Ip(4, Ip(1, 1, 1, 1)));
    Bytes all = Rec(8).U16(0, 5).U16(2, 200);
    for (const auto& f : filters)
        all.insert(all.end(), f.begin(), f.end());
    // First segment only: answered with success, nothing stored yet.
    Bytes first(all.begin(), all.begin() + 1024), data(1024);
    ipc_reply_hdr_t rh{};
    EXPECT_EQ(
        1, Dispatch(0xC205, 0, first, 0, true, static_cast<std::uint32_t>(all.size()), rh, data));
    {
        lspagent::CardLock lock(lspagent::TheCard().lock);
        EXPECT_EQ(0, lspagent::FindPort(0)->pools[5].used);
    }
    Bytes rest(all.begin() + 1024, all.end());
    rh = {};
    EXPECT_EQ(
        1, Dispatch(0xC205, 0, rest, 0, false, static_cast<std::uint32_t>(all.size()), rh, data));
    lspagent::CardLock lock(lspagent::TheCard().lock);
    EXPECT_EQ(200, lspagent::FindPort(0)->pools[5].used);
}

TEST_F(Protocol, LongLabelAnswerComesInSegmentsWithoutRecomputing) {
    IfSpec shape;
    shape.maxReq = 200;
    ConfigureIf(shape);
    std::vector<Bytes> reqs;
    for (std::uint16_t i = 0; i < 150; ++i)
        reqs.push_back(ReqRecord(0, Ip(10, 1, 0, 1), i));
    ASSERT_EQ(150u, CreateReqs(reqs).size());
    Reply r = Send(0xC243, Rec(8).U32(0, 0).U32(4, 1000));
    ASSERT_FALSE(r.error);
    EXPECT_EQ(2, r.segments);
    ASSERT_EQ(8u + 150 * 8, r.payload.size());
    EXPECT_EQ(150u, Be32(r.payload, 0));
    EXPECT_EQ(149u, Be32(r.payload, 8 + 149 * 8)); // handle of the last request
    // A later message records the continuation flag line once labels were queried.
    ClearRecorded();
    Send(0xC202);
    EXPECT_TRUE(Recorded("env->test_flag 00  and FRAGS_DATA_FLAG val 04\n"));
    // The maximum entry count limits the entries written.
    Reply few = Send(0xC243, Rec(8).U32(0, 0).U32(4, 3));
    EXPECT_EQ(3u, Be32(few.payload, 0));
}

TEST_F(Protocol, CountInfoAndErrorStatus) {
    ConfigureIf();
    CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 1), 2)});
    Reply count = Send(0xC245, Rec(8).U32(0, 0));
    ASSERT_EQ(8u, count.payload.size());
    EXPECT_EQ(2u, Be32(count.payload, 4));
    EXPECT_TRUE(Send(0xC245, Rec(8).U32(0, 3)).error);
    EXPECT_TRUE(Recorded("FAILED: can not get labels count\n"));
    Reply status = Send(0xC203);
    ASSERT_EQ(4u, status.payload.size());
    EXPECT_EQ(3u, Be32(status.payload, 0));
}

TEST_F(Protocol, SpawnAndBindingRecordsMustFitThePayload) {
    ConfigureIf();
    CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1)});
    // Spawn record claiming two range indexes but carrying one.
    EXPECT_TRUE(Send(0xC284, Rec(18).U32(0, 0).U16(8, 1).U16(10, 2)).error);
    EXPECT_TRUE(Recorded("FAILED: wrong packet length\n"));
    Bytes many;
    for (int i = 0; i < 513; ++i) {
        Bytes one = Rec(12).U32(0, 0);
        many.insert(many.end(), one.begin(), one.end());
    }
    EXPECT_TRUE(Send(0xC285, many).error);
    EXPECT_TRUE(Recorded("FAILED: too many bind object: 513\n"));
}

} // namespace
} // namespace lsptest
