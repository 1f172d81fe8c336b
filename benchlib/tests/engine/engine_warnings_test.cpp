// The warnings after a trial: short transmission, excess reception, collisions and the frame
// errors of the receiving port, each with the ports counted from 1.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EngineWarningsTest : public WiredChassisTest {
protected:
    void SetUp() override {
        WiredChassisTest::SetUp();
        Build(kTxSlot, kRxSlot);
    }
    const BenchPort& Tx() { return test->Pairs[0]->TxPort; }
    const BenchPort& Rx() { return test->Pairs[0]->RxPort; }
};

TEST_F(EngineWarningsTest, ShortTransmitExcessReceiveAndCollisions) {
    test->BenchWarnShortTransmit(Tx(), Rx(), 999, 0, 1000);
    test->BenchWarnShortTransmit(Tx(), Rx(), 1000, 0, 1000);
    uint32_t sent = 10;
    uint32_t received = 11;
    test->BenchWarnExcessReceive(Tx(), Rx(), sent, received);
    test->bManyToOne = 1;
    test->BenchWarnExcessReceive(Tx(), Rx(), sent, received);
    test->BenchWarnCollisions(Tx(), Rx(), 5, 7);
    EXPECT_EQ(
        g_shown,
        (std::vector<std::string>{
            "Frame transmission did not complete.\nPlain results may be invalid.\n\nAttempted "
            "to send 1000 frames; only sent 999\nfrom:\tHub: 1, Slot: 1, Port: 1\tSent: "
            "999\n\nCheck connections to and from Tarnbox.\n",
            "Received more frames than were sent.\nPlain results may be invalid.\n\nfrom:\tHub: "
            "1, Slot: 1, Port: 1\tSent: 10\nto:\tHub: 1, Slot: 2, Port: 1\tRecv: 11\n\nCheck "
            "connections to and from Tarnbox.\n",
            "Detected more collisions than allowed (possible back pressure).\nPlain results "
            "are most likely invalid.\n\nfrom:\tHub: 1, Slot: 1, Port: 1\tAllowed: 5 "
            "collisions.\nto:\tHub: 1, Slot: 2, Port: 1\tDetected: 7 collisions.\n\nCheck "
            "connections to and from Tarnbox.\n"}));
}

struct ErrorRow {
    const char* name;
    uint32_t triggers, crc, align, oversize, undersize;
    int16_t duplex; // of both ports
    uint32_t bidirection;
    const char* first; // the start of the warning, or null for none
};

TEST_F(EngineWarningsTest, TheFirstFrameErrorOfAFullyReceivedTrialIsReported) {
    const std::vector<ErrorRow> rows = {
        {"CRC before alignment", 100, 3, 2, 0, 0, 1, 0, "CRC errors."},
        {"a short count is no error warning", 99, 3, 2, 0, 0, 1, 0, nullptr},
        {"an uncounted CRC is skipped", 100, 0xFFFFFFFF, 2, 0, 0, 1, 0, "Align errors."},
        {"oversize", 100, 0, 0, 4, 0, 1, 0, "Oversize errors."},
        {"undersize one way", 100, 0, 0, 0, 4, 0, 0, "Undersize errors."},
        {"undersize full duplex both ways", 100, 0, 0, 0, 4, 1, 1, "Undersize errors."},
        {"undersize half duplex both ways", 100, 0, 0, 0, 4, 0, 1, nullptr},
    };
    for (const ErrorRow& row : rows) {
        SCOPED_TRACE(row.name);
        g_shown.clear();
        test->Settings->Bidirection = row.bidirection;
        test->Pairs[0]->TxPort.iDuplexLevel = row.duplex;
        test->Pairs[0]->RxPort.iDuplexLevel = row.duplex;
        HTCountStructure from{};
        from.XmtPkt = 100;
        HTCountStructure to{};
        to.RcvTrig = row.triggers;
        to.CRC = row.crc;
        to.Align = row.align;
        to.OverSize = row.oversize;
        to.UnderSize = row.undersize;
        EXPECT_EQ(test->BenchCheckErrorCounters(Tx(), Rx(), from, to), row.first ? 0 : 1);
        ASSERT_EQ(g_shown.size(), row.first ? 1u : 0u);
        if (row.first != nullptr) {
            EXPECT_EQ(g_shown[0].rfind(row.first, 0), 0u) << g_shown[0];
        }
    }
    g_shown.clear();
    HTCountStructure from{};
    from.XmtPkt = 100;
    HTCountStructure to{};
    to.RcvTrig = 100;
    to.CRC = 3;
    test->BenchCheckErrorCounters(Tx(), Rx(), from, to);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "CRC errors.\nPlain results may be invalid.\n\nfrom:\tHub: 1, Slot: 1, "
                          "Port: 1\nto:\tHub: 1, Slot: 2, Port: 1\tCRC: 3\n\nCheck connections to "
                          "and from Tarnbox.\n");
}

} // namespace
