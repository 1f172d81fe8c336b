// VLAN-tagged IPv4 flows: limits by card, the own tag's checks and receiving records, and the
// streams they leave on the emulated Delta-110 (typed) and Delta-400A (objects with a tag list).
#include "ip_flow_fixture.h"

#include "flows/vlan_ip_flow.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr size_t kCodeAt = 20, kBodyAt = 34;
enum : uint16_t { kDefineStream = 0x071D, kModifyStream = 0x071E, kCopyStreams = 0x071F };

class VlanIpFlowTest : public IpFlowTest {
protected:
    CVLanIPFlow* AddVlanFlow(const char* tx, const char* rx, int32_t values, uint16_t vlanId) {
        records.emplace_back("V", tx, rx, Ip(10, 0, 0, 1), values);
        FlowFlowRecord& record = records.back().record;
        record.flowType = kFlowVlanIp;
        record.protocol = {};
        FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
        std::memcpy(part.destinationMac, kDestinationMac, 6);
        std::memcpy(part.sourceMac, kSourceMac, 6);
        part.vlanId = vlanId;
        part.vlanPriority = 3;
        part.timeToLive = 64;
        part.ipProtocol = 0xFF;
        WriteBigEndian32(part.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(part.destinationIp, Ip(10, 0, 0, 1));
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowVlanIp, 1);
        auto* made = dynamic_cast<CVLanIPFlow*>(flow.get());
        EXPECT_NE(made, nullptr);
        made->SetRecord(&record);
        made->Configure(&record);
        made->SetTxPort(FindPortByName(tx));
        made->AddRxPort(FindPortByName(rx));
        FlowList::Instance().Add(std::move(flow));
        return made;
    }

    std::vector<std::pair<uint16_t, uint16_t>> StreamMessages() const {
        Sync(kDelta110);
        std::vector<std::pair<uint16_t, uint16_t>> seen;
        for (const std::vector<uint8_t>& message : emulator->Tbx50().Requests()) {
            if (message.size() < kBodyAt + 2) {
                continue;
            }
            const auto code = static_cast<uint16_t>(message[kCodeAt] << 8 | message[kCodeAt + 1]);
            if (code == kDefineStream || code == kModifyStream || code == kCopyStreams) {
                seen.emplace_back(code,
                                  code == kDefineStream ? 0 : ReadBigEndian16(&message[kBodyAt]));
            }
        }
        return seen;
    }

    std::list<IpFlowRecord> records;
};

TEST_F(VlanIpFlowTest, LimitsCountOneTagAndFollowTheTxCard) {
    struct Case {
        const char* tx;
        uint8_t signature;
        uint32_t minimum;
    };
    // The Delta-400A is a group-A card, the Delta-110 is not.
    const Case cases[] = {{"D400", 1, 56}, {"D400", 0, 38}, {"D110", 1, 60}, {"D110", 0, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << " " << int{c.signature});
        CVLanIPFlow* flow = AddVlanFlow(c.tx, "D110R", 1, 10);
        flow->Record()->tagField = c.signature;
        flow->Configure(flow->Record());
        EXPECT_EQ(flow->MinFrameLength(), 56U);
        EXPECT_EQ(flow->MaxFrameLength(), 1518U);
        EXPECT_EQ(flow->HeaderOverhead(), 18);
        EXPECT_EQ(flow->IsVlanTagged(), 1);
        flow->ValidateStutter();
        EXPECT_EQ(flow->MinFrameLength(), c.minimum);
        EXPECT_EQ(flow->MaxFrameLength(), 1518U);
    }
}

TEST_F(VlanIpFlowTest, TheOwnTagsIdIsCheckedAndGoesToTheReceivingRecords) {
    for (const uint16_t id : {uint16_t{0}, uint16_t{4096}, uint16_t{4095}}) {
        CVLanIPFlow* flow = AddVlanFlow("D110", "D110R", 1, id);
        errors.clear();
        flow->ValidateNetworks();
        const std::string text = "Flow V cannot be tagged"; // with its blank
        const bool raised = std::ranges::any_of(
            errors, [&](const core_test::ErrorCall& e) { return e.text == text; });
        EXPECT_EQ(raised, id != 4095) << id;
    }

    CVLanIPFlow* flow = AddVlanFlow("D110", "D110R", 1, 300);
    RxFlowRecord reverse{};
    reverse.vlanId = 77;
    errors.clear();
    flow->FormReverseRxFlow(reverse, 4);
    EXPECT_EQ(reverse.vlanId, 77) << "an unsupported DUT leaves the caller's id";
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().text, "DUT type is not supported");
    flow->FormReverseRxFlow(reverse, kFlowDutLayer2Switch);
    EXPECT_EQ(reverse.vlanId, 300);
}

TEST_F(VlanIpFlowTest, TypedStreamsUseTheTaggedFormsAtIndexOneAndFive) {
    CVLanIPFlow* first = AddVlanFlow("D110", "D110R", 4, 10);
    CVLanIPFlow* second = AddVlanFlow("D110", "D110R", 2, 20);
    first->DefineStreams(1);
    second->DefineStreams(5);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_EQ(StreamMessages(),
              (std::vector<std::pair<uint16_t, uint16_t>>{
                  {kDefineStream, 0}, {kCopyStreams, 1}, {kModifyStream, 5}, {kCopyStreams, 5}}));
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 6U);
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderVlan,
                                         chassis_sim::kHeaderIpv4}));
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + (k < 4 ? k : k - 4));
    }
}

TEST_F(VlanIpFlowTest, StreamObjectsCarryTheOwnTagInTheTagList) {
    CVLanIPFlow* flow = AddVlanFlow("D400", "D400R", 3, 10);
    flow->DefineStreamObjects(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("D400"));
    ASSERT_NE(port, nullptr);
    BKStreamConfigCommit commit{};
    commit.ulHandle = port->StreamObject();
    commit.iHub = static_cast<int32_t>(port->Hub());
    commit.iSlot = static_cast<int32_t>(port->Slot());
    commit.iPort = static_cast<int32_t>(port->Port());
    ASSERT_GE(BKCommitStreamConfigObject(&commit), 0);
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta400);
    ASSERT_EQ(streams.size(), 3U);
    for (uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(streams[k].frame.vlan_tagged);
        EXPECT_EQ(streams[k].frame.vlan_tag & 0x0FFF, 10);
        EXPECT_EQ(streams[k].frame.vlan_tag >> 13, 3);
        EXPECT_EQ(streams[k].destination_ip, Ip(10, 0, 0, 1) + k);
    }
}

TEST_F(VlanIpFlowTest, FieldValuesOverTheTaggedSample) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    struct Case {
        uint32_t offset, width, shift;
        std::vector<uint32_t> values;
    };
    const Case cases[] = {
        {28, 8, 0, {kNone}},       // IP checksum behind the tag
        {19, 8, 0, {0}},           // type of service
        {38, 8, 0, {kNone}},       // past the 38-byte sample
        {12, 16, 0, {0x8100}},     // the own tag's protocol
        {14, 12, 4, {10, 11, 12}}, // its VLAN id over the first variation
        {37, 8, 0, {1}},           // last byte of the destination
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        CVLanIPFlow* flow = AddVlanFlow("D110", "D110R", 3, 10);
        flow->Record()->protocol.vlanIPv4.vlanPriority = 0;
        flow->Record()->variableSteps[CFlow::kStepDestinationIp] = 0;
        flow->Record()->variableSteps[CFlow::kStepVlanId] = 1;
        flow->Configure(flow->Record());
        flow->CollectFieldValues({0, c.offset, c.width, c.shift});
        EXPECT_EQ(flow->FieldValues(), c.values);
    }
}

TEST(CyclicVlanFieldTest, TheCycleStopsBeforeTheFieldOverflows) {
    struct Case {
        const char* what;
        uint16_t start;
        uint8_t step;
        uint32_t cycle;
        bool idField;
        uint32_t limited;
    };
    const Case cases[] = {
        // The id counts without the priority bits: 4000 + 10 x 9 stays below 4096.
        {"id with priority 3", 3 << 13 | 4000, 10, 20, true, 10},
        {"id that fits", 100, 1, 20, true, 20},
        {"a step of 0", 4095, 0, 20, true, 20},
        {"priority 6 by 1", 6 << 13, 32, 5, false, 2},
        {"priority step 0", 6 << 13, 0, 5, false, 5},
    };
    for (const Case& c : cases) {
        BKVFD vfd{};
        vfd.ucStepValue = c.step;
        vfd.ulCycleCount = c.cycle;
        CEthernetFlow::LimitVfdCycle(c.start, &vfd, c.idField);
        EXPECT_EQ(vfd.ulCycleCount, c.limited) << c.what;
    }
}

TEST_F(VlanIpFlowTest, AVlanFieldDefinitionSitsInItsTagAndStartsAtItsValue) {
    CVLanIPFlow* flow = AddVlanFlow("D110", "D110R", 5, 300);
    flow->Record()->highDensity = 1;
    flow->Record()->protocol.vlanIPv4.vlanPriority = 2;
    flow->Record()->variableSteps[CFlow::kStepVlanId] = -3;
    flow->Record()->variableSteps[CFlow::kStepVlanPriority] = 1;
    flow->Configure(flow->Record());
    ASSERT_EQ(flow->CyclicVariableCount(), 4U);

    bool both = false;
    flow->CheckSameVlanTag(both, 4096 | 16384);
    EXPECT_TRUE(both);
    BKVFD id{};
    id.uiOffset = 8 * 12; // behind the MACs
    errors.clear();
    flow->BuildVlanVfd(CEthernetFlow::kVfdFirstVlanId, &id, false, 0);
    EXPECT_EQ(id.uiOffset, 8 * 12 + 16);
    EXPECT_EQ(id.uiRange, 2);
    EXPECT_EQ(id.ucStepValue, 3);
    EXPECT_EQ(id.ulCycleCount, 5U);
    EXPECT_EQ(id.ucPattern[0], 2 << 5 | 300 >> 8);
    EXPECT_EQ(id.ucPattern[1], 300 & 0xFF);

    // Varied together with the priority, the id may not pass 255.
    BKVFD paired{};
    flow->BuildVlanVfd(CEthernetFlow::kVfdFirstVlanId, &paired, true, 0);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().text, "Flow:V has both cyclic Vlan id & prioirty being varied.Vlan "
                                   "Id cannnot exceed 255 value in such a case.");
    EXPECT_EQ(paired.ulCycleCount, 1U);

    BKVFD priority{};
    flow->BuildVlanVfd(CEthernetFlow::kVfdFirstPriority, &priority, false, 0);
    EXPECT_EQ(priority.uiRange, 1);
    EXPECT_EQ(priority.ucStepValue, 32);
    EXPECT_EQ(priority.ulCycleCount, 5U); // priority 2 to 6
}

} // namespace
