// The negotiation check of 10/100 ports against PHYs whose partner lacks the chosen ability or
// whose negotiation never completes, and the error warnings on a card that lacks counters.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EngineNegotiationTest : public WiredChassisTest {
protected:
    // The transmitter's partner offers only 10 Mb/s full duplex; the receiver's PHY never
    // completes a negotiation; the third port's partner advertises nothing and lacks counters.
    std::string ChassisText() const override {
        return std::string(kWiredChassis) +
               "partner 0 0 0 0041\nno-negotiation 0 1 0\npartner 0 2 0 0000\n"
               "uncounted 0 2 0 crc align oversize undersize collisions\n";
    }
    // 100 Mb/s full duplex, negotiation restarted, on both ports of a pair.
    void BuildRestarted(int16_t txSlot, int16_t rxSlot) {
        for (PortStructure* p : {&pair.TxPort, &pair.RxPort}) {
            p->iSpeedLevel = 1;
            p->iDuplexLevel = 1;
            p->cUseAutoNegotiation = 3;
        }
        params.FirstStep = 1;
        Build(txSlot, rxSlot);
        ASSERT_EQ(test->BenchSetupMii(test->Pairs[0]->TxPort), 1);
        ASSERT_EQ(test->BenchSetupMii(test->Pairs[0]->RxPort), 1);
    }
};

constexpr char kTenFullPartner[] = " Auto negotiation failed on Hub:1, Slot:1\n Link partner "
                                   "supports: 10 Base-T Full Duplex\n";

TEST_F(EngineNegotiationTest, AFailedNegotiationNamesThePartnersAbilitiesAndAsks) {
    struct Row {
        const char* name;
        int16_t slot;
        std::vector<int32_t> answers;
        std::vector<std::string> shown;
        int32_t result;
        bool aborted;
    };
    const std::string silentPartner =
        " Auto negotiation failed on Hub:1, Slot:3\n Link partner returns 0 value!\n";
    const std::vector<Row> rows = {
        {"retry asks again, abort ends the run",
         kTxSlot,
         {kAnswerRetry, kAnswerAbort},
         {kTenFullPartner, kTenFullPartner},
         0,
         true},
        {"ignore goes on to the status, which never completes",
         kTxSlot,
         {kAnswerIgnore},
         {kTenFullPartner, "Cannot complete negotiation at port: (0 0 0)"},
         0,
         false},
        {"a partner that advertises nothing",
         kUnwiredSlot,
         {kAnswerAbort},
         {silentPartner},
         0,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_shown.clear();
        g_answers.assign(row.answers.begin(), row.answers.end());
        BenchRunStatus = 0;
        BuildRestarted(row.slot, kRxSlot);
        EXPECT_EQ(test->BenchCheckNegotiation(test->Pairs[0]->TxPort), row.result);
        EXPECT_EQ(g_shown, row.shown);
        EXPECT_EQ(test->bAbort != 0, row.aborted);
        EXPECT_EQ(test->bUserStop != 0, row.aborted);
        if (row.aborted) {
            EXPECT_EQ(BenchRunStatus, kAnswerAborted);
        }
    }
}

TEST_F(EngineNegotiationTest, APhyThatNeverCompletesIsReportedAfterItsPolls) {
    BuildRestarted(kTxSlot, kRxSlot);
    const int64_t before = clock.NowMs();
    EXPECT_EQ(test->BenchCheckNegotiation(test->Pairs[0]->RxPort), 0);
    EXPECT_EQ(g_shown, std::vector<std::string>{"Cannot complete negotiation at port: (0 1 0)"});
    EXPECT_GE(clock.NowMs() - before, 21 * 500) << "21 polls 500 ms apart";
    EXPECT_EQ(test->bAbort, 0);
}

TEST_F(EngineNegotiationTest, CountersTheCardLacksGiveNoWarnings) {
    Build(kTxSlot, kUnwiredSlot);
    HTCountStructure from{};
    HTCountStructure to{};
    ASSERT_GE(HTGetCounters(&from, 0, kTxSlot, 0), 0);
    ASSERT_GE(HTGetCounters(&to, 0, kUnwiredSlot, 0), 0);
    ASSERT_EQ(to.CRC, 0xFFFFFFFFu);
    ASSERT_EQ(to.UnderSize, 0xFFFFFFFFu);
    ASSERT_EQ(from.XmtPkt, to.RcvTrig);
    EXPECT_EQ(
        test->BenchCheckErrorCounters(test->Pairs[0]->TxPort, test->Pairs[0]->RxPort, from, to), 1);
    EXPECT_TRUE(g_shown.empty());
}

} // namespace
