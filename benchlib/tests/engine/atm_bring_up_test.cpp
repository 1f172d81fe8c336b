// The bring-up of ATM signalling links against the emulated cards and their network: the order
// of the steps, the addresses and cell headers the connections get, and one row per step that
// fails with its run status and message.
#include "atm_test_support.h"

#include "api/structure_exports.h"

#include <cstring>

namespace {

using namespace atm_test;

using AtmBringUpTest = AtmChassisTest;

uint32_t CellHeader(uint32_t vpi, uint32_t vci) { return (vpi * 65536 + vci) * 16; }

chassis_sim::AtmLinkHolds Holding(bool chassis_sim::AtmLinkHolds::*what) {
    chassis_sim::AtmLinkHolds holds;
    holds.*what = true;
    return holds;
}

TEST_F(AtmBringUpTest, PermanentPortsRunEveryStepInOrderAndConnectTheGivenVci) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kPermanent, kEncapLlc);
    ASSERT_EQ(test->BenchBringUpAtm(), 1);
    EXPECT_EQ(StatusOrder(14), (std::vector<int32_t>{14, 17, 15, 22, 23, 16, 18, 19, 24, 41, 20}));
    EXPECT_EQ(test->bAtmConnected, 1);
    EXPECT_EQ(test->Pairs[0]->TxPort.AtmStream[0].ulCellHeader, CellHeader(1, 32));
    EXPECT_EQ(test->Pairs[0]->RxPort.AtmStream[0].ulCellHeader, CellHeader(1, 32));
    EXPECT_EQ(BenchRunStatus, 0);
    EXPECT_TRUE(g_shown.empty());

    // A later repetition only connects the streams again.
    g_posts.clear();
    test->iRepetition = 1;
    ASSERT_EQ(test->BenchBringUpAtm(), 1);
    EXPECT_EQ(StatusOrder(20), std::vector<int32_t>{20});
    EXPECT_EQ(g_posts.size(), 2u) << "one stream on each port";
}

TEST_F(AtmBringUpTest, SwitchedPortsRegisterTheirOwnAddressAndCallTheirPartner) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kSwitched, kEncapLlc);
    ASSERT_EQ(test->BenchBringUpAtm(), 1);
    const BenchPort& tx = test->Pairs[0]->TxPort;
    const BenchPort& rx = test->Pairs[0]->RxPort;
    // The end-system identifier ends in the port's 1-based index: slot 2 is 3, slot 3 is 4.
    EXPECT_EQ(tx.ulIlmiLearned[18], 3);
    EXPECT_EQ(rx.ulIlmiLearned[18], 4);
    EXPECT_EQ(tx.ulIlmiLearned[0], chassis_sim::kAtmNetworkPrefix[0]);
    EXPECT_EQ(std::memcmp(tx.AtmStream[0].ucDestAtmAddr, rx.ulIlmiLearned.data(), 20), 0)
        << "the transmitting port calls the receiving port's registered address";
    // The switch assigns the connections: VPI 0 and its own VCIs.
    EXPECT_EQ(tx.AtmStream[0].ulCellHeader >> 20, 0u);
    EXPECT_NE(tx.AtmStream[0].ulCellHeader, rx.AtmStream[0].ulCellHeader);
    EXPECT_NE(tx.AtmStream[0].ulCellHeader, 0u);
}

TEST_F(AtmBringUpTest, TheLedsFollowTheLinkStates) {
    const auto leds = [](int16_t slot) { return HTGetLEDs(0, slot, 0) & 0xFF00; };
    EXPECT_EQ(leds(kAtmTxSlot), 0x100) << "the line is up";
    BuildPair(kAtmTxSlot, kAtmRxSlot, kSwitched, kEncapLlc);
    ASSERT_EQ(test->BenchBringUpAtm(), 1);
    EXPECT_EQ(leds(kAtmTxSlot), 0x300) << "ILMI and SAAL up";
    params.Teardown = 1;
    test->Settings->Teardown = 1;
    ASSERT_EQ(test->BenchReleaseAtmLanes(), 1);
    EXPECT_EQ(leds(kAtmTxSlot), 0x100);
    Hold(kAtmTxSlot, Holding(&chassis_sim::AtmLinkHolds::line_down));
    EXPECT_EQ(leds(kAtmTxSlot), 0);
}

TEST_F(AtmBringUpTest, WithoutAtmPortsNothingIsPostedAndAnLanPairOnlyBringsUpItsAtmSide) {
    BuildPair(kTxSlot, kRxSlot, kPermanent, kEncapLlc);
    EXPECT_EQ(test->BenchBringUpAtm(), 1);
    EXPECT_TRUE(g_posts.empty());
    EXPECT_EQ(test->bAtmConnected, 0);

    BuildPair(kAtmTxSlot, kRxSlot, kPermanent, kEncapLlc);
    ASSERT_EQ(test->BenchBringUpAtm(), 1);
    size_t streams = 0;
    for (const TestProgressStruct& post : g_posts) {
        streams += post.Status == 20 ? 1 : 0;
    }
    EXPECT_EQ(streams, 1u) << "the Ethernet receiving port has no stream to connect";
}

// One failing step: the card in slot 2 and what it holds down, the settings of both ports, and
// what the user is told.
struct FailureRow {
    const char* name;
    const char* model;
    chassis_sim::AtmLinkHolds holds;
    uint8_t connection;
    uint8_t encapsulation;
    int32_t result;
    int32_t status;
    std::vector<std::string> shown;
};

class AtmFailureTest : public AtmChassisTest, public ::testing::WithParamInterface<FailureRow> {
protected:
    std::string TxModel() const override { return GetParam().model; }
};

TEST_P(AtmFailureTest, TheStepFailsWithItsStatusAndMessage) {
    const FailureRow& row = GetParam();
    BuildPair(kAtmTxSlot, kAtmRxSlot, row.connection, row.encapsulation);
    Hold(kAtmTxSlot, row.holds);
    EXPECT_EQ(test->BenchBringUpAtm(), row.result);
    EXPECT_EQ(BenchRunStatus, row.status);
    EXPECT_EQ(g_shown, row.shown);
    EXPECT_EQ(test->bAtmConnected, row.result);
}

chassis_sim::AtmLinkHolds SaalInRound(int32_t round) {
    chassis_sim::AtmLinkHolds holds;
    holds.saal_rounds = round;
    return holds;
}

const FailureRow kFailures[] = {
    {"SonetDown",
     "Zeta520",
     Holding(&chassis_sim::AtmLinkHolds::line_down),
     kPermanent,
     kEncapLlc,
     0,
     -110,
     {}},
    {"Ds1E1Down",
     "Zeta-480",
     Holding(&chassis_sim::AtmLinkHolds::line_down),
     kPermanent,
     kEncapLlc,
     0,
     -121,
     {"(1, 3, 1): DS1/E1 Line state down!"}},
    {"Ds3E3Down",
     "Zeta-500",
     Holding(&chassis_sim::AtmLinkHolds::line_down),
     kPermanent,
     kEncapLlc,
     0,
     -122,
     {"(1, 3, 1): DS3/E3 Line state down!"}},
    {"IlmiNeverUp",
     "Zeta520",
     Holding(&chassis_sim::AtmLinkHolds::ilmi_down),
     kSwitched,
     kEncapLlc,
     0,
     -112,
     {"(1, 3, 1): ILMI is not established!"}},
    {"SaalUpInTheFifthRound", "Zeta520", SaalInRound(5), kSwitched, kEncapLlc, 1, 0, {}},
    {"SaalNeverUp",
     "Zeta520",
     SaalInRound(0),
     kSwitched,
     kEncapLlc,
     0,
     -110,
     {"(1, 3, 1): SAAL is not established!"}},
    {"ElanNeverJoined",
     "Zeta520",
     Holding(&chassis_sim::AtmLinkHolds::elan_down),
     kSwitched,
     kEncapLane,
     0,
     -113,
     {"(1, 3, 1): ELAN is not established!"}},
    {"ArpNeverUp",
     "Zeta520",
     Holding(&chassis_sim::AtmLinkHolds::clip_down),
     kSwitched,
     kEncapClassicalIp,
     0,
     -120,
     {"(1, 3, 1): ARP is not established!"}},
    {"StreamNeverConnected",
     "Zeta520",
     Holding(&chassis_sim::AtmLinkHolds::connect_down),
     kPermanent,
     kEncapLlc,
     0,
     -114,
     {"(1, 3, 1): Stream #1 : Connection failed!"}},
};

INSTANTIATE_TEST_SUITE_P(Steps, AtmFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AtmBringUpTest, AStoppedUserIsToldNothing) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kSwitched, kEncapLlc);
    Hold(kAtmTxSlot, Holding(&chassis_sim::AtmLinkHolds::ilmi_down));
    InstallPump([this] { test->bUserStop = 1; });
    EXPECT_EQ(test->BenchBringUpAtm(), 0);
    EXPECT_TRUE(g_shown.empty());
}

TEST_F(AtmBringUpTest, ClassicalIpPairsFindTheIncomingConnectionInTheVcDatabase) {
    BuildPair(kAtmTxSlot, kAtmRxSlot, kSwitched, kEncapClassicalIp);
    ASSERT_EQ(test->BenchBringUpAtm(), 1) << (g_shown.empty() ? "" : g_shown.front());
    const BenchPort& rx = test->Pairs[0]->RxPort;
    EXPECT_EQ(rx.ucSvcMethodSet, 1);
    EXPECT_EQ(rx.AtmStream[0].ucConnType, 2) << "the receiving port answers incoming calls";
}

} // namespace
