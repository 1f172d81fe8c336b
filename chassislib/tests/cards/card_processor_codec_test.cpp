// The card processor driver's message bodies and reply decodings, byte by byte, with the counts
// a reply announces held to the caller's record.
#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "processor_test_support.h"
#include "stream_record_makers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;
using processor_test::OfflineProcessor;
using Bytes = std::vector<uint8_t>;

// Fills record buffers before a decode, including the bytes past the size given to the driver.
// Finding it intact there shows that the decoder stopped in time. The replies in these tests are
// filled with other values, so a copied byte cannot pass for a guard.
constexpr uint8_t kGuard = 0x5A;

// GoogleTest builds a new fixture for every test, so what the driver remembers between calls, such
// as the daemon handle, the PPP setting or the timestamp scale, never carries over from one test
// to the next.
class ProcessorCodecTest : public ::testing::Test {
protected:
    // The body of a structure, or the failure.
    int32_t Encode(int32_t iType, const void* data, int32_t size, int32_t iType2 = 0,
                   int32_t iType3 = 0) {
        // The buffer is filled with 0xEE and not with zeros, so a reserved byte the encoder
        // forgets to clear makes the comparison fail. The 8192 bytes must be enough for the
        // longest body a test asks for.
        body.assign(8192, 0xEE);
        length = -1;
        const int32_t result =
            driver.EncodeStructure(&length, body.data(), data, size, iType, iType2, iType3, 0);
        // Only a successful encode cuts the buffer to the reported length, so body.size() is the
        // length the driver gave. After a failure the buffer keeps its 8192 bytes and should not
        // be inspected.
        if (result == 0) {
            body.resize(static_cast<size_t>(length));
        }
        return result;
    }
    // Puts the arguments in the driver's order: the reply length comes first and the size of the
    // caller's record later. Mixing the two up would compile without a warning, since both are
    // int32_t.
    int32_t Decode(int32_t iType, void* record, int32_t size, const Bytes& reply,
                   int32_t iType2 = 0) {
        return driver.DecodeStructure(static_cast<int32_t>(reply.size()), record, reply.data(),
                                      size, iType, iType2, 0, 0);
    }
    uint32_t Word(size_t at) const { return ReadU32BE(body.data(), static_cast<int32_t>(at)); }

    OfflineProcessor driver;
    Bytes body;
    int32_t length = -1;
};

// Grows the buffer when the value would not fit, with zeros in the gap, and never shrinks it.
// Tests can therefore start from an empty reply and write words at any offset, or change a word in
// a finished reply.
void Put32(Bytes& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) {
        bytes.resize(at + 4);
    }
    WriteU32BE(bytes.data(), static_cast<int32_t>(at), value);
}

void Put16(Bytes& bytes, size_t at, uint16_t value) {
    if (bytes.size() < at + 2) {
        bytes.resize(at + 2);
    }
    WriteU16BE(bytes.data(), static_cast<int32_t>(at), value);
}

// Reads a record in host byte order, where Word reads a body in big-endian order. Only the address
// of the argument counts, so record[0] of a byte vector stands for the whole buffer. The memcpy
// allows offsets that are not aligned for a 32-bit read.
template <typename Record> uint32_t HostWord(const Record& record, size_t at) {
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + at, sizeof value);
    return value;
}

// --- On-card processes ------------------------------------------------------------------------

TEST_F(ProcessorCodecTest, CreatingAProcessSendsItsCommandLineAndMarksTheDaemon) {
    BKCreateSubprocess create{};
    create.ulUserID = 0x01020304;
    create.ulGroupID = 5;
    create.uiModuleID = 0xC200;
    create.ulSharedMemKey = 0x11111111;
    // These bytes are set so that the check on body bytes 16 to 63 can tell a cleared reserved
    // area from a copied one.
    std::memset(create.ucReserved, 0x77, sizeof create.ucReserved);
    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "/opt/bin/lspagent -d");
    // One byte less than the record is refused with -38, the answer this driver also gives to
    // other structures of the wrong size when encoding.
    EXPECT_EQ(Encode(BK_CREATE_SUBPROCESS, &create, 1095), -38);
    ASSERT_EQ(Encode(BK_CREATE_SUBPROCESS, &create, 1096), 0);
    // The fixed part takes 64 bytes and the command 1024, so the body is 8 bytes shorter than the
    // 1096-byte record. The command starts at 64.
    ASSERT_EQ(body.size(), 1088u);
    EXPECT_EQ(Word(0), 0x01020304u);
    EXPECT_EQ(Word(4), 5u);
    EXPECT_EQ(ReadU16BE(body.data(), 8), 0xC200);
    EXPECT_EQ(ReadU16BE(body.data(), 10), 0);
    EXPECT_EQ(Word(12), 0x11111111u);
    EXPECT_EQ(Bytes(body.begin() + 16, body.begin() + 64), Bytes(48, 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body.data() + 64)), "/opt/bin/lspagent -d");
    // A path before the daemon's name does not start the daemon.
    EXPECT_EQ(driver.LspClient().DaemonStarted(), false);

    // The handle comes back into the record, and to the daemon client only for the daemon.
    const Bytes reply{0x00, 0x00, 0x12, 0x34};
    EXPECT_EQ(Decode(BK_CREATE_SUBPROCESS, &create, 1096, reply), 1096);
    EXPECT_EQ(create.ulSubprocessHandle, 0x1234u);
    // The record received the handle 0x1234, but the command was not recognised as the daemon, so
    // the client must still hold 0.
    EXPECT_EQ(driver.LspClient().DaemonHandle(), 0u);

    // With the name at the very start of the command the daemon is recognised, and the arguments
    // after it make no difference.
    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "lspagent -d 3");
    ASSERT_EQ(Encode(BK_CREATE_SUBPROCESS, &create, 1096), 0);
    // Encoding the request marks the daemon as started, and decoding the reply then hands over its
    // handle. The order matters: a reply decoded without such a request leaves the client alone,
    // as shown above.
    EXPECT_EQ(driver.LspClient().DaemonStarted(), true);
    EXPECT_EQ(Decode(BK_CREATE_SUBPROCESS, &create, 1096, reply), 1096);
    EXPECT_EQ(driver.LspClient().DaemonHandle(), 0x1234u);
    // A short record answers -5 when decoding, where encoding the same structure answers -38.
    EXPECT_EQ(Decode(BK_CREATE_SUBPROCESS, &create, 1095, reply), -5);
    // A reply too short for the handle is refused and leaves the record alone.
    EXPECT_EQ(Decode(BK_CREATE_SUBPROCESS, &create, 1096, Bytes{0x00, 0x00, 0x56}), -7);
    EXPECT_EQ(create.ulSubprocessHandle, 0x1234u);

    // Destroying another process leaves the daemon alone; destroying the daemon forgets it.
    uint32_t other = 0x99;
    ASSERT_EQ(Encode(BK_DESTROY_SUBPROCESS, &other, 4), 0);
    EXPECT_EQ(Word(0), 0x99u);
    EXPECT_EQ(driver.LspClient().DaemonStarted(), true);
    uint32_t daemon = 0x1234;
    // The handle in the request is compared with the remembered one, and the state is cleared
    // while the request is encoded, before any reply is decoded.
    ASSERT_EQ(Encode(BK_DESTROY_SUBPROCESS, &daemon, 4), 0);
    EXPECT_EQ(driver.LspClient().DaemonStarted(), false);
    EXPECT_EQ(driver.LspClient().DaemonHandle(), 0u);
}

TEST_F(ProcessorCodecTest, ProcessReadsAndWritesHoldTheirBufferToItsSize) {
    BKReadWriteSubprocess write{};
    write.ulSubprocessHandle = 7;
    // The full buffer is the upper limit: 8 bytes for the handle and the length plus 1024 bytes of
    // data make the 1032-byte body.
    write.ulBufferLen = 1024;
    std::memset(write.ucBuffer, 'x', sizeof write.ucBuffer);
    ASSERT_EQ(Encode(BK_WRITE_SUBPROCESS, &write, 1032), 0);
    EXPECT_EQ(body.size(), 1032u);
    EXPECT_EQ(Word(4), 1024u);
    EXPECT_EQ(body[1031], 'x');
    write.ulBufferLen = 1025;
    EXPECT_EQ(Encode(BK_WRITE_SUBPROCESS, &write, 1032), -5);

    // A read request sends the handle alone, so the length of 1025 still in the record does not
    // matter here, although it was just refused for a write.
    ASSERT_EQ(Encode(BK_READ_SUBPROCESS, &write, 1032), 0);
    EXPECT_EQ(body.size(), 4u);
    BKReadWriteSubprocess read{};
    // The reply has the handle and the length in 8 bytes and then three bytes of data.
    Bytes reply(8 + 3);
    Put32(reply, 4, 3);
    std::memcpy(reply.data() + 8, "abc", 3);
    EXPECT_EQ(Decode(BK_READ_SUBPROCESS, &read, 1032, reply), 1032);
    EXPECT_EQ(read.ulBufferLen, 3u);
    EXPECT_EQ(std::memcmp(read.ucBuffer, "abc", 3), 0);
    BKReadWriteSubprocess refused{};
    Put32(reply, 4, 1025);
    EXPECT_EQ(Decode(BK_READ_SUBPROCESS, &refused, 1032, reply), -5);
    // The announced length is stored before it is checked, so after the -5 the record shows 1025
    // while its buffer is untouched. Callers must look at the result before they use the length.
    EXPECT_EQ(refused.ulBufferLen, 1025u);
    EXPECT_EQ(refused.ucBuffer[0], 0);
    // A length the reply does not carry is a malformed reply.
    Put32(reply, 4, 100);
    EXPECT_EQ(Decode(BK_READ_SUBPROCESS, &refused, 1032, reply), -7);

    BKSignalSubprocess signal{9, 15};
    ASSERT_EQ(Encode(BK_SIGNAL_SUBPROCESS, &signal, 8), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 9, 0, 0, 0, 15}));
}

// --- Port transmit record and schedules ----------------------------------------------------

TEST_F(ProcessorCodecTest, PortTransmitRecordTranslatesItsModesBothWays) {
    BKPortTransmit transmit{};
    transmit.ucScheduleMode = 6;
    transmit.ulInterFrameGap = 960;
    transmit.ulInterBurstGap = 1000;
    // The gap scale does not travel: the expected body has no 3 for it, and the record read back
    // below shows 0.
    transmit.uiGapScale = 3;
    transmit.ulBurstCount = 10;
    transmit.ulMultiBurstCount = 20;
    transmit.ucRandomGapEnable = 1;
    transmit.ucEnableExtendedPayload = 1;
    transmit.ulRandomSeed = 77;
    transmit.ulMinRandomGap = 96;
    transmit.ulMaxRandomGap = 4000;
    transmit.ulMinRandomLength = 60;
    transmit.ulMaxRandomLength = 1500;
    transmit.ucJumboFrameCountEnable = 1;
    transmit.ucIncrementEnable = 1;
    transmit.uiMinIncrementLength = 64;
    transmit.uiMaxIncrementLength = 128;
    // Caller's mode first, wire value second. Modes 2 and 3 change places on the wire, 0, 1 and 4
    // stay, and 9, which has no translation, goes as 0.
    const std::pair<uint8_t, uint8_t> modes[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 4}, {9, 0}};
    for (const auto& [mode, wire] : modes) {
        transmit.ucTransmitMode = mode;
        ASSERT_EQ(Encode(BK_PORT_TRANSMIT, &transmit, 112), 0);
        ASSERT_EQ(body.size(), 60u);
        EXPECT_EQ(body[0], wire) << int{mode};
    }
    EXPECT_EQ(Encode(BK_PORT_TRANSMIT, &transmit, 111), -38);
    // All fields are big-endian: 960 is 0x03C0, 1000 is 0x03E8, 4000 is 0x0FA0 and 1500 is 0x05DC.
    // The increment lengths 64 and 128 end at byte 49, and the last ten of the 60 bytes are zero.
    const Bytes expected = {4, 6,   0,    0,    0, 0, 0x03, 0xC0, 0, 0, 0x03, 0xE8, 0, 0, 0, 10,
                            0, 0,   0,    20,   1, 1, 0,    0,    0, 0, 0,    77,   0, 0, 0, 96,
                            0, 0,   0x0F, 0xA0, 0, 0, 0,    60,   0, 0, 0x05, 0xDC, 1, 1, 0, 64,
                            0, 128, 0,    0,    0, 0, 0,    0,    0, 0, 0,    0};
    transmit.ucTransmitMode = 4;
    ASSERT_EQ(Encode(BK_PORT_TRANSMIT, &transmit, 112), 0);
    EXPECT_EQ(body, expected);

    // Reading back: wire 3 is multi-burst (2), values without a translation stay.
    Bytes reply = expected;
    reply[0] = 3;
    BKPortTransmit back{};
    // A record full of 0xFF shows which fields the decoder clears by itself: the gap scale and the
    // reserved bytes have to come back as 0 although the reply has nothing for them.
    std::memset(&back, 0xFF, sizeof back);
    EXPECT_EQ(Decode(BK_PORT_TRANSMIT_INFO, &back, 112, reply), 112);
    EXPECT_EQ(back.ucTransmitMode, 2);
    EXPECT_EQ(back.ulInterFrameGap, 960u);
    EXPECT_EQ(back.uiGapScale, 0);
    EXPECT_EQ(back.ulMaxRandomGap, 4000u);
    EXPECT_EQ(back.uiMaxIncrementLength, 128);
    EXPECT_EQ(back.ucReserved[0], 0);
    // Every other field comes back from its own place of the body.
    EXPECT_EQ(back.ucScheduleMode, transmit.ucScheduleMode);
    EXPECT_EQ(back.ulInterBurstGap, transmit.ulInterBurstGap);
    EXPECT_EQ(back.ulBurstCount, 10u);
    EXPECT_EQ(back.ulMultiBurstCount, 20u);
    EXPECT_EQ(back.ucRandomGapEnable, 1);
    EXPECT_EQ(back.ucEnableExtendedPayload, 1);
    EXPECT_EQ(back.ulRandomSeed, 77u);
    EXPECT_EQ(back.ulMinRandomGap, 96u);
    EXPECT_EQ(back.ulMinRandomLength, 60u);
    EXPECT_EQ(back.ulMaxRandomLength, 1500u);
    EXPECT_EQ(back.ucJumboFrameCountEnable, 1);
    EXPECT_EQ(back.ucIncrementEnable, 1);
    EXPECT_EQ(back.uiMinIncrementLength, 64);
    // Decoding keeps a value without a translation, so 7 stays 7. Encoding differs: there the
    // unknown mode 9 became 0.
    reply[0] = 7;
    EXPECT_EQ(Decode(BK_PORT_TRANSMIT_INFO, &back, 112, reply), 112);
    EXPECT_EQ(back.ucTransmitMode, 7);
    EXPECT_EQ(Decode(BK_PORT_TRANSMIT_INFO, &back, 100, reply), -5);
}

TEST_F(ProcessorCodecTest, StreamSchedules) {
    // Ten bytes are two entries of a stream index and a repeat count, with two bytes left over.
    // The count word must say 2, and the trailing 0xFFFF must not be sent.
    const uint16_t entries[5] = {3, 4, 5, 6, 0xFFFF};
    ASSERT_EQ(Encode(BK_STREAM_SCHEDULE, entries, 10), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));

    std::array<BKStreamScheduleEntry, 4> back{};
    Bytes reply;
    Put32(reply, 0, 2);
    Put16(reply, 4, 8);
    Put16(reply, 6, 9);
    Put16(reply, 8, 10);
    Put16(reply, 10, 11);
    // The result is the number of bytes filled, 2 * 4 = 8, and not the 16 bytes the caller
    // offered.
    EXPECT_EQ(Decode(BK_STREAM_SCHEDULE_INFO, back.data(), 16, reply), 8);
    EXPECT_EQ(back[1].uiStreamIndex, 10);
    EXPECT_EQ(back[1].uiRepeatCount, 11);
    // An empty schedule is a valid answer of 0 bytes, while a count that is too high gives -5 even
    // when the reply has no such entries.
    Put32(reply, 0, 0);
    EXPECT_EQ(Decode(BK_STREAM_SCHEDULE_INFO, back.data(), 16, reply), 0);
    Put32(reply, 0, 2049);
    EXPECT_EQ(Decode(BK_STREAM_SCHEDULE_INFO, back.data(), 16, reply), -5);
    Put32(reply, 0, 5); // more entries than the record holds
    EXPECT_EQ(Decode(BK_STREAM_SCHEDULE_INFO, back.data(), 16, reply), -5);
}

// --- PPP -------------------------------------------------------------------------------------

TEST_F(ProcessorCodecTest, PppParameterModificationsByItemWidth) {
    driver.SetPppEnabled(1);
    PPPParamsModify modify{};
    modify.uipppStartStrNum = 1;
    modify.uipppStrCount = 2;
    // Item 30 differs from the widths below: each 16-byte value is preceded by its own 16-bit
    // length, so an entry takes 18 bytes and three of them make 12 + 3 * 18 = 66.
    modify.uipppParamItemID = 30;
    modify.uipppParamCount = 3;
    for (int i = 0; i < 16; ++i) {
        modify.ucpppData[i] = static_cast<uint8_t>(0xA0 + i);
    }
    ASSERT_EQ(Encode(PPP_PARAMS_MODIFY, &modify, sizeof modify), 0);
    ASSERT_EQ(body.size(), 66u);
    EXPECT_EQ(ReadU16BE(body.data(), 4), 30);
    EXPECT_EQ(ReadU16BE(body.data(), 6), 18);
    // All three entries repeat the same 16 bytes of data, each with the length 16 in front.
    for (size_t entry = 0; entry < 3; ++entry) {
        EXPECT_EQ(ReadU16BE(body.data(), static_cast<int32_t>(12 + 18 * entry)), 16);
        EXPECT_EQ(std::memcmp(body.data() + 14 + 18 * entry, modify.ucpppData, 16), 0);
    }
    // The width each item identifier's values take, written at 6; the body carries count values.
    const struct {
        // The identifiers include both ends of most runs of equal width, so a boundary that moves
        // by one is noticed, for example from 5 (two bytes) to 6 (32 bytes).
        uint16_t item;
        uint16_t width;
    } kWidths[] = {{0, 2},  {5, 2},  {6, 32}, {9, 32}, {10, 1}, {12, 1}, {13, 4},  {14, 4},
                   {15, 1}, {16, 4}, {17, 6}, {18, 2}, {21, 2}, {22, 4}, {23, 1},  {25, 1},
                   {26, 2}, {27, 2}, {28, 6}, {29, 6}, {32, 2}, {33, 2}, {34, 16}, {35, 16}};
    for (const auto& [item, width] : kWidths) {
        modify.uipppParamItemID = item;
        ASSERT_EQ(Encode(PPP_PARAMS_MODIFY, &modify, sizeof modify), 0) << item;
        EXPECT_EQ(ReadU16BE(body.data(), 6), width) << item;
        // Three values are still requested, so item 6 for example gives 12 + 3 * 32 = 108 bytes,
        // and items 34 and 35 give 12 + 3 * 16 = 60, without the length prefix of item 30.
        EXPECT_EQ(body.size(), 12u + 3u * width) << item;
    }
    modify.uipppParamItemID = 13;
    ASSERT_EQ(Encode(PPP_PARAMS_MODIFY, &modify, sizeof modify), 0);
    EXPECT_EQ(body.size(), 12u + 12u);
    modify.uipppParamItemID = 36;
    // An item past the known ones is no error: the call succeeds with an empty body, so the result
    // alone does not tell that nothing was sent.
    ASSERT_EQ(Encode(PPP_PARAMS_MODIFY, &modify, sizeof modify), 0);
    EXPECT_TRUE(body.empty());
    // 59 values of 32 bytes are beyond the 1870 bytes of this card.
    modify.uipppParamItemID = 6;
    // 59 * 32 = 1888, so this is the first count too high; 58 values would take 1856 bytes.
    modify.uipppParamCount = 59;
    EXPECT_EQ(Encode(PPP_PARAMS_MODIFY, &modify, sizeof modify), -5);
    // The record size is checked before the amount of data: the record still asks for the 59
    // values that gave -5, yet the answer is -1001.
    EXPECT_EQ(Encode(PPP_PARAMS_MODIFY, &modify, 100), -1001);

    // The statistics request needs no structure; its second and third iType words become the two
    // words of the body.
    EXPECT_EQ(Encode(PPP_STATS_INFO, nullptr, 0, 4, 7), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 4, 0, 0, 0, 7}));
}

TEST_F(ProcessorCodecTest, PppStatisticsFillNoMoreRecordsThanTheCallerHolds) {
    driver.SetPppEnabled(1);
    // Two statistics entries of 268 bytes are in the reply, but the caller's record below has room
    // for one.
    Bytes reply(2 * 268);
    Put32(reply, 0, 1);
    Put32(reply, 4, 0xAABBCCDD);
    Put32(reply, 268, 2);
    std::vector<uint8_t> record(268 + 8, kGuard);
    EXPECT_EQ(Decode(PPP_STATS_INFO, record.data(), 268, reply), 268);
    EXPECT_EQ(HostWord(record[0], 0), 1u);
    // The fields do not keep their places: the word at reply byte 4 goes to record byte 12, while
    // the first word stays at 0.
    EXPECT_EQ(HostWord(record[0], 12), 0xAABBCCDDu);
    EXPECT_EQ(record[268], kGuard);
}

// --- Requests of words -----------------------------------------------------------------------

TEST_F(ProcessorCodecTest, CounterAndRateRequestsNameTheirGroup) {
    // A rate request uses the number of the matching counter group with 0x10000000 added: 0x201
    // becomes 0x10000201. Group 0x203 can be reached through two counter iTypes and two rate
    // iTypes, which must give the same body.
    const std::pair<int32_t, uint32_t> cases[] = {
        {BK_COUNTER_INFO, 0x201},
        {BK_ETH_PHY_COUNTERS, 0x202},
        {BK_ETH_PHY_RATES, 0x10000202},
        {BK_RATE_INFO, 0x10000201},
        {BK_IPV4_COUNTERS, 0x204},
        {BK_IPV4_RATES, 0x10000204},
        {BK_PROTOCOL_COUNTER_INFO, 0x203},
        {BK_PROT_COUNTERS, 0x203},
        {BK_PROTOCOL_RATE_INFO, 0x10000203},
        {BK_PROT_RATES, 0x10000203},
    };
    for (const auto& [iType, selector] : cases) {
        ASSERT_EQ(Encode(iType, nullptr, 0), 0);
        ASSERT_EQ(body.size(), 8u);
        // The first word is 1 for every request in the table, so the selector alone names the
        // group.
        EXPECT_EQ(Word(0), 1u);
        EXPECT_EQ(Word(4), selector) << std::hex << iType;
    }
}

TEST_F(ProcessorCodecTest, ReadRequestsCarryTheirIndexesAndCounts) {
    for (int32_t iType : {0x1075, 0x1510, 0x1550, 0xFFFE}) {
        ASSERT_EQ(Encode(iType, nullptr, 0, 9), 0);
        EXPECT_EQ(body, (Bytes{0, 0, 0, 9})) << std::hex << iType;
    }
    // Here a leading word of 4 comes before the second and third iType words, so the body has 12
    // bytes.
    ASSERT_EQ(Encode(BK_PER_STREAM_COUNTER_INFO, nullptr, 0, 2, 3), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 3}));
    uint8_t prefixes[96 * 2] = {};
    // An index of 0 is refused; the same request with index 1 succeeds right after it.
    EXPECT_EQ(Encode(BK_IPV6_ROUTER_PREFIX_INFO, prefixes, 192, 0, 2), -5);
    ASSERT_EQ(Encode(BK_IPV6_ROUTER_PREFIX_INFO, prefixes, 192, 1, 2), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 1, 0, 0, 0, 2}));
    // Two prefixes need a record of 2 * 96 = 192 bytes, so with a count of 2 a record of 100 bytes
    // does not match.
    EXPECT_EQ(Encode(BK_IPV6_ROUTER_PREFIX_INFO, prefixes, 100, 1, 2), -38);
    ASSERT_EQ(Encode(BK_IPV6_STATELESS_ADDRESS_COUNT_INFO, prefixes, 20), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 3}));
    uint8_t discovery[64 * 3] = {};
    // The count is not passed in but worked out from the record: 192 / 64 = 3 routers.
    ASSERT_EQ(Encode(BK_IPV6_ROUTER_DISCOVERY_INFO, discovery, 192), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 3}));
    uint8_t hw[22] = {};
    ASSERT_EQ(Encode(BK_HW_CONFIG_INFO, hw, 22), 0);
    EXPECT_TRUE(body.empty());
    // A processor iType with no body of its own goes empty.
    ASSERT_EQ(Encode(BK_COMMIT_CONFIG, nullptr, 0), 0);
    EXPECT_TRUE(body.empty());
}

TEST_F(ProcessorCodecTest, PerStreamHistogramCommandsOnTheProcessor) {
    driver.SetInventoryWord(10700001);
    uint32_t intervals[16];
    for (uint32_t i = 0; i < 16; ++i) {
        intervals[i] = 100 + i;
    }
    // The 64 bytes hold 16 intervals. The body puts that number in front, which gives 4 + 64 = 68
    // bytes, with the last interval, 115, at byte 64.
    ASSERT_EQ(Encode(BK_HIST_COMBO_PER_STREAM, intervals, 64), 0);
    ASSERT_EQ(body.size(), 68u);
    EXPECT_EQ(Word(0), 16u);
    EXPECT_EQ(Word(64), 115u);
    // This command needs its structure, so a null pointer is answered with -14, whereas the raw
    // signature command below takes none and sends a fixed word.
    EXPECT_EQ(Encode(BK_HIST_LATENCY_DIST_PER_STREAM, nullptr, 0), -14);
    ASSERT_EQ(Encode(BK_HIST_RAW_SIGNATURE, nullptr, 0), 0);
    EXPECT_EQ(body, (Bytes{0, 0, 0, 15}));
}

// --- Records moved field by field ----------------------------------------------------------

TEST_F(ProcessorCodecTest, MulticastGroupsCarryTheirVlanTagWord) {
    BKIGMPv2GroupID group{};
    // The address contains zero bytes, so it is copied by length; a string copy would stop after
    // the first byte.
    std::memcpy(group.ucGroupIPAddress, "\xE0\x00\x00\x05", 4);
    group.ucVLANEnable = 1;
    group.ucPRI = 5;
    group.ucCFI = 1;
    group.uiVID = 0x123;
    group.ucPPPMode = 2;
    group.uiPPPInstance = 0x0102;
    group.uiVCIndex = 0x0304;
    std::memcpy(group.ucIPAddress, "\x0A\x00\x00\x01", 4);
    std::memcpy(group.ucMACAddress, "\x00\x11\x22\x33\x44\x55", 6);
    ASSERT_EQ(Encode(BK_IGMPV2_JOIN, &group, 76), 0);
    // The tag word at bytes 6 and 7 packs three fields: priority 5 shifted by 13 is 0xA000, CFI 1
    // shifted by 12 is 0x1000, and with VLAN 0x123 this gives 0xB123. The IP address follows at 28
    // and the MAC address at 32, whose first byte is 0.
    const Bytes expected = {0xE0, 0, 0, 5, 0, 1,    0xB1, 0x23, 0,    2,    1, 2, 3, 4,
                            0,    0, 0, 0, 0, 0,    0,    0,    0,    0,    0, 0, 0, 0,
                            10,   0, 0, 1, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0};
    EXPECT_EQ(body, expected);
    EXPECT_EQ(Encode(BK_IGMPV2_JOIN, &group, 75), -38);

    BKMLDv1Listen listen{};
    listen.ucAction = 1;
    listen.ucPRI = 7;
    listen.uiVID = 0xFFF;
    ASSERT_EQ(Encode(BK_MLDV1_LISTEN, &listen, 100), 0);
    ASSERT_EQ(body.size(), 65u);
    // Priority 7 gives 0xE000 and the highest VLAN number 0x0FFF, so 0xEFFF leaves only the CFI
    // bit clear. A VLAN number spilling over into that bit would show here.
    EXPECT_EQ(ReadU16BE(body.data(), 18), 0xEFFF);
    // The action comes last, as a single byte after 64 others, which is why the body has an odd
    // length.
    EXPECT_EQ(body[64], 1);
}

TEST_F(ProcessorCodecTest, TranslationEntriesTakeTheirAddressLength) {
    // Each entry sends only as many address bytes as its type uses, so entries have different
    // lengths and the second cannot be found by a fixed step.
    BKIPv6IPv4Translation entries[2]{};
    entries[0].ulStreamIndex = 1;
    entries[0].uiDestinationType = 1;
    std::memset(entries[0].ucIPAddresss, 0x44, 16);
    entries[1].ulStreamIndex = 2;
    entries[1].uiDestinationType = 2;
    std::memset(entries[1].ucIPAddresss, 0x66, 16);
    ASSERT_EQ(Encode(BK_IPV6_IPV4_TRANSLATION, entries, 80), 0);
    // The count takes 4 bytes, the first entry 8 + 4 and the second 8 + 16, which makes 40. The
    // second entry therefore starts at 16, and its address ends the body at byte 39.
    ASSERT_EQ(body.size(), 40u);
    EXPECT_EQ(Word(0), 2u);
    EXPECT_EQ(ReadU16BE(body.data(), 10), 4);
    EXPECT_EQ(body[15], 0x44);
    EXPECT_EQ(Word(16), 2u);
    EXPECT_EQ(ReadU16BE(body.data(), 22), 16);
    EXPECT_EQ(body[39], 0x66);
}

TEST_F(ProcessorCodecTest, StreamBindingsInBindModeOne) {
    L3StreamBinding bindings[2]{};
    for (auto& binding : bindings) {
        binding.ucBindMode = 1;
    }
    bindings[0].uiBindIndex = 0x0A0B;
    bindings[1].uiBindIndex = 0x0C0D;
    bindings[1].uiATMFlags = 0x0E0F;
    // Two records of 62 bytes. The body has a 20-byte head and four records of 16 bytes: two
    // leading ones at 20 and 36, then one for each binding at 52 and 68, so 20 + 4 * 16 = 84.
    ASSERT_EQ(Encode(L3_DEFINE_STREAM_BINDING, bindings, 124), 0);
    ASSERT_EQ(body.size(), 84u);
    EXPECT_EQ(Word(0), 1u);
    EXPECT_EQ(Word(4), 2u);
    EXPECT_EQ((Bytes{body[8], body[9], body[10], body[11]}), (Bytes{3, 0, 42, 2}));
    EXPECT_EQ(ReadU16BE(body.data(), 20), 1);
    EXPECT_EQ(ReadU16BE(body.data(), 52), 0x0A0B);
    EXPECT_EQ(ReadU16BE(body.data(), 68), 0x0C0D);
    EXPECT_EQ(ReadU16BE(body.data(), 70), 0x0E0F);
    // One record is passed, with 5 and 3 as the further iType words. The body has three 16-byte
    // records after its head, 20 + 3 * 16 = 68, and the binding is in the second of them, at 36.
    // The second head word is 8, which is 5 + 3.
    ASSERT_EQ(Encode(L3_DEFINE_MULTI_STREAM_BINDING, bindings, 62, 5, 3), 0);
    ASSERT_EQ(body.size(), 68u);
    EXPECT_EQ(Word(0), 5u);
    EXPECT_EQ(Word(4), 8u);
    EXPECT_EQ(body[11], 3);
    EXPECT_EQ(ReadU16BE(body.data(), 36), 0x0A0B);
    // One entry in another bind mode is enough to refuse the whole list, even though the first
    // entry is valid.
    bindings[1].ucBindMode = 0;
    EXPECT_EQ(Encode(L3_DEFINE_STREAM_BINDING, bindings, 124), -5);
}

// --- Stream definitions --------------------------------------------------------------------

// A reported definition as the card sends it: control and option words, frame length and the
// header list (codes, then the headers).
Bytes Reported(uint32_t control, uint32_t options, const std::vector<uint16_t>& codes,
               const std::vector<Bytes>& headers) {
    // The definition has a fixed size of 648 bytes, and the headers must fit in what the code list
    // leaves over. There must be one header for each code, since both lists are walked with the
    // same index.
    Bytes reply(648, 0);
    Put32(reply, 4, control);
    Put32(reply, 8, options);
    Put32(reply, 36, 1500);
    Put32(reply, 132, static_cast<uint32_t>(codes.size()));
    // The headers start right after the last code, so their place depends on the number of codes:
    // 140 for two codes and 142 for three.
    size_t at = 136 + 2 * codes.size();
    for (size_t i = 0; i < codes.size(); ++i) {
        Put16(reply, 136 + 2 * i, codes[i]);
        std::copy(headers[i].begin(), headers[i].end(), reply.begin() + static_cast<long>(at));
        at += headers[i].size();
    }
    return reply;
}

TEST_F(ProcessorCodecTest, StreamDefinitionsAreFramedAroundTheirBodies) {
    std::array<StreamIP, 2> streams{stream_records::MakeIp(), stream_records::MakeIp()};
    // Define: a head from an empty raw definition (head, codes 7 and 6, the compact block and an
    // empty raw header), then one definition per record counted from 1 (head and 76 bytes).
    constexpr size_t kHead = 24 + 4 + 16 + 4 + 2 + 136;
    // Two records of 108 bytes. Each becomes 100 bytes on the wire, so the body has 186 + 2 * 100
    // = 386 bytes.
    ASSERT_EQ(Encode(BK_DEFINE_IP_STREAM, streams.data(), 216), 0);
    ASSERT_EQ(body.size(), kHead + 2 * 100);
    EXPECT_EQ(Word(0), 0u);
    EXPECT_EQ(Word(20), 2u);
    EXPECT_EQ(ReadU16BE(body.data(), 24), 7);
    // The definitions are numbered from 1, since the head with number 0 has already been written
    // before them.
    EXPECT_EQ(Word(kHead), 1u);
    EXPECT_EQ(Word(kHead + 4), 0x80000001u);
    EXPECT_EQ(Word(kHead + 24 + 4), 1500u); // the compact block's frame length
    EXPECT_EQ(Word(kHead + 100), 2u);
    // Modify: from iType2 on, no head.
    ASSERT_EQ(Encode(BK_MOD_IP_STREAM, streams.data(), 216, 5), 0);
    ASSERT_EQ(body.size(), 2u * 100u);
    EXPECT_EQ(Word(0), 5u);
    EXPECT_EQ(Word(100), 6u);
    // Define many: the count word first.
    ASSERT_EQ(Encode(BK_DEFINE_MULTI_IP_STREAM, streams.data(), 108, 1, 40), 0);
    ASSERT_EQ(body.size(), 4u + 100u);
    EXPECT_EQ(Word(0), 40u);
    EXPECT_EQ(Word(4), 1u);
    EXPECT_EQ(Encode(BK_DEFINE_IP_STREAM, streams.data(), 107), -38);
    // A variable field of a type without a block is refused before anything is written.
    BKVFD field{};
    field.ucType = 3;
    EXPECT_EQ(Encode(L3_MOD_VFD, &field, sizeof field, 1), -5);
}

TEST_F(ProcessorCodecTest, StreamExtensionsGoAsOneExtensionMessage) {
    // The encoder writes the body only; the message code comes from a separate mapping call,
    // checked here for the same iType.
    uint16_t code = 0;
    ASSERT_EQ(driver.MapITypeToMessage(L3_DEFINE_MPLS, 0, 0, 0, &code), 0);
    EXPECT_EQ(code, 0x1026);
    BKMPLSList list{};
    list.uiNumLabels = 2;
    list.Labels[0] = {16, 0, 1, 64};
    list.Labels[1] = {0xFFFFF, 7, 0, 1};
    ASSERT_EQ(Encode(L3_DEFINE_MPLS, &list, sizeof list), 0);
    // After the 20-byte head come three blocks of 136 bytes: two leading ones, zero here, and the
    // label list at 20 + 272 = 292.
    ASSERT_EQ(body.size(), 428u);
    EXPECT_EQ(Bytes(body.begin(), body.begin() + 20),
              (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 1, 32, 39, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(body.begin() + 20, body.begin() + 292), Bytes(272, 0));
    EXPECT_EQ(ReadU16BE(body.data(), 292 + 6), 2);
    // A label entry packs its four fields as on the wire of MPLS: the label shifted by 12, the
    // three experimental bits by 9, the bottom-of-stack bit by 8 and the TTL. Label 16 with the
    // stack bit and TTL 64 gives 0x10000 + 0x100 + 0x40 = 0x00010140.
    EXPECT_EQ(Word(292 + 8), 0x00010140u);
    // The largest label with 7 and TTL 1 gives 0xFFFFF000 + 0xE00 + 1, which shows that full
    // fields do not spill into the cleared stack bit.
    EXPECT_EQ(Word(292 + 12), 0xFFFFFE01u);
    // For a modification the first two head words both carry the stream number, and byte 11
    // changes from 2 to 4.
    ASSERT_EQ(Encode(L3_MOD_MPLS, &list, sizeof list, 5), 0);
    EXPECT_EQ(Word(0), 5u);
    EXPECT_EQ(Word(4), 5u);
    EXPECT_EQ(body[11], 4);
    EXPECT_EQ(Encode(L3_DEFINE_MPLS, &list, sizeof list - 1), -38);
    // The size is right, so the -14 is for the missing structure and not for its length.
    EXPECT_EQ(Encode(L3_DEFINE_MPLS, nullptr, sizeof list), -14);
    // An IPv6 fragment header: 96-byte records after the header and the two leading records.
    std::array<uint8_t, 32> fragment{};
    ASSERT_EQ(Encode(BK_DEFINE_IPV6_EXT_FRAGMENT, fragment.data(), 32), 0);
    // The block size depends on the extension: 96 bytes here against 136 for MPLS, so the fragment
    // header comes at 20 + 2 * 96 = 212.
    ASSERT_EQ(body.size(), 20u + 3u * 96u);
    EXPECT_EQ(body[9], 54);
    EXPECT_EQ(body[20], 0xFF);
    EXPECT_EQ(body[20 + 2 * 96], 44);
}

TEST_F(ProcessorCodecTest, StreamReadBacksNeverWriteBeyondTheCallersRecord) {
    Bytes ethernet(16, 0x21);
    // Byte 14 of the reported Ethernet header says whether a tag is present, so the 0x21 fill has
    // to be cleared there.
    ethernet[14] = 0; // no VLAN tag
    const Bytes ip = Reported(0x80000001, 0, {32, 48}, {ethernet, Bytes(32, 0x31)});
    std::vector<uint8_t> record(108 + 8, kGuard);
    // An IP stream answers the size of its VLAN form; the caller's 108 bytes take what fits.
    EXPECT_EQ(Decode(L3_STREAM_INFO, record.data(), 108, ip), 112);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[108], kGuard);
    EXPECT_EQ(Decode(L3_STREAM_INFO, record.data(), 100, ip), -14);
    // The record has the right size this time, but the reply has 600 bytes instead of the 648 of a
    // full definition.
    EXPECT_EQ(Decode(L3_STREAM_INFO, record.data(), 108, Bytes(600, 0)), -14);
    // The whole definition needs a record of its size.
    std::vector<uint8_t> definition(648, 0);
    EXPECT_EQ(Decode(BK_V2_STREAM_INFO, definition.data(), 648, ip), 648);
    uint32_t control = 0;
    std::memcpy(&control, definition.data() + 4, sizeof control);
    // The control word is swapped into host order, so this is not a plain copy of the reply.
    EXPECT_EQ(control, 0x80000001u);
    EXPECT_EQ(Decode(0xFFFE, definition.data(), 108, ip), -14);
    // The stream type is the protocol type the header list stands for.
    uint32_t type = 0;
    EXPECT_EQ(Decode(BK_STREAM_TYPE_INFO, &type, 4, ip), 4);
    EXPECT_EQ(type, 2u);
}

TEST_F(ProcessorCodecTest, StreamSettingsReadsTakeTheirPartOfTheDefinition) {
    // The control and option bits set here decide which of the flags checked below come back as 1.
    // Code 42 puts a 16-byte ATM header first, and the binding read at the end takes its values
    // from that header.
    Bytes reply = Reported(0x02 | 0x04, 0x02 | 0x40 | 0x100 | 0x800, {42, 32, 48},
                           {Bytes{0x01, 0x02, 0x03, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                            Bytes(16, 0), Bytes(32, 0)});
    // The stream block: frame rate, initial sequence number, custom identifier, pattern index.
    Put32(reply, 32, 1000);
    Put16(reply, 58, 77);
    Put32(reply, 60, 0xCAFE);
    reply[64] = 9;
    // The second variable field: offset 3 bytes, range 4, the pattern right-aligned.
    Put16(reply, 104, 3);
    Put16(reply, 106, 4);
    Put32(reply, 108, 0x01020304);
    Put16(reply, 112, 5);
    reply[114] = 6;
    reply[115] = 7;
    reply[116] = 24;
    reply[117] = 1;
    // The pattern area has six bytes for a range of 4, so two zeros come first. The record wants
    // the pattern at the start, with the zeros behind it.
    const Bytes pattern{0, 0, 0xA1, 0xA2, 0xA3, 0xA4};
    std::copy(pattern.begin(), pattern.end(), reply.begin() + 118);

    L3StreamExtension extension{};
    // A fill of 0x77 makes sure that each flag expected as 0 was really written by the decoder.
    std::memset(&extension, 0x77, sizeof extension);
    ASSERT_EQ(Decode(BK_STREAM_EXTENSION_INFO, &extension, 64, reply), 64);
    EXPECT_EQ(extension.ulFrameRate, 1000u);
    EXPECT_EQ(extension.uiInitialSeqNumber, 77);
    EXPECT_EQ(extension.ulCustomStreamID, 0xCAFEu);
    EXPECT_EQ(extension.ulBGPatternIndex, 9u);
    EXPECT_EQ(extension.ucEnableCustomStreamID, 0);
    EXPECT_EQ(extension.ucIPHeaderChecksumError, 1);
    EXPECT_EQ(extension.ucDataIntegrityErrorEnable, 0);
    EXPECT_EQ(extension.ucCRCErrorEnable, 1);
    EXPECT_EQ(extension.ucIPTotalLengthError, 1);
    EXPECT_EQ(extension.ucRandomBGEnable, 0);
    EXPECT_EQ(extension.ulTxMode, 0u); // the rest is cleared
    EXPECT_EQ(Decode(BK_STREAM_EXTENSION_INFO, &extension, 63, reply), -14);

    BKVFD field{};
    // The type is an input: it selects which variable field of the definition is read into the
    // record. Type 2 reads the block filled above, type 1 an empty one, and type 4 is answered
    // with -4.
    field.ucType = 2;
    std::memset(field.ucReserved, 0x77, sizeof field.ucReserved);
    ASSERT_EQ(Decode(L3_VFD_INFO, &field, 44, reply), 44);
    EXPECT_EQ(field.ucType, 2);
    EXPECT_EQ(field.ucMode, 1);
    // The card reports the offset in bytes and the record holds it in bits: 3 * 8 = 24. The range
    // of 4 is taken over unchanged.
    EXPECT_EQ(field.uiOffset, 24);
    EXPECT_EQ(field.uiRange, 4);
    EXPECT_EQ(field.ulCycleCount, 0x01020304u);
    EXPECT_EQ(field.uiBlockCount, 5);
    EXPECT_EQ(field.ucStepValue, 6);
    EXPECT_EQ(field.ucStepShift, 7);
    EXPECT_EQ(field.ucSubnetMaskLength, 24);
    EXPECT_EQ(field.ucSubnetAware, 1);
    EXPECT_EQ(field.ucEnableCarryChaining, 1);
    EXPECT_EQ(Bytes(field.ucPattern, field.ucPattern + 6), (Bytes{0xA1, 0xA2, 0xA3, 0xA4, 0, 0}));
    EXPECT_EQ(field.ucReserved[0], 0);
    field.ucType = 1; // the first field is empty, and its subnet bit is clear
    ASSERT_EQ(Decode(L3_VFD_INFO, &field, 44, reply), 44);
    EXPECT_EQ(field.ulCycleCount, 0u);
    EXPECT_EQ(field.ucSubnetAware, 0);
    field.ucType = 4;
    EXPECT_EQ(Decode(L3_VFD_INFO, &field, 44, reply), -4);
    field.ucType = 1;
    EXPECT_EQ(Decode(L3_VFD_INFO, &field, 43, reply), -14);

    L3StreamBinding binding{};
    // The bind mode is an input as well. Mode 1 takes the first two 16-bit values of the ATM
    // header, 0x0102 and 0x0304, while mode 0 is refused further down.
    binding.ucBindMode = 1;
    ASSERT_EQ(Decode(L3_STREAM_BINDING_INFO, &binding, 62, reply), 62);
    EXPECT_EQ(binding.uiBindIndex, 0x0102);
    EXPECT_EQ(binding.uiATMFlags, 0x0304);
    EXPECT_EQ(Decode(L3_STREAM_BINDING_INFO, &binding, 61, reply), -14);
    binding.ucBindMode = 0;
    EXPECT_EQ(Decode(L3_STREAM_BINDING_INFO, &binding, 62, reply), -5);
    // A stream without an ATM header is bound to nothing.
    binding.ucBindMode = 1;
    const Bytes unbound = Reported(1, 0, {32, 48}, {Bytes(16, 0), Bytes(32, 0)});
    // The call still succeeds, and the index is overwritten with 0; the record held 0x0102 from
    // the read before.
    ASSERT_EQ(Decode(L3_STREAM_BINDING_INFO, &binding, 62, unbound), 62);
    EXPECT_EQ(binding.uiBindIndex, 0);
}

// --- Replies -------------------------------------------------------------------------------

TEST_F(ProcessorCodecTest, HardwareSettingsSetTheCardsTimestampScale) {
    Bytes reply(16, 0);
    // The first reply byte selects the scale kept in the driver: 1 gives 25 and 2 gives 100.
    // Reading the settings thus changes the driver's state as well as the caller's record.
    reply[0] = 1;
    reply[2] = 0x22;
    reply[3] = 0x33;
    uint8_t record[22] = {};
    EXPECT_EQ(Decode(BK_HW_CONFIG_INFO, record, 22, reply), 22);
    EXPECT_EQ(driver.scale, 25);
    EXPECT_EQ(record[2], 0x22);
    reply[0] = 2;
    EXPECT_EQ(Decode(BK_HW_CONFIG_INFO, record, 22, reply), 22);
    EXPECT_EQ(driver.scale, 100);
    EXPECT_EQ(Decode(BK_HW_CONFIG_INFO, record, 21, reply), -38);
    uint8_t mode[16] = {};
    // Two further reads take one byte each from the same kind of reply: the signature mode from
    // byte 3 and the padding mode from byte 2. Both put it at the start of their 16-byte record.
    EXPECT_EQ(Decode(BK_SIGNATURE_DETECT_MODE_INFO, mode, 16, reply), 16);
    EXPECT_EQ(mode[0], 0x33);
    EXPECT_EQ(Decode(BK_TRANSMIT_PADDING_MODE_INFO, mode, 16, reply), 16);
    EXPECT_EQ(mode[0], 0x22);
}

TEST_F(ProcessorCodecTest, CapturedFramesAreCutToTheRecord) {
    // The head has 20 bytes with the frame length at byte 6, and the frame of 3000 bytes is longer
    // than the record allows.
    Bytes reply(20 + 3000, 0x61);
    Put16(reply, 6, 3000);
    std::vector<uint8_t> packet(2050 + 4, kGuard);
    EXPECT_EQ(Decode(L3_CAPTURE_PACKET_DATA_INFO, packet.data(), 2050, reply), 2050);
    // The record is a 16-bit length and 2048 bytes of data. The stored length is cut from 3000 to
    // 2048 along with the data, so callers can use it as it stands. The mask keeps the two length
    // bytes on a little-endian host.
    EXPECT_EQ(HostWord(packet[0], 0) & 0xFFFF, 2048u);
    EXPECT_EQ(packet[2049], 0x61);
    EXPECT_EQ(packet[2050], kGuard);
    EXPECT_EQ(Decode(L3_CAPTURE_PACKET_DATA_INFO, packet.data(), 2049, reply), -14);

    Bytes frame(16 + 300, 0x62);
    Put32(frame, 12, 3000);
    std::vector<uint8_t> record(16 + 100 + 4, kGuard);
    EXPECT_EQ(Decode(BK_CT_CAPTURE_FRAME_INFO, record.data(), 116, frame), 116);
    // This record keeps the announced length of 3000 although it received only 100 bytes of data,
    // so the length cannot serve as the number of valid bytes here.
    EXPECT_EQ(HostWord(record[0], 12), 3000u);
    EXPECT_EQ(record[115], 0x62);
    EXPECT_EQ(record[116], kGuard);
}

TEST_F(ProcessorCodecTest, CounterRepliesLandInTheirRecordWords) {
    Bytes reply(180, 0);
    for (uint32_t at = 0; at < 180; at += 4) {
        // Each word holds 1000 plus its own byte offset, so a value found in the record names its
        // source: 1076 was read from byte 76.
        Put32(reply, at, 1000 + at);
    }
    std::array<uint32_t, 101> counters{};
    EXPECT_EQ(Decode(BK_COUNTER_INFO, counters.data(), 404, reply), 404);
    const std::pair<size_t, uint32_t> words[] = {{0, 1020},  {1, 1024}, {28, 1028},
                                                 {4, 1036},  {5, 1040}, {22, 1056},
                                                 {35, 1072}, {2, 1076}, {23, 1112}};
    for (const auto& [word, value] : words) {
        EXPECT_EQ(counters[word], value) << word;
    }
    // Bytes 116 to 179 of the reply are copied as they stand.
    EXPECT_EQ(
        std::memcmp(reinterpret_cast<uint8_t*>(counters.data()) + 152, reply.data() + 116, 64), 0);
    EXPECT_EQ(counters[8], 0u); // left to the groups
    EXPECT_EQ(Decode(BK_COUNTER_INFO, counters.data(), 400, reply), -5);
    // A group read uses the same 404-byte record but answers 144. It fills words the general read
    // left at zero, such as word 8 from reply byte 44.
    EXPECT_EQ(Decode(BK_ETH_PHY_COUNTERS, counters.data(), 404, reply), 144);
    EXPECT_EQ(counters[8], 1044u);
    EXPECT_EQ(counters[18], 1020u);
    // A null reply of length 0 is answered with -14, although the record itself is large enough.
    EXPECT_EQ(driver.DecodeStructure(0, counters.data(), nullptr, 404, BK_IPV4_COUNTERS, 0, 0, 0),
              -14);
}

// Every word of the counter record, of its group reads and of the rate record comes from its own
// place of the reply; the reply's word at byte k holds 1000 + k.
TEST_F(ProcessorCodecTest, EveryCounterAndRateWordHasItsPlace) {
    Bytes reply(240, 0);
    for (uint32_t at = 0; at < 240; at += 4) {
        Put32(reply, at, 1000 + at);
    }
    struct Read {
        int32_t iType;
        // The size of the caller's record and the expected answer. They are equal for the general
        // reads, while a group read answers less, such as 144 out of 404.
        int32_t length, result;
        std::vector<std::pair<size_t, uint32_t>> words; // record word, reply byte
    };
    // The pairs show a pattern worth keeping: where a counter takes two neighbouring reply words,
    // as words 18 and 19 do from bytes 20 and 24, the matching rate takes only the later one, byte
    // 24.
    const Read reads[] = {
        {BK_COUNTER_INFO, 404, 404, {{0, 20},  {1, 24},   {28, 28},  {29, 32}, {4, 36},  {5, 40},
                                     {26, 44}, {27, 48},  {22, 56},  {32, 60}, {33, 64}, {34, 68},
                                     {35, 72}, {2, 76},   {3, 80},   {30, 84}, {31, 88}, {6, 92},
                                     {7, 96},  {16, 100}, {17, 104}, {23, 112}}},
        {BK_ETH_PHY_COUNTERS,
         404,
         144,
         {{18, 20},
          {19, 24},
          {12, 36},
          {13, 40},
          {8, 44},
          {9, 48},
          {10, 52},
          {11, 56},
          {20, 76},
          {21, 80}}},
        {BK_ETH_PHY_RATES, 360, 144, {{10, 24}, {6, 40}, {4, 48}, {5, 56}, {11, 80}}},
        {BK_IPV4_COUNTERS, 404, 216, {{36, 28}, {37, 32}}},
        {BK_IPV4_RATES, 360, 216, {{14, 32}}},
        {BK_PROT_COUNTERS, 404, 240, {{14, 76}, {15, 80}}},
        {BK_PROT_RATES, 360, 240, {{7, 80}}},
        {BK_RATE_INFO,
         360,
         360,
         {{0, 24}, {12, 32}, {2, 40}, {8, 48}, {1, 80}, {13, 88}, {3, 96}, {9, 104}}},
    };
    for (const Read& read : reads) {
        // A new zeroed record for every read, large enough for the 404 bytes of the longest one. A
        // word that a read fails to write shows as 0 and not as a leftover of the read before.
        std::array<uint32_t, 101> record{};
        ASSERT_EQ(Decode(read.iType, record.data(), read.length, reply), read.result)
            << std::hex << read.iType;
        for (const auto& [word, at] : read.words) {
            EXPECT_EQ(record[word], 1000 + at)
                << std::hex << read.iType << std::dec << " word " << word;
        }
    }
}

// An IGMPv2 group entry: every field of the 88-byte record from its place of the 72-byte entry
// (entry byte i holds i, the tag word at 6 aside).
TEST_F(ProcessorCodecTest, IgmpV2GroupFieldsHaveTheirPlaces) {
    Bytes entry(72);
    for (size_t i = 0; i < entry.size(); ++i) {
        entry[i] = static_cast<uint8_t>(i);
    }
    Put16(entry, 6, 0xA123); // priority 5, CFI 0, VLAN 0x123
    std::vector<uint8_t> record(88, kGuard);
    ASSERT_EQ(Decode(BK_IGMPV2_INFO, record.data(), 88, entry), 88);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), (Bytes{0, 1, 2, 3}));
    // The two fives have different sources: record byte 4 is entry byte 5, and record byte 5 is
    // the priority taken from the tag word.
    EXPECT_EQ(record[4], 5);
    EXPECT_EQ(record[5], 5);
    EXPECT_EQ(record[6], 0);
    EXPECT_EQ(HostWord(record[0], 8) & 0xFFFF, 0x123u);
    EXPECT_EQ(record[10], 9);
    EXPECT_EQ(HostWord(record[0], 12) & 0xFFFF, 0x0A0Bu);
    // The upper half of a host word is the later pair of bytes on a little-endian host, so this
    // checks the 16-bit value at record byte 14, which comes from entry bytes 12 and 13.
    EXPECT_EQ(HostWord(record[0], 12) >> 16, 0x0C0Du);
    // The two addresses change places: the six bytes from entry 32 come first in the record, and
    // the four bytes from entry 28 follow them at 22.
    EXPECT_EQ(Bytes(record.begin() + 16, record.begin() + 22), (Bytes{32, 33, 34, 35, 36, 37}));
    EXPECT_EQ(Bytes(record.begin() + 22, record.begin() + 26), (Bytes{28, 29, 30, 31}));
    EXPECT_EQ(HostWord(record[0], 28), 0x28292A2Bu);
    EXPECT_EQ(HostWord(record[0], 32), 0x2C2D2E2Fu);
    EXPECT_EQ(record[36], 48);
    // Record bytes 36 and 59 are the two ends of a run that comes from entry bytes 48 to 71, the
    // end of the entry.
    EXPECT_EQ(record[59], 71);
}

// The router and next-hop lists, and the IGMPv2 and MLD lists, announce more entries than the
// caller's record holds: only the entries the record holds are written.
TEST_F(ProcessorCodecTest, AnnouncedListsAreHeldToTheCallersRecord) {
    Bytes discovery(4 + 3 * 48, 0x21);
    Put32(discovery, 0, 3);
    // The tag word lies at byte 32 of the 48-byte entry. It splits into 7 * 0x2000 + 0x1000 + 10 =
    // 0xF00A.
    Put16(discovery, 4 + 32, 0xF00A); // priority 7, CFI 1, VLAN 10
    std::vector<uint8_t> router(64 + 8, kGuard);
    // One router takes 48 bytes in the reply and 64 in the record, so a record of 64 bytes takes
    // the first of the three announced.
    EXPECT_EQ(Decode(BK_IPV6_ROUTER_DISCOVERY_INFO, router.data(), 64, discovery), 64);
    EXPECT_EQ(router[21], 7);
    EXPECT_EQ(router[22], 1);
    EXPECT_EQ(HostWord(router[0], 24) & 0xFFFF, 10u);
    EXPECT_EQ(router[64], kGuard);
    // An announcement beyond the reply stops at the reply's entries.
    std::vector<uint8_t> routers(64 * 5, kGuard);
    // The record has room for five routers and the count claims far more than either side holds.
    // The reply carries three entries, so the answer is 3 * 64 = 192, and the size must not be
    // computed from the announced count, where it would overflow.
    Put32(discovery, 0, 0x7FFFFFFF);
    EXPECT_EQ(Decode(BK_IPV6_ROUTER_DISCOVERY_INFO, routers.data(), 320, discovery), 192);
    EXPECT_EQ(routers[192], kGuard);

    Bytes prefix(8 + 3 * 48, 0x31);
    Put32(prefix, 4, 3);
    std::vector<uint8_t> prefixes(96 + 8, kGuard);
    EXPECT_EQ(Decode(BK_IPV6_ROUTER_PREFIX_INFO, prefixes.data(), 96, prefix), 96);
    // The reply is full of 0x31, so the 0 in the last record byte comes from the decoder, which
    // clears the part of the 96-byte record that the 48-byte entry does not supply.
    EXPECT_EQ(prefixes[95], 0);
    EXPECT_EQ(prefixes[96], kGuard);

    // Next-hop replies have a 12-byte head with the count at byte 8. Their entries grow from 32 to
    // 36 bytes, and the last record byte is again cleared.
    Bytes hops(12 + 4 * 32, 0x41);
    Put32(hops, 8, 4);
    std::vector<uint8_t> next(36 + 8, kGuard);
    EXPECT_EQ(Decode(BK_IPV6_NEXT_HOP_RESULTS_INFO, next.data(), 36, hops), 36);
    EXPECT_EQ(next[35], 0);
    EXPECT_EQ(next[36], kGuard);

    Bytes groups(3 * 72, 0x51);
    Put16(groups, 6, 0xE005);
    std::vector<uint8_t> igmp(88 + 8, kGuard);
    EXPECT_EQ(Decode(BK_IGMPV2_ALL_INFO, igmp.data(), 88, groups), 88);
    EXPECT_EQ(igmp[5], 7);
    EXPECT_EQ(igmp[6], 0);
    EXPECT_EQ(igmp[88], kGuard);
    std::vector<uint8_t> two(176, kGuard);
    // This iType reads a single group even when the record has room for two and the reply holds
    // three, so the second half of the record keeps its guard.
    EXPECT_EQ(Decode(BK_IGMPV2_INFO, two.data(), 176, groups), 88);
    EXPECT_EQ(two[88], kGuard);

    Bytes timestamps(2 * 96, 0x61);
    std::vector<uint8_t> mld(84 + 8, kGuard);
    EXPECT_EQ(Decode(BK_MLD_TIMESTAMP_INFO, mld.data(), 84, timestamps), 84);
    EXPECT_EQ(mld[84], kGuard);
    // A timestamp record shorter than one 84-byte entry is refused with -5, not filled in part.
    EXPECT_EQ(Decode(BK_MLD_TIMESTAMP_INFO, mld.data(), 80, timestamps), -5);

    // Fuzzer findings: a record too short for one entry is written nothing, and a list read
    // answers only the bytes it filled.
    std::vector<uint8_t> none(1, kGuard);
    EXPECT_EQ(Decode(BK_IPV6_STATELESS_ADDRESS_INFO, none.data(), 0, Bytes(48, 0x7F)), -5);
    // With no room at all the next-hop read answers 0 bytes, whereas the stateless address read
    // above reports an error; callers have to expect both.
    EXPECT_EQ(Decode(BK_IPV6_NEXT_HOP_RESULTS_INFO, none.data(), 0, hops), 0);
    EXPECT_EQ(none[0], kGuard);

    Bytes stateless(8 + 600 * 20, 0x71);
    Put16(stateless, 6, 600);
    std::vector<uint8_t> addresses(10250 + 8, kGuard);
    // The record holds (10250 - 10) / 20 = 512 addresses, so the 600 announced, and really present
    // in the reply, are cut to 512. The last record byte comes from the reply and the guard behind
    // it stays.
    EXPECT_EQ(Decode(BK_IPV6_STATELESS_ADDRESS_INFO, addresses.data(), 10250, stateless), 10250);
    EXPECT_EQ(addresses[10249], 0x71);
    EXPECT_EQ(addresses[10250], kGuard);
}

TEST_F(ProcessorCodecTest, Ipv6StreamReadsTakeTheReportedHeaders) {
    Bytes definition(648, 0);
    // Despite its name it writes big-endian through Put32. It works on the definition by reference
    // and is used again at the end to change the header count.
    const auto host32 = [&](size_t at, uint32_t value) { Put32(definition, at, value); };
    host32(4, 0x80000001);
    host32(8, 0x0D);
    host32(36, 1280);
    host32(132, 3);
    Put16(definition, 136, 32);
    Put16(definition, 138, 49);
    Put16(definition, 140, 65);
    // Three 16-bit codes start at 136, so the first header starts at 142. From here on, at is
    // moved along by the length of each header.
    size_t at = 142;
    std::memcpy(definition.data() + at, "\x01\x01\x01\x01\x01\x01\x02\x02\x02\x02\x02\x02", 12);
    // 0xA00C is priority 5, CFI 0 and VLAN 12. The 1 written two bytes further on marks the tag as
    // present; without it the header counts as untagged.
    Put16(definition, at + 12, 0xA00C);
    definition[at + 14] = 1;
    at += 16;
    definition[at] = 0x20;
    definition[at + 1] = 6;
    definition[at + 2] = 64;
    Put32(definition, at + 4, 0x12345);
    std::memset(definition.data() + at + 8, 0xA1, 16);
    std::memset(definition.data() + at + 24, 0xB2, 16);
    // The IPv6 header takes 68 bytes in the definition although only the first 40 are set here, so
    // the TCP header starts further on than on a real wire.
    at += 68;
    Put16(definition, at, 1024);
    Put16(definition, at + 2, 80);
    Put32(definition, at + 4, 111);
    Put32(definition, at + 8, 222);
    definition[at + 13] = 0x18;
    Put16(definition, at + 14, 8192);

    StreamTCPIPv6VLAN tcp{};
    // A reference and not a copy, so the changes made to the definition below reach the later
    // decodes under this name.
    const Bytes& reply = definition;
    ASSERT_EQ(Decode(BK_TCP_IPV6_STREAM_VLAN_INFO, &tcp, 140, reply), 140);
    EXPECT_EQ(tcp.ucActive, 1);
    EXPECT_EQ(tcp.ucProtocolType, 21);
    EXPECT_EQ(tcp.ucTagField, 1);
    EXPECT_EQ(tcp.ucRandomLength, 1);
    EXPECT_EQ(tcp.ucRandomData, 1);
    EXPECT_EQ(tcp.uiFrameLength, 1280);
    EXPECT_EQ(tcp.SourceMAC[0], 1);
    EXPECT_EQ(tcp.DestinationMAC[0], 2);
    EXPECT_EQ(tcp.VLAN_Pri, 5);
    EXPECT_EQ(tcp.VLAN_Cfi, 0);
    EXPECT_EQ(tcp.VLAN_Vid, 12);
    EXPECT_EQ(tcp.ucTrafficClass, 0x20);
    EXPECT_EQ(tcp.ucNextHeader, 6);
    EXPECT_EQ(tcp.ulFlowLabel, 0x12345u);
    EXPECT_EQ(tcp.SourceIP[15], 0xA1);
    EXPECT_EQ(tcp.DestinationIP[0], 0xB2);
    EXPECT_EQ(tcp.SourcePort, 1024);
    EXPECT_EQ(tcp.DestPort, 80);
    EXPECT_EQ(tcp.TCPSequence, 111u);
    EXPECT_EQ(tcp.TCPAck, 222u);
    EXPECT_EQ(tcp.Flags, 0x18);
    EXPECT_EQ(tcp.Window, 8192);
    // The record has to be the full 140 bytes; a shorter one is refused and does not get a partial
    // stream.
    EXPECT_EQ(Decode(BK_TCP_IPV6_STREAM_VLAN_INFO, &tcp, 132, reply), -14);

    // More than 32 headers, and headers that run past the definition's header bytes.
    host32(132, 33);
    StreamIPv6 plain{};
    EXPECT_EQ(Decode(BK_IPV6_STREAM_INFO, &plain, 116, reply), -5);
    host32(132, 5);
    // Five codes end at byte 146, which leaves 648 - 146 = 502 bytes for headers. The count is
    // within the limit, so the -14 comes from the headers' total length, while the 33 headers
    // above gave -5.
    for (size_t code = 0; code < 5; ++code) {
        Put16(definition, 136 + 2 * code, 241); // five raw headers: 690 bytes
    }
    EXPECT_EQ(Decode(BK_IPV6_STREAM_INFO, &plain, 116, reply), -14);
}

} // namespace
