// Object pools, interfaces, path records, handles and the label tracker.
#include "fixture.h"

#include "paths.h"

namespace lsptest {
namespace {

using namespace lspagent;

class Model : public Card {};

Bytes Policy(std::uint16_t index) { return Rec(108).U16(0, index).U16(2, 1).U16(4, 2); }

TEST_F(Model, PoolIndexesRunFromZeroToItsSize) {
    ConfigurePools({{2, 4}});
    EXPECT_FALSE(AddObjects(2, {Policy(0), Policy(4)}).error);
    EXPECT_TRUE(AddObjects(2, {Policy(1), Policy(5)}).error);
    EXPECT_TRUE(Recorded("FAILED: invalid index for object: policy\n"));
    CardLock lock(TheCard().lock);
    const ObjPool& pool = FindPort(0)->pools[2];
    EXPECT_EQ(3, pool.used); // the record before the failing one stays stored
}

TEST_F(Model, SameIndexTwiceOverwritesInPlace) {
    ConfigurePools({{2, 4}});
    EXPECT_FALSE(AddObjects(2, {Policy(1)}).error);
    EXPECT_FALSE(AddObjects(2, {Rec(108).U16(0, 1).U16(2, 1).U16(4, 9)}).error);
    CardLock lock(TheCard().lock);
    const PortLocal& p = *FindPort(0);
    EXPECT_EQ(1, p.pools[2].used);
    std::uint16_t len;
    std::memcpy(&len, LookupObject(p, 2, 1) + 4, 2);
    EXPECT_EQ(9, len); // converted to host order
}

TEST_F(Model, RemovingObjects) {
    ConfigurePools({{2, 4}});
    AddObjects(2, {Policy(1)});
    Bytes removeEmpty = Concat({Rec(8).U16(0, 2).U16(2, 1), Rec(2).U16(0, 3)});
    EXPECT_FALSE(Send(0xC206, removeEmpty).error);
    Bytes removeOne = Concat({Rec(8).U16(0, 2).U16(2, 1), Rec(2).U16(0, 1)});
    EXPECT_FALSE(Send(0xC206, removeOne).error);
    {
        CardLock lock(TheCard().lock);
        EXPECT_EQ(0, FindPort(0)->pools[2].used);
    }
    // A pool that was never configured has no slots: removing from it fails, it does not crash.
    Bytes fromNone = Concat({Rec(8).U16(0, 3).U16(2, 1), Rec(2).U16(0, 0)});
    EXPECT_TRUE(Send(0xC206, fromNone).error);
    EXPECT_TRUE(Recorded("FAILED: invalid object index for object pool: opaque\n"));
}

TEST_F(Model, SizeZeroLeavesNoPool) {
    ConfigurePools({{2, 4}});
    ConfigurePools({{2, 0}});
    EXPECT_TRUE(AddObjects(2, {Policy(0)}).error);
    EXPECT_TRUE(Send(0xC204, Rec(4).U16(0, 9).U16(2, 3)).error);
    EXPECT_TRUE(Recorded("FAILED: object type: 9 is not supported\n"));
}

TEST_F(Model, RecordConversionPerKind) {
    ConfigurePools({{1, 2}, {6, 2}, {0, 2}});
    EXPECT_TRUE(AddObjects(1, {Rec(32).U16(0, 0).U16(2, 3)}).error);
    EXPECT_TRUE(Recorded("serice type: 3 is not currently supported\n"));
    EXPECT_TRUE(AddObjects(0, {Rec(28).U16(0, 0).U16(2, 2)}).error);
    EXPECT_TRUE(Recorded("explicit route type: 2 is not currently supported\n"));
    EXPECT_TRUE(AddObjects(6, {Rec(44).U16(0, 0).U16(2, 0)}).error);
    ASSERT_FALSE(
        AddObjects(6, {Rec(44).U16(0, 1).U16(2, 4).U32(4, 2).U16(8, 100).U16(10, 2).U16(12, 3)})
            .error);
    CardLock lock(TheCard().lock);
    const std::uint8_t* range = LookupObject(*FindPort(0), 6, 1);
    std::uint16_t begin, step, count;
    std::uint32_t field;
    std::memcpy(&field, range + 4, 4);
    std::memcpy(&begin, range + 8, 2);
    std::memcpy(&step, range + 10, 2);
    std::memcpy(&count, range + 12, 2);
    EXPECT_EQ(2u, field);
    EXPECT_EQ(100, begin);
    EXPECT_EQ(2, step);
    EXPECT_EQ(3, count);
}

TEST_F(Model, OneInterfacePerPortWithItsDefaultsAndLimits) {
    IfSpec shape;
    shape.minLabel = 10;
    shape.maxLabel = 5000;
    shape.refreshMs = 30500;
    EXPECT_EQ(0u, ConfigureIf(shape));
    {
        CardLock lock(TheCard().lock);
        IfLocal& iface = *FindPort(0)->if_list[0];
        EXPECT_EQ(16u, iface.min_label);
        EXPECT_EQ(5000u, iface.max_label);
        EXPECT_EQ(3000u, iface.refresh);
        EXPECT_EQ(5u, iface.os_if_index);
    }
    auto cfg = cardsvc::ReadInterfaceConfig(root_.Path(), "eth0");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(255, cfg->broadcast[3]);
    EXPECT_EQ(10, cfg->broadcast[0]);

    EXPECT_TRUE(Send(0xC241, IfConfig(shape)).error);
    EXPECT_TRUE(Recorded("FAILED!, only one interface per port is allowed\n"));
    EXPECT_FALSE(Send(0xC242, Rec(12).U32(0, 0).U32(4, 10)).error);
    EXPECT_EQ(0u, ConfigureIf(shape));

    IfSpec zero;
    zero.maxReq = 0;
    EXPECT_TRUE(Send(0xC241, IfConfig(zero), 1).error);
    EXPECT_TRUE(Recorded("FAILED: max lsp req cnt cannot be zero for port: 1\n"));
    IfSpec other;
    other.protocol = 3;
    EXPECT_TRUE(Send(0xC241, IfConfig(other), 1).error);
    EXPECT_TRUE(Send(0xC242, Rec(12).U32(0, 0), 1).error);
    EXPECT_TRUE(RecordedWith(0x4000, "FAILED, invalid if handle: 0 for port: 1\n"));
}

TEST_F(Model, SlotCountsAreCappedToWhatHandlesCanName) {
    IfSpec shape;
    shape.maxReq = 0x7FFFFFFF;
    shape.maxDis = 0;
    ASSERT_EQ(0u, ConfigureIf(shape));
    CardLock lock(TheCard().lock);
    EXPECT_EQ(kMaxLspSlots, FindPort(0)->if_list[0]->max_req);
}

TEST_F(Model, RequestCreationFailsPerRecord) {
    IfSpec shape;
    shape.maxReq = 2;
    ConfigureIf(shape);
    auto handles = CreateReqs({ReqRecord(0, shape.local, 1), ReqRecord(0, Ip(10, 1, 0, 1), 2),
                               ReqRecord(0, Ip(10, 1, 0, 1), 3), ReqRecord(0, Ip(10, 1, 0, 1), 4),
                               ReqRecord(4, Ip(10, 1, 0, 1), 5)});
    ASSERT_EQ(5u, handles.size());
    EXPECT_EQ(kNoHandle, handles[0]); // egress equal to the interface's own address
    EXPECT_TRUE(Recorded("FAILED: req lsp egress ip is same as interface ip\n"));
    EXPECT_EQ(0u, handles[1]);
    EXPECT_EQ(1u, handles[2]);
    EXPECT_EQ(kNoHandle, handles[3]);
    EXPECT_TRUE(Recorded("lsp req pool of interface: 0 for port: 0 is full\n"));
    EXPECT_EQ(kNoHandle, handles[4]);
    EXPECT_TRUE(Recorded("interface handle: 4 for port: 0 has not initialized yet\n"));
}

TEST_F(Model, FreedSlotIsReusedOnceAllWereUsed) {
    IfSpec shape;
    shape.maxReq = 2;
    ConfigureIf(shape);
    auto first = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 1), 2)});
    ASSERT_EQ((std::vector<std::uint32_t>{0, 1}), first);
    EXPECT_EQ(kNoHandle, CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 3)})[0]);
    EXPECT_TRUE(Recorded("lsp req pool of interface: 0 for port: 0 is full\n"));
    ASSERT_FALSE(Send(0xC283, Rec(20).U32(0, 1).U32(4, 1000).U32(16, 0)).error);
    Settle();
    EXPECT_EQ(0u, CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 3)})[0]);
}

TEST_F(Model, HandleLookupsSayWhatIsWrong) {
    ConfigureIf();
    CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1)});
    CardLock lock(TheCard().lock);
    PortLocal& p = *FindPort(0);
    EXPECT_EQ(nullptr, ReqOfHandle(p, MakeHandle(0, true, 3)));
    EXPECT_TRUE(Recorded("FAILED: invalid handle (dis handle): 1048579 for port: 0\n"));
    EXPECT_EQ(nullptr, IfOfHandle(p, 0x05000001));
    EXPECT_TRUE(Recorded("FAILED: interface: 5 for port: 0 has not been initialized yet\n"));
    EXPECT_EQ(nullptr, ReqOfHandle(p, 20));
    EXPECT_TRUE(Recorded("FAILED: invalid handle(wrong lsp idx): 20 for port: 0\n"));
    EXPECT_EQ(nullptr, ReqOfHandle(p, 4));
    EXPECT_TRUE(Recorded("FAILED: invalid handle(lsp is not initialized): 4 for port: 0\n"));
    EXPECT_NE(nullptr, ReqOfHandle(p, 0));
}

TEST_F(Model, DispositionsOnlyForRsvpTe) {
    ConfigureIf();
    Reply r =
        Send(0xC282, Concat({DisRecord(0, Ip(10, 0, 0, 1), 7), DisRecord(0, Ip(10, 0, 0, 1), 8)}));
    ASSERT_FALSE(r.error);
    EXPECT_EQ(MakeHandle(0, true, 0), Be32(r.payload, 0));
    EXPECT_EQ(MakeHandle(0, true, 1), Be32(r.payload, 8));
}

TEST_F(Model, TrackerFindsRequestsBySessionAndForgetsRemovedOnes) {
    IfSpec shape;
    shape.maxReq = 9;
    ConfigureIf(shape);
    CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 12), ReqRecord(0, Ip(10, 1, 0, 2), 12)});
    CardLock lock(TheCard().lock);
    IfLocal& iface = *FindPort(0)->if_list[0];
    TrackerKey a = MakeTrackerKey(Ip(10, 1, 0, 1), shape.local, 12),
               b = MakeTrackerKey(Ip(10, 1, 0, 2), shape.local, 12);
    LspReq* ra = get_req_obj(iface.req_tracker, &a);
    LspReq* rb = get_req_obj(iface.req_tracker, &b);
    ASSERT_NE(nullptr, ra);
    ASSERT_NE(nullptr, rb);
    EXPECT_NE(ra, rb);
    ASSERT_EQ(1, remove_req_obj(iface.req_tracker, ra));
    EXPECT_EQ(nullptr, get_req_obj(iface.req_tracker, &a));
    EXPECT_TRUE(Recorded("FAILED: hash search\n"));
    EXPECT_EQ(-1, add_dis_obj(nullptr, nullptr));
    EXPECT_TRUE(Recorded("FAILED: invalid dis hash handle\n"));
    add_req_obj(iface.req_tracker, ra); // back, so that removal at the end finds it
}

} // namespace
} // namespace lsptest
