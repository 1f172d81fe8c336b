// Express set-up of a port of single-stream IPv4 flows on the emulated flow-test chassis: one
// definition, one copy request and an array request per field, read back stream by stream; and
// the ports whose flows need the normal way.
#include "ip_flow_fixture.h"

#include "core/flow_settings.h"
#include "flows/udp_flow.h"
#include "flows/vlan_ip_flow.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr size_t kCodeAt = 20;
enum : uint16_t {
    kDefineStream = 0x071D,
    kModifyStream = 0x071E,
    kCopyStreams = 0x071F,
    kModifyArray = 0x0728
};

class ExpressStreamsTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        FlowOptions().Express = true;
    }
    void TearDown() override {
        FlowOptions().Express = false;
        IpFlowTest::TearDown();
    }

    // `count` flows of the type from `tx`, flow k to 10.0.k.1 from MAC ...:k, each bound to the
    // port's transmitted flows.
    std::vector<CFlow*> AddFlows(const char* tx, int32_t type, uint32_t count, int32_t values = 1) {
        std::vector<CFlow*> made;
        auto* port = dynamic_cast<CEthernetPort*>(FindPortByName(tx));
        for (uint32_t k = 0; k < count; ++k) {
            records.emplace_back("E", tx, "D110R", Ip(10, 0, static_cast<uint8_t>(k), 1), values);
            FlowFlowRecord& record = records.back().record;
            record.flowType = type;
            record.protocol.ethernetIPv4.sourceMac[5] = static_cast<uint8_t>(k);
            record.protocol.ethernetIPv4.sourceMac[0] = static_cast<uint8_t>(0x40 + k);
            record.protocol.ethernetIPv4.typeOfService = static_cast<uint8_t>(k);
            if (type == kFlowVlanIp) {
                FlowFlowRecord copy = record;
                record.protocol = {};
                FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
                std::memcpy(part.sourceMac, copy.protocol.ethernetIPv4.sourceMac, 6);
                std::memcpy(part.destinationMac, kDestinationMac, 6);
                std::memcpy(part.destinationIp, copy.protocol.ethernetIPv4.destinationIp, 4);
                part.vlanId = static_cast<uint16_t>(100 + k);
                part.timeToLive = 64;
            }
            std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
            flow->SetRecord(&record);
            flow->Configure(&record);
            flow->SetTxPort(port);
            flow->AddRxPort(FindPortByName("D110R"));
            port->AddTxFlow(flow.get());
            made.push_back(flow.get());
            FlowList::Instance().Add(std::move(flow));
        }
        port->CheckTxStreamCount();
        return made;
    }

    std::vector<uint16_t> StreamMessages(const chassis_sim::PortAddress& port) const {
        Sync(port);
        std::vector<uint16_t> codes;
        for (const std::vector<uint8_t>& message : emulator->Tbx50().Requests()) {
            if (message.size() > kCodeAt + 1) {
                const auto code =
                    static_cast<uint16_t>(message[kCodeAt] << 8 | message[kCodeAt + 1]);
                if (code == kDefineStream || code == kModifyStream || code == kCopyStreams ||
                    code == kModifyArray) {
                    codes.push_back(code);
                }
            }
        }
        return codes;
    }

    std::list<IpFlowRecord> records;
};

TEST_F(ExpressStreamsTest, FiveFlowsTakeOneDefinitionOneCopyAndAnArrayPerField) {
    const std::vector<CFlow*> flows = AddFlows("D110", kFlowIp, 5);
    FindPortByName("D110")->DefineStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // The Delta-110 takes the type of service as well: seven arrays.
    const std::vector<uint16_t> expected = {kDefineStream, kCopyStreams, kModifyArray,
                                            kModifyArray,  kModifyArray, kModifyArray,
                                            kModifyArray,  kModifyArray, kModifyArray};
    EXPECT_EQ(StreamMessages(kDelta110), expected);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 5U);
    for (uint32_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, static_cast<uint8_t>(k), 1));
        EXPECT_EQ(streams[k].source_ip, Ip(10, 1, 0, 1));
        // The low four bytes are the flow's, the first two the first flow's.
        EXPECT_EQ(streams[k].frame.source_mac, 0x401094000000ull | k);
        EXPECT_EQ(streams[k].kept.at(268), k);
        EXPECT_EQ(flows[k]->StreamIds(), std::vector<uint32_t>{EmulatedIds(kDelta110).at(k)});
    }
}

TEST_F(ExpressStreamsTest, TheTaggedModifierAddsTheVlanTagAndOtherCardsNoTypeOfService) {
    AddPort("D350", 1, 0);
    AddFlows("D350", kFlowVlanIp, 5);
    FindPortByName("D350")->DefineStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<uint16_t> messages = StreamMessages(kDelta350);
    EXPECT_EQ(std::ranges::count(messages, kModifyArray), 7); // six and the VLAN tag
    EXPECT_EQ(std::ranges::count(messages, kDefineStream), 1);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta350);
    ASSERT_EQ(streams.size(), 5U);
    for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(streams[k].kept.at(23), 100 + k);
        EXPECT_EQ(streams[k].kept.count(268), 0U);
    }
}

TEST_F(ExpressStreamsTest, PortsThatExpressCannotReproduceTakeTheNormalWay) {
    struct Case {
        const char* name;
        std::vector<int32_t> types;
        int32_t values;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"three streams", {kFlowIp, kFlowIp, kFlowIp}, 1, {}},
        {"a UDP flow behind", {kFlowIp, kFlowIp, kFlowIp, kFlowUdp}, 1, {}},
        {"a TCP flow first",
         {kFlowTcp, kFlowIp, kFlowIp, kFlowIp},
         1,
         {"Please use IP or VLAN tagged IP flows for express setup"}},
        {"copies", {kFlowIp, kFlowIp}, 2, {"Express mode can only be used through Wizard"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        TearDown();
        SetUp();
        records.clear();
        for (const int32_t type : c.types) {
            AddFlows("D110", type, 1, c.values);
        }
        errors.clear();
        FindPortByName("D110")->DefineStreams();
        std::vector<std::string> texts;
        for (const core_test::ErrorCall& e : errors) {
            texts.push_back(e.text);
        }
        EXPECT_EQ(texts, c.texts);
        const std::vector<uint16_t> messages = StreamMessages(kDelta110);
        EXPECT_EQ(std::ranges::count(messages, kModifyArray), 0);
        EXPECT_EQ(Streams(kDelta110).size(), c.types.size() * static_cast<size_t>(c.values));
    }
}

} // namespace
