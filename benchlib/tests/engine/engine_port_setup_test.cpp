// The PHY set-up of a 10/100 port on the emulated chassis: the advertised ability, flow control
// and the control word by speed, duplex and auto-negotiation, and no PHY writes after the first
// step of a series.
#include "engine_test_support.h"

namespace {

using namespace engine_test;

class EnginePortSetupTest : public WiredChassisTest {
protected:
    uint16_t ReadRegister(int32_t reg) {
        int32_t address = 0;
        uint16_t control = 0;
        EXPECT_GE(HTFindMIIAddress(&address, &control, 0, kTxSlot, 0), 0);
        uint16_t value = 0;
        EXPECT_GE(HTReadMII(address, reg, &value, 0, kTxSlot, 0), 0);
        return value;
    }
};

struct MiiRow {
    const char* name;
    int16_t speed, duplex;
    uint8_t negotiation, flowControl, firstStep;
    uint16_t ability; // bits 5 to 8 of register 4 afterwards
    bool flowBit;     // bit 10 of register 4 afterwards
    uint16_t control; // register 0 afterwards (the restart bit clears itself)
};

TEST_F(EnginePortSetupTest, ThePhyAdvertisesTheChosenAbility) {
    const uint16_t initial = ReadRegister(MII_REGISTER_AN_ADVERTISEMENT);
    const std::vector<MiiRow> rows = {
        {"100 Mb/s full duplex restarted with flow control", 1, 1, 3, 1, 1, 0x100, true, 0x3100},
        {"10 Mb/s half duplex negotiated", 0, 0, 2, 0, 1, 0x20, (initial & 0x400) != 0, 0x1000},
        {"100 Mb/s half duplex forced", 1, 0, 1, 0, 1, 0x80, (initial & 0x400) != 0, 0x2000},
    };
    for (const MiiRow& row : rows) {
        SCOPED_TRACE(row.name);
        pair.TxPort.iSpeedLevel = row.speed;
        pair.TxPort.iDuplexLevel = row.duplex;
        pair.TxPort.cUseAutoNegotiation = row.negotiation;
        pair.TxPort.cObeyPauseControl = row.flowControl;
        params.FirstStep = row.firstStep;
        Build(kTxSlot, kRxSlot);
        EXPECT_EQ(test->BenchSetupMii(test->Pairs[0]->TxPort), 1);
        const uint16_t advertised = ReadRegister(MII_REGISTER_AN_ADVERTISEMENT);
        EXPECT_EQ(advertised & 0x1E0, row.ability);
        EXPECT_EQ((advertised & 0x400) != 0, row.flowBit);
        EXPECT_EQ(ReadRegister(MII_REGISTER_CONTROL), row.control);
    }
}

TEST_F(EnginePortSetupTest, LaterStepsAndUntouchedPortsGetNoPhyWrites) {
    const uint16_t advertised = ReadRegister(MII_REGISTER_AN_ADVERTISEMENT);
    const uint16_t control = ReadRegister(MII_REGISTER_CONTROL);
    for (const uint8_t firstStep : {uint8_t{0}, uint8_t{1}}) {
        pair.TxPort.iSpeedLevel = 0;
        pair.TxPort.iDuplexLevel = 0;
        pair.TxPort.cUseAutoNegotiation = firstStep != 0 ? 0 : 3;
        params.FirstStep = firstStep;
        Build(kTxSlot, kRxSlot);
        EXPECT_EQ(test->BenchSetupMii(test->Pairs[0]->TxPort), 1);
        EXPECT_EQ(ReadRegister(MII_REGISTER_AN_ADVERTISEMENT), advertised);
        EXPECT_EQ(ReadRegister(MII_REGISTER_CONTROL), control);
    }
}

TEST_F(EnginePortSetupTest, ANegotiatedPortPassesItsCheck) {
    pair.TxPort.iSpeedLevel = 1;
    pair.TxPort.iDuplexLevel = 1;
    pair.TxPort.cUseAutoNegotiation = 3;
    params.FirstStep = 1;
    Build(kTxSlot, kRxSlot);
    EXPECT_EQ(test->BenchSetupPorts(), 1);
    EXPECT_EQ(test->BenchCheckNegotiation(test->Pairs[0]->TxPort), 1);
    EXPECT_TRUE(g_shown.empty());
}

} // namespace
