// Frames the flow sheet's custom frame and IPv6 extension header editors made, loaded by the real
// flow engine into the emulated flow-test chassis: a custom-frame flow from the LLC-SNAP
// template's defaults on the Delta-400A sends those 22 bytes first, and an IPv6 flow with an
// empty Hop-by-Hop header and UDP carries that header's record as the page stored it.
#include "delta400a_engine_fixture.h"
#include "flow_editor/custom_frame_flow.h"
#include "flow_editor/custom_frame_list.h"
#include "flow_editor/header_templates.h"
#include "flow_editor/ipv6_ext_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wickmere_test {
namespace {

using Bytes = std::vector<uint8_t>;

// A flow record's frameLength leaves the CRC out, so a 128-byte frame is stored as 128 - 4 = 124.
constexpr int32_t kCrcBytes = 4;
constexpr uint16_t kPrefixLength = 64;

// Bytes 4 and 6 to 14 stay zero, so Address(1, 16) is 2001:db8:1::10 and the two ports get
// different /64 networks.
wickmere::IPv6Bytes Address(uint8_t net, uint8_t host) {
    wickmere::IPv6Bytes a{0x20, 0x01, 0x0D, 0xB8, 0, net};
    a[15] = host;
    return a;
}

class FrameHeadersEngine : public Delta400AEngineTest {
protected:
    // The base SetUp runs first because the loop dereferences port entries 0 and 1 and reads each
    // port's first IPv4 network, so both must be in place when it returns.
    void SetUp() override {
        Delta400AEngineTest::SetUp();
        for (uint8_t p = 0; p < 2; ++p) {
            wickmere::CPortData& port = *Object().GetSetup().Ports().entries[p];
            std::memcpy(port.engine.ipAddress, port.ipv4Networks[0].address,
                        sizeof port.engine.ipAddress);
            port.ipv6Networks.Append(kPrefixLength, {Address(p, 2), Address(p, 16), Address(p, 1)});
        }
    }

    // Takes ownership of the flow and hands back a reference into the collection. The reference is
    // read from the collection's end because `made` is empty after the move. It stays good while
    // later flows are added, since the collection holds its flows by pointer.
    wickmere::CFlowData& AddFlow(std::unique_ptr<wickmere::CFlowData> made) {
        Object().GetSetup().Flows().AddFlow(std::move(made));
        wickmere::CFlowData& flow = *Object().GetSetup().Flows().flows.back();
        FlowFlowRecord& record = *flow.GetFlowRecord();
        // snprintf cuts a name at the buffer's size and still terminates it, so neither port name
        // can run past its field.
        std::snprintf(record.txPortName, sizeof record.txPortName, "D400-0");
        std::snprintf(flow.receiverNameBuffer, sizeof flow.receiverNameBuffer, "D400-1");
        record.vlanId = kFlowNoVlanId;
        record.automationMode = 1;
        return flow;
    }
};

TEST_F(FrameHeadersEngine, ACustomFrameFlowFromTheLlcSnapDefaultsSendsThemFirst) {
    Bytes frame(wickmere::flow_editor::kSmallFrame, 0);
    ASSERT_TRUE(wickmere::flow_editor::LlcSnapTemplate{}.BuildHeader(frame.data(), frame.size()));
    // The frame has to be in the table before the conversion below, which gets that table to work
    // with.
    wickmere::flow_editor::AppendFrame(Object().GetSetup().Tables().customFrames, "LLC-SNAP",
                                       frame);
    wickmere::CFlowData& flow =
        AddFlow(std::make_unique<wickmere::CFlowData>("custom", kFlowUdp, 0, 1));
    // The conversion returns false here even though the flow does become a custom-frame flow, so
    // the result alone doesn't tell and the type is checked separately.
    ASSERT_FALSE(wickmere::flow_editor::ConvertFlowType(flow, true,
                                                        Object().GetSetup().Tables().customFrames));
    ASSERT_EQ(flow.GetFlowType(), kFlowCustomFrame);
    flow.GetFlowRecord()->frameLength = 128 - kCrcBytes;

    const auto streams = Download(flow, true);
    ASSERT_EQ(streams.size(), 1u);
    const chassis_sim::StreamCustomHeader& header = streams[0].custom_header;
    ASSERT_TRUE(header.present);
    ASSERT_GE(header.bytes.size(), wickmere::flow_editor::kLlcSnapHeaderBytes);
    // Only the start is compared, since the stream may hold more of the frame. By the 802.3
    // LLC/SNAP layout the 22 bytes are 12 of addresses, 2 of length, 3 of LLC and 5 of SNAP.
    EXPECT_EQ(Bytes(header.bytes.begin(), header.bytes.begin() + 22),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,    0,
                     1,    0x00, 0x40, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00}));
}

TEST_F(FrameHeadersEngine, AnEmptyHopByHopHeaderReachesTheCardAsThePageStoredIt) {
    wickmere::CFlowData& flow =
        AddFlow(std::make_unique<wickmere::CFlowData>("v6", kFlowIPv6, 0, 1, 1, 1, 0, 0));
    // The upper protocol is what follows the only extension header, so it is set before the chain
    // is asked for the next header. UDP's number 17 is the 0x11 that opens the expected record.
    ASSERT_TRUE(flow.SetIPv6UpperProtocol(kIPv6Udp));
    flow.LoadIPv6AddressFromPort(1);
    flow.LoadIPv6AddressFromPort(0);
    wickmere::flow_editor::ExtHeaderChain chain(&flow);
    // Inserting makes the place that Record(0) then refers to, so StoreRecord can't come before
    // it. The empty braces passed there stand for a header without options.
    ASSERT_TRUE(chain.InsertHeader(0, kIPv6HopByHop));
    wickmere::flow_editor::StoreRecord(kIPv6HopByHop, {}, chain.GetNextHeaderOf(0),
                                       chain.Record(0));
    flow.GetFlowRecord()->frameLength = 200;

    const auto streams = Download(flow, true);
    ASSERT_FALSE(streams.empty());
    const auto& headers = streams[0].extension_headers;
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers[0].kind, chassis_sim::kExtensionHopByHop);
    EXPECT_EQ(Bytes(headers[0].bytes.begin(), headers[0].bytes.begin() + 9),
              (Bytes{0x11, 0x01, 0x06, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00}));
}

} // namespace
} // namespace wickmere_test
