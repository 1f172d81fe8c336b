// VLAN-tagged RTP flows: the RTP flow's codec, voice-card and even-port rules over the tagged
// record, the tagged typed streams and their wrapped ports read back from the emulated
// Delta-110, no stream objects, the sample frame with the own tag only; and the call texts of
// the VLAN UDP, TCP and RTP flows' typed streams.
#include "ip_flow_fixture.h"

#include "flows/vlan_rtp_flow.h"
#include "ports/ethernet_port.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr uint16_t kOwnVlan = 10;
const FlowStackedVlanEntry kStacked[] = {{{0x64, 0, 2, 0, 0, 0, 0x00, 0x91}}};

class VlanRtpFlowTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        FlowPortRecord record = PortRecord("G729", 0, 2);
        record.medium.ethernet.codecType = 4;
        record.medium.ethernet.codecFrames = 2;
        EXPECT_EQ(FlowAddPort(&record), 1);
        ApiReadyFlag().store(kApiBusy);
    }

    // A configured VLAN flow of `type` with `values` streams from ports 5000 (or `sourcePort`)
    // and 6000 on, the source port stepping by 2, and `stacked` stacked tags.
    CFlow* AddFlow(int32_t type, const char* tx, const char* rx, int32_t values,
                   uint16_t sourcePort = 5000, uint32_t stacked = 0, uint16_t vlanId = kOwnVlan) {
        records.emplace_back("R", tx, rx, Ip(10, 0, 0, 1), values);
        FlowFlowRecord& record = records.back().record;
        record.flowType = type;
        record.protocol = {};
        record.variableSteps[CFlow::kStepSourcePort] = 2;
        FlowVlanIPv4Part& part = record.protocol.vlanIPv4;
        std::memcpy(part.destinationMac, kDestinationMac, 6);
        std::memcpy(part.sourceMac, kSourceMac, 6);
        part.vlanId = vlanId;
        part.vlanPriority = 5;
        part.stackedVlans = stacked != 0 ? kStacked : nullptr;
        part.stackedVlanCount = stacked;
        part.timeToLive = 64;
        WriteBigEndian32(part.sourceIp, Ip(10, 1, 0, 1));
        WriteBigEndian32(part.destinationIp, Ip(10, 0, 0, 1));
        part.sourcePort = sourcePort;
        part.destinationPort = 6000;
        part.rtpSsrc = 77;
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

    CVLanRTPFlow* AddRtpFlow(const char* tx, int32_t values, uint16_t sourcePort = 5000,
                             uint32_t stacked = 0, uint16_t vlanId = kOwnVlan) {
        auto* flow = dynamic_cast<CVLanRTPFlow*>(
            AddFlow(kFlowVlanRtp, tx, "D110R", values, sourcePort, stacked, vlanId));
        EXPECT_NE(flow, nullptr);
        return flow;
    }

    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const core_test::ErrorCall& e : errors) {
            texts.push_back(e.text);
        }
        return texts;
    }

    std::list<IpFlowRecord> records;
};

TEST_F(VlanRtpFlowTest, TheCodecGivesTheTaggedLengthAndThePayloadType) {
    CVLanRTPFlow* flow = AddRtpFlow("G729", 0);
    EXPECT_EQ(flow->MaxFrameLength(), 0xFFFFFFFFU);
    EXPECT_EQ(flow->MinFrameLength(), 0U);
    EXPECT_EQ(flow->HeaderOverhead(), 18);
    EXPECT_EQ(flow->IsVlanTagged(), 1);
    flow->ValidateStutter();
    auto* port = dynamic_cast<CEthernetPort*>(FindPortByName("G729"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(flow->BaseStream().uiFrameLength, port->VoicePacketLength(true));
    EXPECT_NE(port->VoicePacketLength(true), port->VoicePacketLength(false));
    EXPECT_EQ(flow->BaseStream().RTPPayloadType, 18);
    EXPECT_EQ(flow->MaxFrameLength(), 1518U);

    CVLanRTPFlow* stacked = AddRtpFlow("G729", 0, 5000, 1);
    stacked->ValidateStutter();
    EXPECT_EQ(stacked->MinFrameLength(), 4U);
}

TEST_F(VlanRtpFlowTest, VoicePortsEvenPortsAndTheTagAreChecked) {
    errors.clear();
    AddRtpFlow("D400", 1)->Validate();
    EXPECT_EQ(ErrorTexts().front(), "Port D400 does not support VoIP Test");

    errors.clear();
    AddRtpFlow("G729", 4, 5001)->Validate();
    const std::vector<std::string> texts = ErrorTexts();
    EXPECT_NE(std::ranges::find(texts, "Please use an even UDP source port number for RTP Flow R"),
              texts.end());

    for (const uint16_t id : {uint16_t{0}, uint16_t{4095}}) {
        errors.clear();
        AddRtpFlow("G729", 1, 5000, 0, id)->ValidateNetworks();
        EXPECT_EQ(std::ranges::count(ErrorTexts(), std::string("Flow Rcannot be tagged")),
                  id == 0 ? 1 : 0);
    }
}

TEST_F(VlanRtpFlowTest, TaggedCopiesWrapTheirPortsAndNoObjectsAreMade) {
    CVLanRTPFlow* flow = AddRtpFlow("D110", 6, 65530);
    flow->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 6U);
    const uint16_t ports[] = {65530, 65532, 65534, 1024, 1026, 1028};
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].frame.source_port, ports[k]);
        EXPECT_EQ(streams[k].frame.vlan_tag, 5 << 13 | kOwnVlan);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderVlan,
                                         chassis_sim::kHeaderIpv4, chassis_sim::kHeaderUdp}));
    }

    AddRtpFlow("D400", 3)->DefineStreamObjects(1);
    EXPECT_TRUE(Streams(kDelta400).empty());
}

TEST_F(VlanRtpFlowTest, TheSampleFrameCarriesTheOwnTagOnly) {
    constexpr uint32_t kNone = 0xFFFFFFFF;
    const std::pair<uint32_t, std::vector<uint32_t>> cases[] = {
        {12, {0x8100}},           // the own tag, even with a stacked tag
        {38, {5000, 5002, 5004}}, // source port over the copies
        {28, {kNone}},            // IP checksum
        {44, {kNone}},            // UDP checksum
        {46, {kNone}},            // past the 46-byte sample
    };
    for (const auto& [offset, values] : cases) {
        CVLanRTPFlow* flow = AddRtpFlow("D110", 3, 5000, 1);
        flow->CollectFieldValues({0, offset, 16, 0});
        EXPECT_EQ(flow->FieldValues(), values) << offset;
    }
}

TEST_F(VlanRtpFlowTest, FailedTypedStreamsNameTheirCalls) {
    const std::string prefix = "Function Name: HTSetStructure(";
    struct Case {
        int32_t type;
        std::string first, copies;
    };
    const Case cases[] = {
        {kFlowVlanUdp, "type, idx, 0, 0, (void*)&mBaseStream, sizeof(mBaseStream), ",
         "L3_DEFINE_MULTI_UDP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
         "sizeof(StreamUDPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"},
        {kFlowVlanTcp, "type, idx, 0, 0, (void*)&mBaseStream, sizeof(StreamTCPVLAN), ",
         "L3_DEFINE_MULTI_TCP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
         "sizeof(StreamTCPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"},
        {kFlowVlanRtp, "type, idx, 0, 0, (void*)&mBaseStream, sizeof(mBaseStream), ",
         "L3_DEFINE_MULTI_RTP_STREAM_VLAN, idx, GetVariableCount(), 0, (void*)&tmp, "
         "sizeof(StreamRTPVLAN), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())"},
    };
    std::vector<CFlow*> flows;
    for (const Case& c : cases) {
        flows.push_back(AddFlow(c.type, "D110", "D110R", 3));
    }
    QVUnLinkAll();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        errors.clear();
        flows[i]->DefineStreams(1);
        ASSERT_GE(errors.size(), 2U);
        EXPECT_EQ(errors[0].text.rfind(prefix + cases[i].first, 0), 0U) << errors[0].text;
        EXPECT_EQ(errors[1].text.rfind(prefix + cases[i].copies, 0), 0U) << errors[1].text;
    }
}

} // namespace
