// The link wait of a port of the USB-capable card in USB mode, against the emulated TBX-40: the
// wait ends on the USB link, and the card's USB information reaches the port's transmit flows;
// a link that is up without its USB link keeps the port waiting and asks about the USB link.
#include "core_test_support.h"
#include "ip_flow_fixture.h"

#include "cards/layer3_card.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "ports/port_base.h"

#include <gtest/gtest.h>

#include <array>
#include <list>
#include <memory>
#include <string>

namespace {

using namespace RillwayApi;
using ip_flow_test::Ip;
using ip_flow_test::IpFlowRecord;

// Two USB-capable cards: slot 0 reports link and USB link up (0x200, 0x800000), slot 1 the link
// alone.
constexpr char kUsbChassis[] = "controller  TBX-40CC\n"
                               "firmware    A0050640\n"
                               "flash       01000000\n"
                               "serial      00012345\n"
                               "mode-ff     00000003\n"
                               "opmode      0\n"
                               "gps-mode    GPS MASTER\n"
                               "hubs        4\n"
                               "slots       20\n"
                               "card 0 0 F Kappa-420A 00000100 00802200\n"
                               "card 0 1 F Kappa-420A 00000100 00002200\n";

constexpr std::array<uint8_t, 6> kUsbInfo = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

class EthernetUsbLinkTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(kUsbChassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        for (const char* name : {"U1", "U2"}) {
            FlowPortRecord record{};
            record.portType = kFlowPortEthernet;
            std::snprintf(record.portName, sizeof record.portName, "%s", name);
            record.slot = name[1] == '1' ? 0 : 1;
            record.burstSize = 1;
            record.usbMode = 1;
            ASSERT_EQ(FlowAddPort(&record), 1);
        }
        ApiReadyFlag().store(kApiBusy);
    }
    void TearDown() override {
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        EngineCoreTest::TearDown();
    }

    // A flow sent by the port, its USB information still zero.
    CFlow* AddTxFlow(RW_CPort* port) {
        records.emplace_back("T", "U1", "U2", Ip(10, 0, 0, 1), 0);
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowIp, 1);
        CFlow* made = flow.get();
        made->SetRecord(&records.back().record);
        made->SetTxPort(port);
        port->AddTxFlow(made);
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    std::list<IpFlowRecord> records;
};

TEST_F(EthernetUsbLinkTest, TheUsbLinkEndsTheWaitAndItsInformationReachesTheFlows) {
    chassis_sim::SetLayer3UsbInfo(emulator->State(), {0, 0, 0}, kUsbInfo);
    RW_CPort* port = FindPortByName("U1");
    ASSERT_NE(port, nullptr);
    CFlow* first = AddTxFlow(port);
    CFlow* second = AddTxFlow(port);
    port->WaitForLink();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(time.sleeps.empty());
    for (const CFlow* flow : {first, second}) {
        EXPECT_EQ(std::to_array(flow->UsbInfo().bytes), kUsbInfo);
    }
}

TEST_F(EthernetUsbLinkTest, ALinkWithoutItsUsbLinkAsksAboutTheUsbLink) {
    RW_CPort* port = FindPortByName("U2");
    ASSERT_NE(port, nullptr);
    port->WaitForLink();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "USB link is not up for Port U2\nCheck the status again?");
    EXPECT_EQ(errors[0].code, -507);
    EXPECT_EQ(errors[0].severity, 5);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{500, 1000, 1500, 2000, 2500}));
}

} // namespace
