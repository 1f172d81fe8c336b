// Learning streams of a port whose device under test routes, defined on the emulated Delta-110:
// one template stream, its copies and arrays for the fields that differ, read back from the
// card's stream table; and the cases that define none.
#include "ip_flow_fixture.h"

#include "ethernet_port_doubles.h"
#include "flows/vlan_ip_flow.h"
#include "kit/recording_flow.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr chassis_sim::PortAddress kLearner{0, 0, 3};
constexpr size_t kCodeAt = 20;
enum : uint16_t { kModifyStream = 0x071E, kCopyStreams = 0x071F, kModifyArray = 0x0728 };
constexpr uint32_t kFieldSourceIp = 5;

class LearningPort : public CEthernetPort {
public:
    using CEthernetPort::mCardType;
    using CEthernetPort::mDutType;
    using CEthernetPort::mIpv6Enabled;
    using CEthernetPort::mMaxTxStreams;
};

// A received IPv6 flow from 2001:db8::1 to 2001:db8:2::1 (the learner's side) through the router
// fe80::1, untagged or on a VLAN.
class Ipv6Flow : public flowkit::RecordingFlow {
public:
    Ipv6Flow(CEthernetPort& port, uint16_t vlan, uint32_t variable) : vlan_(vlan) {
        mIPv6 = 1;
        mVariableCount = variable;
        mSteps[kStepDestinationIp] = 1;
        header_.SourceIP[0] = 0x20;
        header_.SourceIP[1] = 0x01;
        header_.SourceIP[15] = 1;
        std::copy(header_.SourceIP, header_.SourceIP + 16, header_.DestinationIP);
        header_.DestinationIP[5] = 2;
        header_.RouterIP[0] = 0xFE;
        header_.RouterIP[1] = 0x80;
        header_.RouterIP[15] = 1;
        std::copy(std::begin(kDestinationMac), std::end(kDestinationMac), header_.DestinationMAC);
        SetTxPort(&port);
        AddRxPort(&port);
    }
    void* HeaderRecord() override { return &header_; }
    uint16_t VlanId() override { return vlan_; }

private:
    StreamIPv6VLAN header_{}; // the untagged layout is its beginning
    uint16_t vlan_;
};

class EthernetLearningTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        EngineLearningParameters() = FlowLearningParameters{};
        EngineLearningParameters().TrainingRate = 100;
        // The learner's network 10.2.0.0/16 through the gateway 10.2.0.254.
        const uint8_t gateway[] = {10, 2, 0, 254}, mask[] = {255, 255, 0, 0},
                      address[] = {10, 2, 0, 200}, net[] = {10, 2, 0, 0};
        std::copy(std::begin(gateway), std::end(gateway), network.gateway);
        std::copy(std::begin(mask), std::end(mask), network.mask);
        std::copy(std::begin(address), std::end(address), network.address);
        std::copy(std::begin(net), std::end(net), network.network);
        learner.Configure(&LearnerRecord());
        errors.clear();
    }
    void TearDown() override {
        EngineLearningParameters() = FlowLearningParameters{};
        IpFlowTest::TearDown();
    }
    FlowPortRecord& LearnerRecord() {
        record = PortRecord("L3R", static_cast<uint32_t>(kLearner.slot),
                            static_cast<uint32_t>(kLearner.port));
        record.dutType = 3;
        record.ipv4Networks = &network;
        record.ipv4NetworkCount = 1;
        return record;
    }
    // A flow from the Delta-110 to the learner: `values` destinations from 10.2.0.1 on.
    CFlow* Receive(int32_t values, uint8_t third = 0) {
        records.emplace_back("F", "D110", "D110R", Ip(10, 2, third, 1), values);
        CFlow* flow = AddFlow(records.back());
        learner.AddRxFlow(flow);
        return flow;
    }
    std::vector<uint16_t> StreamMessages(size_t since) const {
        Sync(kLearner);
        std::vector<uint16_t> codes;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = since; i < requests.size(); ++i) {
            const auto& m = requests[i];
            const auto code = static_cast<uint16_t>(m[kCodeAt] << 8 | m[kCodeAt + 1]);
            if (code == kModifyStream || code == kCopyStreams || code == kModifyArray) {
                codes.push_back(code);
            }
        }
        return codes;
    }
    size_t Mark() const { return emulator->Tbx50().Requests().size(); }

    FlowPortRecord record{};
    FlowIPv4NetworkEntry network{};
    LearningPort learner;
    std::list<IpFlowRecord> records;
};

TEST_F(EthernetLearningTest, AVariableFlowGivesOneStreamCopiesAndOnlyTheArraysThatDiffer) {
    const CFlow* flow = Receive(4);
    ASSERT_EQ(flow->GetVariableCount(), 3U);
    const size_t mark = Mark();
    learner.DefineLearningStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // The source addresses differ; destination, gateway, mask and MAC are the same throughout.
    EXPECT_EQ(StreamMessages(mark),
              (std::vector<uint16_t>{kModifyStream, kCopyStreams, kModifyArray}));
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kLearner);
    ASSERT_EQ(streams.size(), 4U);
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(streams[k].active);
        EXPECT_EQ(streams[k].source_ip, Ip(10, 2, 0, static_cast<uint8_t>(1 + k)));
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 1, 0, 1));
        EXPECT_EQ(streams[k].gateway, Ip(10, 2, 0, 254));
        EXPECT_EQ(streams[k].netmask, Ip(255, 255, 0, 0));
        EXPECT_EQ(streams[k].frame.source_mac, Mac(kDestinationMac));
        EXPECT_EQ(streams[k].frame.destination_mac, Mac(kSourceMac));
    }
    EXPECT_EQ(learner.GetExtraStreamCount(), 4U);
    EXPECT_TRUE(learner.StreamsDefined());
}

TEST_F(EthernetLearningTest, TheDeviceLearnsTheSourcesWhenTheRequestsStart) {
    Receive(3);
    learner.DefineLearningStreams();
    EXPECT_EQ(learner.StartArps(), 1);
    Sync(kLearner);
    const std::map<uint32_t, uint64_t> learned =
        emulator->Tbx50().Layer3Dut().LearnedSources(kLearner);
    const std::map<uint32_t, uint64_t> expected = {{Ip(10, 2, 0, 1), Mac(kDestinationMac)},
                                                   {Ip(10, 2, 0, 2), Mac(kDestinationMac)},
                                                   {Ip(10, 2, 0, 3), Mac(kDestinationMac)}};
    EXPECT_EQ(learned, expected);
}

TEST_F(EthernetLearningTest, LearningTestsBurstTheStreamsOfVariableFlowsOnCard40) {
    ethernet_test::SettableTest test;
    test.mLearningFlag = 1;
    EngineLearningParameters().TrainingCount = 7;
    Receive(3);
    Receive(1, 1);
    learner.DefineLearningStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kLearner);
    ASSERT_EQ(streams.size(), 4U);
    // The variable flow's three streams send bursts of the training count at 31 frames a second;
    // the single-stream flow's stream keeps its extension.
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].rate, 31U);
        EXPECT_EQ(streams[k].extension.burst_count, 7U);
    }
    EXPECT_EQ(streams[3].extension.burst_count, 0U);
}

TEST_F(EthernetLearningTest, TaggedStreamsFollowThePlainOnes) {
    // A tagged flow to 10.2.5.1 on VLAN 100 comes first, a plain flow of two streams after it.
    records.emplace_back("V", "D110", "D110R", Ip(10, 2, 5, 1), 1);
    FlowFlowRecord& vlanRecord = records.back().record;
    const FlowFlowRecord plainRecord = vlanRecord;
    vlanRecord.flowType = kFlowVlanIp;
    vlanRecord.protocol = {};
    FlowVlanIPv4Part& part = vlanRecord.protocol.vlanIPv4;
    std::memcpy(part.sourceMac, plainRecord.protocol.ethernetIPv4.sourceMac, 6);
    std::memcpy(part.destinationMac, kDestinationMac, 6);
    std::memcpy(part.sourceIp, plainRecord.protocol.ethernetIPv4.sourceIp, 4);
    std::memcpy(part.destinationIp, plainRecord.protocol.ethernetIPv4.destinationIp, 4);
    part.vlanId = 100;
    part.timeToLive = 64;
    std::unique_ptr<CFlow> tagged = FlowList::Instance().Create(kFlowVlanIp, 1);
    tagged->SetRecord(&vlanRecord);
    tagged->Configure(&vlanRecord);
    tagged->SetTxPort(FindPortByName("D110"));
    tagged->AddRxPort(FindPortByName("D110R"));
    learner.AddRxFlow(tagged.get());
    FlowList::Instance().Add(std::move(tagged));
    Receive(2);
    learner.DefineLearningStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kLearner);
    ASSERT_EQ(streams.size(), 3U);
    EXPECT_EQ(streams[0].source_ip, Ip(10, 2, 0, 1));
    EXPECT_EQ(streams[1].source_ip, Ip(10, 2, 0, 2));
    EXPECT_FALSE(streams[1].frame.vlan_tagged);
    EXPECT_EQ(streams[2].source_ip, Ip(10, 2, 5, 1));
    EXPECT_TRUE(streams[2].frame.vlan_tagged);
    EXPECT_EQ(streams[2].frame.vlan_tag & 0x0FFF, 100);
}

TEST_F(EthernetLearningTest, StepsOfTheFlowStepEveryField) {
    records.emplace_back("F", "D110", "D110R", Ip(10, 2, 0, 1), 3);
    IpFlowRecord& r = records.back();
    r.record.variableSteps[CFlow::kStepSourceIp] = 2;
    r.record.variableSteps[CFlow::kStepDestinationMac] = 0x10;
    learner.AddRxFlow(AddFlow(r));
    const size_t mark = Mark();
    learner.DefineLearningStreams();
    // Source IP, MAC low and destination IP differ; the MAC's high bytes do not.
    EXPECT_EQ(std::ranges::count(StreamMessages(mark), kModifyArray), 3);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kLearner);
    ASSERT_EQ(streams.size(), 3U);
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 1, 0, static_cast<uint8_t>(1 + 2 * k)));
        EXPECT_EQ(streams[k].frame.source_mac, Mac(kDestinationMac) + 0x10 * k);
    }
}

TEST_F(EthernetLearningTest, ASourceInTheSameSubnetIsReachedWithoutTheGateway) {
    records.emplace_back("F", "D110", "D110R", Ip(10, 2, 0, 1), 1);
    WriteBigEndian32(records.back().record.protocol.ethernetIPv4.sourceIp, Ip(10, 2, 9, 9));
    learner.AddRxFlow(AddFlow(records.back()));
    learner.DefineLearningStreams();
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kLearner);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(streams[0].gateway, 0U);
    EXPECT_EQ(streams[0].destination_ip, Ip(10, 2, 9, 9));
}

TEST_F(EthernetLearningTest, NothingIsDefinedWithoutARoutingDeviceOrWithTrainingMethod1) {
    struct Case {
        const char* name;
        int32_t dutType;
        uint32_t trainingMethod;
    };
    Receive(2);
    for (const Case c : {Case{"switching device", 2, 0}, Case{"training method 1", 3, 1}}) {
        SCOPED_TRACE(c.name);
        learner.mDutType = c.dutType;
        EngineLearningParameters().TrainingMethod = c.trainingMethod;
        const size_t mark = Mark();
        learner.DefineLearningStreams();
        EXPECT_TRUE(learner.StreamsDefined());
        EXPECT_TRUE(StreamMessages(mark).empty());
        EXPECT_EQ(learner.GetExtraStreamCount(), 0U);
    }
}

TEST_F(EthernetLearningTest, SourcesThePortSendsFromNeedNoLearningStream) {
    // The learner itself sends from 10.2.0.1 and 10.2.0.2: only 10.2.0.3 needs a stream.
    records.emplace_back("T", "L3R", "D110", Ip(10, 1, 0, 1), 2);
    IpFlowRecord& own = records.back();
    WriteBigEndian32(own.record.protocol.ethernetIPv4.sourceIp, Ip(10, 2, 0, 1));
    own.record.variableSteps[CFlow::kStepSourceIp] = 1;
    CFlow* sent = AddFlow(own);
    sent->SetTxPort(&learner);
    learner.AddTxFlow(sent);
    Receive(3);
    learner.DefineLearningStreams();
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kLearner);
    ASSERT_EQ(streams.size(), 1U);
    EXPECT_EQ(streams[0].source_ip, Ip(10, 2, 0, 3));
    EXPECT_EQ(learner.GetExtraStreamCount(), 1U);
}

TEST_F(EthernetLearningTest, AFlowOutsideThePortsNetworksIsAnInternalError) {
    records.emplace_back("F", "D110", "D110R", Ip(10, 9, 0, 1), 1);
    learner.AddRxFlow(AddFlow(records.back()));
    Receive(1);
    learner.DefineLearningStreams();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].code, -502);
    EXPECT_EQ(errors[0].text, "Internal Error: Rx Address Resolution flows formation");
    // The pass goes on with the next flow.
    EXPECT_EQ(Streams(kLearner).size(), 1U);
}

TEST_F(EthernetLearningTest, TooManyLearningStreamsAreReportedAndCut) {
    learner.mMaxTxStreams = 2;
    Receive(2);
    Receive(2, 1);
    Receive(1, 2);
    learner.DefineLearningStreams();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, -504);
    EXPECT_EQ(errors[0].severity, 1);
    EXPECT_EQ(errors[0].text,
              "Configured flows and learning streams (for address resolution between iterations) "
              "add up to exceed the maximum stream count of 2 for the port:L3R.\nPlease either "
              "turn off the 'L3 Address resolution frequency' feature or lower the number of "
              "flows configured.");
    // The first flow's two streams fit; the second would pass the limit and ends the loop.
    EXPECT_EQ(Streams(kLearner).size(), 2U);
}

TEST_F(EthernetLearningTest, Ipv6FlowsFollowWithPlainStreamsFirst) {
    learner.mIpv6Enabled = true;
    Ipv6Flow tagged(learner, 5, 0);
    Ipv6Flow plain(learner, kFlowNoVlanId, 2);
    learner.AddRxFlow(&tagged);
    learner.AddRxFlow(&plain);
    const size_t mark = Mark();
    learner.DefineLearningStreams();
    // (The chassis library refuses the 116-byte record of the IPv6 copy request on this card; the
    // engine goes on with the arrays.)
    EXPECT_EQ(learner.GetExtraStreamCount(), 4U);
    // Only the plain streams' source addresses differ: one array of 16-byte entries, the address
    // words and four words of all ones each, from the first extra stream on.
    Sync(kLearner);
    std::vector<std::vector<uint8_t>> arrays;
    const auto requests = emulator->Tbx50().Requests();
    for (size_t i = mark; i < requests.size(); ++i) {
        const auto& m = requests[i];
        if ((m[kCodeAt] << 8 | m[kCodeAt + 1]) == kModifyArray) {
            arrays.emplace_back(m.begin() + 34, m.end());
        }
    }
    ASSERT_EQ(arrays.size(), 1U);
    const std::vector<uint8_t>& a = arrays[0];
    ASSERT_GE(a.size(), 20U + 3 * 32U);
    EXPECT_EQ(ReadBigEndian32(&a[0]), 1U);  // first stream
    EXPECT_EQ(ReadBigEndian32(&a[4]), 3U);  // streams
    EXPECT_EQ(ReadBigEndian32(&a[8]), 41U); // source address
    for (uint32_t k = 0; k < 3; ++k) {
        const uint8_t* entry = &a[20 + 32 * k];
        EXPECT_EQ(ReadBigEndian32(entry), 0x20010000U);
        EXPECT_EQ(ReadBigEndian32(entry + 4), 0x00020000U);
        EXPECT_EQ(ReadBigEndian32(entry + 12), 1U + k);
        EXPECT_EQ(ReadBigEndian32(entry + 16), 0xFFFFFFFFU);
    }
}

} // namespace

namespace {

TEST_F(EthernetLearningTest, Ipv6LearningStreamsCountInTheBudgetAndGoInPiecesOf1024) {
    struct Case {
        uint32_t maxStreams;
        std::vector<uint32_t> variableCounts;
        uint32_t learningStreams;
        std::vector<std::pair<uint32_t, uint32_t>> sourceArrays; // first stream, streams
    };
    const Case cases[] = {
        // The second flow would pass the port's stream budget: the pass stops before it.
        {3, {1, 1}, 2, {{1, 2}}},
        // 1101 source addresses: a full array of 1024 entries, then the other 77.
        {2000, {1100}, 1101, {{1, 1024}, {1025, 77}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxStreams);
        std::list<Ipv6Flow> flows; // outlives the port that holds them
        LearningPort port;
        port.Configure(&LearnerRecord());
        port.mIpv6Enabled = true;
        port.mMaxTxStreams = c.maxStreams;
        for (uint32_t count : c.variableCounts) {
            port.AddRxFlow(&flows.emplace_back(port, kFlowNoVlanId, count));
        }
        const size_t mark = Mark();
        port.DefineLearningStreams();
        EXPECT_EQ(port.GetExtraStreamCount(), c.learningStreams);
        Sync(kLearner);
        std::vector<std::pair<uint32_t, uint32_t>> sourceArrays;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = mark; i < requests.size(); ++i) {
            const auto& m = requests[i];
            if ((m[kCodeAt] << 8 | m[kCodeAt + 1]) == kModifyArray &&
                ReadBigEndian32(&m[34 + 8]) == 41U) {
                sourceArrays.emplace_back(ReadBigEndian32(&m[34]), ReadBigEndian32(&m[34 + 4]));
            }
        }
        EXPECT_EQ(sourceArrays, c.sourceArrays);
    }
}

} // namespace

namespace {

// An IPv6 flow that answers the learning stream's variable fields with one address field and
// keeps what the port handed it.
// A variable field on a processor card: its message, size, and the stream it goes to.
constexpr uint16_t kVfdMessage = 0x1022;
constexpr size_t kVfdMessageSize = 34 + 10 + sizeof(BKVFD);
constexpr size_t kStreamIndexAt = 34;

class CyclicIpv6Flow : public Ipv6Flow {
public:
    using Ipv6Flow::Ipv6Flow;
    void BuildCyclicArpVfdsIPv6(BKVFD* first, uint8_t* firstInUse, BKVFD* /*second*/,
                                uint8_t* secondInUse, bool reverse, const StreamIPv6* record,
                                const StreamIPv6VLAN* taggedRecord) override {
        calls.push_back({reverse, *record, taggedRecord != nullptr});
        *first = BKVFD{};
        first->ucType = 1;
        first->ucMode = 1;
        *firstInUse = 1;
        *secondInUse = 0;
    }
    struct Call {
        bool reverse;
        StreamIPv6 record;
        bool tagged;
    };
    std::vector<Call> calls;
};

TEST_F(EthernetLearningTest, Ipv6LearningStreamsTakeTheFlowsVariableFieldsOnHighSpeedCards) {
    ethernet_test::SettableTest test;
    test.mLearningFlag = 1;
    // A learner on the Delta-400A.
    constexpr chassis_sim::PortAddress kHighSpeed{0, 2, 2};
    FlowPortRecord highSpeedRecord = LearnerRecord();
    highSpeedRecord.slot = static_cast<uint32_t>(kHighSpeed.slot);
    highSpeedRecord.port = static_cast<uint32_t>(kHighSpeed.port);
    LearningPort port;
    port.Configure(&highSpeedRecord);
    ASSERT_TRUE(port.IsGigaloftEthernetOrPosPort()) << port.CardType();
    port.mIpv6Enabled = true;
    CyclicIpv6Flow plain(port, kFlowNoVlanId, 2);
    CyclicIpv6Flow tagged(port, 5, 1);
    CyclicIpv6Flow single(port, kFlowNoVlanId, 0); // no variable field: no call
    port.AddRxFlow(&plain);
    port.AddRxFlow(&tagged);
    port.AddRxFlow(&single);
    const size_t mark = Mark();
    port.DefineLearningStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // Each flow's field goes to its first learning stream: the plain flow's at the first extra
    // stream, the tagged flow's after the four plain learning streams.
    Sync(kHighSpeed);
    std::vector<uint32_t> vfdStreams;
    const auto requests = emulator->Tbx50().Requests();
    for (size_t i = mark; i < requests.size(); ++i) {
        const auto& m = requests[i];
        if ((m[kCodeAt] << 8 | m[kCodeAt + 1]) == kVfdMessage && m.size() == kVfdMessageSize) {
            vfdStreams.push_back(ReadBigEndian32(&m[kStreamIndexAt]));
        }
    }
    EXPECT_EQ(vfdStreams, (std::vector<uint32_t>{1, 5}));

    ASSERT_EQ(plain.calls.size(), 1U);
    ASSERT_EQ(tagged.calls.size(), 1U);
    EXPECT_TRUE(single.calls.empty());
    const auto& call = plain.calls.front();
    EXPECT_TRUE(call.reverse);
    EXPECT_FALSE(call.tagged);
    EXPECT_TRUE(tagged.calls.front().tagged);
    // The template runs from the flow's destination back to its source.
    EXPECT_EQ(call.record.ucProtocolType, 16);
    EXPECT_EQ(call.record.uiFrameLength, 80);
    EXPECT_EQ(call.record.DestinationMAC[0], 2);
    EXPECT_EQ(call.record.SourceIP[5], 2);
    EXPECT_EQ(call.record.DestinationIP[5], 0);
    EXPECT_EQ(call.record.RouterIP[0], 0xFE);
}

} // namespace
