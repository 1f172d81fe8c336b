// Token Ring ports on the emulated chassis: properties sent only when the status disagrees, the
// ring problem texts and their recheck, and the wait for a ring to come up.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EngineTokenRingTest : public WiredChassisTest {
protected:
    // Slot 0: a healthy ring that saw MAC frames; slot 1: a dead, beaconing ring with errors;
    // slot 2: a ring whose only problem is congestion.
    std::string ChassisText() const override {
        return "controller TBX-40CC\nfirmware A0050640\nflash 01000000\nserial 00012345\n"
               "card 0 0 T Phi790 00000000 00010000\ncard 0 1 T Phi790 00000000 00010000\n"
               "card 0 2 T Phi790 00000000 00010000\nwire 0 0 0 0 1 0\n"
               "ring 0 0 0 counter 0 5 counter 20 40\n"
               "ring 0 1 0 down beaconing fcs 7 counter 2 1 counter 0 11 counter 19 2\n"
               "ring 0 2 0 counter 15 3 counter 4 2 counter 11 9 counter 20 40\n";
    }
    const BenchPort& Port(size_t which) {
        return which == 0 ? test->Pairs[0]->TxPort : test->Pairs[0]->RxPort;
    }
};

TEST_F(EngineTokenRingTest, PropertiesAreSentOnlyWhenTheStatusDisagrees) {
    Build(kTxSlot, kRxSlot);
    const chassis_sim::TokenRingPorts& rings = emulator->Ports().Rings();
    const chassis_sim::PortAddress port{0, kTxSlot, 0};
    uint32_t status = 0;
    ASSERT_GE(HTGetEnhancedStatus(&status, 0, kTxSlot, 0), 0);
    ASSERT_EQ(status & 0xF000, 0u) << "4 Mb/s, half duplex, MAU";
    EXPECT_EQ(test->BenchSetupTokenRing(Port(0), 0, 0, 1, 0), 1);
    EXPECT_EQ(rings.Configurations(port), 0u) << "the status already agrees";
    EXPECT_EQ(test->BenchSetupTokenRing(Port(0), 1, 1, 0, 1), 1);
    EXPECT_EQ(rings.Configurations(port), 1u);
    ASSERT_GE(HTGetEnhancedStatus(&status, 0, kTxSlot, 0), 0);
    EXPECT_EQ(status & 0xF000, 0xF000u);
    EXPECT_EQ(test->BenchSetupTokenRing(Port(0), 1, 1, 0, 1), 1);
    EXPECT_EQ(rings.Configurations(port), 1u) << "not sent again";
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(EngineTokenRingTest, RingProblemsAreDescribedAndRecheckedOnYes) {
    Build(kTxSlot, kRxSlot);
    const std::string dead =
        "Detected Ring problems at HubSlotPort = 1, 2, 1.\n\tRing is currently Beaconing!\n\tRing "
        "is NOT Alive\n\tFCS Errors = 7\n\tLine Errors = 1\n\tMAC Frames = 11\n\tToken Rotation "
        "time is zero\nPlain results may be inavalid.\nDo you want to recheck this port's status?";
    g_answers = {kAnswerYes, 7};
    const int64_t before = clock.NowMs();
    test->BenchCheckRing(Port(1));
    EXPECT_EQ(g_shown, (std::vector<std::string>{dead, dead}));
    EXPECT_EQ(clock.NowMs() - before, 5000) << "one recheck after 5 s";

    g_shown.clear();
    test->BenchCheckRing(Port(0));
    EXPECT_TRUE(g_shown.empty()) << "MAC frames on a healthy ring are no problem";

    Build(kUnwiredSlot, kRxSlot);
    test->BenchCheckRing(Port(0));
    EXPECT_EQ(g_shown,
              std::vector<std::string>{
                  "Detected Ring problems at HubSlotPort = 1, 3, 1.\n\tMAC Congestion "
                  "Events = 3\n\tBad Tokens = 2\nPlain results may be inavalid.\nDo you "
                  "want to recheck this port's status?"})
        << "congestion alone brings the details; MAC burst errors are never shown";
}

TEST_F(EngineTokenRingTest, TheWaitForTheRingEndsAtOnceOrAfterItsPasses) {
    Build(kTxSlot, kRxSlot);
    int64_t before = clock.NowMs();
    EXPECT_EQ(test->BenchWaitRingAlive(Port(0)), 1);
    EXPECT_EQ(clock.NowMs(), before) << "an alive ring costs no waiting";
    before = clock.NowMs();
    EXPECT_EQ(test->BenchWaitRingAlive(Port(1)), 0);
    EXPECT_EQ(clock.NowMs() - before, 26 * 5 * 500);
    ASSERT_FALSE(g_posts.empty());
    EXPECT_EQ(g_posts.back().Status, 10);
}

TEST_F(EngineTokenRingTest, TransmissionIsDoneWhenTheSendingBitClears) {
    Build(kTxSlot, kRxSlot);
    BenchPort& tx = test->Pairs[0]->TxPort;
    BenchPort& rx = test->Pairs[0]->RxPort;
    ASSERT_EQ(tx.uiPortType, CT_TOKENRING);
    HTCountStructure sent{};
    HTCountStructure received{};
    for (const char* mode : {"C", "B"}) {
        SCOPED_TRACE(mode);
        for (std::vector<std::string> words :
             {std::vector<std::string>{"BURST", "0", "0", "0", "A"},
              {"MODE", "0", "0", "0", mode},
              {"START", "0", "0", "0"}}) {
            ASSERT_TRUE(emulator->Ports().Answer(words).has_value());
        }
        const bool continuous = mode[0] == 'C';
        const int64_t before = clock.NowMs();
        EXPECT_EQ(test->BenchWaitTransmitDone(tx, sent, rx, received, 3, 10), continuous ? 0 : 1);
        // A status read a second: the burst is still on its way at the first, the continuous
        // port sends through all 60 further reads.
        EXPECT_EQ(clock.NowMs() - before, continuous ? 61000 : 2000);
        ASSERT_TRUE(emulator->Ports().Answer({"STOP", "0", "0", "0"}).has_value());
    }
}

} // namespace
