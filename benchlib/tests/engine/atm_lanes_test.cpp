// Pairs of an Ethernet port and an ATM port in an emulated LAN: the broadcast that lets the LAN
// learn the Ethernet side, the clean-up that takes the LAN and signalling down only on request,
// and the deregistration decided on the last status the engine holds.
#include "atm_test_support.h"

#include "api/structure_exports.h"

#include <algorithm>

namespace {

using namespace atm_test;

class AtmLanesTest : public AtmChassisTest {
protected:
    // The ATM card's emulated-LAN, SAAL and ILMI states as the card reports them.
    struct LinkStates {
        bool joined;
        bool saal;
        bool ilmi;
    };
    LinkStates Read(int16_t slot) {
        std::array<uint8_t, 86> elan{};
        std::array<uint8_t, 32> saal{};
        std::array<uint8_t, 30> ilmi{};
        EXPECT_GE(HTGetStructure(ATM_ELAN_INFO, 0, 0, 0, elan.data(), 86, 0, slot, 0), 0);
        EXPECT_GE(HTGetStructure(ATM_SAAL_INFO, 0, 0, 0, saal.data(), 32, 0, slot, 0), 0);
        EXPECT_GE(HTGetStructure(ATM_ILMI_INFO, 0, 0, 0, ilmi.data(), 30, 0, slot, 0), 0);
        return {elan[1] == 7, saal[0] == 10 && saal[1] == 4, ilmi[0] == 3};
    }
    void BringUpLanePair(uint32_t teardown) {
        params.Teardown = teardown;
        BuildPair(kLanSlot, kAtmRxSlot, kSwitched, kEncapLane);
        ASSERT_EQ(test->BenchBringUpAtm(), 1) << (g_shown.empty() ? "" : g_shown.front());
    }
};

TEST_F(AtmLanesTest, TheEthernetSideBroadcastsBeforeTheAtmSideJoins) {
    BringUpLanePair(0);
    ASSERT_FALSE(g_posts.empty());
    EXPECT_EQ(g_posts.front().Status, 32);
    EXPECT_STREQ(g_posts.front().Text, "Broadcasting frames...");
    HTCountStructure lan{};
    test->BenchReadCounters(lan, 0, kLanSlot, 0);
    // The group stops at once after the third start: two full bursts of ten at least.
    EXPECT_GE(lan.XmtPkt, 20u);
    const auto joined = std::find_if(g_posts.begin(), g_posts.end(),
                                     [](const TestProgressStruct& p) { return p.Status == 24; });
    EXPECT_NE(joined, g_posts.end());
    EXPECT_TRUE(Read(kAtmRxSlot).joined);
    EXPECT_EQ(test->Pairs[0]->RxPort.AS.ElanRegister.ucInstance, 1) << "the instance joined";
}

TEST_F(AtmLanesTest, TeardownLeavesTheLanReleasesSaalAndDeregistersIlmiOnlyWhenAsked) {
    BringUpLanePair(0);
    EXPECT_EQ(test->BenchReleaseAtmLanes(), 1);
    LinkStates states = Read(kAtmRxSlot);
    EXPECT_TRUE(states.joined && states.saal && states.ilmi) << "off: nothing is taken down";

    BringUpLanePair(1);
    const int64_t before = clock.NowMs();
    EXPECT_EQ(test->BenchReleaseAtmLanes(), 1);
    EXPECT_EQ(clock.NowMs() - before, 4000) << "a second after the stop and after each step";
    states = Read(kAtmRxSlot);
    EXPECT_FALSE(states.joined);
    EXPECT_FALSE(states.saal);
    EXPECT_FALSE(states.ilmi);
}

TEST_F(AtmLanesTest, WithoutAtmPortsTheReleaseOnlyPostsItsStatus) {
    params.Teardown = 1;
    BuildPair(kTxSlot, kRxSlot, kPermanent, kEncapLlc);
    const int64_t before = clock.NowMs();
    EXPECT_EQ(test->BenchReleaseAtmLanes(), 1);
    EXPECT_EQ(clock.NowMs(), before);
    ASSERT_EQ(g_posts.size(), 1u);
    EXPECT_EQ(g_posts[0].Status, 33);
}

TEST_F(AtmLanesTest, AFailedStatusReadThatIsIgnoredDecidesOnTheLastStatusHeld) {
    BringUpLanePair(1);
    test->ELANInfo[0] = 4;
    test->ELANInfo[1] = 7;
    g_shown.clear();
    // The chassis no longer answers: every call fails and the user ignores it.
    QVUnLinkAll();
    test->BenchReleaseAtmLanes();
    const auto tried = std::any_of(g_shown.begin(), g_shown.end(), [](const std::string& text) {
        return text.find("ATM_ELAN_DEREGISTER") != std::string::npos;
    });
    EXPECT_TRUE(tried) << "the LAN the engine last saw joined is still left";
    EXPECT_EQ(test->AtmELANDereg, 4);
}

TEST_F(AtmLanesTest, OneToManyConnectsStreamIOfTheSharedPortForPairIOnItsOwnConnection) {
    BuildOneToMany({kAtmRxSlot, kLanSlot, kTxSlot + 1, kSpareLanSlot});
    ASSERT_EQ(test->bOneToMany, 1);
    ASSERT_EQ(test->BenchBringUpAtm(), 1) << (g_shown.empty() ? "" : g_shown.front());
    std::vector<std::string> streams;
    for (const TestProgressStruct& post : g_posts) {
        if (post.Status == 20) {
            streams.emplace_back(post.Text);
        }
    }
    // The ATM receiver of pair 0 connects its own stream 0 too.
    EXPECT_EQ(streams, (std::vector<std::string>{"Setup stream #1...", "Setup stream #1...",
                                                 "Setup stream #2...", "Setup stream #3...",
                                                 "Setup stream #4..."}));
    EXPECT_EQ(test->Pairs[3]->TxPort.AtmStream[3].ulCellHeader, ((65536u + 32) + 3) * 16);
    EXPECT_EQ(test->BenchSumSharedConnectionFrames(0), 0u)
        << "each stream of the shared port has a connection of its own";
}

} // namespace
