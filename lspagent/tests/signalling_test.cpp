// The signalling stack start-up, the RSVP-TE and LDP bindings, the stack's callbacks and the
// operation tables, against the stack's simulated peer.
#include "fixture.h"

#include "paths.h"
#include "protocols.h"

#include <thread>

namespace lsptest {
namespace {

using namespace lspagent;

class Signalling : public Card {
protected:
    std::optional<std::uint32_t> SetValue(std::uint32_t id) {
        std::optional<std::uint32_t> last;
        for (const auto& set : mpls_sim::ObjectSets())
            if (set.id == id && set.result == 1)
                last = set.value;
        return last;
    }
    std::uint32_t LabelOf(std::uint32_t handle) {
        Reply q = Send(0xC286, Rec(8).U32(0, handle));
        return Be32(q.payload, 4);
    }
    std::uint8_t StateOf(std::uint32_t handle) {
        return Send(0xC286, Rec(8).U32(0, handle)).payload[8];
    }
};

TEST_F(Signalling, StartUpRegistersTheLabelRangeWithoutLog) {
    EXPECT_TRUE(mpls_sim::HasLabelRange());
    EXPECT_FALSE(mpls_sim::LogOpen());
    EXPECT_NE(nullptr, hj_instance_get());
}

TEST_F(Signalling, RsvpInterfaceSetsItsRowsInOrder) {
    IfSpec shape;
    shape.options = MPLS_RSVP_UDP_ENABLE;
    shape.refreshMs = 0;
    ConfigureIf(shape);
    std::vector<std::uint32_t> ids;
    for (const auto& set : mpls_sim::ObjectSets())
        ids.push_back(set.id);
    // No refresh interval given and no refresh reduction: 131, 118, 122 to 124 stay unset.
    EXPECT_EQ((std::vector<std::uint32_t>{174, 112, 134, 138, 130, 197, 196, 197, 174}), ids);
    EXPECT_EQ(1u, SetValue(134));
    EXPECT_EQ(2u, SetValue(196));
    EXPECT_EQ(0u, SetValue(138));
}

TEST_F(Signalling, RefreshReductionSetsItsThreeValues) {
    Bytes cfg = IfConfig({});
    Rec extra = Rec(104)
                    .U32(4, MPLS_RSVP_REFRESH_REDUCTION_CAPABLE | MPLS_RSVP_PHP_ENABLE)
                    .U16(36, 7)
                    .U16(38, 8)
                    .U16(40, 9);
    for (std::size_t i : {4, 5, 6, 7, 36, 37, 38, 39, 40, 41})
        cfg[i] = extra.bytes()[i];
    ASSERT_FALSE(Send(0xC241, cfg).error);
    EXPECT_EQ(3000u, SetValue(131));
    EXPECT_EQ(1u, SetValue(118));
    EXPECT_EQ(7u, SetValue(122));
    EXPECT_EQ(8u, SetValue(124));
    EXPECT_EQ(9u, SetValue(123));
    EXPECT_EQ(1u, SetValue(138));
}

TEST_F(Signalling, FailedInterfaceSetUpLeavesNoTrace) {
    mpls_sim::FailObject(130, 2);
    EXPECT_TRUE(Send(0xC241, IfConfig({})).error);
    EXPECT_TRUE(Recorded("FAILED: hj set ttl for if: 5\n"));
    EXPECT_TRUE(Recorded("FAILED, config interface protocol specific for port: 0\n"));
    mpls_sim::ClearFailures();
    EXPECT_EQ(0u, ConfigureIf());
}

TEST_F(Signalling, RsvpPathGetsItsLabelFromThePeerOnTheStacksThread) {
    ConfigureIf();
    std::thread::id testThread = std::this_thread::get_id();
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1, MPLS_RSVP_RECORD_ROUTE),
                               ReqRecord(0, Ip(10, 1, 0, 2), 2)});
    ASSERT_FALSE(Send(0xC201, Rec(8).U32(0, 1000)).error);
    Settle();
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
    EXPECT_EQ(MPLS_LSP_ESTABLISHED, StateOf(handles[0]));
    EXPECT_NE(LabelOf(handles[0]), LabelOf(handles[1]));
    EXPECT_NE(testThread, mpls_sim::TaskThread());
    auto senders = mpls_sim::Senders();
    ASSERT_EQ(2u, senders.size());
    EXPECT_EQ(Ip(10, 1, 0, 1), senders[0].session);
    EXPECT_EQ(Ip(10, 0, 0, 1), senders[0].extTunnel); // the interface's own address
    EXPECT_EQ(1u, senders[0].flags);
    EXPECT_EQ(0x0800, senders[0].l3pid);
    EXPECT_EQ(3, senders[0].tspecType); // default TSpec
    EXPECT_EQ(1496, senders[0].tspecMaxPkt);
    EXPECT_FALSE(senders[0].hasAttribute);

    Reply counters = Send(0xC244, Rec(4).U32(0, 0));
    ASSERT_EQ(80u, counters.payload.size());
    EXPECT_EQ(1u, Be32(counters.payload, 0));
    EXPECT_EQ(2u, Be32(counters.payload, 4 * 1));  // RESV received
    EXPECT_EQ(2u, Be32(counters.payload, 4 * 9));  // PATH sent
    EXPECT_EQ(2u, Be32(counters.payload, 4 * 17)); // labels received

    // The far end withdraws one label: the path is down with label 0.
    ASSERT_TRUE(mpls_sim::WithdrawLabel(Ip(10, 1, 0, 2), 2, Ip(10, 0, 0, 1)));
    Settle();
    EXPECT_EQ(MPLS_LSP_DOWN, StateOf(handles[1]));
    EXPECT_EQ(0u, LabelOf(handles[1]));
    EXPECT_EQ(1u, Be32(Send(0xC202).payload, 0));
}

TEST_F(Signalling, TeardownUnbindsAndTheLateUnbindIsIgnored) {
    ConfigureIf();
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 2), 2)});
    Send(0xC201, Rec(8).U32(0, 1000));
    Settle();
    ASSERT_FALSE(
        Send(0xC283, Concat({Rec(16).U32(0, 1).U32(4, 1000), Rec(4).U32(0, handles[0])})).error);
    Settle(); // the stack's unbind of the deleted sender arrives after the request is gone
    EXPECT_EQ(0xFFFFFFFFu, LabelOf(handles[0]));
    EXPECT_EQ(MPLS_LSP_ESTABLISHED, StateOf(handles[1]));
}

TEST_F(Signalling, ReservationTearDownRemovesTheRequest) {
    ConfigureIf();
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1)});
    Send(0xC201, Rec(8).U32(0, 1000));
    Settle();
    ASSERT_TRUE(
        mpls_sim::TearDownReservation(Ip(10, 1, 0, 1), 1, Ip(10, 0, 0, 1), Ip(10, 0, 0, 1)));
    Settle();
    EXPECT_EQ(MPLS_LSP_NOT_INITIALIZED, StateOf(handles[0]));
    EXPECT_EQ(0u, Be32(Send(0xC245, Rec(8)).payload, 4));
}

TEST_F(Signalling, SenderObjectsFromThePools) {
    ConfigureIf();
    ConfigurePools({{0, 60}, {1, 2}, {2, 12}, {4, 2}});
    std::vector<Bytes> hops, policies;
    for (std::uint16_t i = 0; i < 51; ++i)
        hops.push_back(Rec(28).U16(0, i).U16(2, 1).U8(4, 1).Ip(8, Ip(20, 0, 0, i)).U8(12, 32));
    for (std::uint16_t i = 0; i < 11; ++i)
        policies.push_back(Rec(108).U16(0, i).U16(2, 1).U16(4, i == 0 ? 100 : 4).U8(6, 1).U8(7, 2));
    ASSERT_FALSE(AddObjects(0, hops).error);
    ASSERT_FALSE(AddObjects(2, policies).error);
    ASSERT_FALSE(AddObjects(1, {Rec(32).U16(0, 0).U16(2, 1).U16(4, 1500).U8(6, 5)}).error);
    ASSERT_FALSE(AddObjects(4, {Rec(108).U16(0, 0).U16(2, 1).U8(4, 3).U8(7, 200),
                                Rec(108).U16(0, 1).U16(2, 1).U8(4, 6).U8(7, 4)})
                     .error);
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1)});
    Rec bind = Rec(12).U32(0, handles[0]);
    std::uint16_t n = 0;
    auto add = [&](std::uint16_t kind, std::uint16_t index) {
        bind.U16(12 + 4 * n, kind).U16(14 + 4 * n, index);
        ++n;
    };
    for (std::uint16_t i = 0; i < 51; ++i)
        add(0, i);
    for (std::uint16_t i = 0; i < 11; ++i)
        add(2, i);
    add(1, 0);
    add(4, 0);
    add(4, 1);
    add(3, 0); // an empty pool is reported and skipped
    bind.U16(4, n);
    ASSERT_FALSE(Send(0xC285, bind).error);
    ASSERT_FALSE(Send(0xC201, Rec(8).U32(0, 1000)).error);
    Settle();
    auto senders = mpls_sim::Senders();
    ASSERT_EQ(1u, senders.size());
    EXPECT_EQ(50u, senders[0].eroCount);
    EXPECT_TRUE(Recorded("ero count is more than max: 50\n"));
    EXPECT_EQ(10u, senders[0].policyCount);
    EXPECT_TRUE(Recorded("max allowed policy object per lsp is 10\n"));
    EXPECT_EQ(100, senders[0].firstPolicyLength);
    EXPECT_EQ(3, senders[0].tspecType);
    EXPECT_EQ(5, senders[0].tspecCos);
    EXPECT_EQ(1500, senders[0].tspecMaxPkt);
    EXPECT_TRUE(senders[0].hasAttribute);
    EXPECT_EQ(6, senders[0].attributeSetup); // the later attribute object wins
    EXPECT_TRUE(Recorded("FAILED: no object in the opaque object pool\n"));
}

TEST_F(Signalling, EgressPathIsReservedAndDeletedWithItsFilter) {
    ConfigureIf();
    ConfigurePools({{5, 2}});
    AddObjects(5, {Rec(12).U16(0, 1).U16(2, 1).Ip(4, Ip(10, 0, 0, 2)).U32(8, 77)});
    Reply dis = Send(0xC282, DisRecord(0, Ip(10, 0, 0, 1), 9));
    std::uint32_t handle = Be32(dis.payload, 0);
    ASSERT_FALSE(Send(0xC285, Rec(16).U32(0, handle).U16(4, 1).U16(12, 5).U16(14, 1)).error);
    ASSERT_TRUE(mpls_sim::SendPath(Ip(10, 0, 0, 1), 9, Ip(10, 0, 0, 9), Ip(10, 0, 0, 2), 5));
    Settle();
    EXPECT_TRUE(Recorded("\nLMS Notify (0x90a000001): RSVP PATH msg received\n") ||
                Recorded("LPE REQUEST: BIND EGRESS LSP Label 16\n"));
    ASSERT_FALSE(
        Send(0xC283, Concat({Rec(16).U32(0, 1).U32(4, 1000), Rec(4).U32(0, handle)})).error);
    Settle();
    auto deletes = mpls_sim::Deletes();
    ASSERT_EQ(1u, deletes.size());
    EXPECT_TRUE(deletes[0].reservation);
    EXPECT_TRUE(deletes[0].filter);
    EXPECT_EQ(Ip(10, 0, 0, 2), deletes[0].filterSender);
}

TEST_F(Signalling, CallbackAnswers) {
    struct Case {
        const char* name;
        std::int32_t (*call)();
        std::int32_t result;
    };
    static hj_tep_req_t tep3{3, {}, {}, 0};
    static hj_rdb_req_t rdb6{}, rdbUnknownIf{};
    static hj_lpe_req_t lpe6{}, lpeNoIf{};
    static hj_pcm_req_t pcm3{3, 0};
    rdb6.code = 6;
    rdbUnknownIf.code = 2;
    rdbUnknownIf.in_if_index = 99;
    lpe6.code = 6;
    lpeNoIf.code = 0;
    lpeNoIf.out_if_index = 0;
    const Case cases[] = {
        {"tep release", [] { return hj_tep(&tep3); }, 2},
        {"rdb 6", [] { return hj_rdb(&rdb6); }, 2},
        {"rdb failure is refused", [] { return hj_rdb(&rdbUnknownIf); }, 2},
        {"lpe 6", [] { return hj_lpe(&lpe6); }, 2},
        {"lpe without interface", [] { return hj_lpe(&lpeNoIf); }, 1},
        {"pcm 3", [] { return hj_pcm_request(&pcm3); }, 2},
        {"absent request", [] { return hj_lpe(nullptr); }, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.call()) << c.name;
    EXPECT_TRUE(Recorded("FAILED::can not find iface from inbound if idx \n"));

    hj_lpe_req_t ttl{};
    ttl.code = 21;
    EXPECT_EQ(1, hj_lpe(&ttl));
    EXPECT_EQ(2u, ttl.ttl_capability);
}

TEST_F(Signalling, RoutingAnswers) {
    ConfigureIf(); // 10.0.0.1/24, peer 10.0.0.2, if index 5
    hj_rdb_req_t next{};
    next.code = 2;
    next.dest = Ip(10, 0, 0, 1);
    ASSERT_EQ(1, hj_rdb(&next));
    EXPECT_EQ(0u, next.egress);
    EXPECT_EQ(Ip(10, 0, 0, 2), next.next_hop);
    EXPECT_EQ(5u, next.out_if_index);
    next.dest = Ip(99, 0, 0, 1);
    ASSERT_EQ(1, hj_rdb(&next));
    EXPECT_EQ(Ip(99, 0, 0, 1), next.next_hop);
    EXPECT_EQ(3u, next.out_if_index);

    struct Case {
        std::uint32_t type, target;
        std::uint8_t prefix;
        std::uint32_t egress, nextHop, flag0, flag1;
    };
    const Case cases[] = {
        {0, Ip(10, 0, 0, 77), 24, 1, Ip(10, 0, 0, 1), 1, 1},
        {0, Ip(10, 0, 1, 77), 24, 0, Ip(10, 0, 0, 2), 0, 0},
        {0, Ip(10, 0, 1, 77), 16, 1, Ip(10, 0, 0, 1), 1, 1},
        {1, Ip(10, 0, 0, 1), 32, 1, Ip(10, 0, 0, 1), 1, 1},
        {1, Ip(10, 0, 0, 9), 32, 0, Ip(10, 0, 0, 2), 1, 1},
        {1, Ip(11, 0, 0, 9), 32, 0, Ip(10, 0, 0, 2), 0, 0},
        {2, Ip(10, 0, 0, 2), 32, 0, Ip(10, 0, 0, 2), 1, 1},
        {2, Ip(10, 0, 0, 3), 32, 0, Ip(10, 0, 0, 2), 0, 1},
    };
    for (const auto& c : cases) {
        hj_rdb_req_t r{};
        r.code = 4;
        r.if_index = 5;
        r.target_type = c.type;
        r.target = c.target;
        r.prefix_len = c.prefix;
        ASSERT_EQ(1, hj_rdb(&r)) << c.type << " " << std::hex << c.target;
        EXPECT_EQ(c.egress, r.egress) << c.type << " " << std::hex << c.target;
        EXPECT_EQ(c.nextHop, r.next_hop) << c.type << " " << std::hex << c.target;
        EXPECT_EQ(c.flag0, r.flags[0]) << c.type << " " << std::hex << c.target;
        EXPECT_EQ(c.flag1, r.flags[1]) << c.type << " " << std::hex << c.target;
        EXPECT_EQ(1u, r.valid);
    }
    hj_rdb_req_t node{};
    node.code = 7;
    node.hop.subobj = HJ_ER_IPV4_SUBOBJ;
    node.local = 1;
    ASSERT_EQ(1, hj_rdb(&node));
    EXPECT_EQ(1u, node.is_abstract_node);
}

TEST_F(Signalling, UnmatchedLabelIsWrittenToTheResultFile) {
    ConfigureIf();
    hj_lpe_req_t req{};
    req.code = 0;
    req.egress = Ip(1, 2, 3, 4);
    req.label = 4000;
    req.out_if_index = 5;
    EXPECT_EQ(1, hj_lpe(&req));
    EXPECT_EQ("Dest_ip:1:2:3:4 Label:4000\n", ReadFile("/usr/tmp/ldpresult.out"));
}

// ---- LDP ---------------------------------------------------------------------------------------

class Ldp : public Signalling {
protected:
    // LDP parameters sit in host order in the record, as the file-driven test builds them.
    void ConfigureLdp(std::uint32_t flags, std::uint32_t options = 0) {
        std::uint8_t rec[kIfConfigSize] = {};
        auto put = [&](std::size_t off, std::uint32_t v) { std::memcpy(rec + off, &v, 4); };
        put(0, kProtoLdp);
        put(4, options);
        std::uint16_t min = 100, max = 1100;
        std::memcpy(rec + 8, &min, 2);
        std::memcpy(rec + 10, &max, 2);
        const std::uint8_t local[4] = {10, 0, 0, 1}, peer[4] = {10, 0, 0, 2},
                           mask[4] = {255, 255, 255, 0};
        std::memcpy(rec + 12, local, 4);
        std::memcpy(rec + 16, peer, 4);
        std::memcpy(rec + 20, mask, 4);
        put(24, 10);
        std::memcpy(rec + 36, peer, 4);
        put(40, 45);
        put(44, 40);
        put(48, flags);
        put(52, 10);
        put(56, 10);
        std::uint32_t handle = 0;
        ASSERT_EQ(1, mpls_if_config(rec, &handle, 0));
    }
};

TEST_F(Ldp, EntityConfigurationFollowsTheFlags) {
    ConfigureLdp(0);
    EXPECT_EQ(2u, SetValue(16)); // downstream unsolicited
    EXPECT_EQ(1u, SetValue(17)); // conservative
    EXPECT_EQ(2u, SetValue(21));
    EXPECT_FALSE(SetValue(23));
    EXPECT_EQ(0u, SetValue(29));
    EXPECT_EQ(1u, SetValue(27)); // active
    EXPECT_EQ(std::vector<std::uint32_t>{Ip(10, 0, 0, 1)}, mpls_sim::IpAddresses());
}

TEST_F(Ldp, TargetedPeerAndPhp) {
    ConfigureLdp(0x1 | 0x4 | 0x10, MPLS_RSVP_PHP_ENABLE);
    EXPECT_EQ(1u, SetValue(16));
    EXPECT_EQ(2u, SetValue(17));
    EXPECT_EQ(1u, SetValue(21));
    EXPECT_EQ(__builtin_bswap32(Ip(10, 0, 0, 2)), SetValue(23));
    EXPECT_EQ(1u, SetValue(29));
}

TEST_F(Ldp, OnDemandPathIsFoundUnderTunnelZeroAndCountsUntilLabelled) {
    mpls_sim::Configure({std::chrono::milliseconds(0), false, false});
    ConfigureLdp(0x1);
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 3, 0, 1), 7)});
    // The session is not up yet: the interface is incomplete.
    EXPECT_EQ(1u, Be32(Send(0xC202).payload, 0));
    ASSERT_TRUE(mpls_sim::BringLdpSessionUp(5, Ip(10, 0, 0, 1), Ip(10, 0, 0, 2)));
    Settle();
    EXPECT_EQ(1u, Be32(Send(0xC202).payload, 0)); // up, but the request has no label yet
    Send(0xC201, Rec(8).U32(0, 1000));
    Settle();
    EXPECT_EQ(MPLS_LSP_SIGNALING, StateOf(handles[0]));
    EXPECT_EQ(1u, mpls_sim::GrantPending());
    Settle();
    EXPECT_EQ(MPLS_LSP_ESTABLISHED, StateOf(handles[0]));
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
    EXPECT_EQ("Dest_ip:10:3:0:1 Label reply:" + std::to_string(LabelOf(handles[0])) + "\n",
              ReadFile("/usr/tmp/ldpresult.out"));
    auto ldp = mpls_sim::LdpRequests();
    ASSERT_EQ(1u, ldp.size());
    EXPECT_EQ(7, ldp[0].lspId);
    EXPECT_EQ(0, ldp[0].tunnel);
    EXPECT_EQ(5u, ldp[0].ifIndex);
    // Teardown of an LDP request needs no stack call.
    Send(0xC283, Concat({Rec(16).U32(0, 1).U32(4, 1000), Rec(4).U32(0, handles[0])}));
    Settle();
    EXPECT_TRUE(mpls_sim::Deletes().empty());
    EXPECT_EQ(0u, Be32(Send(0xC245, Rec(8)).payload, 4));
}

TEST_F(Ldp, UnsolicitedPathCarriesItsPrefixAndCountersAreLeftAlone) {
    ConfigureLdp(0);
    CreateReqs({ReqRecord(0, Ip(10, 3, 0, 0), 7, kReqFlagPrefix)});
    {
        CardLock lock(TheCard().lock);
        FindPort(0)->if_list[0]->lsp_list[0]->session.kept2 = 16;
    }
    Send(0xC201, Rec(8).U32(0, 1000));
    Settle();
    auto ldp = mpls_sim::LdpRequests();
    ASSERT_EQ(1u, ldp.size());
    EXPECT_FALSE(ldp[0].downstreamOnDemand);
    EXPECT_EQ(1, ldp[0].prefixGiven);
    EXPECT_EQ(16, ldp[0].prefixLen);
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0)); // session up; unsolicited paths need no label
    std::string result = ReadFile("/usr/tmp/ldpresult.out");
    EXPECT_NE(std::string::npos, result.find("Label Sent "));
    // Counters of an LDP interface are answered as the caller prepared them.
    Reply counters = Send(0xC244, Rec(4));
    ASSERT_FALSE(counters.error);
    EXPECT_EQ(1u, Be32(counters.payload, 0));
    EXPECT_EQ(0u, Be32(counters.payload, 4));
}

TEST_F(Ldp, CrLdpCarriesItsExplicitRoute) {
    mpls_sim::Configure({std::chrono::milliseconds(0), true, true});
    ConfigureLdp(0x1);
    ConfigurePools({{0, 4}});
    AddObjects(0, {Rec(28).U16(0, 0).U16(2, 1).U8(4, 1).Ip(8, Ip(20, 0, 0, 1)).U8(12, 32)});
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 3, 0, 1), 9, kReqFlagCrLdp)});
    Send(0xC285, Rec(16).U32(0, handles[0]).U16(4, 1).U16(12, 0).U16(14, 0));
    Send(0xC201, Rec(8).U32(0, 1000));
    Settle();
    auto ldp = mpls_sim::LdpRequests();
    ASSERT_EQ(1u, ldp.size());
    EXPECT_EQ(1u, ldp[0].constraintBased);
    EXPECT_EQ(9, ldp[0].tunnel);
    EXPECT_EQ(1u, ldp[0].hopCount);
    EXPECT_EQ(MPLS_LSP_ESTABLISHED, StateOf(handles[0]));
    std::string result = ReadFile("/usr/tmp/ldpresult.out");
    EXPECT_EQ(0u, result.find("CR_Lsp_Id: 9 Egress:10:3:0:1 Label reply:"));
}

} // namespace
} // namespace lsptest

namespace lsptest {
namespace {

TEST(StackStartUp, TermWithoutInitAndCallsWithoutInstance) {
    EXPECT_EQ(1, lspagent::hj_mpls_term());
    EXPECT_EQ(nullptr, lspagent::hj_instance_get());
    std::uint32_t value = 1;
    EXPECT_EQ(HJLMS_FAIL, hjlms_set_object(lspagent::hj_instance_get(), 16, nullptr, 0, &value, 4));
    EXPECT_EQ(HJLMS_FAIL, hjlms_get_object(nullptr, 2, nullptr, 0, &value, 4));
}

TEST_F(Card, InstanceDestroyLeavesNoInstance) {
    EXPECT_EQ(1, lspagent::hj_instance_destroy());
    EXPECT_EQ(nullptr, lspagent::hj_instance_get());
    EXPECT_EQ(-1, lspagent::hj_instance_destroy());
    EXPECT_TRUE(Recorded("FAILED: Cannot destroy MPLS stack instance.\n"));
}

class StackLog : public Card {
protected:
    void SetUp() override {
        lspagent::stack_log_enabled = true;
        Card::SetUp();
    }
    void TearDown() override {
        Card::TearDown();
        lspagent::stack_log_enabled = false;
    }
};

TEST_F(StackLog, SwitchOpensTheLogUnderTheCardRoot) {
    EXPECT_TRUE(mpls_sim::LogOpen());
    EXPECT_TRUE(std::filesystem::exists(root_.Path() + "/tmp/mpls.log"));
    EXPECT_TRUE(mpls_sim::HasLabelRange());
}

TEST_F(Card, ObjectTableAnswersItsResultCodes) {
    std::uint32_t value = 1;
    auto* inst = lspagent::hj_instance_get();
    EXPECT_EQ(HJLMS_ID_OUT_OF_RANGE, hjlms_set_object(inst, 499, nullptr, 0, &value, 4));
    EXPECT_EQ(HJLMS_ID_OUT_OF_RANGE, hjlms_get_object(inst, 0, nullptr, 0, &value, 4));
    EXPECT_EQ(HJLMS_NOT_SETTABLE, hjlms_set_object(inst, 141, nullptr, 0, &value, 4));
    const std::uint32_t key[1] = {42};
    EXPECT_EQ(HJLMS_NOT_SETTABLE,
              hjlms_set_object(inst, 174, key, 1, &value, 4)); // active before created
    value = HJ_ROW_CREATE_AND_WAIT;
    EXPECT_EQ(HJLMS_OK, hjlms_set_object(inst, 174, key, 1, &value, 4));
    EXPECT_EQ(HJLMS_NOT_SETTABLE, hjlms_set_object(inst, 174, key, 1, &value, 4)); // exists already
    value = HJ_ROW_DESTROY;
    EXPECT_EQ(HJLMS_OK, hjlms_set_object(inst, 174, key, 1, &value, 4));
    EXPECT_EQ(HJLMS_NOT_SETTABLE, hjlms_get_object(inst, 174, key, 1, &value, 4));
}

} // namespace
} // namespace lsptest
