// ATM flows on the emulated flow-test chassis: an ATM port on the Iota-550A (card 60) with one VC
// of each encapsulation, an Ethernet port of the Delta-110 receiving, and flow records of the four
// ATM flow types built for them.
#pragma once

#include "port_emulator_fixture.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_utils.h"
#include "flowengine/flow_exports.h"
#include "flows/atm_stream_flow.h"
#include "kit/minimal_test.h"
#include "ports/atm_port.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace atm_flow_test {

using namespace RillwayApi;

constexpr chassis_sim::PortAddress kAtmPort{0, 5, 0};
constexpr chassis_sim::PortAddress kEthernetPort{0, 0, 0};

// The VCs of the ATM port: VCI 32 to 35 on VPI 1, one per encapsulation.
constexpr uint16_t kVpi = 1;
constexpr uint16_t kVciMuxRouted = 32, kVciMuxBridged = 33, kVciLlcRouted = 34, kVciLlcBridged = 35;

constexpr uint8_t kSourceMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
constexpr uint8_t kDestinationMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03};
constexpr uint8_t kReceiverMac[6] = {0x00, 0x10, 0x94, 0x00, 0x01, 0x10};

inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

// A flow record of an ATM flow type from A1 to D110 on a VC: `values` destinations one apart.
struct AtmFlowRecord {
    FlowFlowRecord record{};
    char rxNames[1][kFlowPortNameSize] = {};

    AtmFlowRecord(int32_t type, const char* name, uint16_t vci, int32_t values = 0) {
        record.flowType = type;
        record.tagField = 1;
        std::snprintf(record.flowName, sizeof record.flowName, "%s", name);
        std::snprintf(record.txPortName, sizeof record.txPortName, "A1");
        std::snprintf(rxNames[0], sizeof rxNames[0], "D110");
        record.rxPortCount = 1;
        record.rxPortNames = rxNames;
        record.variableCount = values;
        record.variableSteps[CFlow::kStepDestinationIp] = 1;
        record.weight = 1;
        record.frameLength = 88;
        record.load = -1.0F;
        record.vlanId = kFlowNoVlanId;
        FlowAtmHeader& header = record.protocol.atm.header;
        std::memcpy(header.destinationMac, kDestinationMac, 6);
        std::memcpy(header.sourceMac, kSourceMac, 6);
        header.timeToLive = 64;
        header.ipProtocol = 0xFF;
        WriteBigEndian32(header.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(header.destinationIp, Ip(10, 2, 0, 1));
        Circuit() = FlowAtmCircuit{kVpi, vci, 0};
    }
    // The VC block of the record's type.
    FlowAtmCircuit& Circuit() {
        auto& kind = record.protocol.atm.kind;
        switch (record.flowType) {
        case kFlowAtmUdp:
            return kind.udp.circuit;
        case kFlowAtmTcp:
            return kind.tcp.circuit;
        case kFlowAtmIcmp:
            return kind.icmp.circuit;
        default:
            return kind.ip.circuit;
        }
    }
};

// A test of a chosen type whose custom stream ids can be switched on.
class AtmTest : public flowkit::MinimalTest {
public:
    AtmTest() { SetCurrentTest(this); }
    ~AtmTest() override { SetCurrentTest(nullptr); }
    void SetType(int32_t type) { mTestType = type; }
    void UseCustomStreamIds(uint32_t firstId) {
        mAlternateKeyHashAnswer = 1;
        mAlternateKeyHashValid = 1;
        mStreamIdCounter = firstId;
    }
};

inline AtmVcEntry Vc(uint16_t vci, uint8_t encapsulation) {
    AtmVcEntry entry{};
    entry.vpi = kVpi;
    entry.vci = vci;
    entry.speed = 10000;
    entry.encapsulation = encapsulation;
    entry.rateClass = kAtmRateClassUbr;
    entry.burstCount = 1;
    entry.address[0] = 10;
    entry.address[1] = 1;
    entry.prefixLength = 16;
    return entry;
}

// The ATM port of the fixture, whose load a test sets.
class FixtureAtmPort : public CAtmPort {
public:
    void SetPortLoad(double load) { mLoad = load; }
};

class AtmFlowTest : public port_test::PortEmulatorTest {
protected:
    // The ports are made and configured here, not through the port export: the engine's first
    // port export switches the chassis library to its non-blocking mode for the whole process.
    void SetUp() override {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        ApiReadyFlag().store(kApiBusy);
        vcs = {Vc(kVciMuxRouted, kAtmEncapVcMuxRouted), Vc(kVciMuxBridged, kAtmEncapVcMuxBridged),
               Vc(kVciLlcRouted, kAtmEncapLlcRouted), Vc(kVciLlcBridged, kAtmEncapLlcBridged)};
        FlowPortRecord atm = PortRecord("A1", static_cast<uint32_t>(kAtmPort.slot), 0);
        atm.portType = kFlowPortAtm;
        atm.speed = 0;
        atm.medium.atm.vcTable = vcs.data();
        atm.medium.atm.vcCount = static_cast<uint32_t>(vcs.size());
        atm.medium.atm.vcInterleaveDepth = 64;
        auto made = std::make_unique<FixtureAtmPort>();
        atmPort = made.get();
        AddPort(std::move(made), atm);
        FlowPortRecord ethernet = PortRecord("D110", 0, 0);
        std::memcpy(ethernet.medium.ethernet.macAddress, kReceiverMac, 6);
        ethernet.ipv4Networks = &receiverNetwork;
        ethernet.ipv4NetworkCount = 1;
        AddPort(std::make_unique<CEthernetPort>(), ethernet);
        ASSERT_TRUE(errors.empty()) << errors.front().text;
    }
    void TearDown() override {
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        ports.clear();
        PortEmulatorTest::TearDown();
    }

    // A port of the fixture, configured from its record.
    RW_CPort* AddPort(std::unique_ptr<RW_CPort> port, FlowPortRecord record) {
        port->Configure(&record);
        ports[record.portName] = std::move(port);
        return ports[record.portName].get();
    }
    RW_CPort* Port(const std::string& name) const {
        const auto found = ports.find(name);
        return found != ports.end() ? found->second.get() : nullptr;
    }

    // A configured flow of the list, bound to its ports as the engine binds it and to its VC as
    // the ATM port binds it.
    template <typename Flow = CFlow> Flow* AddFlow(AtmFlowRecord& source) {
        return AddMadeFlow<Flow>(FlowList::Instance().Create(source.record.flowType, 1), source);
    }
    template <typename Flow> Flow* AddMadeFlow(std::unique_ptr<CFlow> made, AtmFlowRecord& source) {
        auto* flow = dynamic_cast<Flow*>(made.get());
        EXPECT_NE(flow, nullptr);
        if (flow == nullptr) {
            return nullptr;
        }
        flow->SetRecord(&source.record);
        flow->Configure(&source.record);
        RW_CPort* tx = Port(source.record.txPortName);
        RW_CPort* rx = Port(source.rxNames[0]);
        flow->SetTxPort(tx);
        flow->AddRxPort(rx);
        tx->AddTxFlow(flow);
        rx->AddRxFlow(flow);
        FlowList::Instance().Add(std::move(made));
        return flow;
    }

    // The card takes stream messages without a reply: a question answered after them shows
    // that the emulator has taken them all.
    std::vector<chassis_sim::StreamEntry> Streams(const chassis_sim::PortAddress& port) const {
        uint32_t count = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count,
                                 port.hub, port.slot, port.port),
                  0);
        return emulator->Tbx50().StreamTraffic().Streams(port);
    }

    std::vector<AtmVcEntry> vcs;
    // The receiving port's network: 10.2.0.0/16 with the gateway 10.2.0.254.
    FlowIPv4NetworkEntry receiverNetwork{
        {10, 2, 0, 254}, {255, 255, 0, 0}, {10, 2, 0, 200}, {10, 2, 0, 0}, {}, nullptr, 0, 0, {}};
    FixtureAtmPort* atmPort = nullptr;
    std::map<std::string, std::unique_ptr<RW_CPort>> ports;
};

} // namespace atm_flow_test
