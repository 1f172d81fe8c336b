// IPv4 flows writing their streams onto the emulated flow-test chassis: typed structures on the
// Delta-110, stream objects committed on the Delta-400A (a card that builds its streams as
// objects), read back from the emulator's stream tables; the stream ids the flows register; and
// the chassis retry rule around a refused stream definition.
#include "ip_flow_fixture.h"

#include "kit/minimal_test.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr int32_t kDelta110Card = 40;

// Where a recorded controller request keeps its message code and body.
constexpr size_t kCodeAt = 20, kBodyAt = 34;
enum : uint16_t {
    kDefineStream = 0x071D,
    kModifyStream = 0x071E,
    kCopyStreams = 0x071F,
    kDefineExtension = 0x0721,
    kModifyExtension = 0x0722,
    kCopyExtension = 0x0723,
};
constexpr uint16_t kStreamMessages[] = {kDefineStream,    kModifyStream,    kCopyStreams,
                                        kDefineExtension, kModifyExtension, kCopyExtension};

class IpFlowStreamsTest : public IpFlowTest {
protected:
    // The stream messages the controller had, by code, with the stream index of the modify and
    // copy forms (0 for the define forms, which carry none).
    std::vector<std::pair<uint16_t, uint16_t>> StreamMessages() const {
        Sync(kDelta110);
        std::vector<std::pair<uint16_t, uint16_t>> seen;
        for (const std::vector<uint8_t>& message : emulator->Tbx50().Requests()) {
            if (message.size() < kBodyAt + 2) {
                continue;
            }
            const auto code = static_cast<uint16_t>(message[kCodeAt] << 8 | message[kCodeAt + 1]);
            if (std::ranges::find(kStreamMessages, code) != std::end(kStreamMessages)) {
                const bool indexed = code != kDefineStream && code != kDefineExtension;
                seen.emplace_back(code, indexed ? ReadBigEndian16(&message[kBodyAt]) : 0);
            }
        }
        return seen;
    }

    // Checks a port's read-back against two flows: four destinations from 10.0.0.1, then two
    // from 10.0.1.1, each stream with the flows' MACs, source, length and stream id.
    void ExpectTwoFlows(const chassis_sim::PortAddress& port, const CIPFlow* first,
                        const CIPFlow* second) {
        const std::vector<chassis_sim::StreamEntry> streams = Streams(port);
        ASSERT_EQ(streams.size(), 6U);
        const uint32_t destinations[] = {Ip(10, 0, 0, 1), Ip(10, 0, 0, 2), Ip(10, 0, 0, 3),
                                         Ip(10, 0, 0, 4), Ip(10, 0, 1, 1), Ip(10, 0, 1, 2)};
        std::vector<uint32_t> flowIds = first->StreamIds();
        flowIds.insert(flowIds.end(), second->StreamIds().begin(), second->StreamIds().end());
        ASSERT_EQ(flowIds.size(), 6U);
        EXPECT_EQ(EmulatedIds(port), flowIds);
        for (size_t k = 0; k < streams.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(streams[k].active);
            EXPECT_EQ(streams[k].destination_ip, destinations[k]);
            EXPECT_EQ(streams[k].source_ip, Ip(10, 1, 0, 1));
            EXPECT_EQ(streams[k].frame.destination_mac, Mac(kDestinationMac));
            EXPECT_EQ(streams[k].frame.source_mac, Mac(kSourceMac));
            EXPECT_EQ(streams[k].length, kFrameLength);
            EXPECT_EQ(FlowList::Instance().FindById(flowIds[k]), k < 4 ? first : second);
        }
    }

    IpFlowRecord firstRecord{"F1", "D110", "D110R", Ip(10, 0, 0, 1), 4};
    IpFlowRecord secondRecord{"F2", "D110", "D110R", Ip(10, 0, 1, 1), 2};
};

TEST_F(IpFlowStreamsTest, TypedStreamsOnTheDelta110CarryTheMadeStreamIds) {
    CIPFlow* first = AddFlow(firstRecord);
    CIPFlow* second = AddFlow(secondRecord);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetVariableCount(), 3U);
    first->DefineStreams(1);
    second->DefineStreams(1 + first->StreamCount());
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    // The first flow starts the table, the second writes its stream at index 5 with the modify
    // form; copies follow each; neither writes an extension (no check, no custom id).
    EXPECT_EQ(StreamMessages(),
              (std::vector<std::pair<uint16_t, uint16_t>>{
                  {kDefineStream, 0}, {kCopyStreams, 1}, {kModifyStream, 5}, {kCopyStreams, 5}}));
    for (uint32_t k = 0; k < 6; ++k) {
        const CIPFlow* owner = k < 4 ? first : second;
        EXPECT_EQ(owner->StreamIds()[k < 4 ? k : k - 4],
                  MakeStreamId(0, 0, 0, k + 1, kDelta110Card));
    }
    ExpectTwoFlows(kDelta110, first, second);
}

TEST_F(IpFlowStreamsTest, CustomStreamIdsGoWithTheTypedStreamsAsExtensions) {
    flowkit::MinimalTest test;
    SetCurrentTest(&test);
    ASSERT_TRUE(test.UsesCustomStreamIds());
    test.SetStreamIdCounter(0x300);
    CIPFlow* first = AddFlow(firstRecord);
    CIPFlow* second = AddFlow(secondRecord);
    ASSERT_NE(second, nullptr);
    first->DefineStreams(1);
    second->DefineStreams(5);
    EXPECT_TRUE(errors.empty()) << errors.front().text;

    EXPECT_EQ(StreamMessages(), (std::vector<std::pair<uint16_t, uint16_t>>{
                                    {kDefineStream, 0},
                                    {kDefineExtension, 0},
                                    {kCopyStreams, 1},
                                    {kCopyExtension, 1},
                                    {kModifyStream, 5},
                                    {kModifyExtension, 5},
                                    {kCopyStreams, 5},
                                    {kCopyExtension, 5},
                                }));
    EXPECT_EQ(first->StreamIds(), (std::vector<uint32_t>{0x300, 0x301, 0x302, 0x303}));
    EXPECT_EQ(second->StreamIds(), (std::vector<uint32_t>{0x304, 0x305}));
    EXPECT_EQ(test.StreamIdCounter(), 0x306U);
    ExpectTwoFlows(kDelta110, first, second);
}

TEST_F(IpFlowStreamsTest, StreamObjectsOnTheDelta400AReadBackAsTheSameStreams) {
    flowkit::MinimalTest test;
    SetCurrentTest(&test);
    test.SetStreamIdCounter(0x500);
    IpFlowRecord firstObjects{"O1", "D400", "D400R", Ip(10, 0, 0, 1), 4};
    IpFlowRecord secondObjects{"O2", "D400", "D400R", Ip(10, 0, 1, 1), 2};
    CIPFlow* first = AddFlow(firstObjects);
    CIPFlow* second = AddFlow(secondObjects);
    ASSERT_NE(second, nullptr);
    first->DefineStreamObjects(1);
    second->DefineStreamObjects(5);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_TRUE(Streams(kDelta400).empty()) << "nothing reaches the card before the commit";

    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("D400"));
    ASSERT_NE(port, nullptr);
    BKStreamConfigCommit commit{};
    commit.ulHandle = port->StreamObject();
    commit.iHub = static_cast<int32_t>(port->Hub());
    commit.iSlot = static_cast<int32_t>(port->Slot());
    commit.iPort = static_cast<int32_t>(port->Port());
    ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);

    EXPECT_EQ(first->StreamIds(), (std::vector<uint32_t>{0x500, 0x501, 0x502, 0x503}));
    ExpectTwoFlows(kDelta400, first, second);
    for (const chassis_sim::StreamEntry& stream : Streams(kDelta400)) {
        EXPECT_EQ(stream.headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderIpv4}));
    }
}

TEST_F(IpFlowStreamsTest, AFailedCallIsTriedThreeTimesThenReportedWithItsCallText) {
    CIPFlow* flow = AddFlow(firstRecord);
    ASSERT_NE(flow, nullptr);
    QVUnLinkAll(); // every chassis call fails from here on
    time.sleeps.clear();
    flow->DefineStreams(5);
    // Each failure is answered with ignore: the copies are still tried, the ids given.
    ASSERT_EQ(errors.size(), 2U);
    const std::string calls[] = {
        "Function Name: HTSetStructure(type, idx, 0, 0, (void*)&mBaseStream, sizeof(mBaseStream), "
        "mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port()), \n Error: ",
        "Function Name: HTSetStructure(L3_DEFINE_MULTI_IP_STREAM, idx, GetVariableCount(), 0, "
        "(void*)&tmp, sizeof(StreamIP), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port()), \n "
        "Error: ",
    };
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(errors[i].code, -500);
        EXPECT_EQ(errors[i].severity, 1);
        EXPECT_EQ(errors[i].text.substr(0, calls[i].size()), calls[i]);
        EXPECT_GT(errors[i].text.size(), calls[i].size());
    }
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{200, 200, 200, 200}));
    EXPECT_EQ(flow->StreamIds().size(), 4U);
}

} // namespace
