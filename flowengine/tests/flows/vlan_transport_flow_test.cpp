// VLAN-tagged UDP and TCP flows, class by class: their limits with stacked tags, the tag checks,
// the receiving records, the typed streams on the emulated Delta-110 and the tag list of the
// stream objects on the Delta-400A, read back; the tagged sample frame's field values.
#include "ip_flow_fixture.h"

#include "core/text_log.h"
#include "flows/vlan_tcp_flow.h"
#include "flows/vlan_udp_flow.h"
#include "kit/minimal_test.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr uint16_t kSourcePort = 5000;
constexpr uint16_t kDestinationPort = 7000;
constexpr uint16_t kOwnVlan = 10;
constexpr uint32_t kNone = 0xFFFFFFFF;

// What tells the two classes apart.
struct ClassCase {
    int32_t type;
    uint32_t minLength;
    uint16_t transportKind;
    const char* cannotBeTagged;
    uint32_t checksumByte; // untagged position of the transport checksum
    uint32_t sampleLength; // with the own tag only
};
const ClassCase kClasses[] = {
    {kFlowVlanUdp, 64, chassis_sim::kHeaderUdp, "Flow Vcannot be tagged", 40, 46},
    {kFlowVlanTcp, 76, chassis_sim::kHeaderTcp, "Flow V cannot be tagged", 50, 58},
};

// Stacked tags (VLAN id, priority, CFI, TPID), outermost first.
const FlowStackedVlanEntry kStack[] = {{{0x64, 0, 2, 0, 0, 0, 0x00, 0x91}},
                                       {{0xC8, 0, 5, 0, 1, 0, 0xA8, 0x88}}};

class VlanTransportFlowTest : public IpFlowTest {
protected:
    void TearDown() override {
        SetCurrentTest(nullptr);
        IpFlowTest::TearDown();
    }

    // A configured VLAN flow from `tx` to `rx` with `values` destinations and source ports from
    // 10.0.0.1 and 5000 on (the port stepping by 2), its own tag `vlanId` with priority 3 and the
    // first `stacked` tags of kStack (or `stack` when given).
    CFlow* AddVlanFlow(int32_t type, const char* tx, const char* rx, int32_t values,
                       uint16_t vlanId = kOwnVlan, uint32_t stacked = 0,
                       const FlowStackedVlanEntry* stack = kStack,
                       uint32_t destination = Ip(10, 0, 0, 1),
                       const std::function<void(FlowFlowRecord&)>& adjust = {}) {
        records.emplace_back("V", tx, rx, destination, values);
        FlowFlowRecord& record = records.back().record;
        record.flowType = type;
        record.protocol = {};
        record.variableSteps[CFlow::kStepSourcePort] = 2;
        FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
        std::memcpy(part.destinationMac, kDestinationMac, 6);
        std::memcpy(part.sourceMac, kSourceMac, 6);
        part.vlanId = vlanId;
        part.vlanPriority = 3;
        part.stackedVlans = stacked != 0 ? stack : nullptr;
        part.stackedVlanCount = stacked;
        part.timeToLive = 64;
        WriteBigEndian32(part.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(part.destinationIp, destination);
        part.sourcePort = kSourcePort;
        part.destinationPort = kDestinationPort;
        part.udpLength = 94;
        if (adjust) {
            adjust(record);
        }
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
        CFlow* made = flow.get();
        EXPECT_NE(made, nullptr);
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName(tx));
        made->AddRxPort(FindPortByName(rx));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    // The define, modify and copy messages the Delta-110 had, with the index of the last two.
    std::vector<std::pair<uint16_t, uint16_t>> StreamMessages() const {
        constexpr size_t kCodeAt = 20, kBodyAt = 34;
        enum : uint16_t { kDefine = 0x071D, kModify = 0x071E, kCopies = 0x071F };
        Sync(kDelta110);
        std::vector<std::pair<uint16_t, uint16_t>> seen;
        for (const std::vector<uint8_t>& message : emulator->Tbx50().Requests()) {
            if (message.size() < kBodyAt + 2) {
                continue;
            }
            const auto code = static_cast<uint16_t>(message[kCodeAt] << 8 | message[kCodeAt + 1]);
            if (code == kDefine || code == kModify || code == kCopies) {
                seen.emplace_back(code, code == kDefine ? 0 : ReadBigEndian16(&message[kBodyAt]));
            }
        }
        return seen;
    }

    bool Raised(const std::string& text) const {
        return std::ranges::any_of(errors,
                                   [&](const core_test::ErrorCall& e) { return e.text == text; });
    }

    void Commit(const char* portName) {
        auto* port = dynamic_cast<CEthernetPort*>(FindPortByName(portName));
        ASSERT_NE(port, nullptr);
        BKStreamConfigCommit commit{};
        commit.ulHandle = port->StreamObject();
        commit.iHub = static_cast<int32_t>(port->Hub());
        commit.iSlot = static_cast<int32_t>(port->Slot());
        commit.iPort = static_cast<int32_t>(port->Port());
        ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
    }

    std::list<IpFlowRecord> records;
    flowkit::MinimalTest test;
};

class VlanTransportClassTest : public VlanTransportFlowTest,
                               public testing::WithParamInterface<ClassCase> {};

TEST_P(VlanTransportClassTest, LimitsCountOneTagAndStackedTagsRaiseTheMinimum) {
    const ClassCase& c = GetParam();
    CFlow* flow = AddVlanFlow(c.type, "D110", "D110R", 1);
    EXPECT_EQ(flow->MaxFrameLength(), 1518U);
    EXPECT_EQ(flow->MinFrameLength(), c.minLength);
    EXPECT_EQ(flow->HeaderOverhead(), 18);
    EXPECT_EQ(flow->IsVlanTagged(), 1);
    EXPECT_EQ(flow->VlanId(), kOwnVlan);
    EXPECT_EQ(flow->VlanPriority(), 3);
    flow->ValidateStutter();
    EXPECT_EQ(flow->MinFrameLength(), c.minLength);
    EXPECT_EQ(flow->MaxFrameLength(), 1518U);
    EXPECT_FALSE(FindPortByName("D110")->TestPortFlag(6));

    CFlow* stacked = AddVlanFlow(c.type, "D400", "D400R", 1, kOwnVlan, 2);
    stacked->ValidateStutter();
    EXPECT_EQ(stacked->MinFrameLength(), c.minLength + 8);
    EXPECT_EQ(stacked->MaxFrameLength(), 1518U);
    EXPECT_TRUE(FindPortByName("D400")->TestPortFlag(6));
}

TEST_P(VlanTransportClassTest, TheOwnTagAndTheStackAreChecked) {
    const ClassCase& c = GetParam();
    for (const uint16_t id : {uint16_t{0}, uint16_t{4096}, uint16_t{4095}}) {
        CFlow* flow = AddVlanFlow(c.type, "D110", "D110R", 1, id);
        errors.clear();
        flow->ValidateNetworks();
        EXPECT_EQ(Raised(c.cannotBeTagged), id != 4095) << id;
    }

    // Seven stacked tags make eight with the own one; eight make nine.
    std::vector<FlowStackedVlanEntry> eight(8, kStack[0]);
    CFlow* passes = AddVlanFlow(c.type, "D400", "D400R", 1, kOwnVlan, 7, eight.data());
    CFlow* fails = AddVlanFlow(c.type, "D400", "D400R", 1, kOwnVlan, 8, eight.data());
    const std::string limit = "VLAN Stacking Layer contains more than 8 tags (9) on the flow :V.\n";
    errors.clear();
    passes->Validate();
    EXPECT_FALSE(Raised(limit));
    fails->Validate();
    EXPECT_TRUE(Raised(limit));

    // Off the stream-object cards stacked tags are refused.
    errors.clear();
    AddVlanFlow(c.type, "D110", "D110R", 1, kOwnVlan, 1)->Validate();
    EXPECT_TRUE(Raised("Non-Gigaloft-based port D110 does not support flows with stacked VLANs."));
}

TEST_P(VlanTransportClassTest, TheSourceNetworksVlansLimitTheOwnTag) {
    const ClassCase& c = GetParam();
    // D110's network of the source 10.1.0.1 lists VLAN 20; D400's lists none.
    PortLease lease{};
    lease.destination = {{10, 1, 0, 9}, {10, 1, 0, 254}, {255, 255, 0, 0}};
    FindPortByName("D110")->AddNetworkFromLease(lease, 20, true);
    FindPortByName("D400")->AddNetworkFromLease(lease, kFlowNoVlanId, true);
    const std::string invalid = "Flow V has an invalid Vlan Id 30\n";
    struct Case {
        const char* tx;
        uint16_t vlanId;
        bool raised;
    };
    for (const Case& k :
         {Case{"D110", 20, false}, Case{"D110", 30, true}, Case{"D400", 30, false}}) {
        SCOPED_TRACE(testing::Message() << k.tx << " " << k.vlanId);
        CFlow* flow = AddVlanFlow(c.type, k.tx, "D110R", 1, k.vlanId);
        errors.clear();
        flow->Validate();
        EXPECT_EQ(Raised(invalid), k.raised);
    }
}

TEST_P(VlanTransportClassTest, MulticastFlowsRefuseStackedTagsAndKeepThem) {
    const ClassCase& c = GetParam();
    const std::string text = "Multicast is currently not supported for flows wtih stacked VLANs.\n";
    errors.clear();
    AddVlanFlow(c.type, "D400", "D400R", 1, kOwnVlan, 0, kStack, Ip(239, 1, 1, 1));
    EXPECT_FALSE(Raised(text));
    CFlow* flow = AddVlanFlow(c.type, "D400", "D400R", 1, kOwnVlan, 1, kStack, Ip(239, 1, 1, 1));
    EXPECT_EQ(std::ranges::count_if(errors, [&](const auto& e) { return e.text == text; }), 1);
    flow->ValidateStutter();
    EXPECT_EQ(flow->MinFrameLength(), c.minLength + 4) << "the tag is kept";
}

TEST_P(VlanTransportClassTest, ReceivingRecordsCarryTheFlowsVlan) {
    const ClassCase& c = GetParam();
    CFlow* flow = AddVlanFlow(c.type, "D110", "D110R", 1, 300);
    RxFlowRecord reverse{};
    reverse.vlanId = 77;
    errors.clear();
    flow->FormReverseRxFlow(reverse, 4);
    EXPECT_EQ(reverse.vlanId, 77) << "an unsupported DUT leaves the caller's id";
    EXPECT_TRUE(Raised("DUT type is not supported"));
    flow->FormReverseRxFlow(reverse, kFlowDutLayer2Switch);
    EXPECT_EQ(reverse.vlanId, 300);

    // The receiving record takes the flow record's VLAN id when it tags.
    for (const uint16_t id : {kFlowNoVlanId, uint16_t{100}}) {
        records.back().record.vlanId = id;
        flow->Configure(&records.back().record);
        RxFlowRecord rx{};
        flow->FormRxFlow(rx, kFlowDutLayer2Switch);
        EXPECT_EQ(rx.vlanId, id);
    }
}

TEST_P(VlanTransportClassTest, TypedStreamsUseTheTaggedForms) {
    const ClassCase& c = GetParam();
    SetCurrentTest(&test);
    test.SetDataIntegrity(true);
    CFlow* first = AddVlanFlow(c.type, "D110", "D110R", 3);
    CFlow* second = AddVlanFlow(c.type, "D110", "D110R", 1, 20);
    CFlow* cyclic = AddVlanFlow(c.type, "D110", "D110R", 4);
    records.back().record.highDensity = 1;
    cyclic->Configure(&records.back().record);
    first->DefineStreams(1);
    second->DefineStreams(4);
    cyclic->DefineStreams(5);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    // Define at index 1, modify elsewhere; a high-density flow sends no copies.
    EXPECT_EQ(StreamMessages(), (std::vector<std::pair<uint16_t, uint16_t>>{
                                    {0x071D, 0}, {0x071F, 1}, {0x071E, 4}, {0x071E, 5}}));
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 5U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderVlan,
                                         chassis_sim::kHeaderIpv4, c.transportKind}));
        EXPECT_FALSE(streams[k].extension.data_check) << "no checks on the Delta-110";
        EXPECT_TRUE(streams[k].frame.vlan_tagged);
        EXPECT_EQ(streams[k].frame.vlan_tag, 3 << 13 | (k == 3 ? 20 : kOwnVlan));
    }
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + k);
        EXPECT_EQ(streams[k].frame.source_port, kSourcePort + 2 * k);
        EXPECT_EQ(streams[k].frame.destination_port, kDestinationPort);
    }
}

TEST_P(VlanTransportClassTest, StreamObjectsCarryTheOwnTagAndEveryStackedTagOutermostFirst) {
    const ClassCase& c = GetParam();
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("D400"));
    ASSERT_NE(port, nullptr);
    CFlow* single = AddVlanFlow(c.type, "D400", "D400R", 3, kOwnVlan);
    single->DefineStreamObjects(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    port->AddTxFlow(single);
    port->CommitStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta400);
    ASSERT_EQ(streams.size(), 3U);
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderVlan,
                                         chassis_sim::kHeaderIpv4, c.transportKind}));
        EXPECT_TRUE(streams[k].frame.vlan_tagged);
        EXPECT_EQ(streams[k].frame.vlan_tag, 3 << 13 | kOwnVlan);
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + k);
        EXPECT_EQ(streams[k].frame.source_port, kSourcePort + 2 * k);
    }

    // A flow with two stacked tags: its frames carry every tag, outermost first, the own tag
    // innermost, and the IPv4 header's total length leaves room for them.
    CFlow* stacked = AddVlanFlow(c.type, "D400", "D400R", 2, kOwnVlan, 2);
    stacked->DefineStreamObjects(1); // a commit starts the port's next object afresh
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    port->AddTxFlow(stacked);
    port->CommitStreams();
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    streams = Streams(kDelta400);
    ASSERT_GE(streams.size(), 2U);
    const std::vector<std::pair<uint16_t, uint16_t>> tags = {
        {0x9100, 2 << 13 | 100}, {0x88A8, 5 << 13 | 1 << 12 | 200}, {0x8100, 3 << 13 | kOwnVlan}};
    for (uint32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const DecodedFrame frame = DecodeStreamFrame(streams[k]);
        EXPECT_EQ(frame.tags, tags);
        EXPECT_EQ(frame.etherType, 0x0800);
        EXPECT_EQ(frame.ipv4TotalLength, streams[k].length - 14 - 3 * 4);
    }
    // The list the streams took: the stacked tags as the record gave them, the own tag last.
    BKVLANHeaderList list{};
    static_cast<CEthernetFlow*>(stacked)->FillVlanHeaderList(list, 3, 0, kOwnVlan);
    static_assert(sizeof list == 468);
    ASSERT_EQ(list.uiNumTags, 3);
    const uint16_t expected[3][4] = {{0x9100, 2, 0, 100}, {0x88A8, 5, 1, 200}, {0x8100, 3, 0, 10}};
    for (size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(list.Tags[t].uiTPID, expected[t][0]) << t;
        EXPECT_EQ(list.Tags[t].ucPRI, expected[t][1]) << t;
        EXPECT_EQ(list.Tags[t].ucCFI, expected[t][2]) << t;
        EXPECT_EQ(list.Tags[t].uiVID, expected[t][3]) << t;
    }
}

// A tag selection counts from the flow's own tag (0) outwards, as the flow editor lists the tags
// ("Tag1" the own tag, "Tag2" the stacked tag next to it): each variation's steps go into the tag
// it selects, in the list of the copies, and the varied field of a cyclic flow lies in that tag.
TEST_P(VlanTransportClassTest, EachVariationStepsTheTagItsSelectionCountsOutFromTheOwnTag) {
    const ClassCase& c = GetParam();
    struct Case {
        uint8_t firstTag, secondTag;
        size_t firstEntry, secondEntry; // in the list: the stack outermost first, the own tag last
    };
    constexpr size_t kOwnEntry = 2;
    const Case cases[] = {{1, 0, 1, kOwnEntry}, {2, 1, 0, 1}, {0, 2, kOwnEntry, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int{k.firstTag} << " " << int{k.secondTag});
        CFlow* flow = AddVlanFlow(c.type, "D400", "D400R", 4, kOwnVlan, 2, kStack, Ip(10, 0, 0, 1),
                                  [&k](FlowFlowRecord& record) {
                                      record.keptValue3 = k.firstTag;
                                      record.keptValue4 = k.secondTag;
                                      record.variableSteps[CFlow::kStepVlanId] = 7;
                                      record.variableSteps[CFlow::kStepSecondVlanPriority] = 1;
                                  });
        BKVLANHeaderList steps{};
        static_cast<CEthernetFlow*>(flow)->FillVlanSteps(steps);
        ASSERT_EQ(steps.uiNumTags, 3);
        for (size_t t = 0; t < 3; ++t) {
            EXPECT_EQ(steps.Tags[t].uiVID, t == k.firstEntry ? 7 : 0) << t;
            EXPECT_EQ(steps.Tags[t].ucPRI, t == k.secondEntry ? 1 : 0) << t;
        }
    }
}

TEST_P(VlanTransportClassTest, FieldValuesOverTheTaggedSample) {
    const ClassCase& c = GetParam();
    struct Case {
        uint32_t stacked, offset, width, shift;
        std::vector<uint32_t> values;
    };
    const uint32_t checksum = c.checksumByte + 4;
    const Case cases[] = {
        {0, 12, 16, 0, {0x8100}},
        {0, 14, 12, 4, {kOwnVlan}},
        {0, 19, 8, 0, {0}},                 // type of service
        {0, 28, 8, 0, {kNone}},             // IP checksum
        {0, 38, 16, 0, {5000, 5002, 5004}}, // stepped source port
        {0, checksum, 8, 0, {kNone}},       // transport checksum
        {0, c.sampleLength, 8, 0, {kNone}}, // past the sample
        {1, 12, 16, 0, {0x9100}},           // the stacked tag's protocol
        {1, 14, 16, 0, {0x4064}},           // priority 2, id 100
        {1, 16, 16, 0, {0x8100}},
        {1, 23, 8, 0, {0}},     // type of service, 4 on
        {1, 32, 8, 0, {kNone}}, // IP checksum, 4 on
        {1, 42, 16, 0, {5000, 5002, 5004}},
        {1, checksum + 4, 8, 0, {kNone}},
        {1, c.sampleLength + 4, 8, 0, {kNone}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stacked << " at " << k.offset);
        CFlow* flow = AddVlanFlow(c.type, "D400", "D400R", 3, kOwnVlan, k.stacked);
        flow->CollectFieldValues({0, k.offset, k.width, k.shift});
        EXPECT_EQ(flow->FieldValues(), k.values);
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, VlanTransportClassTest, testing::ValuesIn(kClasses),
                         [](const testing::TestParamInfo<ClassCase>& param) {
                             return param.param.type == kFlowVlanUdp ? "Udp" : "Tcp";
                         });

TEST_F(VlanTransportFlowTest, TheOwnTagsVlanIdStepsOverTheCopies) {
    records.clear();
    CFlow* flow = AddVlanFlow(kFlowVlanUdp, "D400", "D400R", 3);
    records.back().record.variableSteps[CFlow::kStepSourcePort] = 0;
    records.back().record.variableSteps[CFlow::kStepDestinationIp] = 0;
    records.back().record.variableSteps[CFlow::kStepVlanId] = 1;
    records.back().record.protocol.vlanIPv4.vlanPriority = 0;
    std::unique_ptr<CFlow> fresh = FlowList::Instance().Create(kFlowVlanUdp, 1);
    fresh->SetTxPort(flow->TxPort());
    fresh->Configure(&records.back().record);
    fresh->CollectFieldValues({0, 14, 12, 4});
    EXPECT_EQ(fresh->FieldValues(), (std::vector<uint32_t>{10, 11, 12}));
}

TEST_F(VlanTransportFlowTest, TcpSampleCarriesTheFixedSegmentBehindTheTag) {
    CFlow* flow = AddVlanFlow(kFlowVlanTcp, "D400", "D400R", 1);
    const std::pair<uint32_t, uint32_t> fields[] = {
        {42, 123456}, {46, 234567}, {50, 0x50}, {51, 24}, {52, 4096}};
    for (const auto& [offset, value] : fields) {
        FlowList::Instance();
        const size_t before = flow->FieldValues().size();
        const uint32_t width = offset == 50 || offset == 51 ? 8 : offset == 52 ? 16 : 32;
        flow->CollectFieldValues({0, offset, width, 0});
        ASSERT_GT(flow->FieldValues().size(), before) << offset;
        EXPECT_EQ(flow->FieldValues().back(), value) << offset;
    }
}

TEST_F(VlanTransportFlowTest, TcpDescriptionPutsTheTagLinesBeforeTheTypeOfService) {
    const std::filesystem::path path = directory / "describe.txt";
    CTextLog log;
    ASSERT_TRUE(log.Open(path.string()));
    AddVlanFlow(kFlowVlanTcp, "D400", "D400R", 1, kOwnVlan, 2)->Describe(log);
    log.Close();
    const std::string text = ReadFile(path);
    const size_t mac = text.find("Destination MAC Addr:\t");
    const size_t priority = text.find("VLan priority: 3");
    const size_t cfi = text.find("VLan CFI: 0");
    const size_t id = text.find("VLan Id: 10");
    const size_t tos = text.find("Tos:\t\t");
    ASSERT_NE(tos, std::string::npos) << text;
    EXPECT_LT(mac, priority);
    EXPECT_LT(priority, cfi);
    EXPECT_LT(cfi, id);
    EXPECT_LT(id, tos);
    EXPECT_EQ(text.find("VLan", id + 1), std::string::npos) << "nothing about stacked tags";
}

TEST_F(VlanTransportFlowTest, EveryEthernetIpv4FlowTypeMakesItsClass) {
    const std::pair<int32_t, std::string> cases[] = {
        {kFlowUdp, "CUDPFlow"},         {kFlowTcp, "CTCPFlow"},
        {kFlowVlanIp, "CVLanIPFlow"},   {kFlowVlanUdp, "CVLanUDPFlow"},
        {kFlowVlanTcp, "CVLanTCPFlow"}, {kFlowRtp, "CRTPFlow"},
        {kFlowVlanRtp, "CVLanRTPFlow"}, {kFlowIcmp, "CICMPFlow"},
        {kFlowMplsIp, "CMPLSIPFlow"},   {kFlowMplsUdp, "CMPLSUDPFlow"},
    };
    for (const auto& [type, name] : cases) {
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(type, 1);
        ASSERT_NE(flow, nullptr) << type;
        const CFlow& made = *flow;
        EXPECT_NE(std::string(typeid(made).name()).find(name), std::string::npos) << type;
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

} // namespace
