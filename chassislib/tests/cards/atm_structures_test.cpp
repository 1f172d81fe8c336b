// The ATM cards' structure bodies and reply decodings: exact wire bytes of the set and request
// bodies, the variable bodies and their limits, and replies decoded into the callers' records
// without reading past the reply or writing past the record.
#include "base/byte_order.h"
#include "cards/atm/atm_codec.h"
#include "cards/atm/atm_tables.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using qvtbx::AtmRequest;
using qvtbx::DecodeAtmReply;
using qvtbx::EncodeAtmBody;
using qvtbx::kAtmRejected;
using qvtbx::ReadU16BE;
using qvtbx::ReadU32BE;
using Bytes = std::vector<uint8_t>;

// Views the record as raw bytes and passes them on with the second and third iType words at zero.
// A size of 0 stands for sizeof(Record), so a caller who needs a truly empty record has to build
// the request directly. The returned length is checked against the vector on each call, which lets
// the tests compare the bytes alone.
template <typename Record> Bytes Encode(int32_t iType, const Record& record, int32_t size = 0) {
    Bytes wire;
    const AtmRequest request{reinterpret_cast<const uint8_t*>(&record),
                             size == 0 ? static_cast<int32_t>(sizeof(Record)) : size, iType, 0, 0};
    const int32_t length = EncodeAtmBody(request, wire);
    EXPECT_EQ(length, static_cast<int32_t>(wire.size()));
    return wire;
}

// Leaves the record size at 0 even when a record pointer is given, so bodies that take bytes from
// the record are built here without a size that could mismatch. The returned length is dropped; a
// refusal shows up as an empty vector.
Bytes Request(int32_t iType, int32_t a2, int32_t a3, const uint8_t* record = nullptr) {
    Bytes wire;
    EncodeAtmBody({record, 0, iType, a2, a3}, wire);
    return wire;
}

TEST(AtmSetBodies, StreamMovesTheTrafficDescriptorTypesBehindTheRates) {
    ATMStream stream{};
    stream.uiIndex = 0x0102;
    // The values differ from field to field and mostly repeat their byte, so a value found at the
    // wrong offset tells which field it came from.
    stream.ucConnType = 3;
    stream.ucEncapType = 4;
    stream.ucGenRateClass = 5;
    stream.ulGenPCR = 0x06060606;
    // A negative value checks that the signed field travels as its 32-bit two's complement: -2 has
    // to arrive as 0xFFFFFFFE at byte 20.
    stream.ctGenCDVT = -2;
    stream.ucFwdTdType = 7;
    stream.ulFwdMBS01 = 0x08080808;
    stream.ucBwdTdType = 9;
    stream.ulBwdPCR0 = 0x0A0A0A0A;
    stream.ulBwdMBS01 = 0x0B0B0B0B;
    stream.ucClipping = 12;
    stream.ulCellHeader = 0x0D0E0F10;
    stream.ucDestAtmAddr[0] = 0x11;
    stream.ucSnapHeader[4] = 0x12;
    stream.ucElanInst = 0x13;
    const Bytes body = Encode(ATM_STREAM, stream);
    ASSERT_EQ(body.size(), 120u);
    EXPECT_EQ(ReadU16BE(body.data(), 0), 0x0102);
    EXPECT_EQ(body[2], 3);
    EXPECT_EQ(body[3], 4);
    // The OR of the three bytes is zero only when each of them is. Together with the 5 at byte 7
    // they read as one big-endian word holding the rate class.
    EXPECT_EQ(body[4] | body[5] | body[6], 0);
    EXPECT_EQ(body[7], 5);
    EXPECT_EQ(ReadU32BE(body.data(), 8), 0x06060606u);
    EXPECT_EQ(ReadU32BE(body.data(), 20), 0xFFFFFFFEu);
    EXPECT_EQ(ReadU32BE(body.data(), 44), 0x08080808u);
    EXPECT_EQ(ReadU32BE(body.data(), 48), 0x0A0A0A0Au);
    // This is the last of the sixteen words that run from byte 8 to byte 71, so the two descriptor
    // types follow it directly at 72 and 73.
    EXPECT_EQ(ReadU32BE(body.data(), 68), 0x0B0B0B0Bu);
    EXPECT_EQ(body[72], 7);
    EXPECT_EQ(body[73], 9);
    EXPECT_EQ(body[79], 12);
    EXPECT_EQ(ReadU32BE(body.data(), 80), 0x0D0E0F10u);
    EXPECT_EQ(body[84], 0x11);
    // Index 4 of the SNAP header lands at 118, which puts its first byte at 114 and leaves byte
    // 119 for the ELAN instance that closes the 120-byte body.
    EXPECT_EQ(body[118], 0x12);
    EXPECT_EQ(body[119], 0x13);
}

TEST(AtmSetBodies, ReservedFieldsTravelAsZero) {
    ATMPerPortBurstCount burst{};
    // Filling the record with 0xEE before the named fields are set makes a copied reserved byte
    // visible; in a zeroed record such a copy would look the same as a cleared byte.
    std::memset(&burst, 0xEE, sizeof burst);
    burst.ucFunction = 1;
    burst.ulFrameBurstSize = 0x01020304;
    EXPECT_EQ(Encode(ATM_PER_PORT_BURST, burst), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));

    ATMIncomingSVCMethod method{};
    std::memset(&method, 0xEE, sizeof method);
    method.ucMethod = 2;
    // The one-byte method travels as a big-endian word, so the 2 comes last, after three zeros
    // that must not pick up the 0xEE fill.
    EXPECT_EQ(Encode(ATM_INCOMING_SVC_METHOD, method), (Bytes{0, 0, 0, 2}));

    ATMPerConnBurstCount conn{};
    conn.uiStartConnIdx = 0x0102;
    conn.uiConnCount = 3;
    conn.ucFunction = 4;
    // The reserved byte lies at body byte 5, between the function (4) and the multi-burst count
    // (0, 5), where the expected body has a zero.
    conn.ucReserved = 0xEE;
    conn.uiMultiBurstCount = 5;
    conn.ulInterBurstGap = 6;
    conn.ulFrameBurstSize = 7;
    EXPECT_EQ(Encode(ATM_PER_STREAM_BURST, conn),
              (Bytes{1, 2, 0, 3, 4, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7}));

    // Records without a catalogue layout: every byte their body does not name goes as zero.
    struct Case {
        // Each row pairs a record size with the whole expected body, so a byte that should be
        // dropped is checked as strictly as one that should be moved.
        int32_t iType;
        int32_t size;
        Bytes body; // of a record whose byte i holds i + 1
    } const cases[] = {
        {ATM_SCHED_PARAMS, 16, {4, 3, 2, 1, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {ATM_PVCAD_SEND_GETNEXT, 8, {0, 2, 4, 3, 0, 0, 0, 0}},
        {ATM_LOGFILE_CONTROL, 8, {1, 0, 0, 0, 8, 7, 6, 5}},
        {ATM_PROTOCOL_TRACE_CONTROL, 24, {0,  0,  0,  0,  0,  0,  0,  0,  12, 11, 10, 9,
                                          16, 15, 14, 13, 20, 19, 18, 17, 24, 23, 22, 21}},
    };
    // The bodies read back as record positions: 4, 3, 2, 1 is the word at record byte 0 turned
    // from little-endian host order into big-endian, and 6, 5 is the 16-bit value at byte 4. Bytes
    // that keep their rising order or stand alone, such as the 2 in the second row, are
    // single-byte fields.
    for (const Case& c : cases) {
        Bytes record(static_cast<std::size_t>(c.size));
        std::iota(record.begin(), record.end(), 1);
        Bytes wire;
        EncodeAtmBody({record.data(), c.size, c.iType, 0, 0}, wire);
        EXPECT_EQ(wire, c.body) << c.iType;
    }
}

TEST(AtmSetBodies, LineParametersAndTriggersWidenToTheirBodies) {
    ATMDS1E1LineParams ds1{};
    // Thirteen record bytes get the values 1 to 13, so each one can be followed to its place in
    // the wider body.
    std::iota(reinterpret_cast<uint8_t*>(&ds1), reinterpret_cast<uint8_t*>(&ds1) + 13, 1);
    Bytes want(32, 0);
    std::iota(want.begin(), want.begin() + 9, 1);
    // Record bytes 9 to 12 skip ahead to body bytes 12 to 15, leaving 9 to 11 zero. They keep
    // their rising order, so they are moved as single bytes and not swapped as a word. The rest of
    // the 32 bytes stays zero.
    std::iota(want.begin() + 12, want.begin() + 16, 10);
    EXPECT_EQ(Encode(ATM_DS1_E1_LINE_PARAM, ds1), want);

    ATMGlobalTrigger trigger{};
    trigger.ucEnable = 2;
    trigger.ucCompCombo = 3;
    trigger.ulComp2Pattern = 0x0A0B0C0D;
    trigger.uiComp1Offset = 0x0102;
    trigger.ulComp2Mask = 0xF0F0F0F0;
    Bytes body = Encode(ATM_GLOBAL_TRIGGER_PARAMS, trigger);
    ASSERT_EQ(body.size(), 36u);
    // Body byte 2 matches no value assigned above. It follows ucEnable: it is 1 while ucEnable is
    // 2, and the second encoding below, where only ucEnable has changed to 1, expects 0.
    EXPECT_EQ((Bytes{body[0], body[1], body[2], body[3]}), (Bytes{2, 3, 1, 0}));
    EXPECT_EQ(ReadU32BE(body.data(), 4), 0x0A0B0C0Du);
    // The offset of the first comparison comes after the pattern of the second one, at byte 8, and
    // the mask of the second follows at 16. Distinct values keep the two comparisons from being
    // mixed up unnoticed.
    EXPECT_EQ(ReadU16BE(body.data(), 8), 0x0102);
    EXPECT_EQ(ReadU32BE(body.data(), 16), 0xF0F0F0F0u);
    trigger.ucEnable = 1;
    EXPECT_EQ(Encode(ATM_GLOBAL_TRIGGER_PARAMS, trigger)[2], 0);
}

TEST(AtmSetBodies, CallSetupMovesTheBearerCapabilityBytes) {
    ATMCallSetupParamsEx setup{};
    setup.uiCallSetupIndex = 7;
    setup.ucBbcClass = 1;
    setup.ucBbcTimingReq = 2;
    setup.ucBbcTrafficType = 3;
    setup.ucBbcSusceptibleToClipping = 4;
    setup.ulFwdMCR_01 = 0x11223344;
    const Bytes body = Encode(ATM_CALL_SETUPEX, setup);
    ASSERT_EQ(body.size(), 144u);
    EXPECT_EQ(ReadU16BE(body.data(), 0), 7);
    // The range starts two bytes early to show that 62 and 63 are zero here. The four bearer
    // capability bytes therefore sit at 64 to 67, right before the cell rate word at 68.
    EXPECT_EQ((Bytes(body.begin() + 62, body.begin() + 68)), (Bytes{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(ReadU32BE(body.data(), 68), 0x11223344u);
}

TEST(AtmSetBodies, ElanRegisterSpreadsToSeventyTwoBytes) {
    ATMELANRegister reg{};
    reg.ucInstance = 1;
    reg.ucInitMethod = 2;
    reg.ManualAtmAddr.ucPrefix[0] = 3;
    reg.ucC2Type = 4;
    reg.ucC5Name[0] = 'n';
    reg.ucC6MacAddr[5] = 6;
    reg.uiC7ControlTimeout = 0x0708;
    reg.uiC20ArpResponseTime = 0x090A;
    const Bytes body = Encode(ATM_ELAN_REGISTER, reg);
    ASSERT_EQ(body.size(), 72u);
    // The init method moves to byte 3, behind two zero bytes, and the manual address begins at 4.
    // With 20 bytes to an address it ends at 23, just before the C2 type at 24.
    EXPECT_EQ((Bytes{body[0], body[1], body[2], body[3], body[4]}), (Bytes{1, 0, 0, 2, 3}));
    EXPECT_EQ(body[24], 4);
    EXPECT_EQ(body[26], 'n');
    // The last byte of the MAC address is at 63, so the address starts at 58 and the control
    // timeout follows it on an even offset.
    EXPECT_EQ(body[63], 6);
    EXPECT_EQ(ReadU16BE(body.data(), 64), 0x0708);
    EXPECT_EQ(ReadU16BE(body.data(), 68), 0x090A);
}

TEST(AtmSetBodies, CallAddressListSendsAllAddresses) {
    ATMCallAddrList list{};
    list.uiCount = 1;
    // The last byte of the last address is set although uiCount is 1. It has to appear at 4 + 127
    // * 20 + 19 = 2563, which shows that the count does not shorten the body: it is 4 + 128 * 20 =
    // 2564 bytes in every case.
    list.atmAddress[127].ucSelector = 0x5A;
    const Bytes body = Encode(ATM_CALL_ADDR_LIST, list);
    ASSERT_EQ(body.size(), 2564u);
    EXPECT_EQ(ReadU16BE(body.data(), 2), 1);
    EXPECT_EQ(body[2563], 0x5A);
}

TEST(AtmSetBodies, RecordOfTheWrongSizeSendsAnEmptyBody) {
    for (const qvtbx::AtmSetRow& row : qvtbx::AtmSetTable()) {
        // Rows without a record size, and rows whose form is kA2A3 or a later enumerator, have no
        // record size to get wrong here. The comparison relies on the order of the AtmBody
        // enumerators, so a new form that uses a record has to be placed before kA2A3 to be
        // covered.
        if (row.record_size == 0 || row.form >= qvtbx::AtmBody::kA2A3) {
            continue;
        }
        // The buffer really has the extra byte, so the oversized length given to the encoder never
        // reaches past the allocation.
        const Bytes record(static_cast<std::size_t>(row.record_size) + 1, 0);
        // Starting with one byte in the vector proves that a refusal empties it; an encoder that
        // returned 0 and left the vector alone would fail the check below.
        Bytes wire{1};
        EXPECT_EQ(EncodeAtmBody({record.data(), row.record_size + 1, row.iType, 0, 0}, wire), 0)
            << row.iType;
        EXPECT_TRUE(wire.empty());
        // Rows with a body_length of 0 give no fixed length to compare, so for them only the
        // refusal above is checked.
        if (row.body_length > 0) {
            EXPECT_EQ(EncodeAtmBody({record.data(), row.record_size, row.iType, 0, 0}, wire),
                      row.body_length)
                << row.iType;
        }
    }
    Bytes wire;
    // No record at all and a size of 0 still give a defined answer for this iType: a length of 0.
    EXPECT_EQ(EncodeAtmBody({nullptr, 0, ATM_CONN_PARAMS_RESET, 0, 0}, wire), 0);
}

TEST(AtmVariableBodies, ConnectionModifyArrayCutsValuesToTheirWidth) {
    auto array = std::make_unique<ATMConnectionModifyArray>();
    array->ulSrcIndex = 1;
    array->ulCount = 2;
    array->ulValues[0] = 0x11223344;
    array->ulValues[1] = 0x55667788;
    array->ulValues[2] = 0x99AABBCC;
    struct Case {
        uint32_t id;
        uint32_t size;
        // The length is 16 bytes of head plus size times the width of the item: 16 + 3 * 1 = 19
        // for id 0, 16 + 3 * 2 = 22 for id 7 and 16 + 3 * 4 = 28 for id 2. A length of 0 means the
        // whole body is refused, either for id 22 or for 2049 values.
        std::size_t length;
    } const cases[] = {{0, 3, 19}, {7, 3, 22}, {2, 3, 28}, {22, 3, 0}, {0, 2049, 0}};
    for (const Case& c : cases) {
        array->ulID = c.id;
        array->ulArraySize = c.size;
        EXPECT_EQ(Encode(ATM_CONN_MODIFY_ARRAY, *array).size(), c.length) << c.id;
    }
    array->ulID = 7;
    array->ulArraySize = 2;
    const Bytes body = Encode(ATM_CONN_MODIFY_ARRAY, *array);
    // With a width of 2 the low half of each value is kept, so 0x11223344 goes as 0x33, 0x44. The
    // third value is set in the record but lies past ulArraySize and must not be sent.
    EXPECT_EQ(body,
              (Bytes{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 2, 0x33, 0x44, 0x77, 0x88}));
}

TEST(AtmVariableBodies, StreamParamsModifyAndFill) {
    auto modify = std::make_unique<ATMStreamParamsModify>();
    modify->uiStartStrNum = 5;
    modify->uiStrCount = 2;
    // Data byte 39 is the last byte of the second 20-byte value of item 26, so it marks the end of
    // the longest data this test inspects: 12 + 39 = body byte 51.
    modify->ucData[39] = 0x77;
    struct Case {
        uint16_t item;
        uint16_t count;
        // The head takes 12 bytes and the values may take 2048 more. Item 26 with two values gives
        // 12 + 2 * 20 = 52; 2048 one-byte values just fit. Values beyond that, such as 513 * 4 =
        // 2052 bytes, are left out and the head goes alone, while the unknown item 31 empties the
        // body.
        std::size_t length;
    } const cases[] = {{26, 2, 52}, {1, 513, 12}, {31, 1, 0}, {0, 2048, 2060}, {0, 2049, 12}};
    for (const Case& c : cases) {
        modify->uiParamItemID = c.item;
        modify->uiParamCount = c.count;
        EXPECT_EQ(Encode(ATM_STREAM_PARAMS_MODIFY, *modify).size(), c.length) << c.item;
    }
    // The width of every item: 1 for 0, 17 to 24 and 30; 20, 6 and 5 for 26, 27 and 29; else 4.
    for (uint16_t item = 0; item <= 30; ++item) {
        // The table is written out a second time here as an independent statement of the widths,
        // so a change to the encoder's widths has to be made in both places on purpose.
        const uint16_t width = item == 0 || (item >= 17 && item <= 24) || item == 30 ? 1
                               : item == 26                                          ? 20
                               : item == 27                                          ? 6
                               : item == 29                                          ? 5
                                                                                     : 4;
        modify->uiParamItemID = item;
        modify->uiParamCount = 3;
        const Bytes items = Encode(ATM_STREAM_PARAMS_MODIFY, *modify);
        ASSERT_EQ(items.size(), 12u + 3u * width) << item;
        // The width is also announced in the head, at byte 6, and it has to agree with the width
        // by which the body grew.
        EXPECT_EQ(ReadU16BE(items.data(), 6), width) << item;
    }
    modify->uiParamItemID = 26;
    modify->uiParamCount = 2;
    const Bytes body = Encode(ATM_STREAM_PARAMS_MODIFY, *modify);
    EXPECT_EQ((Bytes(body.begin(), body.begin() + 12)),
              (Bytes{0, 5, 0, 2, 0, 26, 0, 20, 0, 0, 0, 0}));
    EXPECT_EQ(body[51], 0x77);

    ATMStreamParamsFill fill{};
    fill.uiSrcStrNum = 1;
    fill.ucDelta[5] = 9;
    struct FillCase {
        uint16_t item;
        // One delta follows a 12-byte head: 6 bytes for item 27 give 18, 20 bytes for item 26 give
        // 32 and a word gives 16. Items 0 and 17, whose values are one byte wide in the modify
        // body, give no fill body at all.
        std::size_t length;
    } const fills[] = {{27, 18}, {26, 32}, {1, 16}, {28, 16}, {0, 0}, {17, 0}};
    for (const FillCase& c : fills) {
        fill.uiParamItemID = c.item;
        EXPECT_EQ(Encode(ATM_STREAM_PARAMS_FILL, fill).size(), c.length) << c.item;
    }
    fill.uiParamItemID = 27;
    // In this body the item identifier is at byte 6; in the modify body it is at 4, with the width
    // at 6. The two heads cannot share their offsets.
    EXPECT_EQ(Encode(ATM_STREAM_PARAMS_FILL, fill),
              (Bytes{0, 1, 0, 0, 0, 0, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
}

TEST(AtmVariableBodies, FrameDefinitionSendsItsDataAndRefusesOversizedData) {
    auto def = std::make_unique<ATMFrameDefinition>();
    def->uiStreamIndex = 1;
    def->uiFrameLength = 64;
    def->uiDataLength = 5;
    def->ulFrameFlags = 0x0A0B0C0D;
    // Six bytes are filled but uiDataLength says five, so 0x25 must be missing from the end of the
    // body.
    std::iota(def->ucFrameData, def->ucFrameData + 6, 0x20);
    EXPECT_EQ(Encode(ATM_FRAME_DEF, *def), (Bytes{0, 1, 0, 64, 0, 5, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D,
                                                  0x20, 0x21, 0x22, 0x23, 0x24}));
    // The largest accepted data length: 12 bytes of head and 2048 of data make 2060. One byte more
    // is refused as a whole and not cut.
    def->uiDataLength = 2048;
    EXPECT_EQ(Encode(ATM_FRAME_DEF, *def).size(), 2060u);
    def->uiDataLength = 2049; // would send bytes past the record
    EXPECT_TRUE(Encode(ATM_FRAME_DEF, *def).empty());
}

TEST(AtmVariableBodies, FrameCopyPadsEntriesAndRefusesOversizedEntries) {
    auto copy = std::make_unique<ATMFrameCopyReq>();
    copy->uiStartStrNum = 3;
    copy->uiStrCount = 4;
    copy->uiNumMods = 2;
    // This entry declares 5 data bytes but holds 12, and its reserved bytes are set to 9. The body
    // must carry neither the reserved values nor the data from 6 on.
    copy->ModArray[0] = {0x0102, 0x0304, 5, {9, 9, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    copy->ModArray[1].ucDataLength = 12;
    copy->ModArray[1].ucModData[11] = 0x42;
    const Bytes body = Encode(ATM_FRAME_COPY, *copy);
    ASSERT_EQ(body.size(), 48u);
    EXPECT_EQ((Bytes(body.begin(), body.begin() + 8)), (Bytes{0, 3, 0, 4, 0, 2, 0, 0}));
    // Every entry takes 20 bytes whatever its data length: two 16-bit values, the length, three
    // zero bytes and 12 bytes of data filled up with zeros. Two entries after the 8-byte head make
    // 8 + 2 * 20 = 48.
    EXPECT_EQ((Bytes(body.begin() + 8, body.begin() + 28)),
              (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}));
    // The second entry starts at 28 and its data at 36, so its twelfth data byte is the last byte
    // of the body.
    EXPECT_EQ(body[47], 0x42);
    copy->ModArray[1].ucDataLength = 13; // would send bytes of the next entry
    EXPECT_TRUE(Encode(ATM_FRAME_COPY, *copy).empty());
    // The valid length is put back first, so that the refusal that follows can only come from the
    // number of entries.
    copy->ModArray[1].ucDataLength = 12;
    copy->uiNumMods = 101;
    EXPECT_TRUE(Encode(ATM_FRAME_COPY, *copy).empty());
}

TEST(AtmRequestBodies, BuiltFromTheSecondAndThirdWords) {
    struct Case {
        // All rows are sent with 7 as the second word and 3 as the third, so the expected bodies
        // show which word is used, at which width and where. Request 25 stands out: its second
        // word is 1, not the 3 passed in. The log file request ignores the 7, and the AAL5 request
        // uses neither.
        int32_t iType;
        Bytes body;
    } const cases[] = {
        {ATM_VCC_INFO, {0, 7, 0, 3}},
        {ATM_CONN_TRIGGER_INFO, {0, 7, 0, 3}},
        {ATM_CONN_INFO, {0, 0, 0, 7, 0, 0, 0, 3}},
        {ATM_START_SETUP, {0, 0, 0, 7, 0, 0, 0, 3}},
        {25, {0, 0, 0, 7, 0, 0, 0, 1}},
        {ATM_ELAN_INFO, {7, 0, 0, 0}},
        {ATM_LOGFILE_READ_INFO, {0, 0, 0, 0, 0, 0, 0, 3}},
        {ATM_AAL5_INFO, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Request(c.iType, 7, 3), c.body) << c.iType;
    }
    uint8_t criteria[16] = {0xEE, 0xEE, 0xEE, 0xEE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes search = Request(ATM_STREAM_SEARCH_INFO, 7, 3, criteria);
    ASSERT_EQ(search.size(), 16u);
    // The search criteria keep their offsets from record to body: the 16-bit value at 4 and the
    // word at 12 are read from the record and expected big-endian at the same places.
    EXPECT_EQ(ReadU16BE(search.data(), 4), qvtbx::RecordHalf(criteria, 4));
    EXPECT_EQ(ReadU32BE(search.data(), 12), qvtbx::RecordWord(criteria, 12));
    uint8_t vcdb[8] = {0, 0, 0, 0, 0x44};
    // The list request mixes its sources: the second word at 0, record byte 4 with three zeros
    // after it at 4, and the third word at 8.
    EXPECT_EQ(Request(ATM_VCDB_LIST_INFO, 7, 3, vcdb),
              (Bytes{0, 0, 0, 7, 0x44, 0, 0, 0, 0, 0, 0, 3}));
}

// A request sent with a record of another size than its own goes without a body, unless the
// request is built from the iType words alone.
TEST(AtmRequestBodies, RecordOfTheWrongSizeEmptiesAllButTheArgumentRequests) {
    struct Case {
        int32_t iType;
        // A record_size of 0 marks a request that has no record of its own in this table; for
        // these only the call with the odd size is made.
        int32_t record_size;
        size_t body; // with a record of another size
    } const cases[] = {
        {5, 8, 0},
        {6, 8, 0},
        {ATM_ELAN_INFO, 86, 0},
        {ATM_VCC_INFO, 32804, 0},
        {ATM_STREAM_VCC_INFO, 32804, 0},
        {ATM_EXT_VCC_INFO, 73804, 0},
        {ATM_STREAM_EXT_VCC_INFO, 73804, 0},
        {ATM_STREAM_DETAIL_INFO, 49156, 0},
        {ATM_STREAM_SEARCH_INFO, 8212, 0},
        {ATM_VCDB_LIST_INFO, 57356, 0},
        {ATM_LOGFILE_READ_INFO, 75784, 0},
        {ATM_START_SETUP, 8, 8},
        {ATM_CONN_INFO, 0, 8},
        {ATM_STREAM_TRIGGER_INFO, 0, 4},
        {25, 0, 8},
    };
    // One zeroed buffer serves all rows. It is longer than 75784, the largest record size listed,
    // so no row points the encoder past its end.
    const Bytes record(75784 + 4, 0);
    for (const Case& c : cases) {
        Bytes wire{1};
        // A size of 2 matches no row, so requests that depend on their record give an empty body,
        // while those built from the 7 and the 3 still give their 4 or 8 bytes.
        EncodeAtmBody({record.data(), 2, c.iType, 7, 3}, wire);
        EXPECT_EQ(wire.size(), c.body) << c.iType;
        if (c.record_size != 0) {
            // The same request with its proper record size has to give a body, which shows that
            // the size alone caused the refusal above.
            EncodeAtmBody({record.data(), c.record_size, c.iType, 7, 3}, wire);
            EXPECT_FALSE(wire.empty()) << c.iType;
        }
    }
}

// Sets read back through their replies: what the encoder sent, the decoder restores.
TEST(AtmReplies, SetRecordsRoundTripThroughTheirReplies) {
    const int32_t iTypes[] = {ATM_LINE,
                              ATM_STREAM_CONTROL,
                              ATM_TRIGGER,
                              ATM_CLASSICAL_IP,
                              ATM_SSCOP,
                              ATM_STOP_SETUP,
                              ATM_UNI,
                              ATM_CALL_SETUP,
                              ATM_CALL_SETUPEX,
                              ATM_CONN_TRIGGER_PARAMS,
                              ATM_ELAN_DEREGISTER};
    for (const int32_t iType : iTypes) {
        const qvtbx::AtmSetRow* row = qvtbx::FindAtmSetRow(iType);
        ASSERT_NE(row, nullptr);
        Bytes record(static_cast<std::size_t>(row->record_size));
        // Consecutive values give neighbouring bytes different contents, so two fields exchanged
        // by one direction and not by the other change the second wire.
        std::iota(record.begin(), record.end(), 1);
        Bytes wire;
        EncodeAtmBody({record.data(), row->record_size, iType, 0, 0}, wire);
        Bytes back(record.size(), 0);
        Bytes expect(record.size(), 0);
        Bytes wire_again;
        // A successful decode answers the size of the record it filled, which may differ from the
        // length of the reply.
        ASSERT_EQ(DecodeAtmReply(iType, back.data(), row->record_size, wire.data(),
                                 static_cast<int32_t>(wire.size())),
                  row->record_size)
            << iType;
        // The two wires are compared and not the two records: record bytes that the body does not
        // carry cannot come back, so the records may differ there, while a second encoding must
        // match the first exactly.
        EncodeAtmBody({back.data(), row->record_size, iType, 0, 0}, wire_again);
        EXPECT_EQ(wire_again, wire) << iType;
    }
}

TEST(AtmReplies, FixedRepliesFillTheirRecordsAndRefuseOtherLengths) {
    Bytes reply(68);
    std::iota(reply.begin(), reply.end(), 1);
    uint8_t record[100];
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(ATM_PVCAD_RESPONSE, record, 68, reply.data(), 68), 68);
    EXPECT_EQ(record[1], 2);
    EXPECT_EQ(qvtbx::RecordHalf(record, 2), 0x0304);
    // A 16-bit reply value widens to a word here: reply bytes 4 and 5 hold 5 and 6, which gives
    // 0x0506. The word at 60 in contrast is a full one, from reply bytes 60 to 63.
    EXPECT_EQ(qvtbx::RecordWord(record, 4), 0x0506u);
    EXPECT_EQ(qvtbx::RecordWord(record, 60), 0x3D3E3F40u);
    EXPECT_EQ(record[65], 66);

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(ATM_CARD_TYPE, record, 32, reply.data(), 24), 32);
    // The 32-byte record takes its first value from the end of the 24-byte reply: bytes 22 and 23
    // hold 0x17 and 0x18. Record byte 2 keeps its fill, so a result of 32 does not mean that 32
    // bytes were written.
    EXPECT_EQ(qvtbx::RecordHalf(record, 0), 0x1718);
    EXPECT_EQ(record[2], 0xEE);

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(BK_SONET_ALARM_COUNTER_INFO, record, 100, reply.data(), 36), 100);
    EXPECT_EQ(qvtbx::RecordWord(record, 4), 0x05060708u);
    // The record is much longer than the 36-byte reply. Bytes 34 and 97 are cleared although no
    // reply byte belongs to them, while byte 98 stays as the caller left it.
    EXPECT_EQ(record[34] | record[97], 0);
    EXPECT_EQ(record[98], 0xEE);

    std::memset(record, 0xEE, sizeof record);
    // A reply one byte short and a record one byte short are both refused, and the fill in record
    // byte 0 shows that neither attempt wrote there.
    EXPECT_EQ(DecodeAtmReply(ATM_AAL5_INFO, record, 28, reply.data(), 27), kAtmRejected);
    EXPECT_EQ(DecodeAtmReply(ATM_AAL5_INFO, record, 27, reply.data(), 28), kAtmRejected);
    EXPECT_EQ(record[0], 0xEE);
    // An iType without a reply record answers 0, which callers can tell apart from kAtmRejected.
    EXPECT_EQ(DecodeAtmReply(ATM_CONN_PARAMS_RESET, record, 100, reply.data(), 8), 0);
}

// Information replies whose fields change width or place: reply byte i holds i + 1.
TEST(AtmReplies, InformationFieldsLandAtTheirRecordOffsets) {
    Bytes reply(88);
    std::iota(reply.begin(), reply.end(), 1);
    uint8_t record[100];

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(ATM_CARD_CAPABILITY, record, 28, reply.data(), 32), 28);
    EXPECT_EQ(qvtbx::RecordWord(record, 0), 0x01020304u);
    EXPECT_EQ(qvtbx::RecordHalf(record, 4), 0x0506);
    EXPECT_EQ(qvtbx::RecordHalf(record, 24), 0x191A);
    // Record byte 26 holds 29 and so comes from reply byte 28: the reply has two more bytes after
    // the 16-bit value at 24, which the record does not keep.
    EXPECT_EQ(record[26], 29);

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(ATM_ELAN_INFO, record, 86, reply.data(), 88), 86);
    EXPECT_EQ(record[35], 36);
    EXPECT_EQ(qvtbx::RecordHalf(record, 36), 0x2526);
    EXPECT_EQ(qvtbx::RecordHalf(record, 44), 0x2D2E);
    // Up to byte 45 record and reply agree. From here the record runs two bytes behind the reply:
    // byte 46 comes from 48 and byte 85 from 87, the last one of the 88.
    EXPECT_EQ(record[46], 49);
    EXPECT_EQ(record[65], 68);
    EXPECT_EQ(record[66], 69);
    EXPECT_EQ(record[85], 88);

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(ATM_ILMI_INFO, record, 30, reply.data(), 32), 30);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1], 0xEE);
    // The single byte at 0 takes four bytes in the reply and two in the record, so all later
    // fields shift by two: record 2 comes from reply 4, and record 29 from reply 31. Record byte 1
    // is a gap that is not written.
    EXPECT_EQ(qvtbx::RecordHalf(record, 2), 0x0506);
    EXPECT_EQ(qvtbx::RecordHalf(record, 8), 0x0B0C);
    EXPECT_EQ(record[10], 13);
    EXPECT_EQ(record[29], 32);

    // Codes 115 and 121 repeat their one 16-bit value.
    for (const int32_t code : {115, 121}) {
        std::memset(record, 0xEE, sizeof record);
        ASSERT_EQ(DecodeAtmReply(code, record, 4, reply.data(), 4), 4) << code;
        // Both halves come from reply bytes 0 and 1; had the second half been read from bytes 2
        // and 3, it would be 0x0304.
        EXPECT_EQ(qvtbx::RecordHalf(record, 0), 0x0102) << code;
        EXPECT_EQ(qvtbx::RecordHalf(record, 2), 0x0102) << code;
    }

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeAtmReply(ATM_SAAL_INFO, record, 32, reply.data(), 32), 32);
    EXPECT_EQ(record[1], 2);
    EXPECT_EQ(record[2], 0xEE);
    EXPECT_EQ(qvtbx::RecordWord(record, 4), 0x05060708u);
    EXPECT_EQ(qvtbx::RecordWord(record, 28), 0x1D1E1F20u);
}

TEST(AtmReplies, EntriesFollowTheReplyLengthAndStayInsideTheRecord) {
    Bytes record(32804, 0xEE);
    // A 4-byte head and three entries of 16 bytes, 52 in all. The number of entries is taken from
    // this length.
    Bytes reply(4 + 16 * 3);
    std::iota(reply.begin(), reply.end(), 1);
    ASSERT_EQ(DecodeAtmReply(ATM_VCC_INFO, record.data(), 32804, reply.data(), 52), 32804);
    EXPECT_EQ(qvtbx::RecordHalf(record.data(), 2), 0x0304);
    // The last word of the third entry lies at 4 + 32 + 12 = 48, and reply bytes 48 to 51 hold
    // 0x31 to 0x34. The byte after it, 52, must keep its fill.
    EXPECT_EQ(qvtbx::RecordWord(record.data(), 4 + 16 * 2 + 12), 0x31323334u);
    EXPECT_EQ(record[52], 0xEE);

    // With one byte more, 49 bytes follow the head, which is no whole number of 16-byte entries.
    reply.push_back(0);
    Bytes untouched(32804, 0xEE);
    EXPECT_EQ(DecodeAtmReply(ATM_VCC_INFO, untouched.data(), 32804, reply.data(), 53),
              kAtmRejected);
    // A caller's record that cannot hold three entries.
    EXPECT_EQ(DecodeAtmReply(ATM_VCC_INFO, untouched.data(), 51, reply.data(), 52), kAtmRejected);
    // More entries than the record's capacity.
    Bytes big(4 + 16 * 2051, 0);
    // The record size passed here would hold the 32820 bytes, so the refusal has to come from the
    // capacity of the record type: (32804 - 4) / 16 = 2050 entries, one fewer than the reply
    // brings.
    EXPECT_EQ(DecodeAtmReply(ATM_VCC_INFO, untouched.data(), 40000, big.data(),
                             static_cast<int32_t>(big.size())),
              kAtmRejected);
    EXPECT_EQ(untouched, Bytes(32804, 0xEE));
}

// A stream detail entry moves two of its bytes: record 9 from reply 11, record 16 to 18 from
// reply 17 to 19.
TEST(AtmReplies, StreamDetailEntriesMoveTheirBytes) {
    Bytes reply(4 + 24);
    std::iota(reply.begin(), reply.end(), 1);
    Bytes record(49156, 0xEE);
    ASSERT_EQ(DecodeAtmReply(ATM_STREAM_DETAIL_INFO, record.data(), 49156, reply.data(), 28),
              49156);
    // Four head bytes come first, so byte k of the reply entry holds k + 5. The 16 found in
    // entry[9] therefore comes from entry byte 11, and the 22 in entry[16] from byte 17.
    const uint8_t* entry = record.data() + 4;
    EXPECT_EQ(qvtbx::RecordWord(entry, 4), 0x090A0B0Cu);
    EXPECT_EQ(entry[8], 13);
    EXPECT_EQ(entry[9], 16);
    EXPECT_EQ(entry[10], 0xEE);
    EXPECT_EQ(entry[16], 22);
    EXPECT_EQ(entry[18], 24);
    EXPECT_EQ(qvtbx::RecordWord(entry, 20), 0x191A1B1Cu);
}

TEST(AtmReplies, ConnectionEntriesDropTheirFirstWord) {
    // One reply entry takes 84 bytes and its record entry 80, because the leading word is left
    // out. Every later field lies four bytes lower in the record: 24 becomes 20 and 80 becomes 76.
    Bytes reply(8 + 84, 0);
    qvtbx::WriteU32BE(reply.data(), 0, 77);
    qvtbx::WriteU32BE(reply.data(), 8, 0xDEAD);      // skipped
    qvtbx::WriteU32BE(reply.data(), 12, 0x0102);     // first value
    reply[8 + 24] = 0x55;                            // the 4 bytes
    qvtbx::WriteU32BE(reply.data(), 8 + 80, 0x0909); // the last value
    Bytes record(40968, 0xEE);
    ASSERT_EQ(DecodeAtmReply(ATM_CONN_64_INFO, record.data(), 40968, reply.data(), 92), 40968);
    EXPECT_EQ(qvtbx::RecordWord(record.data(), 0), 77u);
    EXPECT_EQ(qvtbx::RecordWord(record.data(), 8), 0x0102u);
    EXPECT_EQ(record[8 + 20], 0x55);
    EXPECT_EQ(qvtbx::RecordWord(record.data(), 8 + 76), 0x0909u);
    // Record byte 88 is where a second entry would start. The reply holds one entry, so it keeps
    // its fill.
    EXPECT_EQ(record[8 + 80], 0xEE);
}

TEST(AtmReplies, CountedRepliesMustMatchTheirHeaderCount) {
    // Two entries of 112 bytes after a 12-byte head make 236 bytes, which agrees with the count of
    // 2 written at byte 8.
    Bytes reply(12 + 112 * 2, 0);
    qvtbx::WriteU32BE(reply.data(), 8, 2);
    reply[4] = 0x3C;             // the header byte
    reply[12 + 112 + 84] = 0x61; // the second entry's address
    Bytes record(57356, 0xEE);
    ASSERT_EQ(DecodeAtmReply(ATM_VCDB_LIST_INFO, record.data(), 57356, reply.data(), 236), 57356);
    EXPECT_EQ(record[4], 0x3C);
    EXPECT_EQ(record[12 + 112 + 84], 0x61);
    EXPECT_EQ(record[12 + 10], 0xEE); // entry byte 10 is not read

    Bytes untouched(57356, 0xEE);
    // Three announced entries would need 12 + 3 * 112 = 348 bytes. The reply still has 236, so it
    // is refused instead of being read as two entries.
    qvtbx::WriteU32BE(reply.data(), 8, 3);
    EXPECT_EQ(DecodeAtmReply(ATM_VCDB_LIST_INFO, untouched.data(), 57356, reply.data(), 236),
              kAtmRejected);
    // A log entry: two words, then 140 bytes as they stand.
    Bytes entry_log(8 + 148, 0x33);
    // The log reply counts its entries in 16 bits at byte 6, and one entry of 148 bytes after the
    // 8-byte head gives the 156 bytes passed below.
    qvtbx::WriteU16BE(entry_log.data(), 6, 1);
    Bytes log_record(75784, 0xEE);
    ASSERT_EQ(
        DecodeAtmReply(ATM_LOGFILE_READ_INFO, log_record.data(), 75784, entry_log.data(), 156),
        75784);
    EXPECT_EQ(log_record[8 + 147], 0x33);
    EXPECT_EQ(log_record[8 + 148], 0xEE);
    Bytes log(8, 0);
    // The record has room for (75784 - 8) / 148 = 512 entries.
    qvtbx::WriteU16BE(log.data(), 6, 600); // a count above the capacity, with no entries
    EXPECT_EQ(DecodeAtmReply(ATM_LOGFILE_READ_INFO, untouched.data(), 75784, log.data(), 8),
              kAtmRejected);
    EXPECT_EQ(untouched, Bytes(57356, 0xEE));
}

TEST(AtmReplies, StreamSearchChecksCountAndWidth) {
    Bytes record(8212, 0xEE);
    // Count 3 is at byte 2 and width 2 at byte 6, so the values take 3 * 2 bytes after the 8-byte
    // head, 14 in all. They are 10, 20 and 0x8001.
    Bytes reply{0, 1, 0, 3, 0, 9, 0, 2, 0, 10, 0, 20, 0x80, 0x01};
    ASSERT_EQ(DecodeAtmReply(ATM_STREAM_SEARCH_INFO, record.data(), 8212, reply.data(), 14), 8212);
    EXPECT_EQ(qvtbx::RecordHalf(record.data(), 2), 3);
    EXPECT_EQ(qvtbx::RecordHalf(record.data(), 16), 2);
    EXPECT_EQ(record[6], 0xEE);
    // Each value widens to a word from record byte 20 on, so the third is at 28. Its top bit is
    // set to show that the widening fills with zeros and does not extend a sign.
    EXPECT_EQ(qvtbx::RecordWord(record.data(), 28), 0x8001u);

    Bytes other(8212, 0xEE);
    // Count and width still ask for 14 bytes, so a fifteenth makes the reply inconsistent.
    reply.push_back(0);
    EXPECT_EQ(DecodeAtmReply(ATM_STREAM_SEARCH_INFO, other.data(), 8212, reply.data(), 15),
              kAtmRejected);
    EXPECT_EQ(qvtbx::RecordHalf(other.data(), 2), 3); // the header is kept
    EXPECT_EQ(other[20], 0xEE);

    // One value of width 3 agrees with the length of 11 bytes, so it is the width itself that is
    // refused.
    Bytes odd{0, 0, 0, 1, 0, 0, 0, 3, 1, 2, 3};
    EXPECT_EQ(DecodeAtmReply(ATM_STREAM_SEARCH_INFO, other.data(), 8212, odd.data(), 11),
              kAtmRejected);
    // The count bytes 0x08 and 0x01 make 2049 values of width 1, and the length agrees. The record
    // has room for (8212 - 20) / 4 = 2048, so the count is one too high.
    Bytes many(8 + 2049, 0);
    many[2] = 0x08;
    many[3] = 0x01;
    many[7] = 1;
    EXPECT_EQ(DecodeAtmReply(ATM_STREAM_SEARCH_INFO, other.data(), 8212, many.data(),
                             static_cast<int32_t>(many.size())),
              kAtmRejected);
    // Seven bytes do not even hold the 8-byte head, so count and width cannot be read.
    EXPECT_EQ(DecodeAtmReply(ATM_STREAM_SEARCH_INFO, other.data(), 8212, reply.data(), 7),
              kAtmRejected);
}

} // namespace
