// POS ports and flows on the emulated flow-test chassis with a Chi-830A (model 41, a POS card
// that builds its streams as objects) in slot 7, its two ports wired back to back, and the
// records of a POS port and of POS IPv4 flows between them.
#pragma once

#include "core_test_support.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "chassis_config.h"
#include "chassis_emulator.h"
#include "core/api_flag.h"
#include "core/flow_utils.h"
#include "flowengine/flow_exports.h"
#include "lines/pos_port.h"
#include "ports/port_base.h"
#include "test_paths.h"
#include "testcore/flow_registry.h"
#include "traffic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pos_test {

using namespace RillwayApi;

constexpr uint32_t kPosSlot = 7;
constexpr chassis_sim::PortAddress kPosTx{0, kPosSlot, 0};
constexpr int32_t kOc3 = 1;

inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

// A POS port record at the port of slot 7: OC-3c, a 4-byte CRC, the given encapsulation.
inline FlowPortRecord PosPortRecord(const char* name, uint32_t port, uint32_t encapsulation) {
    FlowPortRecord record{};
    record.portType = kFlowPortPos;
    std::snprintf(record.portName, sizeof record.portName, "%s", name);
    record.slot = kPosSlot;
    record.port = port;
    record.speed = kOc3;
    record.burstSize = 1;
    record.medium.pos.crcSize = 4;
    record.medium.pos.encapsulation = encapsulation;
    return record;
}

// A POS IPv4 flow record of the type from P0 to P1: `values` destinations from 10.2.0.1 on, one
// apart, from 10.1.0.1.
struct PosFlowRecord {
    FlowFlowRecord record{};
    char rxNames[1][kFlowPortNameSize] = {};

    PosFlowRecord(int32_t type, const char* name, int32_t values, uint16_t length) {
        record.flowType = type;
        record.tagField = 1;
        std::snprintf(record.flowName, sizeof record.flowName, "%s", name);
        std::snprintf(record.txPortName, sizeof record.txPortName, "P0");
        std::snprintf(rxNames[0], sizeof rxNames[0], "P1");
        record.rxPortCount = 1;
        record.rxPortNames = rxNames;
        record.variableCount = values;
        record.variableSteps[CFlow::kStepDestinationIp] = 1;
        record.weight = 1;
        record.frameLength = length;
        record.load = -1.0F;
        record.vlanId = kFlowNoVlanId;
        FlowPosIPv4Part& ip = record.protocol.posIPv4;
        ip.timeToLive = 64;
        ip.ipProtocol = 0xFF;
        WriteBigEndian32(ip.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(ip.destinationIp, Ip(10, 2, 0, 1));
    }
};

class PosLineTest : public core_test::EngineCoreTest {
protected:
    void SetUp() override {
        EngineCoreTest::SetUp();
        std::string error;
        const std::string chassis =
            ReadFile(FLOWTEST_CHASSIS) +
            "tbx50-card 7 500A 2 00000000 00000000 0394396E Chi-830A\nwire 0 7 0  0 7 1\n";
        const auto config = chassis_sim::ParseChassisConfig(chassis, error);
        ASSERT_TRUE(config.has_value()) << error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
        emulator->Traffic().SetClock(&emulatorClock);
        ASSERT_TRUE(emulator->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
        ASSERT_GE(BKSetPortMappingMode(1), 0);
        time.onSleep = [this](uint32_t ms) { emulatorClock.AdvanceMs(ms); };
        ClearPortFamilyFlags();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        ApiReadyFlag().store(kApiBusy);
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        QVUnLinkAll();
        if (emulator) {
            emulator->Stop();
        }
        ClearPortFamilyFlags();
        EngineCoreTest::TearDown();
    }

    // Adds a port as the export does; the port of the name.
    CPosPort* AddPort(FlowPortRecord record) {
        const auto ready = ApiReadyFlag().exchange(kApiIdle);
        EXPECT_EQ(FlowAddPort(&record), 1) << record.portName;
        ApiReadyFlag().store(ready);
        return dynamic_cast<CPosPort*>(FindPortByName(record.portName));
    }

    // A configured flow of the list, bound to P0 and P1 as the validation binds it.
    CFlow* AddFlow(PosFlowRecord& source) {
        std::unique_ptr<CFlow> made = FlowList::Instance().Create(source.record.flowType, 1);
        if (made == nullptr) {
            ADD_FAILURE() << "no flow for " << source.record.flowType;
            return nullptr;
        }
        CFlow* flow = made.get();
        flow->SetRecord(&source.record);
        flow->Configure(&source.record);
        RW_CPort* tx = FindPortByName("P0");
        RW_CPort* rx = FindPortByName("P1");
        flow->SetTxPort(tx);
        flow->AddRxPort(rx);
        tx->AddTxFlow(flow);
        rx->AddRxFlow(flow);
        FlowList::Instance().Add(std::move(made));
        return flow;
    }

    // The card takes stream messages without a reply: a question answered after them shows that
    // the emulator has taken them all.
    std::vector<chassis_sim::StreamEntry> Streams(const chassis_sim::PortAddress& port) const {
        uint32_t count = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count,
                                 port.hub, port.slot, port.port),
                  0);
        return emulator->Tbx50().StreamTraffic().Streams(port);
    }

    chassis_sim::ManualSimClock emulatorClock;
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
};

} // namespace pos_test
