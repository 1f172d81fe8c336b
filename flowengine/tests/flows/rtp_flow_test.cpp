// RTP flows: payload type and frame length from the Tx port's codec, the voice-card and even-port
// checks, and the copies whose ports wrap past 65535 rewritten through a stream array, read back
// from the emulated Delta-110.
#include "ip_flow_fixture.h"

#include "flows/rtp_flow.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

using namespace ip_flow_test;

constexpr size_t kCodeAt = 20;
constexpr uint16_t kModifyArray = 0x0728;

class RtpFlowTest : public IpFlowTest {
protected:
    void SetUp() override {
        IpFlowTest::SetUp();
        ApiReadyFlag().store(kApiIdle);
        AddVoicePort("G729", 0, 2, 4, 2);
        AddVoicePort("ALAW", 0, 3, 1, 4);
        ApiReadyFlag().store(kApiBusy);
    }

    void AddVoicePort(const char* name, uint32_t slot, uint32_t port, uint8_t codec,
                      uint16_t frames) {
        FlowPortRecord record = PortRecord(name, slot, port);
        record.medium.ethernet.codecType = codec;
        record.medium.ethernet.codecFrames = frames;
        EXPECT_EQ(FlowAddPort(&record), 1) << name;
    }

    // A configured RTP flow of `values` streams from ports 5000 and 6000 on.
    CRTPFlow* AddRtpFlow(const char* tx, const char* rx, int32_t values, uint16_t sourcePort = 5000,
                         int32_t sourceStep = 2) {
        records.emplace_back("R", tx, rx, Ip(10, 0, 0, 1), values);
        FlowFlowRecord& record = records.back().record;
        record.flowType = kFlowRtp;
        record.variableSteps[CFlow::kStepSourcePort] = sourceStep;
        FlowUdpTcpRtpFields& ports = record.protocol.ethernetIPv4.l4.ports;
        ports.sourcePort = sourcePort;
        ports.destinationPort = 6000;
        ports.tail.rtpSsrc = 77;
        std::unique_ptr<CFlow> flow = FlowList::Instance().Create(kFlowRtp, 1);
        auto* rtp = dynamic_cast<CRTPFlow*>(flow.get());
        EXPECT_NE(rtp, nullptr);
        rtp->SetRecord(&record);
        rtp->Configure(&record);
        rtp->SetTxPort(FindPortByName(tx));
        rtp->AddRxPort(FindPortByName(rx));
        FlowList::Instance().Add(std::move(flow));
        return rtp;
    }

    size_t ArrayMessages() const {
        Sync(kDelta110);
        size_t count = 0;
        for (const std::vector<uint8_t>& message : emulator->Tbx50().Requests()) {
            count += message.size() > kCodeAt + 1 &&
                     (message[kCodeAt] << 8 | message[kCodeAt + 1]) == kModifyArray;
        }
        return count;
    }

    std::list<IpFlowRecord> records;
};

TEST(RtpPayloadTypeTest, EachCodecHasItsStaticPayloadType) {
    const std::pair<uint8_t, uint8_t> cases[] = {{1, 8}, {2, 0},   {3, 4},  {4, 18},
                                                 {5, 2}, {0, 255}, {6, 255}};
    for (const auto& [codec, type] : cases) {
        EXPECT_EQ(RtpPayloadTypeForCodec(codec), type) << int{codec};
    }
}

TEST_F(RtpFlowTest, TheTxPortsCodecGivesLengthAndPayloadType) {
    struct Case {
        const char* tx;
        uint32_t length;
        uint8_t payloadType;
    };
    for (const Case& c : {Case{"G729", 74, 18}, Case{"ALAW", 214, 8}}) {
        SCOPED_TRACE(c.tx);
        CRTPFlow* flow = AddRtpFlow(c.tx, "D110R", 0);
        flow->Record()->tagField = 0; // no signature: the minimum stays at 0
        flow->Configure(flow->Record());
        EXPECT_EQ(flow->MinFrameLength(), 0U);
        flow->ValidateStutter();
        EXPECT_EQ(flow->BaseStream().uiFrameLength, c.length);
        EXPECT_EQ(flow->BaseStream().RTPPayloadType, c.payloadType);
        EXPECT_EQ(flow->MaxFrameLength(), 1514U);
        EXPECT_EQ(flow->MinFrameLength(), 0U);
        flow->SetFrameLength(100, 1); // the length belongs to the codec
        EXPECT_EQ(flow->FrameLength(), c.length);
    }
    EXPECT_TRUE(errors.empty()) << errors.front().text;
}

TEST_F(RtpFlowTest, PortsMustBeOnVoiceCardsAndEven) {
    CRTPFlow* offCard = AddRtpFlow("D400", "D110R", 0);
    offCard->AddRxPort(FindPortByName("D400R"));
    errors.clear();
    offCard->CheckVoicePorts();
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_EQ(errors[0].text, "Port D400 does not support VoIP Test");
    EXPECT_EQ(errors[1].text, "Port D400R does not support VoIP Test");
    EXPECT_EQ(errors[0].code, -504);

    struct Case {
        uint16_t source;
        int32_t sourceStep, destinationStep, values;
        std::vector<std::string> texts;
    };
    const std::string prefix = "Please use an even ";
    const Case cases[] = {
        {5001, 2, 0, 4, {prefix + "UDP source port number for RTP Flow R"}},
        {5000, 3, 0, 1, {}}, // one stream: the steps are not used
        {5000, 3, 0, 4, {prefix + "variable step size for UDP source port number for RTP Flow R"}},
        {5000,
         2,
         -3,
         4,
         {prefix + "variable step size for UDP destination port number for RTP Flow R"}},
        {5000, 2, -2, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.sourceStep << " " << c.values);
        CRTPFlow* flow = AddRtpFlow("G729", "D110R", c.values, c.source, c.sourceStep);
        flow->Record()->variableSteps[CFlow::kStepDestinationPort] = c.destinationStep;
        flow->Configure(flow->Record());
        errors.clear();
        flow->CheckEvenPorts();
        std::vector<std::string> texts;
        for (const core_test::ErrorCall& e : errors) {
            texts.push_back(e.text);
        }
        EXPECT_EQ(texts, c.texts);
    }
}

TEST_F(RtpFlowTest, CopiesPastTheLastPortWrapToTheFirstUserPort) {
    // 65530 + 5 x 2 passes 65535: the array rewrites the copies' source ports.
    CRTPFlow* wrapping = AddRtpFlow("D110", "D110R", 6, 65530);
    wrapping->DefineStreams(1);
    EXPECT_TRUE(errors.empty()) << errors.front().text;
    EXPECT_EQ(ArrayMessages(), 1U);
    // 60000 stays below: no array.
    CRTPFlow* plain = AddRtpFlow("D110", "D110R", 3, 60000);
    plain->DefineStreams(7);
    EXPECT_EQ(ArrayMessages(), 1U);

    const std::vector<chassis_sim::StreamEntry> streams = Streams(kDelta110);
    ASSERT_EQ(streams.size(), 9U);
    const uint16_t ports[] = {65530, 65532, 65534, 1024, 1026, 1028, 60000, 60002, 60004};
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(streams[k].frame.source_port, ports[k]);
        EXPECT_EQ(streams[k].frame.destination_port, 6000);
        EXPECT_EQ(streams[k].headers,
                  (std::vector<uint16_t>{chassis_sim::kHeaderEthernet, chassis_sim::kHeaderIpv4,
                                         chassis_sim::kHeaderUdp}));
    }
    EXPECT_EQ(wrapping->StreamIds().size(), 6U);
}

TEST_F(RtpFlowTest, AFailedArrayNamesItsCall) {
    CRTPFlow* flow = AddRtpFlow("D110", "D110R", 6, 65530);
    QVUnLinkAll();
    errors.clear();
    flow->DefineStreams(1);
    ASSERT_EQ(errors.size(), 3U);
    const std::string calls[] = {
        "Function Name: HTSetStructure(type, idx, 0, 0, (void*)&mBaseStream, ",
        "Function Name: HTSetStructure(L3_DEFINE_MULTI_RTP_STREAM, idx, GetVariableCount(), 0, "
        "(void*)&tmp, sizeof(StreamRTP), ",
        "Function Name: HTSetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, &sa, "
        "sizeof(Layer3ModifyStreamArray), mTxPort->Hub(), mTxPort->Slot(), mTxPort->Port())",
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(errors[i].text.rfind(calls[i], 0), 0U) << errors[i].text;
    }
}

} // namespace
