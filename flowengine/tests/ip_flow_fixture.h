// IPv4 flows on the emulated flow-test chassis: its Delta-110 (typed streams) and Delta-400A
// (stream objects) ports, each with a receiving port beside it, and flow records built for them.
// Tests add the Delta-350A (streams with a load extension) where they need it.
#pragma once

#include "port_emulator_fixture.h"

#include "api/stream_config_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/api_flag.h"
#include "core/flow_utils.h"
#include "flowengine/flow_exports.h"
#include "flows/ip_flow.h"
#include "stream_keys.h"
#include "testcore/flow_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace ip_flow_test {

using namespace RillwayApi;

// The ports' places on the emulator.
constexpr chassis_sim::PortAddress kDelta110{0, 0, 0};
constexpr chassis_sim::PortAddress kDelta350{0, 1, 0};
constexpr chassis_sim::PortAddress kDelta400{0, 2, 0};

constexpr uint8_t kSourceMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
constexpr uint8_t kDestinationMac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x03};
constexpr uint16_t kFrameLength = 128;

inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d;
}

inline uint64_t Mac(const uint8_t* bytes) { return ReadBigEndian48(bytes); }

// The head of a frame as a protocol decoder reads it: the VLAN tags behind the source address,
// outermost first (each its TPID and tag control word), the EtherType behind them and, for
// IPv4, the header's total length.
struct DecodedFrame {
    std::vector<std::pair<uint16_t, uint16_t>> tags;
    uint16_t etherType = 0;
    uint16_t ipv4TotalLength = 0;
};
inline DecodedFrame DecodeFrame(const std::vector<uint8_t>& frame) {
    constexpr uint16_t kTagTypes[] = {0x8100, 0x88A8, 0x9100, 0x9200};
    constexpr uint16_t kIpv4 = 0x0800;
    constexpr size_t kTypeAt = 12, kTotalLengthAt = 2;
    DecodedFrame decoded;
    size_t at = kTypeAt;
    for (; at + 4 <= frame.size(); at += 4) {
        const uint16_t type = ReadBigEndian16(&frame[at]);
        if (std::ranges::find(kTagTypes, type) == std::end(kTagTypes)) {
            break;
        }
        decoded.tags.emplace_back(type, ReadBigEndian16(&frame[at + 2]));
    }
    if (at + 2 <= frame.size()) {
        decoded.etherType = ReadBigEndian16(&frame[at]);
    }
    if (decoded.etherType == kIpv4 && at + 2 + kTotalLengthAt + 2 <= frame.size()) {
        decoded.ipv4TotalLength = ReadBigEndian16(&frame[at + 2 + kTotalLengthAt]);
    }
    return decoded;
}
// What the emulated card puts on the wire at the head of the stream's frames, decoded.
inline DecodedFrame DecodeStreamFrame(const chassis_sim::StreamEntry& stream) {
    return DecodeFrame(chassis_sim::StreamFrameImage(stream));
}

// An IPv4 flow record from the Tx to the Rx port: `values` destinations from `destination` on,
// one apart.
struct IpFlowRecord {
    FlowFlowRecord record{};
    char rxNames[1][kFlowPortNameSize] = {};

    IpFlowRecord(const char* name, const char* tx, const char* rx, uint32_t destination,
                 int32_t values) {
        record.flowType = kFlowIp;
        record.tagField = 1;
        std::snprintf(record.flowName, sizeof record.flowName, "%s", name);
        std::snprintf(record.txPortName, sizeof record.txPortName, "%s", tx);
        std::snprintf(rxNames[0], sizeof rxNames[0], "%s", rx);
        record.rxPortCount = 1;
        record.rxPortNames = rxNames;
        record.variableCount = values;
        record.variableSteps[CFlow::kStepDestinationIp] = 1;
        record.weight = 1;
        record.frameLength = kFrameLength;
        record.load = -1.0F;
        record.vlanId = kFlowNoVlanId;
        FlowEthernetIPv4Part& ip = record.protocol.ethernetIPv4;
        std::memcpy(ip.destinationMac, kDestinationMac, 6);
        std::memcpy(ip.sourceMac, kSourceMac, 6);
        ip.timeToLive = 64;
        ip.ipProtocol = 0xFF;
        WriteBigEndian32(ip.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(ip.destinationIp, destination);
    }
};

class IpFlowTest : public port_test::PortEmulatorTest {
protected:
    void SetUp() override {
        PortEmulatorTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        for (auto [name, slot, port] : {std::tuple{"D110", 0U, 0U}, std::tuple{"D110R", 0U, 1U},
                                        std::tuple{"D400", 2U, 0U}, std::tuple{"D400R", 2U, 1U}}) {
            AddPort(name, slot, port);
        }
        ApiReadyFlag().store(kApiBusy);
        ASSERT_TRUE(errors.empty()) << errors.front().text;
    }
    void TearDown() override {
        SetCurrentTest(nullptr);
        ApiReadyFlag().store(kApiIdle);
        FlowClear();
        PortEmulatorTest::TearDown();
    }

    // Adds a port as the export does (outside the busy flag the test's own calls run in).
    void AddPort(const char* name, uint32_t slot, uint32_t port) {
        FlowPortRecord record = PortRecord(name, slot, port);
        const auto ready = ApiReadyFlag().exchange(kApiIdle);
        EXPECT_EQ(FlowAddPort(&record), 1) << name;
        ApiReadyFlag().store(ready);
    }

    // A configured flow of the list, bound to its ports.
    CIPFlow* AddFlow(IpFlowRecord& source) {
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowIp, 1);
        auto* ip = dynamic_cast<CIPFlow*>(flow.get());
        EXPECT_NE(ip, nullptr);
        if (ip == nullptr) {
            return nullptr;
        }
        ip->SetRecord(&source.record);
        ip->Configure(&source.record);
        ip->SetTxPort(FindPortByName(source.record.txPortName));
        ip->AddRxPort(FindPortByName(source.rxNames[0]));
        FlowList::Instance().Add(std::move(flow));
        return ip;
    }

    // The card takes stream messages without a reply: a question answered after them shows
    // that the emulator has taken them all.
    static void Sync(const chassis_sim::PortAddress& port) {
        uint32_t count = 0;
        EXPECT_GE(HTGetStructure(L3_DEFINED_STREAM_COUNT_INFO, 0, 0, 0, &count, sizeof count,
                                 port.hub, port.slot, port.port),
                  0);
    }
    std::vector<chassis_sim::StreamEntry> Streams(const chassis_sim::PortAddress& port) const {
        Sync(port);
        return emulator->Tbx50().StreamTraffic().Streams(port);
    }
    std::vector<uint32_t> EmulatedIds(const chassis_sim::PortAddress& port) const {
        Sync(port);
        return emulator->Tbx50().StreamTraffic().StreamIds(port);
    }
};

} // namespace ip_flow_test
