// Establishment and teardown pacing, not-complete counts, cloning, binding, queries and the
// stream label writer.
#include "fixture.h"

#include "paths.h"

namespace lsptest {
namespace {

using namespace lspagent;

class Paths : public Card {
protected:
    std::vector<std::uint32_t> ThreeRsvpPaths() {
        ConfigureIf();
        return CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 2), 2),
                           ReqRecord(0, Ip(10, 1, 0, 3), 3)});
    }
    std::uint16_t StateOf(std::uint32_t handle) {
        CardLock lock(TheCard().lock);
        LspReq* req = ReqOfHandle(*FindPort(0), handle);
        return req ? req->state : 0;
    }
    Reply Establish(std::uint32_t rate) { return Send(0xC201, Rec(8).U32(0, rate)); }
};

TEST_F(Paths, EstablishPacesByRate) {
    struct Case {
        std::uint32_t rate;
        std::vector<std::uint32_t> pauses;
    };
    const Case cases[] = {{4, {250000, 250000, 250000}}, {500, {2000, 2000, 2000}}, {600, {}}};
    ConfigureIf();
    std::uint16_t tunnel = 1;
    for (const auto& c : cases) {
        // Fresh paths each time: the ones established before are not started again.
        CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), tunnel),
                    ReqRecord(0, Ip(10, 1, 0, 1), tunnel + 1),
                    ReqRecord(0, Ip(10, 1, 0, 1), tunnel + 2)});
        tunnel += 3;
        ClearRecorded();
        ASSERT_FALSE(Establish(c.rate).error);
        Settle();
        EXPECT_EQ(c.pauses, Pauses()) << c.rate;
        EXPECT_TRUE(EstablishIdle());
    }
}

TEST_F(Paths, RateZeroStartsNothing) {
    auto handles = ThreeRsvpPaths();
    ASSERT_FALSE(Establish(0).error);
    Settle();
    EXPECT_TRUE(Recorded("FAILED: invalid packet rate (zero) for port: 0\n"));
    EXPECT_TRUE(EstablishIdle());
    EXPECT_EQ(MPLS_LSP_INITIALIZED, StateOf(handles[0]));
}

TEST_F(Paths, EstablishStopsAtTheFirstFailure) {
    mpls_sim::Configure({std::chrono::milliseconds(0), false, true}); // hold the labels back
    auto handles = ThreeRsvpPaths();
    mpls_sim::RejectNext(1, 1);
    ASSERT_FALSE(Establish(1000).error);
    Settle();
    EXPECT_EQ(MPLS_LSP_SIGNALING, StateOf(handles[0]));
    EXPECT_EQ(MPLS_LSP_SIGNALING, StateOf(handles[1])); // the failed one was started
    EXPECT_EQ(MPLS_LSP_INITIALIZED, StateOf(handles[2]));
    EXPECT_TRUE(Recorded("FAILED: cannot establish lsp: 1\n"));
    EXPECT_TRUE(EstablishIdle());
    EXPECT_EQ(1u, mpls_sim::Senders().size()); // the second sender call was answered with failure
}

TEST_F(Paths, MessagesDuringEstablishAreNotedAndHandled) {
    ThreeRsvpPaths();
    ConfigureIf({}, 1);
    // A pause that waits for port 1's start shows port 0's thread still running.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    SetPauseHook([&](std::uint32_t) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
    });
    ASSERT_FALSE(Establish(4).error);
    ASSERT_FALSE(Send(0xC201, Rec(8).U32(0, 4), 1).error);
    EXPECT_TRUE(Recorded("FAILED: no function can be called during establish\n"));
    EXPECT_FALSE(EstablishIdle());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    Settle();
    EXPECT_TRUE(EstablishIdle());
}

TEST_F(Paths, NotCompleteCountAndLabelsIntoStreams) {
    ConfigureIf();
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 2), 2)});
    cardsvc::StreamTable table(root_.Path(), 0);
    // Untagged MPLS frame: label 0, bottom of stack, TTL 64.
    Bytes frame = Rec(18).U16(12, 0x8847).U32(14, 0x00000140);
    ASSERT_TRUE(table.Write(3, frame));
    ASSERT_TRUE(table.Write(7, frame));
    ASSERT_FALSE(Send(0xC287, Rec(16).U32(0, handles[0]).U16(4, 2).U16(12, 3).U16(14, 7)).error);
    EXPECT_EQ(2u, Be32(Send(0xC202).payload, 0));
    ASSERT_FALSE(Establish(1000).error);
    Settle();
    Reply done = Send(0xC202);
    EXPECT_EQ(0u, Be32(done.payload, 0));
    Reply q = Send(0xC286, Rec(8).U32(0, handles[0]));
    std::uint32_t label = Be32(q.payload, 4);
    ASSERT_GE(label, 16u);
    EXPECT_EQ(MPLS_LSP_ESTABLISHED, q.payload[8]);
    for (std::uint32_t stream : {3u, 7u}) {
        auto payload = table.Read(stream);
        ASSERT_TRUE(payload);
        EXPECT_EQ((label << 12) | 0x140u, Be32(*payload, 14)) << stream;
    }
}

TEST_F(Paths, StreamIndexesBeyondTwelveBitsAreRefusedAtBinding) {
    auto handles = ThreeRsvpPaths();
    EXPECT_TRUE(Send(0xC287, Rec(14).U32(0, handles[0]).U16(4, 1).U16(12, 4096)).error);
    EXPECT_TRUE(
        Send(0xC287, Rec(14).U32(0, 99).U16(4, 1).U16(12, 1)).error); // unknown handle ends it
    EXPECT_FALSE(Send(0xC287, Rec(14).U32(0, handles[0]).U16(4, 1).U16(12, 4095)).error);
}

TEST_F(Paths, QueryMarksUnknownAndEgressHandles) {
    auto handles = ThreeRsvpPaths();
    Reply r = Send(0xC286, Concat({Rec(8).U32(0, handles[1]), Rec(8).U32(0, 77),
                                   Rec(8).U32(0, MakeHandle(0, true, 0))}));
    ASSERT_EQ(48u, r.payload.size());
    EXPECT_EQ(handles[1], Be32(r.payload, 0));
    EXPECT_EQ(0u, Be32(r.payload, 4));
    EXPECT_EQ(MPLS_LSP_INITIALIZED, r.payload[8]);
    EXPECT_EQ(77u, Be32(r.payload, 16));
    EXPECT_EQ(0xFFFFFFFFu, Be32(r.payload, 20));
    EXPECT_EQ(MPLS_LSP_NOT_INITIALIZED, r.payload[24]);
    EXPECT_EQ(0xFFFFFFFFu, Be32(r.payload, 36)); // an egress handle gets the marker too
}

TEST_F(Paths, TeardownSkipsBadHandlesWithoutPause) {
    auto handles = ThreeRsvpPaths();
    Bytes list = Rec(16).U32(0, 3).U32(4, 10);
    list = Concat({list, Rec(12).U32(0, 0x09000000).U32(4, handles[0]).U32(8, handles[2])});
    ASSERT_FALSE(Send(0xC283, list).error);
    Settle();
    EXPECT_TRUE(RecordedWith(0x4000, "WARNING: invalid lsp handle(if idx) for port: 0\n"));
    EXPECT_EQ((std::vector<std::uint32_t>{100000, 100000}), Pauses());
    EXPECT_EQ(1u, Be32(Send(0xC245, Rec(8)).payload, 4));
    EXPECT_EQ(2u, mpls_sim::Deletes().size());
}

TEST_F(Paths, SpawnClonesWithTunnelRange) {
    ConfigureIf();
    ConfigurePools({{6, 4}});
    ASSERT_FALSE(
        AddObjects(6, {Rec(44).U16(0, 1).U16(2, 4).U32(4, 2).U16(8, 100).U16(10, 2)}).error);
    auto handles =
        CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 50), ReqRecord(0, Ip(10, 1, 0, 1), 51),
                    ReqRecord(0, Ip(10, 1, 0, 1), 52), ReqRecord(0, Ip(10, 1, 0, 1), 53)});
    auto spawn = [&](std::uint32_t forced, std::uint16_t count) {
        return Send(0xC284,
                    Rec(18).U32(0, handles[0]).U32(4, forced).U16(8, count).U16(10, 1).U16(16, 1));
    };
    Reply r = spawn(0, 3);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(4u, Be32(r.payload, 0));
    EXPECT_EQ(6u, Be32(r.payload, 4));
    auto tunnels = [&](std::uint32_t from, std::uint32_t to) {
        std::vector<std::uint16_t> t;
        CardLock lock(TheCard().lock);
        for (std::uint32_t h = from; h <= to; ++h)
            t.push_back(ReqOfHandle(*FindPort(0), h)->session.tunnel_id);
        return t;
    };
    EXPECT_EQ((std::vector<std::uint16_t>{100, 102, 104}), tunnels(4, 6));
    r = spawn(1, 3);
    EXPECT_EQ((std::vector<std::uint16_t>{52, 54, 56}), tunnels(7, 9));
    r = spawn(0, 7);
    EXPECT_TRUE(r.error);
    EXPECT_TRUE(Recorded("FAILED: req lsp pool has not enough chunck mem\n"));
    {
        CardLock lock(TheCard().lock);
        EXPECT_EQ(10u, FindPort(0)->if_list[0]->req_cnt);
        LspReq* clone = ReqOfHandle(*FindPort(0), 4);
        EXPECT_EQ(0u, clone->label);
        EXPECT_EQ(MPLS_LSP_INITIALIZED, clone->state);
    }
}

TEST_F(Paths, EgressRangeStepsEachAddressByteWithoutCarry) {
    ConfigureIf();
    ConfigurePools({{6, 2}});
    // Field type 1 (egress): begin 10.5.0.254, step 0.0.0.3 in the four bytes after the begin.
    ASSERT_FALSE(AddObjects(6, {Rec(44)
                                    .U16(0, 0)
                                    .U16(2, 128)
                                    .U32(4, 1)
                                    .Ip(8, Ip(10, 5, 0, 254))
                                    .Ip(12, Ip(0, 0, 0, 3))})
                     .error);
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1)});
    Reply r = Send(0xC284, Rec(18).U32(0, handles[0]).U16(8, 2).U16(10, 1).U16(16, 0));
    ASSERT_FALSE(r.error);
    CardLock lock(TheCard().lock);
    const std::uint8_t* first = ReqOfHandle(*FindPort(0), 1)->session.egress;
    const std::uint8_t* second = ReqOfHandle(*FindPort(0), 2)->session.egress;
    EXPECT_EQ(Ip(10, 5, 0, 254), ip_uchar_to_ulong(first));
    EXPECT_EQ(Ip(10, 5, 0, 1), ip_uchar_to_ulong(second)); // 254 + 3 wraps in its byte
}

TEST_F(Paths, MoreBoundStreamsThanTheCardHasWritesNothing) {
    ConfigureIf();
    auto handles = CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1)});
    cardsvc::StreamTable table(root_.Path(), 0);
    Bytes frame = Rec(18).U16(12, 0x8847).U32(14, 0x140);
    ASSERT_TRUE(table.Write(0, frame));
    Rec bind = Rec(12).U32(0, handles[0]).U16(4, kStreams + 1);
    for (std::uint16_t i = 0; i <= kStreams; ++i)
        bind.U16(12 + 2 * i, 0);
    ASSERT_FALSE(Send(0xC287, bind).error);
    Send(0xC201, Rec(8).U32(0, 1000));
    Settle();
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
    EXPECT_TRUE(Recorded("label index is overwritten for port: 0\n"));
    EXPECT_EQ(frame, *table.Read(0));
}

TEST_F(Paths, BindingObjectsReplacesTheList) {
    auto handles = ThreeRsvpPaths();
    Bytes rec = Rec(20).U32(0, handles[0]).U16(4, 2).U16(12, 1).U16(14, 3).U16(16, 4).U16(18, 0);
    ASSERT_FALSE(Send(0xC285, rec).error);
    Bytes bad = Rec(12).U32(0, 55);
    EXPECT_TRUE(Send(0xC285, Concat({rec, bad})).error);
    CardLock lock(TheCard().lock);
    LspReq* req = ReqOfHandle(*FindPort(0), handles[0]);
    ASSERT_EQ(2u, req->objects.size());
    EXPECT_EQ(4, req->objects[1].kind);
}

// ---- Stream label writer ------------------------------------------------------------------------

struct WriterCase {
    const char* name;
    Bytes frame;
    std::uint32_t label;
    int entryAt; // -1: the rewrite fails
    std::uint32_t expected;
};

class StreamWriter : public Card, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    std::uint32_t LinkType() const override { return GetParam(); }
};

TEST_P(StreamWriter, RewritesTopLabelOrLeavesTheFrame) {
    std::vector<WriterCase> cases;
    if (GetParam() == CARD_LINK_ETHERNET) {
        cases = {
            {"untagged", Rec(18).U16(12, 0x8847).U32(14, 0x140), 17, 14, 0x00011140},
            {"vlan", Rec(22).U16(12, 0x8100).U16(16, 0x8848).U32(18, 0x1FF), 5, 18, 0x000051FF},
            {"all ones", Rec(18).U16(12, 0x8847).U32(14, 0x12345140), 0xFFFFF, 14, 0xFFFFF140},
            {"ip", Rec(18).U16(12, 0x0800).U32(14, 0x140), 17, -1, 0},
            {"double vlan", Rec(26).U16(12, 0x8100).U16(16, 0x8100).U16(20, 0x8847), 17, -1, 0},
            {"cut short", Rec(16).U16(12, 0x8847), 17, -1, 0},
        };
    } else {
        cases = {
            {"pos mpls", Rec(8).U16(2, 0x0281).U32(4, 0x140), 17, 4, 0x00011140},
            {"pos ip", Rec(8).U16(2, 0x0021).U32(4, 0x140), 17, -1, 0},
        };
    }
    cardsvc::StreamTable table(root_.Path(), 1);
    TopLabels labels;
    labels.port = 1;
    for (std::uint32_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(table.Write(i, cases[i].frame));
        labels.entries.push_back((i << 20) | cases[i].label);
    }
    bool anyFails = false;
    for (const auto& c : cases)
        anyFails |= c.entryAt < 0;
    EXPECT_EQ(anyFails ? -1 : 1, set_stream_top_labels(labels));
    for (std::uint32_t i = 0; i < cases.size(); ++i) {
        auto payload = table.Read(i);
        ASSERT_TRUE(payload) << cases[i].name;
        if (cases[i].entryAt < 0)
            EXPECT_EQ(cases[i].frame, *payload) << cases[i].name; // the others still go on
        else
            EXPECT_EQ(cases[i].expected, Be32(*payload, static_cast<std::size_t>(cases[i].entryAt)))
                << cases[i].name;
    }
    EXPECT_TRUE(anyFails ? Recorded("FAILED: _modify_packet\n") : true);
}

INSTANTIATE_TEST_SUITE_P(Links, StreamWriter, ::testing::Values(CARD_LINK_ETHERNET, CARD_LINK_POS));

} // namespace
} // namespace lsptest
