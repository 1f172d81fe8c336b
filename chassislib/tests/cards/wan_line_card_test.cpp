// The channelised WAN line card drivers: their iType table, timeslot bookkeeping of the T1 and E1
// cards, the line-card bodies, the information reply decoders and an emulated chassis with a
// one-line card (slot 6), an E1 card (slot 7) and a T1 card (slot 8).
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/wan/wan_line_card_driver.h"
#include "cards/wan/wn_codec.h"
#include "cards/wan/wn_itypes.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/port_structs.h"
#include "catalogue/structs/ppp_structs.h"
#include "catalogue/structs/stream_structs.h"
#include "catalogue/structs/wan_structs.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <cstring>
#include <vector>

using qvtbx::ReadU16BE;
using qvtbx::ReadU32BE;
using qvtbx::RecordWord;
using qvtbx::WriteU16BE;
using qvtbx::WriteU32BE;

namespace {

constexpr int32_t kOneLineSlot = 6, kE1Slot = 7, kT1Slot = 8;

// SetUp runs before each test, so every test has its own emulator start and the exact record
// counts below cover only what that test sent. A fatal failure in SetUp keeps the test body from
// running.
class WanLineCardTest : public link_test::EmulatorTest {
protected:
    // The three cards join the default configuration before the emulator starts. After linking,
    // each slot must hold a driver of the expected class with status 0, which is why the tests use
    // the result of Card without a null check.
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({0, kOneLineSlot, 'W', "Lambda-630A", 0, 0});
        config.cards.push_back({0, kE1Slot, 'W', "Lambda-620A", 0, 0});
        config.cards.push_back({0, kT1Slot, 'W', "Lambda-610A", 0, 0});
        StartEmulator(config);
        ASSERT_EQ(Link(), 1);
        for (int32_t slot : {kOneLineSlot, kE1Slot, kT1Slot}) {
            ASSERT_NE(Card(slot), nullptr) << slot;
            ASSERT_EQ(Card(slot)->GetStatus(), 0) << slot;
        }
    }
    // The cast gives null both for an empty slot and for a card served by another driver class, so
    // the one null check in SetUp covers both cases.
    qvtbx::WanCardDriverB* Card(int32_t slot) {
        return dynamic_cast<qvtbx::WanCardDriverB*>(
            qvtbx::CurrentLink()->Cards().FindCard(0, slot));
    }
    // A record line starts with its text code in hex, the digit 1, and four hex digits of body
    // length; body digits follow. For example "D810004" is code 216 (0xD8) with a body of 4 bytes.
    size_t CountRecordsStartingWith(const std::string& head) const {
        size_t count = 0;
        for (const std::string& line : emulator->ReceivedLines()) {
            // With the start position fixed at 0, rfind can match only at the beginning of the
            // line, so a head that turns up inside a body is not counted.
            count += line.rfind(head, 0) == 0 ? 1 : 0;
        }
        return count;
    }
    // Builds a wire body through the card's driver so that its bytes can be checked directly. The
    // record is not const because encoding may write settled values back into it. A failure is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
    std::vector<uint8_t> Encode(int32_t slot, int32_t iType, void* record, int32_t size,
                                int32_t iType2 = 0, int32_t iType3 = 0, int32_t iType4 = 0) {
        std::vector<uint8_t> wire;
        EXPECT_EQ(Card(slot)->EncodeStructure(wire, record, size, iType, iType2, iType3, iType4, 0),
                  0);
        return wire;
    }
};

struct WnRowCase {
    int32_t iType;
    int32_t mode; // 2: the PPP slot's kind; -1001 none
    // Decimal here, while the received lines show the code in hex: 117 in this column is "75" on
    // the wire.
    int32_t text_code;
    int32_t record_size;
};

// One row per iType of the line cards' table.
constexpr WnRowCase kWnRows[] = {
    {0x000F, 1, 15, 6},       {0x1772, 0, 3, 1600},       {0x1773, 0, 6, 96},
    {0x177A, 0, 176, 24},     {0x177E, 0, 180, 12},       {0x177F, 0, 181, 0},
    {0x1784, 0, 20, 12},      {0x1785, 0, 16, 20},        {0x178E, 0, 55, 20},
    {0x178F, 0, 53, 12},      {0x1790, 0, 54, 0},         {0x1798, 0, 48, 56},
    {0x17A2, 0, 64, 52},      {0x17AC, 0, 41, 16},        {0x17AD, 0, 32, 20},
    {0x17B1, 0, 36, 8},       {0x17B2, 0, 37, 0},         {0x17B6, 0, 120, 12},
    {0x17BB, 0, 116, 16},     {0x17BC, 0, 117, 0},        {0x17C0, 0, 137, 20},
    {0x17C1, 0, 128, 48},     {0x17C5, 0, 132, 16},       {0x17C6, 0, 133, 0},
    {0x17CA, 0, 96, 56},      {0x17D4, 0, 87, 16},        {0x17D5, 0, 80, 52},
    {0x17D6, 0, 85, 12},      {0x17D7, 0, 86, 0},         {0x17DE, 0, 144, 20},
    {0x17DF, 0, 148, 8},      {0x17EC, 0, 235, 4},        {0x17F1, 0, 217, 4},
    {0x17FA, 0, 71, 44},      {0x1838, 1, 0, 28},         {0x1842, 1, 183, 108},
    {0x184D, 1, 18, 64},      {0x184E, 1, 19, 8},         {0x184F, 1, 21, 188},
    {0x1861, 1, 69, 192},     {0x1862, 1, 70, 12},        {0x186B, 1, 39, 52},
    {0x186C, 1, 40, 16},      {0x187F, 1, 136, 76},       {0x1880, 1, 135, 396},
    {0x189C, 0, 215, 4},      {0x189D, 0, 216, 4},        {0x18A6, 0, 233, 4},
    {0x18A7, 0, 234, 4},      {0x1900, 0, 1, 0},          {0x1901, 0, 2, 0},
    {0x1000, 0, 112, 108},    {0x1002, 0, 112, 108},      {0x1004, 0, 112, 108},
    {0x1030, 0, 112, 108},    {0x1032, 0, 112, 108},      {0x1034, 0, 112, 108},
    {0x1050, 0, 115, 32788},  {0x1057, 0, 208, 24},       {0x999B, 0, 208, 68},
    {0x2002, 1, 211, 2050},   {0x2003, 1, 212, 120},      {0x2005, 1, 211, 2080},
    {0x2010, 0, 209, 0},      {0x2015, 0, 214, 0},        {0x99A6, 0, 214, 0},
    {0x2016, 0, 213, 0},      {0x99A7, 0, 213, 0},        {0x99A1, 1, 210, 4},
    {0x99A2, 1, 210, 20},     {0x99EA, 0, 80, 188},       {0x7015, 0, 192, 0},
    {0x7016, 0, 193, 4},      {0x7017, 0, 194, 32},       {0x7018, 0, 195, 32},
    {0x7019, 1, 196, 40},     {0x7022, 1, 197, 132},      {0x3000, 1, 228, 8},
    {0x3002, 1, 229, 20},     {0x3005, 1, 229, 68},       {0x3006, 1, 229, 16},
    {0x3007, 1, 229, 20},     {0x3008, 1, 229, 100},      {0x3011, 1, 229, 356},
    {0x3200, 0, 231, 0},      {0x3201, 0, 224, 0},        {0x3205, 0, 224, 0},
    {0x3206, 0, 224, 4},      {0x3207, 0, 224, 64},       {0x3212, 0, 224, 64},
    {0x3252, 0, 224, 80},     {0x5201, 2, 160, 252},      {0x5202, 2, 168, 36},
    {0x5203, 2, 167, 268},    {0x5204, 2, 166, 100},      {0x5205, -1001, 161, 12},
    {0x5206, -1001, 162, 40}, {0x5207, -1001, 163, 2056}, {0x5212, 2, 164, 8},
    {0x5213, 2, 165, 0},      {0x5219, 2, 164, 12},       {0x5220, 2, 165, 0},
};

TEST_F(WanLineCardTest, EveryITypeHasItsModeTextCodeAndRecordSize) {
    qvtbx::WanCardDriverB* card = Card(kOneLineSlot);
    for (const WnRowCase& expected : kWnRows) {
        // A missing row ends the test at once, while a wrong mode, code or size is reported and
        // the loop goes on to the next row.
        ASSERT_NE(qvtbx::FindWnIType(expected.iType), nullptr) << std::hex << expected.iType;
        // The 2 in the table is a marker and not an expected result. Such rows ask
        // GetPppStructureKind and require GetTransferMode to agree with it; other values, -1001
        // included, are compared as they stand.
        const int32_t mode =
            expected.mode == 2 ? card->GetPppStructureKind(expected.iType) : expected.mode;
        EXPECT_EQ(card->GetTransferMode(expected.iType), mode) << std::hex << expected.iType;
        EXPECT_EQ(card->MapITypeToTextCode(expected.iType, 0, 0, 0), expected.text_code)
            << std::hex << expected.iType;
        EXPECT_EQ(card->GetStructureSize(expected.iType, 0, 0, 0), expected.record_size)
            << std::hex << expected.iType;
    }
    EXPECT_EQ(card->GetTransferMode(WN_CHAN_CFG_INFO), -1001);
    // 0x3003 lies between the listed 0x3002 and 0x3005, so this shows that the lookup goes by
    // exact iType and not by range.
    EXPECT_EQ(card->GetTransferMode(0x3003), -1001);
    EXPECT_EQ(card->UsesStructurePath(0), 1);
    EXPECT_EQ(card->GetIgmpTableSize(), 2048);
}

// Builds a channel with one byte set per timeslot and everything else zero. The timeslot numbers
// are direct array indexes counted from 0, so {5, 6} sets ucTimeSlots[5] and ucTimeSlots[6].
WNChannelPhysCfg Channel(uint32_t line, uint32_t channel, std::initializer_list<int> slots) {
    WNChannelPhysCfg config{};
    config.ulLineNo = line;
    config.ulChannelNo = channel;
    for (int t : slots) {
        config.ucTimeSlots[t] = 1;
    }
    return config;
}

// The cases sit on the edges of each card's range. The E1 card refuses timeslot 0 and takes 1 and
// 31; the T1 card takes 0 and 23 and refuses 24. The one-line card takes 0 and refuses 31, and a
// channel with no timeslot at all is refused.
TEST_F(WanLineCardTest, TimeslotsOfTheT1AndE1Cards) {
    struct Case {
        int32_t slot;
        std::initializer_list<int> timeslots;
        int32_t accepted; // 1 accepted, 0 refused with -5
    };
    const Case cases[] = {
        {kE1Slot, {0}, 0},      {kE1Slot, {1}, 1},       {kE1Slot, {31}, 1},
        {kT1Slot, {0}, 1},      {kT1Slot, {23}, 1},      {kT1Slot, {24}, 0},
        {kOneLineSlot, {0}, 1}, {kOneLineSlot, {31}, 0}, {kT1Slot, {}, 0},
    };
    uint32_t channel = 0;
    for (const Case& c : cases) {
        // Each case gets a new channel number, and the accepted cases on one card use different
        // timeslots, so a refusal comes from the timeslot list itself and not from an earlier
        // case.
        WNChannelPhysCfg config = Channel(1, channel++, c.timeslots);
        const int32_t result =
            HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &config, sizeof config, 0, c.slot, 0);
        // A successful set may return any non-negative value, so success is folded to 1. A refusal
        // must be exactly -5.
        EXPECT_EQ(result >= 0 ? 1 : result, c.accepted == 1 ? 1 : -5) << c.slot;
    }
    // Timeslot 2 lies inside the T1 range and nothing has used it on this line, so the refusal is
    // about line number 28.
    WNChannelPhysCfg line28 = Channel(28, 0, {2});
    EXPECT_EQ(HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &line28, sizeof line28, 0, kT1Slot, 0),
              -5);
}

TEST_F(WanLineCardTest, ATimeslotConflictMarksNothingAndStartClearsTheTable) {
    qvtbx::WanCardDriverB* card = Card(kT1Slot);
    WNChannelPhysCfg first = Channel(2, 1, {5, 6});
    ASSERT_GE(HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &first, sizeof first, 0, kT1Slot, 0), 0);
    EXPECT_EQ(card->IsTimeslotInUse(2, 5), 1);
    // Timeslot 3 is free and comes before the taken 5. A driver that marked slots while still
    // checking them would leave 3 marked after the refusal, so the whole list has to be checked
    // before anything is marked.
    WNChannelPhysCfg second = Channel(2, 2, {3, 5});
    EXPECT_EQ(HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &second, sizeof second, 0, kT1Slot, 0),
              -5);
    EXPECT_EQ(card->IsTimeslotInUse(2, 3), 0); // nothing of the refused channel is kept
    WNChannelPhysCfg other_line = Channel(3, 2, {5});
    EXPECT_GE(
        HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &other_line, sizeof other_line, 0, kT1Slot, 0),
        0);
    ASSERT_GE(HTSetCommand(WN_START_CFG, 0, 0, 0, nullptr, 0, kT1Slot, 0), 0);
    EXPECT_EQ(card->IsTimeslotInUse(2, 5), 0);
    EXPECT_GE(HTSetStructure(WN_CHANNEL_PHYS_CFG, 0, 0, 0, &second, sizeof second, 0, kT1Slot, 0),
              0);
}

TEST_F(WanLineCardTest, LineCardBodies) {
    WNPVCCfg pvc{};
    pvc.ulDLCI = 100;
    pvc.ulLineNo = 1;
    pvc.ulChannelNo = 4;
    pvc.ucEncapType = 2;
    pvc.ulBE = 7;
    pvc.ucNetMask[3] = 0xF0;
    std::vector<uint8_t> wire = Encode(kOneLineSlot, WN_PVC_CFG, &pvc, sizeof pvc);
    ASSERT_EQ(wire.size(), 40u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 100u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 1u);
    EXPECT_EQ(pvc.ulDLCICount, 1u); // written back
    EXPECT_EQ(ReadU32BE(wire.data(), 8), 0x104u);
    EXPECT_EQ(wire[13], 2);
    EXPECT_EQ(ReadU32BE(wire.data(), 24), 7u);
    EXPECT_EQ(wire[39], 0xF0);
    std::vector<uint8_t> refused;
    // 40 is the length of the wire body, not of the caller's record, and a record of that size is
    // refused with -38.
    EXPECT_EQ(Card(kOneLineSlot)->EncodeStructure(refused, &pvc, 40, WN_PVC_CFG, 0, 0, 0, 0), -38);

    // The first trigger's offset of 96 bits goes out as 12 bytes. Its three data bytes are
    // right-aligned in a six-byte field, giving 00 00 00 AA BB CC. The second trigger's range of 9
    // is cut to 6, the width of that field.
    BKTrigger trigger{};
    trigger.ucTriggerCombo = BK_TRIGGER1_OR_TRIGGER2;
    trigger.ulTrigger1Offset = 96;
    trigger.uiTrigger1Range = 3;
    std::memcpy(trigger.ucTrigger1Data, "\xAA\xBB\xCC", 3);
    trigger.uiTrigger2Range = 9;
    std::memset(trigger.ucTrigger2Mask, 0xFF, 6);
    trigger.ulLineNum = 2;
    trigger.ulChannelNum = 3;
    trigger.ucDirection = 1;
    wire = Encode(kOneLineSlot, BK_TRIGGER_CONFIG, &trigger, sizeof trigger);
    ASSERT_EQ(wire.size(), 44u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 0x203u);
    EXPECT_EQ(wire[8], 1);
    EXPECT_EQ(wire[9], 1);
    EXPECT_EQ(wire[10], 4);
    EXPECT_EQ(ReadU16BE(wire.data(), 12), 12);
    EXPECT_EQ(ReadU16BE(wire.data(), 14), 3);
    EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 16, wire.begin() + 22),
              (std::vector<uint8_t>{0, 0, 0, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(ReadU16BE(wire.data(), 30), 6);
    EXPECT_EQ(wire[38], 0xFF);
    // The combination is translated and not copied: OR goes out as 4 above, AND as 3 here.
    trigger.ucTriggerCombo = BK_TRIGGER1_AND_TRIGGER2;
    EXPECT_EQ(Encode(kOneLineSlot, BK_TRIGGER_CONFIG, &trigger, sizeof trigger)[10], 3);

    // Every setting of a stream extension and of a trigger has its own place in the body.
    WNStreamExtCfg extension{};
    extension.ulDLCI = 77;
    extension.ulLineNo = 1;
    extension.ulChannelNo = 2;
    extension.ucEncapType = 1;
    extension.ucDE = 1;
    extension.ulFrameRate = 5000;
    extension.ucIPManipulateMode = 3;
    extension.ucStepCount = 4;
    extension.uiIPLimitCount = 0x1234;
    // The 9 passed as iType2 becomes the first word of the body; it has no field in the record.
    wire = Encode(kOneLineSlot, WN_STREAM_EXT_CFG, &extension, sizeof extension, 9);
    ASSERT_EQ(wire.size(), 48u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 9u);
    EXPECT_EQ(ReadU32BE(wire.data(), 8), 77u); // the DLCI: not an RFC 1662 encapsulation
    EXPECT_EQ(ReadU32BE(wire.data(), 12), 0x102u);
    EXPECT_EQ(wire[16], 1);
    EXPECT_EQ(wire[23], 1);
    EXPECT_EQ(ReadU32BE(wire.data(), 24), 5000u);
    EXPECT_EQ(wire[28], 3);
    EXPECT_EQ(wire[29], 4);
    EXPECT_EQ(ReadU16BE(wire.data(), 30), 0x1234);

    // Unlike the BK trigger, this offset is not converted: 8 goes out as 8. The checks at bytes 37
    // and 38 pin the border between the six pattern bytes and the six mask bytes.
    WNTriggerCfg wn_trigger{};
    wn_trigger.uiTrig2Offset = 8;
    wn_trigger.uiTrig2Range = 2;
    std::memset(wn_trigger.ucTrig2Pattern, 0x5A, sizeof wn_trigger.ucTrig2Pattern);
    std::memset(wn_trigger.ucTrig2Mask, 0xA5, sizeof wn_trigger.ucTrig2Mask);
    wire = Encode(kOneLineSlot, WN_TRIGGER_CFG, &wn_trigger, sizeof wn_trigger);
    ASSERT_EQ(wire.size(), 44u);
    EXPECT_EQ(ReadU16BE(wire.data(), 28), 8);
    EXPECT_EQ(ReadU16BE(wire.data(), 30), 2);
    EXPECT_EQ(wire[32], 0x5A);
    EXPECT_EQ(wire[37], 0x5A);
    EXPECT_EQ(wire[38], 0xA5);
    EXPECT_EQ(wire[43], 0xA5);

    Layer3CaptureSetup capture{};
    capture.ulCaptureEvents = CAPTURE_EVENTS_ABORT;
    capture.uiFilterFrameLength = 64;
    wire = Encode(kOneLineSlot, L3_CAPTURE_SETUP, &capture, sizeof capture);
    EXPECT_EQ(ReadU32BE(wire.data(), 8), 0x20u);
    EXPECT_EQ(ReadU16BE(wire.data(), 12), 64);
    // A value with several bits set passes through unchanged. The temporary vector lives until the
    // end of the full expression, so reading from its data pointer here is valid.
    capture.ulCaptureEvents = 0x91;
    EXPECT_EQ(ReadU32BE(Encode(kOneLineSlot, L3_CAPTURE_SETUP, &capture, sizeof capture).data(), 8),
              0x91u);

    PPPParamCfg config{};
    config.ulLineNo = 2;
    config.ulChannelNo = 7;
    ASSERT_GE(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, sizeof config, 0, kOneLineSlot, 0), 0);
    EXPECT_EQ(config.ulpppInstance, 0x207u);
    // The same buffer carries the question and the answer, so line and channel must be in it
    // before the call. The reply then puts the matching instance in word 0.
    uint32_t status[25]{};
    status[1] = config.ulLineNo; // the session asked for
    status[2] = config.ulChannelNo;
    status[3] = 1;
    ASSERT_GE(HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, status, sizeof status, 0, kOneLineSlot, 0),
              0);
    EXPECT_EQ(status[0], 0x207u);
}

TEST_F(WanLineCardTest, StreamDefinitionClearsTheStreamsFirst) {
    StreamIP streams[3]{};
    for (uint16_t i = 0; i < 3; ++i) {
        streams[i].ucProtocolType = STREAM_PROTOCOL_IP;
        streams[i].uiFrameLength = static_cast<uint16_t>(100 + i);
    }
    // The body has an 8-byte header with the stream count in its second word, then 104 bytes per
    // stream. The third stream therefore starts at 8 + 2 * 104, and its frame length of 102 stands
    // 4 bytes further on.
    std::vector<uint8_t> wire = Encode(kOneLineSlot, BK_DEFINE_IP_STREAM, streams, sizeof streams);
    ASSERT_EQ(wire.size(), 8u + 3 * 104);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 1u);
    EXPECT_EQ(ReadU32BE(wire.data(), 4), 3u);
    EXPECT_EQ(ReadU16BE(wire.data(), 8 + 2 * 104 + 4), 102);
    ASSERT_GE(
        HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, streams, sizeof streams, 0, kOneLineSlot, 0),
        0);
    EXPECT_EQ(CountReceived("75"), 1u);                  // WN_STREAM_DEL_ALL, code 117
    // The head reads as 70, 1, 0140 and then the first digit of the body. 0x140 is 320, which is
    // the 8 header bytes plus three streams of 104.
    EXPECT_EQ(CountRecordsStartingWith("70101400"), 1u); // code 112, 0x140 bytes
    // 100 bytes do not make up one whole 108-byte stream record, so the call is refused with -38.
    EXPECT_EQ(HTSetStructure(BK_DEFINE_IP_STREAM, 0, 0, 0, streams, 100, 0, kOneLineSlot, 0), -38);
}

TEST_F(WanLineCardTest, LineDeleteOnAMultiLineCardGoesToPortZero) {
    WNT1E1LineDel remove{};
    // The link lists one port for the card; the driver takes the line from the port argument.
    ASSERT_GE(Card(kT1Slot)->SetStructure(WN_T1E1_LINE_DEL, 0, 0, 0, &remove, sizeof remove, 3), 0);
    EXPECT_EQ(remove.ulLineNo, 3u);
    // One line delete leads to three records: capture, histogram and the line itself. The port
    // command is likewise counted three times, and it names port 0 although the caller passed 3.
    EXPECT_EQ(CountReceived("AH EDL 0 8 0"), 3u);
    EXPECT_EQ(CountRecordsStartingWith("D810004"), 1u); // WN_CAPTURE_DEL_LINE
    EXPECT_EQ(CountRecordsStartingWith("EA10004"), 1u); // WN_HIST_DEL_LINE
    EXPECT_EQ(CountRecordsStartingWith("2410008"), 1u); // the line delete
    EXPECT_EQ(HTSetStructure(WN_T1E1_LINE_DEL, 0, 0, 0, &remove, 4, 0, kOneLineSlot, 0), -38);

    uint32_t status[4]{};
    // The query takes its line from the port argument too: status starts out all zero, and word 0
    // comes back as 5.
    ASSERT_EQ(Card(kT1Slot)->GetStructure(WN_T1E1_LINE_STATUS, 0, 0, 0, status, sizeof status, 5),
              16);
    EXPECT_EQ(status[0], 5u);
    EXPECT_EQ(status[2] & 0xFF, 1u);
}

// A PPP control record on one of a line card's ports names that port's line in its instance.
TEST_F(WanLineCardTest, PppControlOnAMultiLineCardPacksItsLine) {
    constexpr int32_t kLine = 3;
    constexpr uint32_t kChannel = 7;
    uint32_t control[9]{}; // line, channel, -, instance, ...
    control[1] = kChannel;
    // Word 0, the line, is left at zero, so the 3 in the resulting instance 0x307 can come only
    // from the port argument.
    ASSERT_GE(Card(kT1Slot)->SetStructure(PPP_SET_CTRL, 0, 0, 0, control, sizeof control, kLine),
              0);
    EXPECT_EQ(control[3], (uint32_t{kLine} << 8) | kChannel);
}

TEST_F(WanLineCardTest, CountersComeFromThePortInformation) {
    uint32_t counters[18];
    // The buffer starts as all ones, so a zero found afterwards proves that the driver cleared
    // that counter instead of leaving it alone.
    std::memset(counters, 0xFF, sizeof counters);
    ASSERT_EQ(
        Card(kOneLineSlot)->HandleHTCommand(0, qvtbx::kHtGetCounters, counters, nullptr, nullptr),
        0);
    // Port information word m is wire word m + 1, which the emulator fills with 2000 + m + 1.
    EXPECT_EQ(counters[0], 2006u);
    EXPECT_EQ(counters[1], 2030u);
    EXPECT_EQ(counters[9], 2030u);
    EXPECT_EQ(counters[2], 0u);
    EXPECT_EQ(counters[10], 2003u);
    EXPECT_EQ(counters[17], 2004u);
    // The whole record: port information words 5, 29, -, 8, 6, -, 11, 10, 13, 29, 2, then
    // nothing but words 4 and 3 at the end.
    const uint32_t expected[18] = {2006, 2030, 0, 2009, 2007, 0, 2012, 2011, 2014,
                                   2030, 2003, 0, 0,    0,    0, 0,    2005, 2004};
    EXPECT_EQ(std::vector<uint32_t>(counters, counters + 18),
              std::vector<uint32_t>(expected, expected + 18));
    // A missing counter buffer gives -5, while a command this card does not carry gives -1001.
    EXPECT_EQ(
        Card(kOneLineSlot)->HandleHTCommand(0, qvtbx::kHtGetCounters, nullptr, nullptr, nullptr),
        -5);
    EXPECT_EQ(Card(kOneLineSlot)->HandleHTCommand(0, qvtbx::kHtGap, nullptr, nullptr, nullptr),
              -1001);
    // The export reaches the card's own counters.
    HTCountStructure exported{};
    ASSERT_EQ(HTGetCounters(&exported, 0, kOneLineSlot, 0), 0);
    EXPECT_EQ(exported.RcvPkt, 2006u);
    // 1601 is one above the limit. The count has to be refused before any value is read, because
    // the array behind it holds a single element.
    int32_t count = 1601;
    int32_t values[1]{};
    EXPECT_EQ(
        Card(kOneLineSlot)->HandleHTCommand(0, qvtbx::kHtFillPattern, &count, values, nullptr),
        -38);
}

TEST_F(WanLineCardTest, HistogramSelectResetAndInformation) {
    std::vector<uint8_t> wire = Encode(kOneLineSlot, BK_HIST_RAW_TAGS, nullptr, 0);
    ASSERT_EQ(wire.size(), 4u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 5u);
    uint32_t intervals[16];
    for (uint32_t i = 0; i < 16; ++i) {
        intervals[i] = 100 * (i + 1);
    }
    // The size passed is 0, yet all sixteen intervals are encoded, so the caller must always
    // supply sixteen words. The body is the select word plus 16 * 4 bytes, 68 in all, with the
    // last interval at offset 64.
    wire = Encode(kOneLineSlot, BK_HIST_V2_LATENCY_DISTRIBUTION, intervals, 0);
    ASSERT_EQ(wire.size(), 68u);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 4u);
    EXPECT_EQ(ReadU32BE(wire.data(), 64), 1600u);
    wire = Encode(kOneLineSlot, BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO, nullptr, 0, 2, 3);
    EXPECT_EQ(ReadU32BE(wire.data(), 0), 11u);

    // One histogram command produces two records, the select (0xE0) and then its reset (0xE2).
    ASSERT_GE(HTSetCommand(BK_HIST_RAW_TAGS, 0, 0, 0, nullptr, 0, kOneLineSlot, 0), 0);
    EXPECT_EQ(CountRecordsStartingWith("E010004"), 1u); // the select, code 224
    EXPECT_EQ(CountRecordsStartingWith("E210004"), 1u); // its reset, code 226
    uint32_t latency[15]{};
    ASSERT_GE(HTGetStructure(BK_HIST_V2_LATENCY_INFO, 0, 0, 0, latency, sizeof latency, 0,
                             kOneLineSlot, 0),
              0);
    EXPECT_EQ(latency[0], 600u);
    // A select the line cards do not carry is refused and sends no reset.
    EXPECT_EQ(HTSetCommand(BK_HIST_LATENCY, 0, 0, 0, nullptr, 0, kOneLineSlot, 0), -1001);
    // The count is still the 1 from the accepted select above, so the refused one added nothing.
    EXPECT_EQ(CountRecordsStartingWith("E210004"), 1u);
}

// Runs the reply decoder on hand-made wire bytes, with no card or emulator behind it. The iType
// must be in the table, because the lookup result is dereferenced unchecked. The return value is
// passed on as it is: a byte count, 0 or a negative error, depending on the iType.
int32_t Decode(int32_t iType, void* record, int32_t capacity, const std::vector<uint8_t>& wire) {
    return qvtbx::DecodeWnReply(*qvtbx::FindWnIType(iType), static_cast<uint8_t*>(record), capacity,
                                wire.data(), static_cast<int32_t>(wire.size()));
}

TEST(WnEncoding, FillPatternTakesUpTo1600Bytes) {
    struct Case {
        int32_t size;
        int32_t result;
    };
    // An empty pattern is valid and gives just the 12-byte header. One byte over the limit gives
    // -38, while a negative size is a bad argument and gives -5.
    constexpr Case kCases[] = {{0, 0}, {1, 0}, {1600, 0}, {1601, -38}, {-1, -5}};
    // The buffer holds 1601 bytes so that even the refused oversize case points at real memory.
    std::vector<uint8_t> pattern(1601, 0x3C);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> wire;
        const qvtbx::WnRequest request{pattern.data(), c.size, WN_FILL_PATTERN, 0, 0, 0};
        ASSERT_EQ(qvtbx::EncodeWnBody(*qvtbx::FindWnIType(WN_FILL_PATTERN), request, wire),
                  c.result);
        // A refused size has no body to check, and adding it to 12 would give a meaningless
        // length.
        if (c.result < 0) {
            continue;
        }
        ASSERT_EQ(wire.size(), static_cast<size_t>(12 + c.size));
        EXPECT_EQ(qvtbx::ReadU32BE(wire.data(), 4), 1u);
        EXPECT_EQ(qvtbx::ReadU32BE(wire.data(), 8), static_cast<uint32_t>(c.size));
    }
}

// PVC information: the address word's line and channel apart, the two runs of seven words each
// from their own places (wire 40 to 47 skipped), the last record word cleared.
TEST(WnDecoding, PvcInformationTakesEachWordFromItsPlace) {
    std::vector<uint8_t> wire(80, 0);
    for (int32_t word = 0; word < 20; ++word) {
        // Each wire word carries its own index, so a word taken from the wrong place shows at once
        // which one it was. The count and the address word are then overwritten with values of
        // their own.
        WriteU32BE(wire.data(), 4 * word, 0x100u + static_cast<uint32_t>(word));
    }
    WriteU32BE(wire.data(), 4, 1); // one record
    WriteU32BE(wire.data(), 8, 0x00000305);
    // The 0xAB filling makes the zero expected in the last record word proof of clearing.
    std::vector<uint8_t> record(76, 0xAB);
    ASSERT_EQ(Decode(WN_PVC_INFO, record.data(), 76, wire), 80); // the wire bytes decoded
    EXPECT_EQ(RecordWord(record.data(), 0), 0x100u);
    EXPECT_EQ(RecordWord(record.data(), 4), 1u);
    EXPECT_EQ(RecordWord(record.data(), 8), 3u) << "line";
    EXPECT_EQ(RecordWord(record.data(), 12), 5u) << "channel";
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(RecordWord(record.data(), 16 + 4 * i), ReadU32BE(wire.data(), 12 + 4 * i)) << i;
        // The first run covers wire bytes 12 to 39 and the second 48 to 75. In the record they lie
        // back to back, starting at 16 and 44.
        EXPECT_EQ(RecordWord(record.data(), 44 + 4 * i), ReadU32BE(wire.data(), 48 + 4 * i)) << i;
    }
    EXPECT_EQ(RecordWord(record.data(), 72), 0u);
}

TEST(WnDecoding, LengthRulesAndCountFields) {
    std::vector<uint8_t> record(2 * 192, 0xAB);
    // A reply that is too short is refused before the record is touched, so its filling is still
    // there.
    EXPECT_EQ(Decode(WN_LMI_INFO, record.data(), 108, std::vector<uint8_t>(100, 1)), -38);
    EXPECT_EQ(record[0], 0xAB);
    // The reply must be longer than the 28-byte record it fills: 28 wire bytes are refused and 36
    // accepted. The result is then 28, the size of the record and not of the reply.
    EXPECT_EQ(Decode(WN_CARD_CAPABILITY_INFO, record.data(), 28, std::vector<uint8_t>(28)), -38);
    EXPECT_EQ(Decode(WN_CARD_CAPABILITY_INFO, record.data(), 28, std::vector<uint8_t>(36)), 28);

    std::vector<uint8_t> ports(2 * 188, 0);
    // The count in the first element decides how much is decoded. It says 1, so only 188 bytes are
    // taken although reply and record both have room for two; the 9 in the second element plays no
    // part.
    WriteU32BE(ports.data(), 4, 1);
    WriteU32BE(ports.data(), 188 + 4, 9);
    EXPECT_EQ(Decode(WN_PORT_INFO, record.data(), 2 * 188, ports), 188);

    std::vector<uint8_t> channels(2 * 188, 0);
    WriteU32BE(channels.data(), 0, 0x305);
    WriteU32BE(channels.data(), 188, 0x306);
    std::fill(record.begin(), record.end(), 0);
    // For channel information the number of elements wanted is read from the caller's record, at
    // byte 8, so it must be set after the buffer is cleared. Each 188-byte wire element becomes
    // 192 record bytes because the address word is split in two, and the result counts wire bytes:
    // 2 * 188 is 376.
    qvtbx::SetRecordWord(record.data(), 8, 2);
    EXPECT_EQ(Decode(WN_CHANNEL_INFO, record.data(), 2 * 192, channels), 376);
    EXPECT_EQ(RecordWord(record.data(), 0), 3u);
    EXPECT_EQ(RecordWord(record.data(), 4), 5u);
    EXPECT_EQ(RecordWord(record.data(), 192 + 4), 6u);
    EXPECT_EQ(Decode(WN_CHANNEL_INFO, record.data(), 191, channels), 0); // no room for one

    std::vector<uint8_t> alarms(2 * 64, 0);
    WriteU16BE(alarms.data(), 12, 0x77);
    std::fill(record.begin(), record.end(), 0xAB);
    // Only one alarm element is decoded, even with a reply and a record large enough for two.
    EXPECT_EQ(Decode(WN_DS3_ALARM_COUNTER_INFO, record.data(), 128, alarms), 64);
    EXPECT_EQ(RecordWord(record.data(), 0), 0u);
    EXPECT_EQ(record[64], 0xAB); // the second element stays as it was

    std::vector<uint8_t> stamps(60, 0);
    // Each 20-byte wire element becomes 40 record bytes. Offset 44 is the address word of the
    // third element, so its line and channel land at 80 + 4 and 80 + 8.
    WriteU32BE(stamps.data(), 44, 0x0102);
    std::vector<uint8_t> igmp(120, 0);
    EXPECT_EQ(Decode(BK_IGMP_TIMESTAMP_INFO, igmp.data(), 120, stamps), 60);
    EXPECT_EQ(RecordWord(igmp.data(), 80 + 4), 1u);
    EXPECT_EQ(RecordWord(igmp.data(), 80 + 8), 2u);

    // Multicast latency per stream: runs of 100-byte elements without a header.
    std::vector<uint8_t> multicast(200, 0);
    WriteU32BE(multicast.data(), 100 + 96, 42);
    std::vector<uint8_t> streams(356, 0);
    EXPECT_EQ(Decode(BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO, streams.data(), 356, multicast),
              200);
    EXPECT_EQ(RecordWord(streams.data(), 196), 42u);
    // With one byte gone the reply is 199 bytes, no longer a whole number of 100-byte elements,
    // and all of it is refused.
    multicast.pop_back();
    EXPECT_EQ(Decode(BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO, streams.data(), 356, multicast),
              -38);
}

TEST(WnDecoding, CaptureDataStaysInsideTheReplyAndTheRecord) {
    std::vector<uint8_t> wire(8 + 2048, 0);
    // The header claims 3000 bytes while only 2048 follow, so the decoder has to go by what the
    // reply really holds.
    WriteU32BE(wire.data(), 4, 3000);
    for (size_t i = 0; i < 2048; ++i) {
        wire[8 + i] = static_cast<uint8_t>(i);
    }
    std::vector<uint8_t> record(2080, 0xEE);
    // Record word 4 is the start offset and word 8 the number of bytes wanted, where 0 means all
    // the rest. From offset 100 that leaves 2048 - 100 = 1948 bytes, copied to byte 32 onwards,
    // with the remainder of the record zeroed.
    qvtbx::SetRecordWord(record.data(), 4, 100);
    qvtbx::SetRecordWord(record.data(), 8, 0);
    EXPECT_EQ(Decode(BK_CAPTURE_DATA_INFO, record.data(), 2080, wire), 0);
    EXPECT_EQ(RecordWord(record.data(), 12), 1948u);
    EXPECT_EQ(RecordWord(record.data(), 8), 0u);
    EXPECT_EQ(record[32], 100);
    EXPECT_EQ(record[32 + 1947], static_cast<uint8_t>(2047));
    EXPECT_EQ(record[32 + 1948], 0);
    EXPECT_EQ(record[2079], 0);

    // A start offset past the data is set back to 0 in the record. The ten bytes asked for then
    // come from the beginning, so the last of them, 9, lands at 32 + 9 = 41.
    qvtbx::SetRecordWord(record.data(), 4, 3000);
    qvtbx::SetRecordWord(record.data(), 8, 10);
    EXPECT_EQ(Decode(BK_CAPTURE_DATA_INFO, record.data(), 2080, wire), 0);
    EXPECT_EQ(RecordWord(record.data(), 4), 0u);
    EXPECT_EQ(record[32], 0);
    EXPECT_EQ(record[41], 9);

    // A short reply gives what it holds and no more.
    std::vector<uint8_t> short_reply(8 + 5, 7);
    WriteU32BE(short_reply.data(), 4, 2048);
    qvtbx::SetRecordWord(record.data(), 4, 0);
    qvtbx::SetRecordWord(record.data(), 8, 0);
    EXPECT_EQ(Decode(BK_CAPTURE_DATA_INFO, record.data(), 2080, short_reply), 0);
    EXPECT_EQ(RecordWord(record.data(), 12), 5u);

    std::vector<uint8_t> data(8 + 10, 1);
    // The same limit holds for the WN form of capture data: 60000 bytes are claimed, 10 are
    // present, and the half word at the start of the record reports 10.
    WriteU32BE(data.data(), 4, 60000);
    std::vector<uint8_t> packet(2050, 0);
    EXPECT_EQ(Decode(WN_CAPTURE_DATA_INFO, packet.data(), 2050, data), 0);
    EXPECT_EQ(qvtbx::RecordHalf(packet.data(), 0), 10);
}

} // namespace
