// A start request for a port whose paths were started before: only paths that were never
// started or that went down are signalled again; the others keep their labels and states.
#include "fixture.h"

#include "paths.h"

namespace lsptest {
namespace {

using namespace lspagent;

class Reestablish : public Card {
protected:
    struct Seen {
        std::uint32_t label;
        std::uint8_t state;
        bool operator==(const Seen&) const = default;
    };
    Seen Query(std::uint32_t handle) {
        Reply q = Send(0xC286, Rec(8).U32(0, handle));
        return {Be32(q.payload, 4), q.payload[8]};
    }
    std::vector<std::uint32_t> TwoRsvpPaths() {
        ConfigureIf();
        return CreateReqs({ReqRecord(0, Ip(10, 1, 0, 1), 1), ReqRecord(0, Ip(10, 1, 0, 2), 2)});
    }
    void Establish() {
        ASSERT_FALSE(Send(0xC201, Rec(8).U32(0, 4)).error);
        Settle();
    }
};

TEST_F(Reestablish, EstablishedPathsKeepTheirLabelsAndReachNoStack) {
    auto handles = TwoRsvpPaths();
    Establish();
    ASSERT_EQ(0u, Be32(Send(0xC202).payload, 0));
    const Seen first[] = {Query(handles[0]), Query(handles[1])};
    ASSERT_EQ(MPLS_LSP_ESTABLISHED, first[0].state);
    ASSERT_EQ(MPLS_LSP_ESTABLISHED, first[1].state);
    ASSERT_EQ(2u, mpls_sim::Senders().size());

    ClearRecorded();
    Establish();
    EXPECT_EQ(first[0], Query(handles[0]));
    EXPECT_EQ(first[1], Query(handles[1]));
    EXPECT_EQ(2u, mpls_sim::Senders().size());
    EXPECT_TRUE(Pauses().empty());
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
    EXPECT_TRUE(EstablishIdle());
}

TEST_F(Reestablish, SignallingPathsAreNotStartedTwice) {
    mpls_sim::Configure({std::chrono::milliseconds(0), false, true}); // hold the labels back
    auto handles = TwoRsvpPaths();
    Establish();
    Establish();
    EXPECT_EQ(MPLS_LSP_SIGNALING, Query(handles[0]).state);
    EXPECT_EQ(2u, mpls_sim::Senders().size());
    EXPECT_EQ(2u, mpls_sim::GrantPending());
    Settle();
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
}

TEST_F(Reestablish, OnlyThePathThatWentDownIsSignalledAgain) {
    auto handles = TwoRsvpPaths();
    Establish();
    const Seen kept = Query(handles[0]);
    ASSERT_TRUE(mpls_sim::WithdrawLabel(Ip(10, 1, 0, 2), 2, Ip(10, 0, 0, 1)));
    Settle();
    ASSERT_EQ(MPLS_LSP_DOWN, Query(handles[1]).state);

    ClearRecorded();
    Establish();
    EXPECT_EQ(kept, Query(handles[0]));
    auto senders = mpls_sim::Senders();
    ASSERT_EQ(3u, senders.size());
    EXPECT_EQ(Ip(10, 1, 0, 2), senders[2].session);
    EXPECT_EQ(std::vector<std::uint32_t>{250000}, Pauses());
    EXPECT_EQ(MPLS_LSP_ESTABLISHED, Query(handles[1]).state);
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
}

} // namespace
} // namespace lsptest
