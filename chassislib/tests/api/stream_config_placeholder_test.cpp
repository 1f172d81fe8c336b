// The port's placeholder stream: made right after the object with its headers and transmit
// configuration addressed by stream index 0, then replaced by the flows' streams from stream 1.
#include "api/stream_config_exports.h"
#include "api/stream_config_object.h"
#include "stream_object_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qvtbx::stream_config::ObjectStream;

class StreamConfigPlaceholderTest : public stream_object::StreamObjectTest {
protected:
    int32_t UpdateTx(uint16_t stream, uint32_t frame_length) {
        BKTxConfig tx{};
        tx.ulFrameLength = frame_length;
        return stream_object::UpdateTx(handle, stream, tx);
    }
    // The port's first stream as it makes it: zeroed records, the stream index left 0.
    void MakePlaceholder() {
        ASSERT_EQ(CreateStream(), 1);
        ASSERT_EQ(AddHeader(0, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
        ASSERT_EQ(AddHeader(0, BK_HEADER_IPV4, BKIPv4Header{}), 0);
        ASSERT_EQ(UpdateTx(0, 64), 0);
    }
};

TEST_F(StreamConfigPlaceholderTest, ThePlaceholderIsTheObjectsStreamUntilTheFlowsDefineTheirs) {
    ASSERT_NO_FATAL_FAILURE(MakePlaceholder());
    auto streams = Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].headers.size(), 2u);
    EXPECT_EQ(streams[0].tx.ulFrameLength, 64u);

    // Two flows of one stream each, as the port defines them from stream 1.
    for (uint16_t flow = 1; flow <= 2; ++flow) {
        EXPECT_EQ(CreateStream(), flow);
        BKEthernetHeader ethernet{};
        ethernet.ucSourceMAC[5] = static_cast<uint8_t>(flow);
        EXPECT_EQ(AddHeader(flow, BK_HEADER_ETHERNET, ethernet), 0);
        EXPECT_EQ(AddHeader(flow, BK_HEADER_IPV4, BKIPv4Header{}), 0);
        EXPECT_EQ(UpdateTx(flow, 100u + flow), 0);
    }
    streams = Streams();
    ASSERT_EQ(streams.size(), 2u);
    for (uint16_t flow = 1; flow <= 2; ++flow) {
        const ObjectStream& stream = streams[flow - 1];
        ASSERT_EQ(stream.headers.size(), 2u) << flow;
        EXPECT_EQ(stream.headers[0].kind, BK_HEADER_ETHERNET);
        EXPECT_EQ(stream.headers[0].bytes[5], flow);
        EXPECT_EQ(stream.tx.ulFrameLength, 100u + flow);
    }
}

TEST_F(StreamConfigPlaceholderTest, StreamIndexZeroOfAnEmptyObjectIsRefused) {
    EXPECT_EQ(AddHeader(0, BK_HEADER_ETHERNET, BKEthernetHeader{}), -5);
    EXPECT_EQ(UpdateTx(0, 64), -5);
    EXPECT_TRUE(Streams().empty());
}

} // namespace
