// The ATM port: its configuration from the record, its checks, its description, and its set-up
// rounds, streams and transmit set-up against the emulated Iota-550A (card 60).
#include "port_emulator_fixture.h"

#include "ethernet_port_doubles.h"
#include "ports/atm_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RillwayApi;
using port_test::PortEmulatorTest;

constexpr uint32_t kAtmSlot = 5; // the Iota-550A, card model 60

class AtmTestPort : public CAtmPort {
public:
    using CAtmPort::mCardModelName;
    using CAtmPort::mCardType;
    using CAtmPort::mInterleaveDepth;
    using CAtmPort::mLoad;
    using CAtmPort::mName;
    using CAtmPort::mRxFlows;
    using CAtmPort::mSpeed;
    using CAtmPort::mTxFlows;
    using CAtmPort::mTxStreamCount;
    using CAtmPort::mVcs;
};

// A VC entry of the record.
AtmVcEntry Vc(uint16_t vpi, uint16_t vci, uint32_t kbps, uint8_t encapsulation = 8,
              uint8_t rateClass = kAtmRateClassUbr) {
    AtmVcEntry entry{};
    entry.vpi = vpi;
    entry.vci = vci;
    entry.speed = kbps;
    entry.encapsulation = encapsulation;
    entry.rateClass = rateClass;
    entry.burstCount = 1;
    entry.address[0] = 10;
    entry.address[2] = static_cast<uint8_t>(vci);
    entry.prefixLength = 24;
    return entry;
}

class AtmPortTest : public PortEmulatorTest {
protected:
    FlowPortRecord AtmRecord(const std::vector<AtmVcEntry>& table) {
        vcs = table;
        FlowPortRecord record = PortRecord("A1", kAtmSlot, 0);
        record.portType = kFlowPortAtm;
        record.speed = 0;
        record.medium.atm.vcTable = vcs.data();
        record.medium.atm.vcCount = static_cast<uint32_t>(vcs.size());
        record.medium.atm.vcInterleaveDepth = 64;
        record.medium.atm.pathSignalLabel = 19;
        return record;
    }
    std::vector<AtmVcEntry> vcs;
};

TEST_F(AtmPortTest, ConfigureCopiesTheVcsAndTheirNetworks) {
    FlowPortRecord record = AtmRecord({Vc(1, 32, 1000), Vc(1, 33, 0)});
    AtmTestPort port;
    port.Configure(&record);
    EXPECT_EQ(port.CardType(), 60);
    EXPECT_EQ(port.MaxTxStreams(), 8191U);
    ASSERT_EQ(port.Vcs().size(), 2U);
    EXPECT_EQ(port.Vcs()[0]->speed, 1000000U);
    ASSERT_EQ(port.Networks().size(), 2U);
    const FlowIPv4NetworkEntry& net = *port.Networks()[1];
    EXPECT_EQ(std::vector<uint8_t>(net.mask, net.mask + 4),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(std::vector<uint8_t>(net.network, net.network + 4),
              (std::vector<uint8_t>{10, 0, 33, 0}));
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].text, "VC(1/33) at port (0/5/0) has 0 speed\n");
    EXPECT_EQ(errors[0].severity, 5);
}

} // namespace
