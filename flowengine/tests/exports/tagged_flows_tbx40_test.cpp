// The tagged and labelled flows on the Kappa-430 of the emulated TBX-40 flow-test chassis: a card
// outside the stream-object group, so the VLAN flows send their tagged typed forms and the MPLS
// flows their plain streams without labels, each of them taken by the card.
#include "core_test_support.h"
#include "ip_flow_fixture.h"

#include "chassis_config.h"
#include "chassis_emulator.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace {

using namespace RillwayApi;
using ip_flow_test::Ip;
using ip_flow_test::IpFlowRecord;

class TaggedFlowsTbx40Test : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const auto config = chassis_sim::ParseChassisConfig(ReadFile(FLOWTEST40_CHASSIS), error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        for (const char* name : {"K1", "K2"}) {
            FlowPortRecord record{};
            record.portType = kFlowPortEthernet;
            std::snprintf(record.portName, sizeof record.portName, "%s", name);
            record.slot = name[1] == '1' ? 0 : 1;
            record.burstSize = 1;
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

    CFlow* AddFlow(int32_t type) {
        records.emplace_back("T", "K1", "K2", Ip(10, 0, 0, 1), 3);
        FlowFlowRecord& record = records.back().record;
        record.flowType = type;
        if (type == kFlowMplsIp || type == kFlowMplsUdp) {
            FlowMplsLabelStack& stack = type == kFlowMplsIp
                                            ? record.protocol.ethernetIPv4.l4.mplsIp
                                            : record.protocol.ethernetIPv4.l4.ports.tail.mpls;
            stack.labelCount = 1;
            stack.labels[0] = {16, 0, 64, {}};
        } else {
            record.protocol = {};
            FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
            part.vlanId = 10;
            part.timeToLive = 64;
            WriteBigEndian32(part.sourceIp, Ip(10, 1, 0, 1));
            WriteBigEndian32(part.destinationIp, Ip(10, 0, 0, 1));
            part.sourcePort = 5000;
            part.destinationPort = 6000;
        }
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
        CFlow* made = flow.get();
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName("K1"));
        made->AddRxPort(FindPortByName("K2"));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    std::list<IpFlowRecord> records;
};

TEST_F(TaggedFlowsTbx40Test, TheCardTakesEveryTypedForm) {
    uint32_t index = 1;
    for (const int32_t type :
         {kFlowVlanUdp, kFlowVlanTcp, kFlowVlanRtp, kFlowVlanIp, kFlowMplsIp, kFlowMplsUdp}) {
        SCOPED_TRACE(type);
        CFlow* flow = AddFlow(type);
        errors.clear();
        flow->Validate();
        const bool mpls = type == kFlowMplsIp || type == kFlowMplsUdp;
        EXPECT_EQ(std::ranges::count_if(errors,
                                        [](const core_test::ErrorCall& e) {
                                            return e.text ==
                                                   "Port K1 does not support MPLS feature";
                                        }),
                  mpls ? 1 : 0);
        errors.clear();
        flow->DefineStreams(index);
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        index += 3;
    }
    uint32_t count = 0;
    ASSERT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count, 0, 0, 0),
              0);
    EXPECT_EQ(count, index - 1);
    EXPECT_TRUE(emulator->UnknownCommands().empty());
}

} // namespace
