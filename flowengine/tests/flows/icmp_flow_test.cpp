// ICMP flows, untagged and tagged: limits by card, the checks (card kinds, type and code ranges
// in full width, stacked tags), the streams on the emulated Delta-110, Delta-350A and Delta-400A,
// and the values of a tracked field over the frame image with and without the tag.
#include "ip_flow_fixture.h"

#include "flows/icmp_flow.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr uint16_t kTagProtocolQinQ = 0x88A8;

class IcmpFlowTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        AddPort("D350", 1, 0);
        AddPort("D350R", 1, 1);
    }

    // A configured ICMP flow of `values` streams; `vlanId` 1 to 4095 tags it, with `stacked`
    // tags above its own.
    CICMPFlow* AddIcmpFlow(const char* tx, const char* rx, int32_t values, uint16_t vlanId = 0,
                           uint32_t stacked = 0, uint8_t type = 8,
                           uint32_t destination = Ip(10, 0, 0, 1)) {
        records.emplace_back("I", tx, rx, destination, values);
        FlowFlowRecord& record = records.back().record;
        record.flowType = kFlowIcmp;
        FlowEthernetIcmpFields& icmp = record.protocol.ethernetIPv4.l4.icmp;
        icmp.type = type;
        icmp.code = 3;
        icmp.vlanId = vlanId;
        icmp.vlanPriority = 5;
        icmp.vlanCfi = 1;
        std::vector<FlowStackedVlanEntry>& tags = stackedTags.emplace_back(stacked);
        for (uint32_t k = 0; k < stacked; ++k) {
            const VlanStackTag tag{static_cast<uint16_t>(100 + k), 2, 0, kTagProtocolQinQ};
            std::memcpy(tags[k].bytes, &tag, sizeof tag);
        }
        icmp.stackedVlans = tags.data();
        icmp.stackedVlanCount = stacked;
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowIcmp, 1);
        auto* made = dynamic_cast<CICMPFlow*>(flow.get());
        EXPECT_NE(made, nullptr);
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName(tx));
        made->AddRxPort(FindPortByName(rx));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const core_test::ErrorCall& e : errors) {
            texts.push_back(e.text);
        }
        return texts;
    }

    std::list<IpFlowRecord> records;
    std::list<std::vector<FlowStackedVlanEntry>> stackedTags;
};

TEST_F(IcmpFlowTest, TheRecordsVlanIdDecidesTheTagAndTheLimitsFollow) {
    struct Case {
        uint16_t vlanId;
        uint32_t stacked;
        uint8_t signature;
        bool tagged;
        uint32_t minimum, maximum;
    };
    const Case cases[] = {
        {0, 0, 1, false, 60, 1514},   {4096, 0, 1, false, 60, 1514}, {1, 0, 1, true, 64, 1518},
        {4095, 2, 1, true, 72, 1518}, {4095, 2, 0, true, 54, 1518},  {0, 0, 0, false, 42, 1514},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vlanId << " " << c.stacked << " " << int{c.signature});
        CICMPFlow* flow = AddIcmpFlow("D110", "D110R", 1, c.vlanId, c.stacked);
        flow->Record()->tagField = c.signature;
        flow->Configure(flow->Record());
        EXPECT_EQ(flow->IsTagged(), c.tagged);
        EXPECT_EQ(flow->VlanId(), c.tagged ? c.vlanId : kFlowNoVlanId);
        EXPECT_EQ(flow->MinFrameLength(), 60U); // as constructed
        EXPECT_TRUE(flow->HasProtocolFeature(CFlow::kFeatureIcmp));
        flow->ValidateStutter();
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
        EXPECT_EQ(flow->MaxFrameLength(), c.maximum);
        flow->SetFrameLength(50, 0);
        EXPECT_EQ(flow->FrameLength(), 50U); // never padded
    }
}

TEST_F(IcmpFlowTest, TypeAndCodeRangesAreCheckedInFullWidth) {
    struct Case {
        uint8_t type;
        int32_t typeStep, codeStep, values;
        std::vector<std::string> texts;
    };
    const std::string types = "Some ICMP types in Flow I are outside the valid range";
    const std::string codes = "Some ICMP codes in Flow I are outside the valid range";
    const Case cases[] = {
        {250, 1, 0, 6, {}},      // 250 + 5 = 255
        {250, 1, 0, 7, {types}}, // 256
        {3, 0, 1, 254, {codes}}, // code 3 + 253
        // 65536 copies of step 1 wrap a 16-bit sum back to the start.
        {0, 1, 0, 65537, {types}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " " << c.values);
        CICMPFlow* flow = AddIcmpFlow("D400", "D400R", c.values, 0, 0, c.type);
        flow->Record()->variableSteps[CFlow::kStepIcmpType] = c.typeStep;
        flow->Record()->variableSteps[CFlow::kStepIcmpCode] = c.codeStep;
        flow->Record()->variableSteps[CFlow::kStepDestinationIp] = 0;
        flow->Configure(flow->Record());
        errors.clear();
        flow->Validate();
        std::vector<std::string> range;
        for (const std::string& text : Texts()) {
            if (text.find("ICMP") != std::string::npos) {
                range.push_back(text);
            }
        }
        EXPECT_EQ(range, c.texts);
    }
}

TEST_F(IcmpFlowTest, TaggedChecksNameThePortAndTheTagCount) {
    CICMPFlow* onDelta350 = AddIcmpFlow("D350", "D350R", 1);
    errors.clear();
    onDelta350->Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "ICMP flow is currently not supported on Port D350");
    EXPECT_EQ(errors[0].code, -505);

    CICMPFlow* onDelta110 = AddIcmpFlow("D110", "D110R", 1, 10);
    errors.clear();
    onDelta110->Validate();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].text, "ICMP VLAN flow is currently not supported on Port D110");
    EXPECT_EQ(errors[0].code, -505);

    for (const uint32_t stacked : {7U, 8U}) {
        CICMPFlow* flow = AddIcmpFlow("D400", "D400R", 1, 10, stacked);
        errors.clear();
        flow->Validate();
        const std::vector<std::string> texts = Texts();
        const std::string tooMany =
            "VLAN Stacking Layer contains more than 8 tags (9) on the flow :I.\n";
        EXPECT_EQ(std::ranges::count(texts, tooMany), stacked == 8 ? 1 : 0) << stacked;
    }

    records.emplace_back("M", "D400", "D400R", Ip(239, 1, 1, 1), 1);
    FlowFlowRecord& multicast = records.back().record;
    multicast.flowType = kFlowIcmp;
    multicast.protocol.ethernetIPv4.l4.icmp.vlanId = 10;
    const FlowStackedVlanEntry one{};
    multicast.protocol.ethernetIPv4.l4.icmp.stackedVlans = &one;
    multicast.protocol.ethernetIPv4.l4.icmp.stackedVlanCount = 1;
    CICMPFlow flow;
    errors.clear();
    flow.Configure(&multicast);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{
                  "Multicast is currently not supported for flows wtih stacked VLANs.\n"}));
}

TEST_F(IcmpFlowTest, TypedStreamsCarryTheIcmpHeaderAndStepTheAddresses) {
    CICMPFlow* untagged = AddIcmpFlow("D110", "D110R", 4);
    untagged->DefineStreams(1);
    CICMPFlow* tagged = AddIcmpFlow("D350", "D350R", 2, 10);
    tagged->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    for (const auto& [port, count] : {std::pair{kDelta110, 4U}, std::pair{kDelta350, 2U}}) {
        const std::vector<chassis_sim::StreamEntry> streams = Streams(port);
        ASSERT_EQ(streams.size(), count);
        for (uint32_t k = 0; k < count; ++k) {
            EXPECT_EQ(streams[k].headers,
                      (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderIpv4,
                                             chassis_sim::kHeaderIcmp}));
            EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + k);
            EXPECT_EQ(streams[k].frame.source_mac, Mac(kSourceMac));
        }
    }
    EXPECT_EQ(untagged->StreamIds().size(), 4U);
    EXPECT_EQ(tagged->StreamIds().size(), 2U);
}

// A flow behind the first starts at index 5 with the modify form, and its copies step the ICMP
// type and code by the low bytes of their step words; the first flow's streams stay.
TEST_F(IcmpFlowTest, ALaterFlowModifiesFromItsOwnIndexAndStepsTypeAndCode) {
    for (const auto& [tx, rx, vlanId] :
         {std::tuple{"D110", "D110R", uint16_t{0}}, std::tuple{"D350", "D350R", uint16_t{10}}}) {
        SCOPED_TRACE(tx);
        CICMPFlow* first = AddIcmpFlow(tx, rx, 4, vlanId);
        CICMPFlow* second = AddIcmpFlow(tx, rx, 2, vlanId, 0, 8, Ip(20, 0, 0, 1));
        second->Record()->variableSteps[CFlow::kStepIcmpType] = 0x102; // low byte 2
        second->Record()->variableSteps[CFlow::kStepIcmpCode] = 1;
        second->Configure(second->Record());
        first->DefineStreams(1);
        second->DefineStreams(5);
        EXPECT_TRUE(errors.empty()) << errors.front().text;
        const std::vector<chassis_sim::StreamEntry> streams =
            Streams(std::string_view(tx) == "D110" ? kDelta110 : kDelta350);
        ASSERT_EQ(streams.size(), 6U);
        const uint8_t types[] = {8, 8, 8, 8, 8, 10}, codes[] = {3, 3, 3, 3, 3, 4};
        for (uint32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(streams[k].destination_ip,
                      k < 4 ? Ip(10, 0, 0, 1) + k : Ip(20, 0, 0, 1) + k - 4);
            EXPECT_EQ(streams[k].frame.icmp_type, types[k]) << k;
            EXPECT_EQ(streams[k].frame.icmp_code, codes[k]) << k;
        }
    }
}

TEST_F(IcmpFlowTest, StreamObjectsCarryTheTagsAndTheIcmpHeader) {
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("D400"));
    ASSERT_NE(port, nullptr);
    BKStreamConfigCommit commit{};
    commit.ulHandle = port->StreamObject();
    commit.iHub = static_cast<int32_t>(port->Hub());
    commit.iSlot = static_cast<int32_t>(port->Slot());
    commit.iPort = static_cast<int32_t>(port->Port());
    CICMPFlow* flow = AddIcmpFlow("D400", "D400R", 3, 10);
    flow->DefineStreamObjects(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta400);
    ASSERT_EQ(streams.size(), 3U);
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + k);
        EXPECT_EQ(std::ranges::count(streams[k].headers, chassis_sim::kHeaderIcmp), 1);
        EXPECT_TRUE(streams[k].frame.vlan_tagged);
        EXPECT_EQ(streams[k].frame.vlan_tag, 5 << 13 | 1 << 12 | 10);
    }
    EXPECT_EQ(flow->StreamIds().size(), 3U);

    // Two stacked tags above the own one: the frames carry them outermost first.
    AddIcmpFlow("D400", "D400R", 1, 10, 2)->DefineStreamObjects(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
    const DecodedFrame frame = DecodeStreamFrame(Streams(kDelta400).at(0));
    EXPECT_EQ(frame.tags,
              (std::vector<std::pair<uint16_t, uint16_t>>{{kTagProtocolQinQ, 2 << 13 | 100},
                                                          {kTagProtocolQinQ, 2 << 13 | 101},
                                                          {0x8100, 5 << 13 | 1 << 12 | 10}}));
    EXPECT_EQ(frame.etherType, 0x0800);
}

TEST_F(IcmpFlowTest, FieldValuesOverTheFrameImage) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    struct Case {
        uint16_t vlanId;
        uint32_t offset, width, shift;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {0, 34, 8, 0, {8}},       // type
        {0, 35, 8, 0, {3}},       // code
        {0, 36, 8, 0, {kNone}},   // ICMP checksum
        {0, 38, 8, 0, {kNone}},   // past the image
        {0, 23, 8, 0, {1}},       // protocol
        {0, 24, 8, 0, {kNone}},   // IP checksum
        {0, 33, 8, 0, {1, 2, 3}}, // last byte of the destination over the copies
        {10, 12, 16, 0, {0x8100}}, {10, 14, 16, 0, {5 << 13 | 1 << 12 | 10}}, // priority, CFI, id
        {10, 27, 8, 0, {1}},     // protocol behind the tag
        {10, 28, 8, 0, {kNone}}, // IP checksum behind the tag
        {10, 38, 8, 0, {8}},     // type behind the tag
        {10, 40, 8, 0, {kNone}}, // ICMP checksum behind the tag
        {10, 42, 8, 0, {kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vlanId << " at " << c.offset);
        CICMPFlow* flow = AddIcmpFlow("D400", "D400R", 3, c.vlanId);
        flow->CollectFieldValues({0, c.offset, c.width, c.shift});
        EXPECT_EQ(flow->FieldValues(), c.values);
    }
}

} // namespace
