// The gigabit structure table (one row per iType: caller size, text check, text code and
// transfer kind, message code) and the bodies of the encoder and the decoder.
#include "cards/gigabit/gigabit_structures.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/gig_structs.h"
#include "catalogue/structs/port_structs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace qvtbx;
using Bytes = std::vector<uint8_t>;

struct Row {
    int32_t iType;
    int32_t size, check, text, kind;
    uint16_t message;
};

constexpr int32_t N = gig::kNoCode;

// The table as the card family defines it, written out independently of the code.
constexpr Row kExpected[] = {
    {0x0074, 8, 8, 65, 1, 0},
    {0x2004, 44, 20, 65, 1, 0x0643},
    {0x2005, 2080, 0, 66, 1, 0x0644},
    {0x5007, 6, 0, 46, 0, 0x0291},
    {0x5008, 2048, 0, N, N, 0},
    {0x5009, 2048, 0, N, N, 0},
    {0x9002, 1920, 20, 65, 1, 0x0643},
    {0x9003, 4, 4, 68, 1, 0x0642},
    {0x9004, 2052, 4, 66, 1, 0x0644},
    {0x9005, 9, 20, 67, 0, 0x0240},
    {0x9006, 116, 106, 17, 2, 0x0250},
    {0x9007, 8, 8, 19, 0, 0x0251},
    {0x9008, 14, 12, 20, 0, 0x0270},
    {0x9009, 42, 42, 18, 0, 0x0260},
    {0x900A, 8, 64, 50, 1, 0x0612},
    {0x900B, 80, 80, 51, 1, 0x0610},
    {0x900C, 36, 36, 52, 1, 0x0611},
    {0x900D, 16384, 2048, 38, 2, 0x0290},
    {0x900E, 2044, 2048, 33, 0, 0x0280},
    {0x900F, 2044, 2048, 34, 0, 0x0281},
    {0x9010, 2044, 2048, 35, 0, 0x0282},
    {0x9011, 2044, 2048, 36, 0, 0x0283},
    {0x9012, 2044, 2048, 37, 0, 0x0284},
    {0x9013, 0, 0, 49, 0, 0x0210},
    {0x9014, 44, 44, 81, 1, 0x0630},
    {0x9015, 0, 0, 242, 1, 0},
    {0x9016, 4, 4, N, N, 0x0620},
    {0x903D, 40, 12, 20, 0, 0x0270},
    {0x903E, 42, 12, N, N, 0x0100},
    {0x903F, 42, 12, N, N, 0x0101},
    {0x904B, 14, 12, N, N, 0x0670},
    {0x9072, 0, 2048, 39, 2, 0},
    {0x9073, 0, 2048, 40, 2, 0},
    {0x9074, 0, 2048, 41, 2, 0},
    {0x9075, 0, 2048, 42, 2, 0},
    {0x9076, 0, 2048, 43, 2, 0},
    {0x9077, 0, 2048, 44, 2, 0},
    {0x9078, 0, 2048, 45, 2, 0},
    {0x999B, 68, 0, N, N, 0},
    {0x99A2, 20, 4, 68, 1, 0x0642},
    {0x99A6, 0, 0, 67, 0, 0x0240},
    {0x99A7, 0, 0, 67, 0, 0x0240},
    {0x99E4, 512, 0, N, N, 0x0808},
    {0x99E5, 512, 0, N, N, 0x0809},
    {0x99EA, 188, 42, 18, 0, 0x0260},
    // Commands of the message cards.
    {0x9018, 0, 0, N, N, 0x0640},
    {0x9019, 0, 0, N, N, 0x0650},
    {0x901A, 0, 0, N, N, 0x0651},
    {0x901B, 0, 0, N, N, 0x0660},
    {0x901C, 0, 0, N, N, 0x0670},
    {0x901D, 0, 0, N, N, 0x0680},
    {0x901E, 0, 0, N, N, 0x0681},
    {0x901F, 0, 0, N, N, 0x0682},
    {0x9020, 0, 0, N, N, 0x0683},
    {0x9021, 0, 0, N, N, 0x0684},
    {0x9022, 0, 0, N, N, 0x0690},
    {0x9023, 0, 0, N, N, 0x0450},
    {0x9024, 0, 0, N, N, 0x0460},
    {0x9025, 0, 0, N, N, 0x0803},
    {0x9026, 0, 0, N, N, 0x0804},
    {0x9027, 0, 0, N, N, 0x0805},
    {0x9028, 0, 0, N, N, 0x0810},
    {0x9029, 0, 0, N, N, 0x0811},
    {0x902A, 0, 0, N, N, 0x0812},
    {0x902B, 0, 0, N, N, 0x0816},
    {0x902C, 0, 0, N, N, 0x0817},
    {0x902D, 0, 0, N, N, 0x0A01},
    {0x902E, 0, 0, N, N, 0x0A02},
    {0x902F, 0, 0, N, N, 0x0A03},
    {0x9030, 0, 0, N, N, 0x0A04},
    {0x9031, 0, 0, N, N, 0x0A05},
    {0x9032, 0, 0, N, N, 0x0A06},
    {0x9033, 0, 0, N, N, 0x0A07},
    {0x9034, 0, 0, N, N, 0x0A08},
    {0x9035, 0, 0, N, N, 0x0A09},
};

TEST(GigabitStructureTable, EveryRowAsTheFamilyDefinesIt) {
    int32_t count = 0;
    gig::StructureRows(&count);
    EXPECT_EQ(count, static_cast<int32_t>(std::size(kExpected)));
    for (const Row& row : kExpected) {
        SCOPED_TRACE(::testing::Message() << std::hex << "iType 0x" << row.iType);
        const gig::StructureRow* found = gig::FindStructure(row.iType);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(gig::StructureSize(row.iType), row.size);
        EXPECT_EQ(gig::TextCheckLength(row.iType), row.check);
        EXPECT_EQ(gig::TextCode(row.iType), row.text == N ? row.iType : row.text);
        EXPECT_EQ(gig::TextKind(row.iType), row.kind);
        EXPECT_EQ(gig::MessageCode(row.iType), row.message);
    }
    // An iType the family does not know: size 0, its own code, no kind, no message.
    EXPECT_EQ(gig::StructureSize(0x1234), 0);
    EXPECT_EQ(gig::TextCode(0x1234), 0x1234);
    EXPECT_EQ(gig::TextKind(0x1234), N);
    EXPECT_EQ(gig::MessageCode(0x1234), 0);
}

Bytes Encode(int32_t iType, const void* data, int32_t length, int32_t i2 = 0, int32_t i3 = 0,
             const gig::EncodeContext& context = {}) {
    Bytes body;
    EXPECT_EQ(gig::EncodeStructure(iType, i2, i3, data, length, context, body), 0);
    return body;
}

uint32_t Be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
uint32_t Be16(const Bytes& b, size_t at) { return uint32_t{b[at]} << 8 | b[at + 1]; }

TEST(GigabitEncoder, TransmitBodyFieldsAtTheirOffsets) {
    GIGTransmit tx{};
    tx.uiMainLength = 0x05DC;
    tx.ucPreambleByteLength = 8;
    tx.ucFramesPerCarrier = 7;
    tx.ulGap = 960;
    tx.ucMainCRCError = 1;
    tx.ucLoopback = 9;
    tx.ulBG1Frequency = 0x11223344;
    tx.uiLinkConfiguration = 0x20;
    tx.uiVFD1Offset = 96;
    tx.iVFD1Range = -12;
    tx.ucVFD1Mode = 2;
    tx.ulVFD1CycleCount = 5;
    tx.ucVFD1Data[0] = 0xAB;
    tx.iVFD2Range = 3;
    tx.uiVFD3Offset = 800;
    tx.uiVFD3Range = 24;
    tx.ulBurstCount = 0;
    tx.ulMultiburstCount = 4;
    tx.ulInterBurstGap = 10;
    tx.ucTransmitMode = 3;
    tx.ucRandomLengthEnable = 1;
    tx.uiVFD3BlockCount = 0x0102;
    tx.ucError = 0x5A;
    const Bytes body = Encode(GIG_STRUC_TX, &tx, sizeof tx);
    ASSERT_EQ(body.size(), 106u);
    EXPECT_EQ(Be16(body, 0), 0x05DCu);
    EXPECT_EQ(body[2], 8);
    EXPECT_EQ(body[3], 1); // frames per carrier is not sent
    EXPECT_EQ(Be32(body, 4), 30u);
    EXPECT_EQ(body[13], 1); // main CRC error
    EXPECT_EQ(body[19], 9); // loopback
    EXPECT_EQ(Be32(body, 20), 0x11223344u);
    EXPECT_EQ(Be16(body, 36), 0x20u);
    EXPECT_EQ(Be16(body, 38), 12u); // 96 bits in bytes
    EXPECT_EQ(body[40], 1);         // -12 bits: one byte
    EXPECT_EQ(body[41], 2);
    EXPECT_EQ(Be32(body, 42), 5u);
    EXPECT_EQ(body[46], 0xAB);
    EXPECT_EQ(body[56], 3);
    EXPECT_EQ(Be16(body, 70), 100u);
    EXPECT_EQ(Be16(body, 72), 24u);
    EXPECT_EQ(Be32(body, 80), 1u); // burst count 0 goes as 1
    EXPECT_EQ(Be32(body, 84), 4u);
    EXPECT_EQ(Be32(body, 88), 2u); // 10 raised to 64, in units of 32
    EXPECT_EQ(body[92], 3);
    EXPECT_EQ(body[97], 1);
    EXPECT_EQ(Be16(body, 102), 0x0102u);
    EXPECT_EQ(body[105], 0x5A);
    // A multiburst count of 0 goes as 1 too.
    tx.ulMultiburstCount = 0;
    EXPECT_EQ(Be32(Encode(GIG_STRUC_TX, &tx, sizeof tx), 84), 1u);
    // A record of the wrong length sends nothing.
    EXPECT_TRUE(Encode(GIG_STRUC_TX, &tx, sizeof tx - 1).empty());
}

TEST(GigabitEncoder, GapRuleOfTheCard) {
    const gig::GapRule rule;
    EXPECT_EQ(rule.ToCard(0), 3u);   // 0 is the smallest acceptable gap, 96
    EXPECT_EQ(rule.ToCard(10), 2u);  // raised to 64
    EXPECT_EQ(rule.ToCard(100), 3u); // integer division by 32
    EXPECT_EQ(rule.ToCard(320), 10u);
}

TEST(GigabitEncoder, CaptureInfoRequestTakesIndexesFromArgumentsOrRecord) {
    const GIGCaptureInfoRequest request{10, 500};
    Bytes body = Encode(GIG_STRUC_CAP_INFO_REQUEST, &request, sizeof request);
    ASSERT_EQ(body.size(), 8u);
    EXPECT_EQ(Be32(body, 0), 10u);
    EXPECT_EQ(Be32(body, 4), 106u); // at most 96 frames past the start
    const GIGCaptureInfoRequest exact{10, 106};
    EXPECT_EQ(Be32(Encode(GIG_STRUC_CAP_INFO_REQUEST, &exact, sizeof exact), 4), 106u);
    body = Encode(GIG_STRUC_CAP_INFO_REQUEST, &request, sizeof request, 5, 7);
    EXPECT_EQ(Be32(body, 0), 5u);
    EXPECT_EQ(Be32(body, 4), 7u);
    // Without a record and without indexes there is nothing to ask.
    EXPECT_TRUE(Encode(GIG_STRUC_CAP_INFO_REQUEST, nullptr, 0).empty());
}

TEST(GigabitEncoder, VlanTagsAreCountedCappedAndPacked) {
    std::vector<ETHVLAN> tags(1100, ETHVLAN{0x8100, 5, 1, 0x123});
    Bytes body = Encode(ETH_VLAN, tags.data(), 6200);
    ASSERT_EQ(body.size(), 2u + 2 * 1023);
    EXPECT_EQ(Be16(body, 0), 1023u);
    EXPECT_EQ(body[2], 0xB1);
    EXPECT_EQ(body[3], 0x23);
    // A partial tag at the end is not sent; less than one tag sends nothing.
    EXPECT_EQ(Encode(ETH_VLAN, tags.data(), 7), (Bytes{0, 1, 0xB1, 0x23}));
    EXPECT_TRUE(Encode(ETH_VLAN, tags.data(), 5).empty());
    // All twelve bits of the VLAN id travel: its top four in the low half of the first byte.
    const ETHVLAN widest{0x8100, 0, 0, 0xFFF};
    EXPECT_EQ(Encode(ETH_VLAN, &widest, 6), (Bytes{0, 1, 0x0F, 0xFF}));
}

TEST(GigabitEncoder, TriggerBody) {
    GIGTrigger trigger{};
    trigger.ucTrigger1Mode = 0;
    trigger.ucTrigger1Range = 3;
    trigger.uiTrigger1Offset = 96;
    trigger.ucTrigger1Data[0] = 0x11;
    trigger.ucTrigger1Mask[7] = 0x77; // replaced by the range's mask
    trigger.ucTrigger2Range = 0;
    trigger.ucTrigger2Mask[1] = 0x22; // kept: no range
    trigger.uiTrigger2Offset = 16;
    trigger.ucTriggerMode = GIG_TRIGGER1_ONLY;
    trigger.ucReserved = 0x6B;
    Bytes body = Encode(GIG_STRUC_TRIGGER, &trigger, sizeof trigger);
    ASSERT_EQ(body.size(), 42u);
    EXPECT_EQ(body[41], 0x6B);
    EXPECT_EQ(body[1], 3);
    EXPECT_EQ(Be16(body, 2), 12u);
    EXPECT_EQ(body[4], 0x11);
    EXPECT_EQ(Bytes(body.begin() + 12, body.begin() + 20),
              (Bytes{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(body[33], 0x22);
    EXPECT_EQ(Be16(body, 22), 2u);
    EXPECT_EQ(body[40], GIG_TRIGGER1_ONLY);
    // Off: ranges 0 and mode 3.
    trigger.ucTriggerMode = GIG_TRIGGER_OFF;
    body = Encode(GIG_STRUC_TRIGGER, &trigger, sizeof trigger);
    EXPECT_EQ(body[1], 0);
    EXPECT_EQ(body[21], 0);
    EXPECT_EQ(body[40], 3);
    // Offsets kept from a trigger configuration replace the record's.
    BKTrigger config{};
    config.ulTrigger1Offset = 800;
    config.ulTrigger2Offset = 1600;
    gig::EncodeContext context;
    context.trigger_offsets = &config;
    body = Encode(GIG_STRUC_TRIGGER, &trigger, sizeof trigger, 0, 0, context);
    EXPECT_EQ(Be16(body, 2), 100u);
    EXPECT_EQ(Be16(body, 22), 200u);
}

TEST(GigabitEncoder, TriggerConfigurationCombinations) {
    struct Case {
        uint8_t combo;
        uint8_t mode;
        uint8_t range1;
    };
    const Case cases[] = {{1, 1, 2}, {2, 0, 2}, {3, 3, 2}, {4, 2, 2}, {0, 4, 0}, {9, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.combo));
        BKTrigger config{};
        config.ucTriggerCombo = c.combo;
        config.uiTrigger1Range = 2;
        config.uiTrigger2Range = 2;
        config.ulTrigger1Offset = 64;
        config.ucTrigger1Data[0] = 0xA5;
        config.ucTrigger2Mask[5] = 0x5A;
        const Bytes body = Encode(BK_TRIGGER_CONFIG, &config, sizeof config);
        ASSERT_EQ(body.size(), 42u);
        EXPECT_EQ(body[0], 0);
        EXPECT_EQ(body[1], c.range1);
        EXPECT_EQ(body[21], c.range1);
        EXPECT_EQ(Be16(body, 2), 8u);
        EXPECT_EQ(body[4], 0xA5);
        EXPECT_EQ(body[12], 0xFF);
        EXPECT_EQ(body[14], 0); // a 2-byte range
        EXPECT_EQ(body[33], 0xFF);
        EXPECT_EQ(body[34], 0);
        EXPECT_EQ(body[40], c.mode);
    }
    // A trigger without a range sends its own mask.
    BKTrigger masked{};
    masked.ucTriggerCombo = 1;
    masked.ucTrigger2Mask[5] = 0x5A;
    const Bytes body = Encode(BK_TRIGGER_CONFIG, &masked, sizeof masked);
    ASSERT_EQ(body.size(), 42u);
    EXPECT_EQ(body[21], 0);
    EXPECT_EQ(body[37], 0x5A);
    BKTrigger two[2]{};
    EXPECT_EQ(Encode(BK_TRIGGER_CONFIG, two, sizeof two).size(), 42u);
    EXPECT_TRUE(Encode(BK_TRIGGER_CONFIG, two, 100).empty());
}

TEST(GigabitEncoder, AutoNegotiationAndMacBodies) {
    GIGAutoFiberNegotiate afn{};
    afn.ucMode = 1;
    afn.ucRestart = 2;
    afn.uiLinkConfiguration = 0x1234;
    afn.ucEnableCCode = 3;
    afn.ucEnableHoldoff = 4;
    afn.ucIgnoreLink = 5;
    afn.ucPreambleLen = 9; // not sent
    afn.ucReserved[0] = 6;
    afn.ucReserved[1] = 7;
    EXPECT_EQ(Encode(GIG_STRUC_AUTO_FIBER_NEGOTIATE, &afn, sizeof afn),
              (Bytes{1, 2, 0x12, 0x34, 3, 0, 4, 5, 0, 0, 6, 7}));
    GIGAfnConfig config{};
    config.ucMode = 1;
    config.uiLinkConfiguration = 0x20;
    config.ucReserved[0] = 8;
    config.ucReserved[3] = 9;
    EXPECT_EQ(Encode(GIG_STRUC_AFN_CONFIG, &config, sizeof config),
              (Bytes{1, 0, 0, 0x20, 0, 0, 0, 0, 8, 0, 0, 9}));
    GIGMacConfig mac{};
    mac.ucPreambleLen = 1;
    mac.ucEnableJumboFrame = 2;
    mac.ucCollisionBackoffAggressiveness = 3;
    mac.ucInfiniteRetryMode = 4;
    mac.ucEnableObeyPause = 5;
    mac.ucLoopBackMode = 6;
    mac.ucMode = 7;
    mac.ucRestart = 8;
    mac.uiLinkConfiguration = 0xABCD;
    mac.ucReserved[0] = 9;
    mac.ucReserved[1] = 10;
    EXPECT_EQ(Encode(GIG_STRUC_MAC_CONFIG, &mac, sizeof mac),
              (Bytes{1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 0xAB, 0xCD}));
}

TEST(GigabitEncoder, CaptureBodies) {
    // Start and stop carry the port's first eight set-up bytes.
    const uint8_t setup[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    gig::EncodeContext context;
    Bytes start = Encode(BK_CAPTURE_START, nullptr, 0, 0, 0, context);
    Bytes expected(20, 0);
    expected[8] = 1;
    EXPECT_EQ(start, expected);
    context.capture_setup = setup;
    const Bytes stop = Encode(BK_CAPTURE_STOP, nullptr, 0, 0, 0, context);
    expected = Bytes(20, 0);
    std::copy(setup, setup + 8, expected.begin());
    EXPECT_EQ(stop, expected);
    // The card's set-up record is padded to 20 bytes.
    const Bytes body = Encode(GIG_STRUC_CAPTURE_SETUP, setup, 9);
    ASSERT_EQ(body.size(), 20u);
    EXPECT_EQ(body[8], 9);
    EXPECT_EQ(body[19], 0);
    // Statistics requests: first frame and frame count.
    std::vector<uint8_t> stats(88);
    const Bytes request = Encode(BK_CAPTURE_STATS_INFO, stats.data(), 88, 7);
    EXPECT_EQ(request, (Bytes{0, 0, 0, 7, 0, 0, 0, 2}));
    EXPECT_EQ(Encode(GIG_STRUC_DEBUG_DISPLAY, nullptr, 0, 0x1FE), (Bytes{0xFE}));
    const uint32_t count = 0x01020304;
    EXPECT_EQ(Encode(GIG_STRUC_CAP_COUNT_INFO, &count, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_TRUE(Encode(GIG_STRUC_COUNTER_INFO, nullptr, 0).empty());
}

TEST(GigabitEncoder, CaptureSetupConversion) {
    struct Case {
        uint32_t mode, length, events;
        std::array<uint8_t, 9> setup;
    };
    const Case cases[] = {
        {0, CAPTURE_LENGTH_ENTIRE_FRAME, 0xFFFFFFFF, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2,
         CAPTURE_LENGTH_LAST_64_BYTES,
         CAPTURE_EVENTS_CRC_ERRORS | CAPTURE_EVENTS_RX_TRIGGER,
         {1, 1, 0, 0, 0, 1, 1, 1, 0}},
        {1, CAPTURE_LENGTH_1ST_64_BYTES, CAPTURE_EVENTS_RX_TRIGGER, {0, 1, 0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        BKCaptureSetup record{};
        record.ulCaptureMode = c.mode;
        record.ulCaptureLength = c.length;
        record.ulCaptureEvents = c.events;
        std::array<uint8_t, 9> setup{};
        gig::ConvertCaptureSetup(&record, setup.data());
        EXPECT_EQ(setup, c.setup);
    }
}

TEST(GigabitEncoder, PatternsGoAsTheyAre) {
    const Bytes pattern = {1, 2, 3, 4, 5};
    for (int32_t iType : {0x900D, 0x900E, 0x9012, 0x9078}) {
        EXPECT_EQ(Encode(iType, pattern.data(), 5), pattern);
    }
}

int32_t Decode(int32_t iType, const Bytes& reply, void* record, int32_t capacity,
               int32_t length_argument, int32_t check) {
    gig::DecodeInput input;
    input.iType = iType;
    input.reply = reply.data();
    input.reply_length = static_cast<int32_t>(reply.size());
    input.record = record;
    input.capacity = capacity;
    input.length_argument = length_argument;
    input.check = check;
    return gig::DecodeReply(input);
}

TEST(GigabitDecoder, CaptureInfoFillsReceivedEntriesAndZeroesTheRest) {
    Bytes reply(40, 0);
    reply[3] = 1;    // entry 0, word 0
    reply[17] = 0x2; // entry 0, first 16-bit word
    reply[39] = 9;   // entry 1, second 16-bit word
    std::vector<uint8_t> record(1920, 0xEE);
    EXPECT_EQ(Decode(GIG_STRUC_CAP_INFO, reply, record.data(), 1920, 40, 20), 1920);
    uint32_t word = 0;
    uint16_t half = 0;
    std::memcpy(&word, record.data(), 4);
    EXPECT_EQ(word, 1u);
    std::memcpy(&half, record.data() + 16, 2);
    EXPECT_EQ(half, 2);
    std::memcpy(&half, record.data() + 38, 2);
    EXPECT_EQ(half, 9);
    EXPECT_EQ(std::count(record.begin() + 40, record.end(), 0), 1880);
    // Not a multiple of 20, or a record too small: nothing written.
    std::vector<uint8_t> untouched(1920, 0xEE);
    EXPECT_EQ(Decode(GIG_STRUC_CAP_INFO, Bytes(30, 1), untouched.data(), 1920, 30, 20), 0);
    EXPECT_EQ(Decode(GIG_STRUC_CAP_INFO, reply, untouched.data(), 100, 40, 20), 0);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0xEE), 1920);
}

TEST(GigabitDecoder, CaptureStatisticsScaleTheTime) {
    Bytes reply(40, 0);
    reply[3] = 5;     // frame word
    reply[15] = 3;    // time 3
    reply[17] = 0xFF; // status: only five bits kept
    reply[19] = 64;   // length
    reply[35] = 1;    // second frame: time 1
    std::vector<uint32_t> record(22, 0xDDDDDDDD);
    EXPECT_EQ(Decode(BK_CAPTURE_STATS_INFO, reply, record.data(), 88, 40, 20), 40);
    EXPECT_EQ(record[0], 5u);
    EXPECT_EQ(record[1], 64u);
    EXPECT_EQ(record[2], 0x1Fu);
    EXPECT_EQ(record[3], 0u);
    EXPECT_EQ(record[4], 300u);
    EXPECT_EQ(record[11 + 4], 100u);
    // A record with room for one entry takes one.
    std::vector<uint32_t> small(11, 0);
    EXPECT_EQ(Decode(BK_CAPTURE_STATS_INFO, reply, small.data(), 44, 40, 20), 20);
}

TEST(GigabitDecoder, CaptureStatisticsKeepBothHalvesOfALongTime) {
    Bytes reply(20, 0);
    reply[11] = 0x02; // time 0x2_80000001
    reply[12] = 0x80;
    reply[15] = 0x01;
    std::vector<uint32_t> record(11, 0);
    ASSERT_EQ(Decode(BK_CAPTURE_STATS_INFO, reply, record.data(), 44, 20, 20), 20);
    // Scaled by 100: 0xFA_00000064.
    EXPECT_EQ(record[3], 0xFAu);
    EXPECT_EQ(record[4], 0x64u);
}

TEST(GigabitDecoder, CaptureDataHonoursStartAndLength) {
    Bytes reply = {0, 0, 0, 7};
    for (uint8_t i = 0; i < 10; ++i) {
        reply.push_back(static_cast<uint8_t>(0x10 + i));
    }
    struct Case {
        uint32_t start, wanted, kept_start, count;
        uint8_t first;
    };
    const Case cases[] = {{2, 3, 2, 3, 0x12},
                          {2, 0, 2, 8, 0x12},
                          {20, 3, 0, 3, 0x10},
                          {8, 5, 8, 2, 0x18},
                          {10, 0, 0, 10, 0x10}};
    for (const Case& c : cases) {
        std::vector<uint8_t> record(2080, 0xCC);
        uint32_t words[4] = {0, c.start, c.wanted, 0};
        std::memcpy(record.data(), words, sizeof words);
        EXPECT_EQ(Decode(BK_CAPTURE_DATA_INFO, reply, record.data(), 2080, 14, 0), 2080);
        std::memcpy(words, record.data(), sizeof words);
        EXPECT_EQ(words[0], 7u);
        EXPECT_EQ(words[1], c.kept_start);
        EXPECT_EQ(words[3], c.count);
        EXPECT_EQ(record[32], c.first);
        EXPECT_EQ(record[32 + c.count], 0); // the rest of the data area is cleared
    }
}

TEST(GigabitDecoder, WordRecordsAndTheirLengthChecks) {
    Bytes counters(80);
    for (size_t i = 0; i < 80; ++i) {
        counters[i] = static_cast<uint8_t>(i);
    }
    std::array<uint32_t, 20> words{};
    EXPECT_EQ(Decode(GIG_STRUC_COUNTER_INFO, counters, words.data(), 80, 80, 80), 80);
    EXPECT_EQ(words[1], 0x04050607u);
    EXPECT_EQ(words[19], 0x4C4D4E4Fu);
    // A length argument other than the check: nothing written.
    std::array<uint32_t, 20> untouched{};
    EXPECT_EQ(Decode(GIG_STRUC_COUNTER_INFO, counters, untouched.data(), 80, 76, 80), 0);
    EXPECT_EQ(untouched[1], 0u);
    std::array<uint32_t, 9> rates{};
    EXPECT_EQ(Decode(GIG_STRUC_RATE_INFO, counters, rates.data(), 36, 36, 36), 36);
    EXPECT_EQ(rates[8], 0x20212223u);
    uint32_t count[5] = {};
    EXPECT_EQ(Decode(BK_CAPTURE_COUNT_INFO, Bytes{0, 0, 1, 0}, count, 20, 4, 4), 20);
    EXPECT_EQ(count[0], 256u);
    // Card information: a 16-bit and a 32-bit field of the 64-byte reply.
    Bytes info(64, 0);
    info[1] = 2;
    info[5] = 9;
    uint8_t card[8] = {};
    EXPECT_EQ(Decode(GIG_STRUC_CARD_INFO, info, card, 8, 64, 64), 8);
    uint16_t first = 0;
    uint32_t second = 0;
    std::memcpy(&first, card, 2);
    std::memcpy(&second, card + 4, 4);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 9u);
}

// Capture data words: the frame word, then as many bytes as the length argument leaves.
TEST(GigabitDecoder, CaptureDataWordsFollowTheLengthArgument) {
    Bytes reply = {0, 0, 0, 5};
    reply.resize(4 + 16, 0x44);
    std::vector<uint8_t> record(2052, 0xCC);
    EXPECT_EQ(Decode(GIG_STRUC_CAP_DATA_INFO, reply, record.data(), 2052, 4 + 8, 4), 2052);
    uint32_t word = 0;
    std::memcpy(&word, record.data(), 4);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(record[4 + 7], 0x44);
    EXPECT_EQ(record[4 + 8], 0xCC);
}

TEST(GigabitDecoder, ImageVersionsAndConfigurationReadBacks) {
    Bytes versions(44, 0);
    versions[1] = 0x34;
    versions[16] = 0x12;
    versions[18] = 'A';
    versions[43] = 'z';
    std::array<uint8_t, 44> record{};
    EXPECT_EQ(Decode(GIG_STRUC_IMAGE_VERSIONS, versions, record.data(), 44, 44, 44), 44);
    uint16_t word = 0;
    std::memcpy(&word, record.data(), 2);
    EXPECT_EQ(word, 0x34);
    std::memcpy(&word, record.data() + 16, 2);
    EXPECT_EQ(word, 0x1200);
    EXPECT_EQ(record[18], 'A');
    EXPECT_EQ(record[43], 'z');

    GIGMacConfig mac{};
    mac.ucReserved[0] = 0x77;
    const Bytes mac_body = {1, 2, 3, 4, 9, 9, 5, 6, 7, 8, 0xAB, 0xCD};
    EXPECT_EQ(Decode(GIG_STRUC_MAC_CONFIG_INFO, mac_body, &mac, 42, 42, 12), 42);
    EXPECT_EQ(mac.ucPreambleLen, 1);
    EXPECT_EQ(mac.ucEnableJumboFrame, 2);
    EXPECT_EQ(mac.ucCollisionBackoffAggressiveness, 3);
    EXPECT_EQ(mac.ucInfiniteRetryMode, 4);
    EXPECT_EQ(mac.ucEnableObeyPause, 5);
    EXPECT_EQ(mac.ucLoopBackMode, 6);
    EXPECT_EQ(mac.ucMode, 7);
    EXPECT_EQ(mac.ucRestart, 8);
    EXPECT_EQ(mac.uiLinkConfiguration, 0xABCD);
    EXPECT_EQ(mac.ucReserved[0], 0x77); // untouched
    EXPECT_EQ(Decode(GIG_STRUC_MAC_CONFIG_INFO, mac_body, &mac, 42, 12, 12), 0);

    GIGAutoFiberNegotiate afn{};
    afn.ucPreambleLen = 3;
    afn.ucReserved[1] = 0x55;
    const Bytes afn_body = {1, 2, 0x12, 0x34, 3, 0, 4, 5, 0, 0, 6, 7};
    EXPECT_EQ(Decode(GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO, afn_body, &afn, 14, 14, 12), 14);
    EXPECT_EQ(afn.uiLinkConfiguration, 0x1234);
    EXPECT_EQ(afn.ucIgnoreLink, 5);
    EXPECT_EQ(afn.ucPreambleLen, 3); // untouched
    EXPECT_EQ(afn.ucReserved[1], 0); // cleared
}

TEST(GigabitDecoder, TextAndUnknownReplies) {
    char text[8] = {};
    EXPECT_EQ(Decode(GIG_STRUC_DEBUG_DISPLAY, Bytes{'o', 'k', '!'}, text, 8, 2, 0), 2);
    EXPECT_STREQ(text, "ok");
    // The copy stops at the caller's record.
    char small[2] = {};
    EXPECT_EQ(Decode(GIG_STRUC_DEBUG_DISPLAY, Bytes(100, 'x'), small, 2, 100, 0), 2);
    uint32_t word = 5;
    EXPECT_EQ(Decode(0x1234, Bytes{1, 2, 3, 4}, &word, 4, 4, 0), 0);
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(Decode(GIG_STRUC_LED, Bytes{1, 2}, &word, 4, 4, 4), 0); // a short reply
}

} // namespace
