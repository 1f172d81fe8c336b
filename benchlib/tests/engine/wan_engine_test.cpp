// The engine's frame-relay and PPP ports against two emulated serial WAN cards whose network
// joins DLCI 100 of one to DLCI 200 of the other: the DLCI lists of the cards' bitmaps, PVC
// detection, the waits for the link, the PVC and PPP with their questions, the set-up of the
// trials and the counters read from the link information.
#include "engine_test_support.h"

#include <algorithm>
#include <array>

namespace {

using namespace engine_test;

constexpr int16_t kWanTxSlot = 3;
constexpr int16_t kWanRxSlot = 4;
constexpr int16_t kLoneWanSlot = 5; // on no PVC of the network

class WanEngineTest : public WiredChassisTest {
protected:
    void SetUp() override {
        WiredChassisTest::SetUp();
        ASSERT_EQ(HTSlotReserve(0, kWanTxSlot), 0);
        ASSERT_EQ(HTSlotReserve(0, kWanRxSlot), 0);
        ASSERT_EQ(HTSlotReserve(0, kLoneWanSlot), 0);
        params.FrPvcSetup = 1;
        for (PortStructure* record : {&pair.TxPort, &pair.RxPort}) {
            record->FR.Line.ucLineMode = 0; // find the PVCs
            record->FR.Line.ulSpeed = 1000000;
            record->FR.Lmi.ucLinkManagement = 1;
            record->FR.Lmi.ucNN1 = 6;
            record->FR.Lmi.ucNT1 = 10;
            record->FR.CardPrCfg.ucProtoStack = 1;
        }
        pair.TxPort.FR.Pvc.uiDLCI = 300;
        pair.RxPort.FR.Pvc.uiDLCI = 400;
    }
    std::string ChassisText() const override {
        return std::string(kWiredChassis) +
               "card 0 3 W Lambda-580 00000000\n"
               "card 0 4 W Lambda-580 00000000\n"
               "card 0 5 W Lambda-580 00000000\n"
               "frswitch 0 3 0 100 0 4 0 200\n" +
               Extra();
    }
    // Lines a test adds to the chassis.
    virtual std::string Extra() const { return ""; }

    void BuildWan() {
        Build(kWanTxSlot, kWanRxSlot);
        ASSERT_EQ(test->Pairs[0]->TxPort.uiPortType, CT_WAN_FRAME_RELAY);
    }
    BenchPort& Tx() { return test->Pairs[0]->TxPort; }
    BenchPort& Rx() { return test->Pairs[0]->RxPort; }

    // Configures and enables the DLCIs on the port's card.
    static void Configure(BenchPort& port, std::initializer_list<uint16_t> dlcis) {
        port.StartFrConfig();
        for (const uint16_t dlci : dlcis) {
            port.FrPvcTableEntry.at(0).uiDLCI = dlci;
            port.SetFrPvcTable(0);
        }
        port.EnableFrPort(1);
        port.CommitFrConfig();
    }
    static size_t Posts(uint16_t status) {
        return static_cast<size_t>(std::count_if(
            g_posts.begin(), g_posts.end(), [&](const auto& p) { return p.Status == status; }));
    }
    static bool Shown(const std::string& text) {
        return std::find(g_shown.begin(), g_shown.end(), text) != g_shown.end();
    }
};

TEST_F(WanEngineTest, DlciListsComeFromTheBitmapByteByteLowBitFirst) {
    struct Case {
        std::initializer_list<uint16_t> configured;
        std::vector<int32_t> listed;
    };
    const Case cases[] = {
        {{16, 17}, {17, 16, -1}},                              // byte 2 = 0xC0
        {{0, 1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1, -1}}, // byte 0 = 0xFF, never DLCI 0
        {{1023, 1016, 23}, {23, 1016, -1}},                    // never DLCI 1023
        {{}, {-1}},
    };
    Build(kLoneWanSlot, kWanRxSlot);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.listed));
        Tx().DeleteAllFrPvcs();
        Configure(Tx(), c.configured);
        std::vector<int32_t> list;
        EXPECT_GE(test->ReadDlciList(list, 2, 0, kLoneWanSlot, 0), 0);
        EXPECT_EQ(list, c.listed);
    }
    std::vector<int32_t> list{5};
    EXPECT_EQ(test->ReadDlciList(list, 4, 0, kLoneWanSlot, 0), -5);
    EXPECT_EQ(list, std::vector<int32_t>{-1});
}

TEST_F(WanEngineTest, TheJoinedPvcPairIsDetectedAndUsed) {
    params.AutoDetectDLCI = 1;
    BuildWan();
    test->BenchSetupWanStreamMarks(Tx(), Rx()); // as the trial set-up marks the test frames
    Configure(Tx(), {200}); // a PVC of the port's own that the network does not join
    EXPECT_EQ(test->BenchDetectPvcs(), 1);
    EXPECT_TRUE(Shown("100 to 200 is an active PVC between (0,3,0) and (0,4,0)"));
    EXPECT_TRUE(Shown("TxPort 0, 3, 0 mode (2) detected PVC DLCI = 200"));
    EXPECT_TRUE(Shown("TxPort 0, 3, 0 mode (2) detected PVC DLCI = 100"));
    EXPECT_TRUE(Shown("RxPort 0, 4, 0 mode (1) detected PVC DLCI = 200"));
    EXPECT_TRUE(Shown("TxPort 0, 3, 0 mode (1) detected PVC DLCI = 100"));
    EXPECT_FALSE(Shown("TxPort 0, 3, 0 mode (1) detected PVC DLCI = 200")) << "200 is not joined";
    EXPECT_EQ(Tx().FrPvcTableEntry[0].uiDLCI, 100);
    EXPECT_EQ(Tx().FrPvcStreamMapCfg[0].uiDLCI, 100);
    EXPECT_EQ(Rx().FrPvcTableEntry[0].uiDLCI, 200);
    EXPECT_EQ(Rx().FrPvcStreamMapCfg[0].uiDLCI, 200);
}

TEST_F(WanEngineTest, WithoutADetectedPairTheConfiguredDlcisAreUsed) {
    Build(kLoneWanSlot, kWanRxSlot);
    Configure(Tx(), {101});
    EXPECT_EQ(test->BenchDetectPvcs(), 1);
    EXPECT_TRUE(Shown("\nNo active PVC pair was auto-detected,use user input data\n"));
    EXPECT_EQ(Tx().FrPvcTableEntry[0].uiDLCI, 300);
    EXPECT_EQ(Rx().FrPvcStreamMapCfg[0].uiDLCI, 400);
}

TEST_F(WanEngineTest, OnlyATransmitterThatDetectsTakesTheReceiversConfiguredDlci) {
    pair.RxPort.FR.Line.ucLineMode = 1;
    BuildWan();
    Configure(Rx(), {200}); // the far end of 100 enabled, so that 100 is active
    EXPECT_EQ(test->BenchDetectPvcs(), 1);
    EXPECT_EQ(Tx().FrPvcTableEntry[0].uiDLCI, 100);
    EXPECT_EQ(Rx().FrPvcTableEntry[0].uiDLCI, 400);
    EXPECT_FALSE(std::any_of(g_shown.begin(), g_shown.end(), [](const std::string& s) {
        return s.find("rcv trigger") != std::string::npos;
    })) << "no reachability test";
}

TEST_F(WanEngineTest, TheFullSetUpBringsLinksAndPvcsUpAndLaterTrialsOnlyRefresh) {
    pair.TxPort.FR.Pvc.uiDLCI = 100;
    pair.RxPort.FR.Pvc.uiDLCI = 200;
    BuildWan();
    EXPECT_EQ(test->BenchSetupWanPorts(0), 0);
    EXPECT_EQ(Posts(50), 2u) << "waiting for link up, per port";
    EXPECT_EQ(Posts(35), 2u) << "waiting for PVC, per port";
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    EXPECT_EQ(test->bWanConfigured, 1);

    g_posts.clear();
    const int64_t start = clock.NowMs();
    EXPECT_EQ(test->BenchSetupWanPorts(0), 0);
    EXPECT_EQ(Posts(50), 0u) << "no waits on a later trial";
    EXPECT_EQ(clock.NowMs() - start, 1000);
}

// Learning over the network: each frame-relay port sends one frame per run, the receiver's
// link information counts it, and the ports get their bursts back.
TEST_F(WanEngineTest, LearningSendsSingleFramesAndRestoresTheBursts) {
    pair.TxPort.FR.Pvc.uiDLCI = 100;
    pair.RxPort.FR.Pvc.uiDLCI = 200;
    params.LearningRetries = 1;
    BuildWan();
    test->BenchSetupWanStreamMarks(Tx(), Rx());
    EXPECT_EQ(test->BenchSetupWanPorts(0), 0);
    ASSERT_TRUE(g_shown.empty());
    // Armed as a test arms it before learning: on the marks of the test frames.
    std::array<int32_t, 6> id{};
    Rx().GetMACSource(id.data());
    Rx().SetTriggers(8 * Rx().GetHeaderLengthFor(Tx().iProtocol) + 48, id.data(), 1, 0, 1, 0);
    Tx().ulBurstCount = 777;
    g_posts.clear();
    EXPECT_EQ(test->BenchSendLearningFrames(nullptr, 60), 1);
    EXPECT_TRUE(g_shown.empty()) << g_shown.front();
    EXPECT_EQ(std::count_if(g_posts.begin(), g_posts.end(),
                            [](const auto& post) {
                                return std::string(post.Text) ==
                                       "Performing learning packets trial #1...";
                            }),
              1)
        << "no restart";
    const auto settings = emulator->Traffic().Settings({0, kWanTxSlot, 0});
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->burst, 777u);
}

class WanLinkDownTest : public WanEngineTest {
protected:
    std::string Extra() const override { return "wan-down 0 3 0 link\n"; }
};

TEST_F(WanLinkDownTest, ALinkThatNeverComesUpAsksAfterAbout31Seconds) {
    BuildWan();
    Configure(Tx(), {100});
    Configure(Rx(), {200});
    g_answers = {kAnswerRetry, kAnswerIgnore};
    const int64_t start = clock.NowMs();
    EXPECT_EQ(test->BenchWaitWanLink(Tx()), 1) << "Ignore goes on";
    ASSERT_EQ(g_shown.size(), 2u) << "asked again after Retry";
    EXPECT_EQ(g_shown[0], "Port (1, 4, 1): Link failed.");
    EXPECT_EQ(clock.NowMs() - start, 2 * 31000);
    EXPECT_EQ(test->BenchWaitWanLink(Rx()), 1);
    EXPECT_EQ(g_shown.size(), 3u) << "its peer is down too";

    g_answers = {kAnswerAbort};
    EXPECT_EQ(test->BenchWaitWanLink(Tx()), 0);
    EXPECT_EQ(BenchRunStatus, -100);
    EXPECT_EQ(test->bUserStop, 1);
}

class WanPvcDownTest : public WanEngineTest {
protected:
    std::string Extra() const override { return "wan-down 0 3 0 pvc\n"; }
};

TEST_F(WanPvcDownTest, APvcThatNeverActivatesAsksAtTheSixteenthPoll) {
    pair.TxPort.FR.Pvc.uiDLCI = 100;
    pair.RxPort.FR.Pvc.uiDLCI = 200;
    BuildWan();
    Configure(Tx(), {100});
    Configure(Rx(), {200});
    g_answers = {kAnswerIgnore, kAnswerIgnore};
    const int64_t start = clock.NowMs();
    EXPECT_EQ(test->BenchWaitPvcActive(Tx(), Rx()), 1);
    ASSERT_EQ(g_shown.size(), 2u) << "the far end's PVC is down with it";
    EXPECT_EQ(g_shown[0], "Port (1, 4, 1): PVC 100 activation timeout occurred.\n");
    EXPECT_EQ(g_shown[1], "Port (1, 5, 1): PVC 200 activation timeout occurred.\n");
    // 15 pauses of NT1 on the sender, 15 more and a second before each of 16 polls on the
    // receiver.
    EXPECT_EQ(clock.NowMs() - start, 15 * 10000 + 15 * 10000 + 16 * 1000);
}

// A DLCI beyond the bitmaps (a record's own value) has no bit: it never becomes active, and
// neither the card nor the wait reads past the bitmaps.
TEST_F(WanEngineTest, ADlciBeyondTheBitmapsNeverActivates) {
    pair.TxPort.FR.Pvc.uiDLCI = 2000;
    BuildWan();
    Configure(Tx(), {2000});
    std::vector<int32_t> list;
    EXPECT_GE(test->ReadDlciList(list, 2, 0, kWanTxSlot, 0), 0);
    EXPECT_EQ(list, (std::vector<int32_t>{100, -1})) << "only the network's DLCI";
    g_answers = {kAnswerAbort};
    EXPECT_EQ(test->BenchWaitPvcActive(Tx(), Rx()), 0);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "Port (1, 4, 1): PVC 2000 activation timeout occurred.\n");
}

class WanPppTest : public WanEngineTest {
protected:
    void SetUp() override {
        WanEngineTest::SetUp();
        pair.TxPort.FR.CardPrCfg.ucProtoStack = 2;
        pair.RxPort.FR.CardPrCfg.ucProtoStack = 2;
    }
};

TEST_F(WanPppTest, PppComesUpWhenBothEndsRunIt) {
    BuildWan();
    for (BenchPort* p : {&Tx(), &Rx()}) {
        p->SetFrProtocolStack();
        p->EnableFrPort(1);
    }
    EXPECT_EQ(test->BenchWaitPvcActive(Tx(), Rx()), 1);
    EXPECT_EQ(Posts(39), 2u);
    EXPECT_EQ(Posts(35), 0u);
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(WanPppTest, PppThatNeverComesUpAsksFromTheTwelfthPoll) {
    BuildWan();
    Tx().SetFrProtocolStack();
    Tx().EnableFrPort(1);
    Rx().EnableFrPort(1); // still on frame relay
    g_answers = {kAnswerRetry, kAnswerIgnore, kAnswerAbort};
    const int64_t start = clock.NowMs();
    EXPECT_EQ(test->BenchWaitPvcActive(Tx(), Rx()), 0);
    ASSERT_EQ(g_shown.size(), 3u);
    EXPECT_EQ(g_shown[0], "Port (1, 4, 1): PPP activation timeout occurred.\n");
    // The sender: 11 pauses before it asks, one more after Retry; then the receiver, whose
    // card does not run PPP, 11 pauses before its Abort.
    EXPECT_EQ(clock.NowMs() - start, (12 + 11) * 2000);
    EXPECT_EQ(BenchRunStatus, -100);
}

TEST_F(WanEngineTest, CountersAreReadFromTheLinkInformationBySelector) {
    struct Case {
        int32_t first, second, third;
        uint32_t trig, bytes;
    };
    // Before its counters are cleared the card answers word n of its link information as
    // 1000 + n.
    const auto word = [](uint32_t at) { return 1000u + at / 4; };
    const Case cases[] = {
        {0, 0, 0, word(48), word(40)},
        {1, 0, 1, word(156), word(88)},
        {0, 1, 1, word(48), word(172)},
    };
    BuildWan();
    for (const Case& c : cases) {
        HTCountStructure record{};
        EXPECT_EQ(test->BenchReadWanCounters(Tx(), record, c.first, c.second, c.third), 1);
        EXPECT_EQ(record.RcvPkt, word(36));
        EXPECT_EQ(record.XmtPkt, word(140));
        EXPECT_EQ(record.RcvTrig, c.trig);
        EXPECT_EQ(record.RcvByte, c.bytes);
        EXPECT_EQ(record.XmtPktRate, word(120));
        EXPECT_EQ(record.CRC, 0u);
    }
}

} // namespace
