// Stream configuration objects without a chassis: streams, headers and transmit configurations
// as the flows build them, the copies that step them, and the calls that must leave the object
// as it was.
#include "api/stream_config_exports.h"
#include "api/stream_config_object.h"
#include "stream_object_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Stream numbers in these tests count from 1, while the vector from Streams() counts from 0, so
// stream n is streams[n - 1]. The tests change the object through the exported calls and look at
// the result through Streams(), which shows the effect of a call as well as its answer.
class StreamConfigObjectTest : public stream_object::StreamObjectTest {
protected:
    // Copies one header of a stream out as a typed record. The stream number counts from 1 and
    // at() throws for a number outside the object, 0 included, because 0 - 1 wraps to the largest
    // uint32_t. The header number counts from 0 as CountedHeader counts it. A header that isn't
    // found gives a record of zeros.
    template <typename Header> Header HeaderOf(uint32_t stream, uint16_t number) {
        const auto streams = Streams();
        const auto* header = qvtbx::stream_config::CountedHeader(streams.at(stream - 1), number);
        Header record{};
        if (header != nullptr) {
            // The copy takes sizeof record bytes whatever the header's kind, so the caller must
            // name the record type that belongs to the header it asks for.
            std::memcpy(&record, header->bytes.data(), sizeof record);
        }
        return record;
    }
};

TEST_F(StreamConfigObjectTest, CopiesStepAddressesWithCarryAndWrapAcrossTheirWholeWidth) {
    ASSERT_EQ(CreateStream(), 1);
    BKEthernetHeader ethernet{};
    // The last byte starts at 0xFF so that the first step must carry into the byte before it.
    const uint8_t source_mac[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0xFF};
    std::memcpy(ethernet.ucSourceMAC, source_mac, 6);
    ASSERT_EQ(AddHeader(1, BK_HEADER_ETHERNET, ethernet), 0);
    BKIPv4Header ip{};
    const uint8_t source_ip[4] = {10, 0, 0, 254};
    const uint8_t destination_ip[4] = {255, 255, 255, 255};
    std::memcpy(ip.ucSourceIP, source_ip, 4);
    std::memcpy(ip.ucDestinationIP, destination_ip, 4);
    ip.uiInitialSequenceNumber = 0xFFFF;
    ASSERT_EQ(AddHeader(1, BK_HEADER_IPV4, ip), 0);
    BKTxConfig tx{};
    tx.ucMode = 1;
    tx.ulFrameLength = 64;
    tx.ucEnableCustomStreamID = 1;
    tx.ulCustomStreamID = 500;
    ASSERT_EQ(stream_object::UpdateTx(handle, 1, tx), 0);

    // Makes streams 2, 3 and 4. In the steps that follow, copy k gets the original's value plus k
    // times the step, so stream 4 is three steps away from stream 1.
    ASSERT_EQ(Copy(1, 3), 0);
    BKEthernetHeader mac_step{};
    // A step record holds increments and not values: the fields left 0 keep what the copy took
    // from stream 1.
    mac_step.ucSourceMAC[5] = 1;
    ASSERT_EQ(CopyHeader(1, 0, 3, BK_HEADER_ETHERNET, mac_step), 0);
    BKIPv4Header ip_step{};
    ip_step.ucSourceIP[3] = 1;
    ip_step.ucDestinationIP[3] = 1;
    ip_step.uiInitialSequenceNumber = 1;
    ASSERT_EQ(CopyHeader(1, 1, 3, BK_HEADER_IPV4, ip_step), 0);
    BKTxConfig tx_step{};
    tx_step.ucEnableCustomStreamID = 1;
    tx_step.ulCustomStreamID = 1;
    ASSERT_EQ(stream_object::CopyTx(handle, 1, 3, tx_step), 0);

    ASSERT_EQ(Streams().size(), 4u);
    // Stream 3 is the second copy: 0xFF + 2 = 0x101, so the last byte becomes 01 and the carry
    // makes the byte before it 01.
    const auto mac3 = HeaderOf<BKEthernetHeader>(3, 0);
    EXPECT_EQ(std::vector<uint8_t>(mac3.ucSourceMAC, mac3.ucSourceMAC + 6),
              (std::vector<uint8_t>{0x00, 0x10, 0x94, 0x00, 0x01, 0x01}));
    // One step takes 254 to 255, still without a carry. The carry shows in stream 4 below, where
    // 254 + 3 = 257 leaves 1 and carries 1 into the third byte.
    const auto ip2 = HeaderOf<BKIPv4Header>(2, 1);
    EXPECT_EQ(std::vector<uint8_t>(ip2.ucSourceIP, ip2.ucSourceIP + 4),
              (std::vector<uint8_t>{10, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(ip2.ucDestinationIP, ip2.ucDestinationIP + 4),
              (std::vector<uint8_t>{0, 0, 0, 0})); // wraps within the address
    EXPECT_EQ(ip2.uiInitialSequenceNumber, 0);     // a host-order field wraps within 16 bits
    const auto ip4 = HeaderOf<BKIPv4Header>(4, 1);
    EXPECT_EQ(std::vector<uint8_t>(ip4.ucSourceIP, ip4.ucSourceIP + 4),
              (std::vector<uint8_t>{10, 0, 1, 1}));
    const auto streams = Streams();
    // 500 + 3 * 1 = 503. The frame length and mode had a step of 0, so they stay at stream 1's 64
    // and 1.
    EXPECT_EQ(streams[3].tx.ulCustomStreamID, 503u);
    EXPECT_EQ(streams[3].tx.ulFrameLength, 64u);
    EXPECT_EQ(streams[3].tx.ucMode, 1);
}

TEST_F(StreamConfigObjectTest, HeaderNumbersOfCopiesSkipTheIpv6ExtensionHeaders) {
    ASSERT_EQ(CreateStream(), 1);
    ASSERT_EQ(AddHeader(1, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
    ASSERT_EQ(AddHeader(1, BK_HEADER_IPV6, BKIPv6Header{}), 0);
    std::array<uint8_t, 28> fragment{};
    ASSERT_EQ(AddHeader(1, BK_HEADER_IPV6_FRAGMENT, fragment), 0);
    BKUDPHeader udp{};
    udp.uiSourcePort = 65535;
    ASSERT_EQ(AddHeader(1, BK_HEADER_UDP, udp), 0);
    ASSERT_EQ(Copy(1, 2), 0);
    BKUDPHeader step{};
    step.uiSourcePort = 2;
    // Ethernet is number 0 and IPv6 number 1. The fragment header is passed over, which makes UDP
    // number 2 although it was added fourth.
    EXPECT_EQ(CopyHeader(1, 2, 2, BK_HEADER_UDP, step), 0);
    EXPECT_EQ(HeaderOf<BKUDPHeader>(3, 2).uiSourcePort, 3); // 65535 + 4, within 16 bits
    // Extension headers are never copied.
    EXPECT_EQ(CopyHeader(1, 2, 2, BK_HEADER_IPV6_FRAGMENT, fragment), -5);
}

TEST_F(StreamConfigObjectTest, AHeaderRequestWithACountGivesEachStreamItsOwnRecord) {
    ASSERT_EQ(CreateStream(), 1);
    ASSERT_EQ(Copy(1, 2), 0);
    std::array<BKMPLSHeaderList, 3> lists{};
    // Labels 100, 101 and 102 differ, so a record given to the wrong stream, or the first record
    // given to them all, would show.
    for (uint32_t i = 0; i < lists.size(); ++i) {
        lists[i].uiNumLabels = 1;
        lists[i].Labels[0].ulLabel = 100 + i;
    }
    BKProtocolHeaderRequest request{};
    request.ulHandle = handle;
    request.uiStreamIndex = 1;
    // With this flag the data is an array of one record per stream: uiCount records for
    // consecutive streams from uiStreamIndex, here 1 to 3. The length passed is therefore that of
    // the whole array.
    request.ucPerStream = 1;
    request.uiCount = 3;
    request.uiHeaderKind = BK_HEADER_MPLS_LIST;
    ASSERT_EQ(BKCreateProtocolHeader(&request, lists.data(), sizeof lists), 0);
    EXPECT_EQ(HeaderOf<BKMPLSHeaderList>(1, 0).Labels[0].ulLabel, 100u);
    EXPECT_EQ(HeaderOf<BKMPLSHeaderList>(3, 0).Labels[0].ulLabel, 102u);
}

// Every refused call answers -5 and leaves the object as it was.
TEST_F(StreamConfigObjectTest, RefusedCallsChangeNothing) {
    ASSERT_EQ(CreateStream(), 1);
    ASSERT_EQ(AddHeader(1, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
    ASSERT_EQ(AddHeader(1, BK_HEADER_IPV4, BKIPv4Header{}), 0);
    // Taken after the accepted calls, so the comparison at the end covers the refused ones alone.
    const auto before = Streams();

    BKIPv4Header ip{};
    BKProtocolHeaderRequest short_header{};
    short_header.ulHandle = handle;
    short_header.uiStreamIndex = 1;
    short_header.uiCount = 1;
    short_header.uiHeaderKind = BK_HEADER_IPV4;
    EXPECT_EQ(BKCreateProtocolHeader(&short_header, &ip, 40), -5) << "wrong header length";
    short_header.uiCount = 2;
    std::array<BKIPv4Header, 2> two{};
    EXPECT_EQ(BKCreateProtocolHeader(&short_header, two.data(), sizeof two), -5)
        << "second stream outside the object";
    // The count goes back to 1 and the length is right, which leaves the header kind as the one
    // reason for refusal.
    short_header.uiCount = 1;
    short_header.uiHeaderKind = 4;
    EXPECT_EQ(BKCreateProtocolHeader(&short_header, &ip, sizeof ip), -5) << "unknown kind";

    EXPECT_EQ(AddHeader(2, BK_HEADER_IPV4, ip), -5) << "stream outside the object";
    EXPECT_EQ(Copy(2, 1), -5) << "copy of a stream outside the object";
    // Stream 1 already takes one place, so this many copies would pass the limit by exactly one.
    EXPECT_EQ(Copy(1, BK_STREAM_CONFIG_MAX_STREAMS), -5) << "copies beyond the object's limit";
    EXPECT_EQ(CopyHeader(1, 0, 1, BK_HEADER_ETHERNET, BKEthernetHeader{}), -5)
        << "copies not made yet";

    BKVFDConfig vfd{};
    BKVFDUpdate vfd_update{};
    vfd_update.ulHandle = handle;
    vfd_update.uiStreamIndex = 1;
    vfd_update.ucVFDNumber = 2;
    vfd_update.ucEnable = 1;
    EXPECT_EQ(BKUpdateVFD(&vfd_update, &vfd, sizeof vfd), -5) << "VFD number 2";
    // Number 1 replaces the refused number 2, so the length is now what is refused. The next call
    // has the right length too and fails on stream 0.
    vfd_update.ucVFDNumber = 1;
    EXPECT_EQ(BKUpdateVFD(&vfd_update, &vfd, 44), -5) << "wrong VFD length";
    vfd_update.uiStreamIndex = 0;
    EXPECT_EQ(BKUpdateVFD(&vfd_update, &vfd, sizeof vfd), -5) << "stream 0";

    BKTxConfig tx{};
    BKTxConfigRequest update{};
    update.ulHandle = handle;
    update.uiStreamIndex = 1;
    update.uiCount = 1;
    EXPECT_EQ(BKUpdateTxConfig(&update, &tx, 160), -5) << "wrong configuration length";

    BKStreamRequest gap{};
    gap.ulHandle = handle;
    // The object holds stream 1, so the next number is 2 and asking for 3 would leave 2 undefined.
    gap.ulStreamIndex = 3;
    gap.uiCount = 1;
    EXPECT_EQ(BKCreateStream(&gap), -5) << "a stream number that leaves a gap";

    const auto after = Streams();
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after[0].headers.size(), before[0].headers.size());
    // VFD number 1 was named in the calls with a wrong length and with stream 0. Its flag must
    // still be clear.
    EXPECT_FALSE(after[0].vfd_used[1]);
    EXPECT_EQ(after[0].tx.ulFrameLength, 0u);
}

TEST_F(StreamConfigObjectTest, CopyingAHeaderOfAnotherKindOrNumberIsRefusedBeforeAnyCopyChanges) {
    ASSERT_EQ(CreateStream(), 1);
    ASSERT_EQ(AddHeader(1, BK_HEADER_ETHERNET, BKEthernetHeader{}), 0);
    ASSERT_EQ(Copy(1, 2), 0);
    BKEthernetHeader step{};
    step.ucDestinationMAC[5] = 1;
    EXPECT_EQ(CopyHeader(1, 0, 2, BK_HEADER_IPV4, BKIPv4Header{}), -5);
    // The stream has header number 0 alone, so number 1 matches nothing even though the kind is
    // right.
    EXPECT_EQ(CopyHeader(1, 1, 2, BK_HEADER_ETHERNET, step), -5);
    // Stream 3 would hold 2 here if the step had been applied before the refusal.
    EXPECT_EQ(HeaderOf<BKEthernetHeader>(3, 0).ucDestinationMAC[5], 0);
}

TEST_F(StreamConfigObjectTest, CopiesKeepTheStreamAsItWasWhenCopiedAndStepped) {
    ASSERT_EQ(CreateStream(), 1);
    BKEthernetHeader ethernet{};
    ethernet.ucDestinationMAC[5] = 0x10;
    ASSERT_EQ(AddHeader(1, BK_HEADER_ETHERNET, ethernet), 0);
    ASSERT_EQ(Copy(1, 3), 0);
    BKEthernetHeader step{};
    step.ucDestinationMAC[5] = 1;
    // Streams 2, 3 and 4 now end in 0x11, 0x12 and 0x13. The changes below must not disturb these
    // values.
    ASSERT_EQ(CopyHeader(1, 0, 3, BK_HEADER_ETHERNET, step), 0);

    // The stream changes after copying: its copies do not.
    ASSERT_EQ(AddHeader(1, BK_HEADER_IPV4, BKIPv4Header{}), 0);
    BKVFDConfig vfd{};
    vfd.ulCycleCount = 5;
    ASSERT_EQ(stream_object::UpdateVfd(handle, 1, 0, 1, vfd), 0);
    // One copy changes: the others keep their steps.
    ASSERT_EQ(stream_object::UpdateVfd(handle, 3, 0, 1, vfd), 0);
    // A copy of a copy starts from that copy.
    ASSERT_EQ(Copy(4, 1), 0);

    const auto streams = Streams();
    ASSERT_EQ(streams.size(), 5u);
    EXPECT_EQ(streams[0].headers.size(), 2u);
    EXPECT_TRUE(streams[0].vfd_used[0]);
    for (uint32_t n = 2; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(streams[n - 1].headers.size(), 1u);
        EXPECT_EQ(streams[n - 1].vfd_used[0], n == 3);
        // k is the number of steps in the stream's address. Streams 2 to 4 have n - 1, while
        // stream 5 was copied from stream 4 without a step of its own and so has 3, giving 0x13.
        const uint32_t k = n == 5 ? 3 : n - 1;
        EXPECT_EQ(HeaderOf<BKEthernetHeader>(n, 0).ucDestinationMAC[5], 0x10 + k);
    }
    // The copies no longer hold the stream's second header.
    EXPECT_EQ(CopyHeader(1, 1, 3, BK_HEADER_IPV4, BKIPv4Header{}), -5);
}

TEST(StreamConfigHandles, UnknownHandlesAreRefusedAndHandleZeroDestroysNothing) {
    EXPECT_EQ(BKDestroyStreamConfigObject(0), 0);
    const auto handle = static_cast<uint32_t>(BKCreateStreamConfigObject());
    const auto other = static_cast<uint32_t>(BKCreateStreamConfigObject());
    EXPECT_NE(handle, other);
    EXPECT_EQ(BKDestroyStreamConfigObject(handle), 0);
    // A destroyed handle is no longer known, so destroying it twice is refused. Handle 0, in
    // contrast, is accepted with answer 0.
    EXPECT_EQ(BKDestroyStreamConfigObject(handle), -5);
    BKStreamRequest request{};
    request.ulHandle = handle;
    request.uiCount = 1;
    EXPECT_EQ(BKCreateStream(&request), -5);
    EXPECT_EQ(BKCreateStream(nullptr), -5);
    BKStreamConfigCommit commit{};
    commit.ulHandle = handle;
    EXPECT_EQ(BKCommitStreamConfigObject(&commit), -5);
    request.ulHandle = other;
    // The other object is untouched by the first one's destruction. The request leaves the stream
    // index 0, which makes the next free stream, here 1.
    EXPECT_EQ(BKCreateStream(&request), 1);
    EXPECT_EQ(BKDestroyStreamConfigObject(other), 0);
}

} // namespace
