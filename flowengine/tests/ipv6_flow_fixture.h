// IPv6 flows on the emulated flow-test chassis: header chains built as the snap-in hands them
// over, IPv6 flow records, and ports in IPv6 mode with one /64 network each: the Delta-110's
// ports 2 and 3 (typed streams), the Delta-400A's ports 2 and 3 (stream objects) and the
// Psi-930A's ports 2 and 3.
#pragma once

#include "ip_flow_fixture.h"

#include "flows/ipv6_flow.h"
#include "kit/minimal_test.h"

#include <array>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace ipv6_flow_test {

using namespace RillwayApi;

// An extension header or an upper-layer header of a chain: its type and the content bytes the
// flow copies (size by type).
struct ChainEntry {
    uint8_t type;
    std::vector<uint8_t> content;
};

inline ChainEntry Header(uint8_t type,
                         std::initializer_list<std::pair<size_t, uint8_t>> bytes = {}) {
    static const std::map<uint8_t, size_t> kSizes = {
        {0, 274}, {60, 274}, {43, 340}, {44, 28}, {51, 284}, {50, 796}, {6, 20}, {17, 6}, {41, 16}};
    ChainEntry entry{type, std::vector<uint8_t>(kSizes.at(type), 0)};
    for (auto [at, value] : bytes) {
        entry.content[at] = value;
    }
    return entry;
}

inline ChainEntry UdpHeader(uint16_t source, uint16_t destination) {
    ChainEntry entry = Header(17);
    std::memcpy(entry.content.data(), &source, 2);
    std::memcpy(entry.content.data() + 2, &destination, 2);
    return entry;
}

inline ChainEntry TcpHeader(uint16_t source, uint16_t destination) {
    ChainEntry entry = Header(6);
    std::memcpy(entry.content.data(), &source, 2);
    std::memcpy(entry.content.data() + 2, &destination, 2);
    entry.content[18] = 0x18; // flags
    return entry;
}

// The header block and its chain; the chain ends in a type-59 node.
struct HeaderChain {
    IPv6HeaderBlock block{};
    std::list<IPv6HeaderNode> nodes;
    std::list<ChainEntry> entries;

    explicit HeaderChain(std::vector<ChainEntry> headers, bool endNode = true) {
        block.trafficClass = 0xB8;
        block.flowLabel = 0x12345;
        block.hopLimit = 64;
        IPv6HeaderNode* last = &block.firstNode;
        bool first = true;
        for (ChainEntry& header : headers) {
            ChainEntry& kept = entries.emplace_back(std::move(header));
            IPv6HeaderNode* node = first ? &block.firstNode : &nodes.emplace_back();
            if (!first) {
                last->next = node;
            }
            node->nextHeader = kept.type;
            node->data = kept.content.data();
            last = node;
            first = false;
        }
        if (endNode) {
            IPv6HeaderNode* end = first ? &block.firstNode : &nodes.emplace_back();
            end->nextHeader = kIPv6NoNextHeader;
            if (!first) {
                last->next = end;
            }
        }
    }
};

inline std::array<uint8_t, 16> Address(uint64_t high, uint64_t low) {
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<uint8_t>(low >> (56 - 8 * i));
    }
    return bytes;
}

constexpr uint64_t kSourceNet = 0x20010DB800010000ULL;
constexpr uint64_t kDestinationNet = 0x20010DB800020000ULL;

// A flow record of the Ethernet IPv6 kind.
struct IPv6FlowRecord {
    FlowFlowRecord record{};
    char rxNames[1][kFlowPortNameSize] = {};
    HeaderChain chain;
    std::array<uint8_t, 16> source = Address(kSourceNet, 0x10);
    std::array<uint8_t, 16> destination = Address(kDestinationNet, 0x20);
    std::vector<FlowStackedVlanEntry> stacked;

    IPv6FlowRecord(const char* tx, const char* rx, std::vector<ChainEntry> headers,
                   uint16_t vlanId = kFlowNoVlanId)
        : chain(std::move(headers)) {
        record.flowType = kFlowIPv6;
        record.secondVariableOn = 1; // the IPv6 flag
        record.tagField = 1;
        std::snprintf(record.flowName, sizeof record.flowName, "%s", "v6flow");
        std::snprintf(record.txPortName, sizeof record.txPortName, "%s", tx);
        std::snprintf(rxNames[0], sizeof rxNames[0], "%s", rx);
        record.rxPortCount = 1;
        record.rxPortNames = rxNames;
        record.weight = 1;
        record.frameLength = 256;
        record.load = -1.0F;
        record.vlanId = kFlowNoVlanId;
        FlowEthernetIPv6Part& part = record.protocol.ethernetIPv6;
        std::memcpy(part.destinationMac, ip_flow_test::kDestinationMac, 6);
        std::memcpy(part.sourceMac, ip_flow_test::kSourceMac, 6);
        part.headerBlock = &chain.block;
        part.sourceAddress = source.data();
        part.sourceAddressLength = 16;
        part.destinationAddress = destination.data();
        part.destinationAddressLength = 16;
        part.vlanId = vlanId;
        part.vlanPriority = 5;
    }
    void StackTags(size_t count) {
        stacked.resize(count);
        for (size_t k = 0; k < count; ++k) {
            const uint16_t id = static_cast<uint16_t>(200 + k), tpid = 0x88A8;
            std::memcpy(stacked[k].bytes, &id, 2);
            stacked[k].bytes[2] = 3;
            std::memcpy(stacked[k].bytes + 6, &tpid, 2);
        }
        record.protocol.ethernetIPv6.stackedVlans = stacked.data();
        record.protocol.ethernetIPv6.stackedVlanCount = static_cast<uint32_t>(count);
    }
};

// A /64 network of a port with its gateway ::1 and its VLAN ids.
struct Ipv6Network {
    std::array<uint8_t, 16> address;
    std::array<uint8_t, 16> mask{};
    std::array<uint8_t, 16> gateway;
    std::vector<uint16_t> vlans;
    FlowIPv6NetworkEntry entry{};

    Ipv6Network(uint64_t net, std::vector<uint16_t> vlanIds, uint64_t gatewayHost = 1,
                uint16_t prefix = 64)
        : address(Address(net, 0)), gateway(Address(net, gatewayHost)), vlans(std::move(vlanIds)) {
        entry.prefixLength = prefix;
        entry.address = address.data();
        entry.prefix = mask.data();
        entry.gateway = gateway.data();
        entry.addressLength = 16;
        entry.vlanIds = vlans.empty() ? nullptr : vlans.data();
        entry.vlanIdCount = static_cast<uint16_t>(vlans.size());
        entry.vlanListPresent = vlans.empty() ? 0 : 1;
    }
};

class IPv6FlowTest : public ip_flow_test::IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        for (auto [name, slot, port, net] :
             {std::tuple{"V6A", 0U, 2U, kSourceNet}, std::tuple{"V6B", 0U, 3U, kDestinationNet},
              std::tuple{"V6C", 2U, 2U, kSourceNet}, std::tuple{"V6D", 2U, 3U, kDestinationNet},
              std::tuple{"V6E", 3U, 2U, kSourceNet}, std::tuple{"V6F", 3U, 3U, kDestinationNet}}) {
            AddIpv6Port(name, slot, port, net);
        }
        AddIpv6Port("V6G", 6U, 0U, kSourceNet, 0x10);
        AddIpv6Port("V6H", 4U, 2U, kSourceNet, 1, 112);
        ApiReadyFlag().store(kApiBusy);
        SetCurrentTest(&test);
        ASSERT_TRUE(errors.empty()) << errors.front().text;
    }

    void AddIpv6Port(const char* name, uint32_t slot, uint32_t port, uint64_t net,
                     uint64_t gatewayHost = 1, uint16_t prefix = 64) {
        Ipv6Network& network =
            networks.emplace_back(net, std::vector<uint16_t>{10, 100}, gatewayHost, prefix);
        FlowPortRecord record = PortRecord(name, slot, port);
        record.ipv6Enable = 1;
        record.ipv6Networks = &network.entry;
        record.ipv6NetworkCount = 1;
        EXPECT_EQ(FlowAddPort(&record), 1) << name;
    }

    // A configured IPv6 flow of the list, bound to its ports and checked against its networks.
    CIPv6Flow* AddFlow(IPv6FlowRecord& source, bool stutter = true) {
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowIPv6, 1);
        auto* ipv6 = dynamic_cast<CIPv6Flow*>(flow.get());
        EXPECT_NE(ipv6, nullptr);
        if (ipv6 == nullptr) {
            return nullptr;
        }
        ipv6->SetRecord(&source.record);
        ipv6->Configure(&source.record);
        ipv6->SetTxPort(FindPortByName(source.record.txPortName));
        ipv6->AddRxPort(FindPortByName(source.rxNames[0]));
        FlowList::Instance().Add(std::move(flow));
        ipv6->ValidateNetworks();
        if (stutter) {
            ipv6->ValidateStutter();
        }
        return ipv6;
    }

    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const auto& error : errors) {
            texts.push_back(error.text);
        }
        return texts;
    }

    flowkit::MinimalTest test;
    std::deque<Ipv6Network> networks;
};

} // namespace ipv6_flow_test
