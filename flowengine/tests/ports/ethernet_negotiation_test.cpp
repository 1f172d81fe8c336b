// Auto-negotiation of Ethernet ports and the wait for their link, against the emulated chassis:
// the MII registers written for each speed, duplex and negotiation type, the fibre negotiation
// structure, the completion wait and its question, the check of the negotiated mode, and the
// link wait with its question.
#include "port_emulator_fixture.h"

#include "api/port_exports.h"
#include "cards/big_endian.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using port_test::PortEmulatorTest;
using namespace RillwayApi;
using LinkPartner = chassis_sim::ProcessorLanCardSim::LinkPartner;

constexpr uint32_t kDualMediaSlot = 4; // Delta-230A, card 69: processor LAN, dual media
constexpr uint16_t kFibreNegotiation = 0x0270;
constexpr uint16_t kPhyAddress = 1;
constexpr int32_t kCopper = 1, kFibre = 0;

class NegotiationTestPort : public CEthernetPort {
public:
    using CEthernetPort::mDutType;
};

class EthernetNegotiationTest : public PortEmulatorTest {
protected:
    static chassis_sim::Layer3DutSim::Answering NeverAnswering() {
        chassis_sim::Layer3DutSim::Answering answering;
        answering.answers = false;
        return answering;
    }
    chassis_sim::PortAddress Address(uint32_t port = 0) {
        return {0, static_cast<int32_t>(kDualMediaSlot), static_cast<int32_t>(port)};
    }
    chassis_sim::ProcessorLanCardSim& Cards() { return emulator->Tbx50().ProcessorLanCards(); }
    // A card-69 port at the speed and duplex with the negotiation type and flow control.
    void Configure(NegotiationTestPort& port, int32_t speed, int32_t duplex, uint8_t type,
                   bool flowControl, int32_t media = kCopper) {
        FlowPortRecord record = PortRecord("N1", kDualMediaSlot, 0);
        record.speed = speed;
        record.duplex = duplex;
        record.flowControl = flowControl ? 1 : 0;
        record.recordWord = static_cast<int16_t>(media);
        record.medium.ethernet.autoNegotiation = type;
        port.Configure(&record);
        port.FindMiiAddress();
        errors.clear();
    }
    uint16_t Register(uint16_t reg) { return Cards().PhyRegister(Address(), kPhyAddress, reg); }
    void SeedRegister(uint16_t reg, uint16_t value) {
        ASSERT_GE(HTWriteMII(kPhyAddress, reg, value, 0, kDualMediaSlot, 0), 0);
    }
};

TEST_F(EthernetNegotiationTest, MiiRegistersFollowSpeedDuplexTypeAndFlowControl) {
    struct Case {
        int32_t speed;
        int32_t duplex;
        uint8_t type;
        bool flowControl;
        uint16_t r4;
        uint16_t r9;
        uint16_t r0;
    };
    // Register 4 starts as 0xFFFF and register 9 as 0xFFFF: only the kept bits survive.
    const Case cases[] = {
        {8, 0, 3, true, 0xF01F | 0x100 | 0x400, 0xFCFF, 0x1200 | 0x2000 | 0x100},
        {8, 1, 2, false, 0xF01F | 0x80, 0xFCFF, 0x1000 | 0x2000},
        {2, 0, 4, true, 0xF01F | 0x40 | 0x400, 0xFCFF, 0x0200 | 0x100},
        {2, 1, 5, true, 0xF01F | 0x20 | 0x800, 0xFCFF, 0x1200},
        {64, 0, 6, false, 0xF01F | 0xC00, 0xFCFF | 0x200, 0x1200 | 0x40 | 0x100},
        {64, 1, 1, true, 0xF01F, 0xFCFF | 0x100, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.duplex << " type " << int{c.type});
        NegotiationTestPort port;
        Configure(port, c.speed, c.duplex, c.type, c.flowControl);
        SeedRegister(4, 0xFFFF);
        SeedRegister(9, 0xFFFF);
        port.StartAutoNegotiation();
        EXPECT_EQ(Register(4), c.r4);
        EXPECT_EQ(Register(9), c.r9);
        EXPECT_EQ(Register(0), c.r0);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(EthernetNegotiationTest, TypeZeroAndAnUnknownTypeOnCopper) {
    NegotiationTestPort port;
    Configure(port, 8, 0, 0, false);
    SeedRegister(0, 0x1234);
    port.StartAutoNegotiation();
    EXPECT_EQ(Register(0), 0x1234);

    Configure(port, 8, 0, 7, false);
    port.StartAutoNegotiation();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Internal Error: Unsupported autonegotiation mode");
    EXPECT_EQ(errors[0].code, -502);
    EXPECT_EQ(Register(0), 0x2000 | 0x100);
}

TEST_F(EthernetNegotiationTest, FibrePortsSendTheFibreStructure) {
    struct Case {
        int32_t duplex;
        uint8_t type;
        bool flowControl;
        uint8_t mode;
        uint8_t restart;
        uint16_t link;
    };
    const Case cases[] = {
        {1, 6, false, 1, 1, 0x40 + 0x180}, {0, 3, true, 1, 1, 0x20 + 0x80},
        {0, 3, false, 1, 1, 0x20},         {0, 2, true, 1, 0, 0x20},
        {1, 5, false, 1, 1, 0x40 + 0x100}, {0, 1, false, 0, 0, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int{c.type});
        NegotiationTestPort port;
        Configure(port, 64, c.duplex, c.type, c.flowControl, kFibre);
        port.StartAutoNegotiation();
        const auto kept = Cards().Received(Address(), kFibreNegotiation);
        ASSERT_GE(kept.size(), 4u);
        EXPECT_EQ(kept[0], c.mode);
        EXPECT_EQ(kept[1], c.restart);
        EXPECT_EQ(chassis_sim::GetBE16(kept, 2), c.link);
        EXPECT_TRUE(errors.empty());
    }
    NegotiationTestPort port;
    Configure(port, 64, 0, 9, false, kFibre);
    port.StartAutoNegotiation();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "1000 MHz card does not support this autonegotiation mode");
    EXPECT_EQ(Cards().Received(Address(), kFibreNegotiation)[0], 0);
}

TEST_F(EthernetNegotiationTest, ACompletedNegotiationWithACommonModePassesTheCheck) {
    Cards().SetLinkPartner(Address(), LinkPartner{});
    NegotiationTestPort port;
    Configure(port, 8, 0, 3, true);
    port.StartAutoNegotiation();
    port.CheckAutoNegotiation();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(time.sleeps, std::vector<uint32_t>{500});
}

TEST_F(EthernetNegotiationTest, APartnerThatNeverCompletesIsAskedAboutOnThe22ndRead) {
    Cards().SetLinkPartner(Address(), LinkPartner{.completes = false});
    NegotiationTestPort port;
    Configure(port, 8, 0, 3, true);
    port.StartAutoNegotiation();
    errorAnswers = {kAnswerRetry, kAnswerIgnore};
    port.CheckAutoNegotiation();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Cannot complete negotiation at port: N1");
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(errors[1].text, "Cannot complete negotiation at port: N1");
    // 21 sleeps before the first question, the retry's 22 reads before the second.
    EXPECT_EQ(time.sleeps.size(), 21u + 22u);
    // The partner's 10/100 abilities still match: nothing else is raised.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(EthernetNegotiationTest, AStopEndsTheCompletionWait) {
    Cards().SetLinkPartner(Address(), LinkPartner{.completes = false});
    NegotiationTestPort port;
    Configure(port, 8, 0, 3, true);
    port.StartAutoNegotiation();
    time.onSleep = [this](uint32_t) {
        if (time.sleeps.size() == 3) {
            RequestStop();
        }
    };
    EXPECT_THROW(port.CheckAutoNegotiation(), CStopByUser);
    EXPECT_EQ(time.sleeps.size(), 3u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(EthernetNegotiationTest, NoCommonModeRaisesTheFailureWithThePartnersAbilities) {
    struct Case {
        int32_t speed;
        int32_t duplex;
        LinkPartner partner;
        std::string text;
    };
    const Case cases[] = {
        {8, 0, LinkPartner{.abilities = 0x0081},
         "Auto-negotiation failed on Port N1\nLink partner supports 100 Base-Tx\n"},
        {2, 1, LinkPartner{.abilities = 0x0141},
         "Auto-negotiation failed on Port N1\nLink partner supports 100 Base-Tx Full Duplex\n"
         "Link partner supports 10 Base-T Full Duplex\n"},
        {64, 0, LinkPartner{.gigabit_abilities = 0x0400}, "Auto-negotiation failed on Port N1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Cards().SetLinkPartner(Address(), c.partner);
        NegotiationTestPort port;
        Configure(port, c.speed, c.duplex, 6, false);
        port.StartAutoNegotiation();
        errorAnswers = {kAnswerIgnore};
        port.CheckAutoNegotiation();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.back().text, c.text);
        EXPECT_EQ(errors.back().code, -507);
        EXPECT_EQ(errors.back().severity, 1);
    }
}

TEST_F(EthernetNegotiationTest, APartnerThatDoesNotNegotiateIsReported) {
    Cards().SetLinkPartner(Address(), LinkPartner{.negotiates = false, .completes = false});
    NegotiationTestPort port;
    Configure(port, 8, 0, 1, false);
    port.StartAutoNegotiation();
    port.CheckAutoNegotiation(); // forced: register 6 read, nothing checked
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(time.sleeps.empty());

    Cards().SetLinkPartner(Address(), LinkPartner{.negotiates = false});
    Configure(port, 8, 0, 2, false);
    port.StartAutoNegotiation();
    errorAnswers = {kAnswerIgnore};
    port.CheckAutoNegotiation();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text,
              "Please turn on auto-negotiation for DUT port linked with Port N1");
}

TEST_F(EthernetNegotiationTest, FibrePortsOfDualMediaCardsAreNotChecked) {
    Cards().SetLinkPartner(Address(), LinkPartner{.completes = false});
    NegotiationTestPort port;
    Configure(port, 64, 0, 3, false, kFibre);
    port.CheckAutoNegotiation();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(time.sleeps.empty());
}

TEST_F(EthernetNegotiationTest, ALinkUpOnTheFourthReadSleepsHalfOneAndOneAndAHalfSeconds) {
    Cards().SetLinkUpAfterReads(Address(), 4);
    NegotiationTestPort port;
    Configure(port, 8, 0, 0, false);
    port.WaitForLink();
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{500, 1000, 1500}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(EthernetNegotiationTest, ALinkThatStaysDownAsksWhetherToCheckAgain) {
    Cards().SetLinkUpAfterReads(Address(), 0);
    NegotiationTestPort port;
    Configure(port, 8, 0, 0, false);
    errorAnswers = {kAnswerRetry, kAnswerIgnore};
    port.WaitForLink();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Link is not up for Port N1\nCheck the status again?");
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].severity, 5);
    const std::vector<uint32_t> pass{500, 1000, 1500, 2000, 2500};
    std::vector<uint32_t> twoPasses = pass;
    twoPasses.insert(twoPasses.end(), pass.begin(), pass.end());
    EXPECT_EQ(time.sleeps, twoPasses);
}

TEST_F(EthernetNegotiationTest, NextHopIsLearntFromTheDevicesAnswer) {
    chassis_sim::Layer3DutSim::Answering answering;
    answering.delay_ms = 1000;
    emulator->Tbx50().Layer3Dut().SetAnswering(Address(), answering);
    NegotiationTestPort port;
    Configure(port, 64, 0, 0, false);
    port.mDutType = 4;
    port.WaitForLink();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(port.NextHopMac(), answering.mac);
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().RequestStarts(Address()), 1u);
    // 200 ms before the start, then five polls of 200 ms until the answer after 1 s.
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{200, 200, 200, 200, 200, 200}));
}

TEST_F(EthernetNegotiationTest, ADeviceThatNeverAnswersIsAskedAboutAfterTenSeconds) {
    emulator->Tbx50().Layer3Dut().SetAnswering(Address(), NeverAnswering());
    NegotiationTestPort port;
    Configure(port, 64, 0, 0, false);
    port.mDutType = 4;
    errorAnswers = {kAnswerRetry, kAnswerIgnore};
    port.WaitForLink();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Next hop MAC address cannot be learned for Port N1");
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(time.sleeps.size(), 1u + 50u + 50u);
    EXPECT_EQ(port.NextHopMac(), (std::array<uint8_t, 6>{}));
}

TEST_F(EthernetNegotiationTest, AStopDuringNextHopLearningStoresZeros) {
    emulator->Tbx50().Layer3Dut().SetAnswering(Address(), NeverAnswering());
    NegotiationTestPort port;
    Configure(port, 64, 0, 0, false);
    port.mDutType = 4;
    time.onSleep = [this](uint32_t ms) {
        emulatorClock.AdvanceMs(ms);
        if (time.sleeps.size() == 3) {
            RequestStop();
        }
    };
    port.WaitForLink();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(port.NextHopMac(), (std::array<uint8_t, 6>{}));
    EXPECT_EQ(time.sleeps.size(), 3u);
}

TEST_F(EthernetNegotiationTest, OtherDutTypesLearnNoNextHop) {
    NegotiationTestPort port;
    Configure(port, 64, 0, 0, false);
    port.mDutType = 3;
    port.WaitForLink();
    EXPECT_EQ(emulator->Tbx50().Layer3Dut().RequestStarts(Address()), 0u);
    EXPECT_TRUE(time.sleeps.empty());
}

} // namespace
