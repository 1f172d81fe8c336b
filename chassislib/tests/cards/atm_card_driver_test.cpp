// The ATM card driver against an ATM card in hub 0, slot 6 of an emulated chassis: its iType
// routing table (transfer kind, structure code, record size and the exact transfer each iType
// makes), structures configured and read back, line and connection status and counters, the
// card information block and the firmware check of the burst structures, and reads whose
// replies the decoder refuses.
#include "api/info_exports.h"
#include "api/structure_exports.h"
#include "base/byte_order.h"
#include "cards/atm/atm_card_driver.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"
#include "catalogue/structs/ppp_structs.h"
#include "link/link_port.h"
#include "link/structure_transfer.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include "cards/atm_card.h"
#include "structure_records.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

using qvtbx::RecordHalf;
using qvtbx::RecordWord;

namespace {

constexpr int32_t kSlot = 6;
// Marks rows whose expected kind is taken from GetPppStructureKind at run time. For these rows the
// kind, code and size are checked and no transfer is made.
constexpr int32_t kIgnored = -100; // a kind the PPP slot answers

// The expectations for one iType. Kind 1 is read with GetStructure and the others go through
// SetCommand. Kind 0 is announced with EDL, kinds 1 and 2 with EUL, and kind -5 is refused without
// a transfer. A body of 0 means that the structure code is sent alone.
struct AtmRowCase {
    int32_t iType;
    int32_t kind;
    int32_t code;
    // Size of the caller's record, which can differ from the body on the wire:
    // ATM_DS3_E3_LINE_PARAM has an 11-byte record and a 28-byte body. 0 stands for an iType that
    // reports no record size.
    int32_t record_size;
    int32_t body; // body of a command (or request) made with a zeroed record
};

// One row per iType.
constexpr AtmRowCase kAtmRows[] = {
    {ATM_LINE, 0, 0x10, 10, 10},
    {ATM_ILMI, 0, 0x18, 16, 16},
    {ATM_START_SETUP, 0, 0x30, 8, 8},
    {ATM_AAL5_INFO, 1, 0x23, 28, 0},
    {ATM_ELAN_INFO, 1, 0x82, 86, 4},
    {ATM_ILMI_INFO, 1, 0x42, 30, 0},
    {ATM_CONN_INFO_SUMMARY, 1, 0x27, 60, 8},
    {ATM_SIG_EMUL_INFO, 1, 0x61, 12, 0},
    {ATM_CONN_64_INFO, 1, 0x2C, 0, 8},
    {ATM_CONN_64_INFO_SUMMARY, 1, 0x2D, 0, 8},
    {ATM_CONN_PARAMS_RESET, 0, 0x11, 0, 0},
    {ATM_SAAL_ESTABLISH, 0, 0x50, 0, 0},
    {ATM_UNI_RESTART, 0, 0xB0, 0, 0},
    {ATM_UNI_RESTART_ACK_STATS, 1, 0xB1, 0, 0},
    {ATM_SIG_EMUL_TEARDOWN, 0, 0x62, 0, 16},
    {ATM_INCOMING_SVC_METHOD, 0, 0x63, 0, 4},
    {ATM_STREAM, 0, 0x1D, 128, 120},
    {ATM_FRAME_DEF, 0, 0x1E, 2060, 12},
    {ATM_STREAM_CONTROL, 2, 0x32, 12, 12},
    {ATM_TRIGGER, 0, 0x1F, 48, 48},
    {ATM_CLASSICAL_IP, 0, 0x90, 36, 36},
    {ATM_DS3_E3_LINE_PARAM, 0, 0xE1, 11, 28},
    {ATM_GLOBAL_TRIGGER_PARAMS, 0, 0xA0, 20, 36},
    {ATM_CONN_TRIGGER_PARAMS, 0, 0xA1, 8, 24},
    {ATM_STREAM_TRIGGER_PARAMS, 0, 0xA6, 8, 24},
    {ATM_PVCAD_PARAMS, 0, 0x70, 0, 8},
    {ATM_PVCAD_SEND_GETNEXT, 0, 0x71, 0, 8},
    {ATM_PVCAD_RESPONSE, 1, 0x72, 0, 0},
    {ATM_VCDB_COUNTS, 1, 0x77, 0, 0},
    {ATM_VCDB_PURGE, 0, 0x78, 0, 1},
    {ATM_VCDB_LIST_INFO, 1, 0x79, 0, 12},
    {ATM_VCC_INFO, 1, 0x29, 32804, 4},
    {ATM_TRIGGER_INFO, 1, 0x28, 8, 0},
    {ATM_STREAM_DETAIL_INFO, 1, 0x25, 49156, 4},
    {ATM_STREAM_SEARCH_INFO, 1, 0x26, 8212, 16},
    {ATM_CLASSICAL_IP_INFO, 1, 0x91, 12, 0},
    {ATM_CARD_CAPABILITY, 1, 0xE0, 28, 0},
    {ATM_DS3_E3_LINE_INFO, 1, 0xE2, 76, 0},
    {ATM_DS1_E1_LINE_INFO, 1, 0xE4, 68, 0},
    {ATM_VCDB_CLEAR_FLAG, 0, 0x7A, 0, 2},
    {ATM_CLIP_ESTABLISH_CLIENT, 0, 0x92, 0, 0},
    {ATM_LOGFILE_CONTROL, 0, 0xC0, 0, 8},
    {ATM_LOGFILE_READ_INFO, 1, 0xC2, 0, 8},
    {ATM_PROTOCOL_TRACE_CONTROL, -5, 0xC1, 0, 24},
    {ATM_EXT_VCC_INFO, 1, 0x2A, 73804, 4},
    {ATM_STREAM_VCC_INFO, 1, 0x2E, 32804, 4},
    {ATM_STREAM_EXT_VCC_INFO, 1, 0x2F, 73804, 4},
    {ATM_STREAM_TRIGGER_INFO, 1, 0xA4, 24604, 4},
    {ATM_STREAM_TRIGGER_TIME_INFO, 1, 0xA5, 32804, 4},
    {ATM_CARD_TYPE, 1, 0x20, 32, 0},
    {ATM_CONNECTIONEX, 0, 0x38, 76, 76},
    {ATM_CALL_SETUPEX, 0, 0x3A, 144, 144},
    {ATM_CONN_MODIFY, 0, 0x1C, 16, 16},
    {ATM_CONN_MODIFY_ARRAY, 0, 0x1B, 8208, 16},
    {ATM_CLIP_RELEASE_CLIENT, 0, 0x93, 0, 0},
    {ATM_PER_CONN_BURST, 0, 0xB5, 16, 16},
    {ATM_PER_PORT_BURST, 0, 0xB6, 12, 12},
    {ATM_CARD_INFO, 1, 0x20, 24, 0},
    {ATM_SONET_INFO, 1, 0x21, 36, 0},
    {ATM_LAYER_INFO, 1, 0x22, 48, 0},
    {ATM_SSCOP, 0, 0x19, 40, 40},
    {ATM_STOP_SETUP, 0, 0x31, 12, 12},
    {ATM_SCHED_PARAMS, 0, 0xB7, 16, 16},
    {ATM_SAAL_RELEASE, 0, 0x51, 0, 0},
    {ATM_SIG_EMUL_RESET, 0, 0x60, 0, 0},
    {ATM_UNI, 0, 0x1A, 48, 48},
    {ATM_FRAME_COPY, 0, 0x36, 2006, 8},
    {ATM_PER_STREAM_BURST, 0, 0xB4, 16, 16},
    {ATM_DS1_E1_LINE_PARAM, 0, 0xE3, 13, 32},
    {ATM_CONN_TRIGGER_INFO, 1, 0xA2, 24604, 4},
    {ATM_CONN_INFO, 1, 0x24, 26632, 8},
    {ATM_CALL_SETUP, 0, 0x16, 68, 68},
    {ATM_ILMI_DEREGISTER, 0, 0x41, 0, 0},
    {ATM_CONN_PARAMS_COMPLETE, 0, 0x14, 0, 0},
    {ATM_FRAME_CLEAR, 0, 0x37, 0, 0},
    {ATM_CONNECTION, 0, 0x12, 72, 72},
    {ATM_CONN_COPY, 0, 0x13, 12, 12},
    {ATM_ILMI_STATIC_REGISTER, 0, 0x43, 20, 36},
    {ATM_ILMI_REGISTER, 0, 0x40, 0, 0},
    {ATM_ELAN_DEREGISTER, 0, 0x81, 1, 4},
    {ATM_STREAM_PARAMS_FILL, 0, 0x34, 28, 0}, // item 0 has no fill form
    {ATM_SAAL_INFO, 1, 0x52, 32, 0},
    {ATM_STREAM_PARAMS_COPY, 0, 0x33, 12, 12},
    {ATM_STREAM_PARAMS_MODIFY, 0, 0x35, 2056, 12},
    {ATM_CALL_ADDR_LIST, 0, 0x17, 2564, 2564},
    {ATM_ELAN_REGISTER, 0, 0x80, 68, 72},
    // Codes without an ATM name.
    {1, 0, 0x00, 0, 20},
    {5, 1, 0x15, 0, 8},
    {6, 0, 0x15, 0, 8},
    {23, 1, 0x24, 0, 0},
    {24, 1, 0x00, 0, 0},
    {25, 1, 0x24, 0, 8},
    {31, 1, 0x2C, 0, 0},
    {32, 1, 0x00, 0, 0},
    {33, 1, 0x2C, 0, 8},
    {51, 0, 0xFB, 0, 4},
    {80, 1, 0xFB, 0, 0},
    {81, 1, 0xFB, 0, 0},
    {85, 1, 0xFB, 0, 0},
    {86, 1, 0xFB, 0, 0},
    {115, 1, 0xFB, 0, 0},
    {116, 1, 0xFB, 0, 0},
    {118, 1, 0xFB, 0, 0},
    {119, 1, 0xFB, 0, 0},
    {121, 1, 0xFB, 0, 0},
    {122, 1, 0xFB, 0, 0},
    {124, 1, 0xFB, 0, 0},
    {125, 1, 0xFB, 0, 0},
    {127, 1, 0xFB, 0, 0},
    {128, 1, 0xFB, 0, 0},
    {BK_SONET_ALARM_COUNTER_INFO, 1, 0x21, 100, 0},
    // PPP structures: kinds from the PPP slots.
    {PPP_CONFIG, kIgnored, 0x66, 0, 0},
    {PPP_SET_CTRL, kIgnored, 0x65, 0, 0},
    {PPP_STATUS_INFO, kIgnored, 0x67, 0, 0},
    {PPP_PARAMS_COPY, kIgnored, 0x68, 0, 0},
    {PPP_PARAMS_FILL, kIgnored, 0x69, 0, 0},
    {PPP_PARAMS_MODIFY, kIgnored, 0x6A, 0, 0},
    {PPP_CONFIG_INFO, kIgnored, 0x6B, 0, 0},
    {PPP_OE_STATS_INFO, kIgnored, 0x6C, 0, 0},
    {PPP_OE_SESSION_START, kIgnored, 0x6D, 0, 0},
    {PPP_OE_SESSION_STOP, kIgnored, 0x6D, 0, 0},
    {PPP_STATUS_SEARCH_INFO, kIgnored, 0x6E, 0, 0},
};

// What each request reads from the emulated card (asked with iType2 5 and iType3 0): the
// read's answer and one decoded value (record offset, width, value; width 0: the iType has no
// decoding).
struct AtmReadCase {
    int32_t iType;
    // The answer is not always the record size: ATM_CARD_CAPABILITY answers 32 for a record of 28
    // bytes, and the range reads answer little more than their heading when nothing matches.
    int32_t answer;
    int32_t offset;
    int32_t width;
    uint32_t value;
};

// A row of kind 1 in kAtmRows needs a row here, or the table test stops at it. The values depend
// on the order of kAtmRows as well, since the emulated card remembers the commands sent to it
// earlier in the loop.
constexpr AtmReadCase kAtmReads[] = {
    {ATM_AAL5_INFO, 28, 0, 4, 5000},
    {ATM_ELAN_INFO, 88, 38, 2, 209},
    {ATM_ILMI_INFO, 32, 4, 2, 9001},
    {ATM_CONN_INFO_SUMMARY, 60, 0, 4, 6000},
    {ATM_SIG_EMUL_INFO, 12, 0, 4, 9200},
    {ATM_CONN_64_INFO, 8, 0, 4, 0},
    {ATM_CONN_64_INFO_SUMMARY, 92, 88, 4, 0xFFFFFFFF}, // no call outstanding
    {ATM_UNI_RESTART_ACK_STATS, 1, 0, 1, 2}, // the ATM_UNI_RESTART sent before: acknowledged
    {ATM_PVCAD_RESPONSE, 68, 2, 2, 9300},
    {ATM_VCDB_COUNTS, 20, 16, 4, 9404},
    {ATM_VCDB_LIST_INFO, 12, 0, 4, 5},
    {ATM_VCC_INFO, 4, 0, 2, 5},
    {ATM_TRIGGER_INFO, 8, 4, 4, 7001},
    {ATM_STREAM_DETAIL_INFO, 4, 0, 2, 5},
    {ATM_STREAM_SEARCH_INFO, 8, 16, 2, 4},
    {ATM_CLASSICAL_IP_INFO, 12, 6, 2, 9501},
    {ATM_CARD_CAPABILITY, 32, 0, 4, 59259},
    {ATM_DS3_E3_LINE_INFO, 76, 4, 4, 9601},
    {ATM_DS1_E1_LINE_INFO, 68, 2, 2, 1},
    {ATM_LOGFILE_READ_INFO, 8, 6, 2, 0},
    {ATM_EXT_VCC_INFO, 4, 0, 2, 5},
    {ATM_STREAM_VCC_INFO, 4, 0, 2, 5},
    {ATM_STREAM_EXT_VCC_INFO, 4, 0, 2, 5},
    {ATM_STREAM_TRIGGER_INFO, 4, 0, 2, 5},
    {ATM_STREAM_TRIGGER_TIME_INFO, 4, 0, 2, 5},
    {ATM_CARD_TYPE, 24, 0, 2, 9},
    {ATM_CARD_INFO, 24, 0, 2, 3412},
    {ATM_SONET_INFO, 36, 4, 4, 3001},
    {ATM_LAYER_INFO, 48, 44, 4, 4011},
    {ATM_CONN_TRIGGER_INFO, 4, 0, 2, 5},
    {ATM_CONN_INFO, 8, 0, 4, 0},
    {ATM_SAAL_INFO, 32, 4, 4, 9101},
    {5, 8, 4, 4, 21},
    {23, 8, 0, 4, 10},
    {24, 8, 4, 4, 11},
    {25, 8, 0, 0, 0},
    {31, 8, 0, 4, 10},
    {32, 8, 0, 4, 10},
    {33, 8, 0, 0, 0},
    {80, 4, 2, 2, 9800},
    {81, 4, 0, 0, 0},
    {85, 4, 2, 2, 9800},
    {86, 4, 2, 2, 9800},
    {115, 4, 2, 2, 0},
    {116, 4, 0, 0, 0},
    {118, 4, 2, 2, 9800},
    {119, 4, 0, 0, 0},
    {121, 4, 2, 2, 0},
    {122, 4, 0, 0, 0},
    {124, 4, 0, 0, 0},
    {125, 4, 0, 0, 0},
    {127, 4, 0, 0, 0},
    {128, 4, 0, 0, 0},
    {BK_SONET_ALARM_COUNTER_INFO, 36, 4, 4, 3001},
};

// Searches from the start and gives the first match, or null when the iType has no read listed.
const AtmReadCase* FindRead(int32_t iType) {
    for (const AtmReadCase& read : kAtmReads) {
        if (read.iType == iType) {
            return &read;
        }
    }
    return nullptr;
}

// A width of neither 4 nor 2 reads a single byte. Callers must leave out rows of width 0
// themselves, as the table test does.
uint32_t RecordValue(const uint8_t* record, int32_t offset, int32_t width) {
    return width == 4   ? RecordWord(record, offset)
           : width == 2 ? RecordHalf(record, offset)
                        : record[offset];
}

// One or two numbers go through the same call: snprintf ignores arguments the format doesn't use,
// so b may be left out. The casts are there because %X takes an unsigned value. The text is cut at
// 31 characters.
std::string Hex(const char* format, int32_t a, int32_t b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(a), static_cast<unsigned>(b));
    return text;
}

// A reply of the emulated card for the port, with a record of that code and bytes.
std::string UploadAnswer(int32_t code, const std::vector<uint8_t>& bytes) {
    // The reply repeats the hub, slot and port, here EUL 00 06 00, and then carries the record.
    // The blank line and the >> prompt end it. The code is the caller's choice, so a test can
    // answer with another code than the one asked for.
    return Hex("EUL %02x %02x 00 ", 0, kSlot) + chassis_sim::FormatStructureRecord(code, bytes) +
           "\r\n\r\n>>";
}

// Each test gets an emulated chassis with the ATM card added, a link to it and the driver of that
// card. Tests go through the driver directly or through the HT exports with hub 0 and kSlot, and
// both reach the same card. Commands on the wire are checked by taking LineCount before a call and
// LinesSince after it.
class AtmCardTest : public link_test::EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        // The card must be in the configuration before the emulator starts and the link is made,
        // because the link finds its cards while linking.
        config.cards.push_back({0, kSlot, 'S', "Zeta-490", 0, 0});
        StartEmulator(config);
        ASSERT_EQ(Link(), 1);
        // FindCard gives the general driver type. The cast yields null if the slot got another
        // kind of driver, and the assertion then stops the test before it uses the pointer.
        card =
            dynamic_cast<qvtbx::AtmCardDriver*>(qvtbx::CurrentLink()->Cards().FindCard(0, kSlot));
        ASSERT_NE(card, nullptr);
    }
    // The lines the emulator received after the first `from`.
    std::vector<std::string> LinesSince(size_t from) const {
        const std::vector<std::string> lines = emulator->ReceivedLines();
        // The clamp gives an empty list when `from` is past the end, where the plain iterator
        // arithmetic would run outside the vector.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                lines.end()};
    }
    size_t LineCount() const { return emulator->ReceivedLines().size(); }

    // Borrowed from the link's card table and not deleted here. It has to be looked up again after
    // the link is torn down and remade, as the last test does.
    qvtbx::AtmCardDriver* card = nullptr;
};

TEST_F(AtmCardTest, EveryITypeMakesItsTransfer) {
    // Larger than the largest record in the table, 73804 bytes, so one buffer serves all rows.
    std::vector<uint8_t> record(80000, 0);
    for (const AtmRowCase& row : kAtmRows) {
        SCOPED_TRACE(Hex("iType %04X", row.iType));
        const int32_t kind = row.kind == kIgnored ? card->GetPppStructureKind(row.iType) : row.kind;
        EXPECT_EQ(card->GetTransferKind(row.iType), kind);
        EXPECT_EQ(qvtbx::LinkPort::MapITypeToTextCode(row.iType, 0, 0, 0), row.code);
        EXPECT_EQ(card->GetStructureSize(row.iType, 0, 0, 0), row.record_size);
        if (row.kind == kIgnored) {
            continue;
        }
        const size_t before = LineCount();
        // The body lengths in kAtmRows hold for a zeroed record, and the reads before have written
        // to this buffer, so it is cleared for each row.
        std::fill(record.begin(), record.end(), 0);
        // The 5 passed as iType2 shows up in kAtmReads, where many of the range reads return it as
        // their first value.
        const int32_t result = row.kind == 1
                                   ? card->GetStructure(row.iType, 5, 0, 0, record.data(), 80000, 0)
                                   : card->SetCommand(row.iType, 5, 0, 0, record.data(), 0);
        // A refused kind must answer -5 before anything goes out, so the emulator sees no new
        // line.
        if (row.kind < 0) {
            EXPECT_EQ(result, -5);
            EXPECT_TRUE(LinesSince(before).empty());
            continue;
        }
        if (row.kind == 1) {
            const AtmReadCase* read = FindRead(row.iType);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(result, read->answer);
            if (read->width != 0) {
                EXPECT_EQ(RecordValue(record.data(), read->offset, read->width), read->value);
            }
        } else {
            EXPECT_GE(result, 0);
        }
        const std::vector<std::string> lines = LinesSince(before);
        ASSERT_GE(lines.size(), 2u);
        // The first line announces the transfer with hub, slot and port: "AH EDL 0 6 0" for kind 0
        // and "AH EUL 0 6 0" for kinds 1 and 2.
        EXPECT_EQ(lines[0],
                  std::string(row.kind == 0 ? "AH EDL" : "AH EUL") + Hex(" 0 %X 0", kSlot));
        if (row.body == 0) {
            EXPECT_EQ(lines[1], Hex("%02X", row.code));
        } else {
            // rfind with position 0 tests for a prefix. With a body, the line starts with the
            // code, a 1 and the length in four hex digits: ATM_LINE with 10 bytes starts with
            // 101000A.
            EXPECT_EQ(lines[1].rfind(Hex("%02X1%04X", row.code, row.body), 0), 0u) << lines[1];
        }
    }
    // For a code the driver doesn't know, the kind is an error and the size is plain 0, so a size
    // of 0 alone doesn't mean that the iType exists.
    EXPECT_EQ(card->GetTransferKind(0x0003), -5);
    EXPECT_EQ(card->GetStructureSize(0x0003, 0, 0, 0), 0);
    // The exported call must give the driver's sizes. PPP_CONFIG reports 0 here although the card
    // accepts that structure, as the PPP test below shows.
    EXPECT_EQ(HTGetStructureSize(ATM_CONN_INFO, 0, kSlot, 0), 26632);
    EXPECT_EQ(HTGetStructureSize(ATM_CARD_INFO, 0, kSlot, 0), 24);
    EXPECT_EQ(HTGetStructureSize(ATM_SAAL_RELEASE, 0, kSlot, 0), 0);
    EXPECT_EQ(HTGetStructureSize(PPP_CONFIG, 0, kSlot, 0), 0);
}

TEST_F(AtmCardTest, CreationReadsTheCardInformationBlock) {
    EXPECT_EQ(card->GetModelCode(), CM_Zeta_490);
    EXPECT_EQ(card->GetStatus(), 0);
    EXPECT_EQ(card->GetPortCount(), 1);
    EXPECT_EQ(card->IsPppEnabled(), 1);
    uint16_t words[qvtbx::kAtmCardInfoWords]{};
    // Twelve 16-bit words are the 24 bytes of the card information block. The count of words is
    // the answer, not the count of bytes.
    ASSERT_EQ(card->GetCardInfoWords(words), 12);
    EXPECT_EQ(words[0], chassis_sim::kAtmCardVersion);
    EXPECT_EQ(words[5], 0x0105);
    uint32_t wide[qvtbx::kAtmCardInfoWords]{};
    // The export widens the same twelve words to 32 bits each, so the caller's array must have
    // room for 48 bytes.
    ASSERT_EQ(HTGetHWVersion(wide, 0, kSlot, 0), 12);
    EXPECT_EQ(wide[0], 3412u);
    EXPECT_EQ(wide[11], 9u);
    EXPECT_EQ(card->GetHWVersion(nullptr), -5);
    // Version 3412: minor 4, build 12, major 3.
    int32_t version[5]{};
    ASSERT_EQ(card->GetVersionInfo(version), 0);
    // The version is read as decimal digits: 3412 is 3 thousands for the major, 4 hundreds for the
    // minor and 12 left over for the build.
    EXPECT_EQ(version[1], 4);
    EXPECT_EQ(version[2], 12);
    EXPECT_EQ(version[3], 3);

    // Listed in the order of the getters below: acceptable and allowable lengths, acceptable and
    // allowable gaps, then the gap step. Ports 0 and 1 must answer alike even though the card
    // reports one port.
    const int32_t limits[] = {60, 1514, 1, 8191, 9600, 1600000000, 1000, 1600000000, 100};
    for (int32_t port = 0; port < 2; ++port) {
        const int32_t answers[] = {
            card->GetMinAcceptableLength(port), card->GetMaxAcceptableLength(port),
            card->GetMinAllowableLength(port),  card->GetMaxAllowableLength(port),
            card->GetMinAcceptableGap(port),    card->GetMaxAcceptableGap(port),
            card->GetMinAllowableGap(port),     card->GetMaxAllowableGap(port),
            card->GetMinGapIncrement(port)};
        EXPECT_TRUE(std::equal(std::begin(limits), std::end(limits), std::begin(answers)));
    }
}

TEST_F(AtmCardTest, ConfiguredStructuresReadBack) {
    ATMLineParams line{};
    // Bytes 1 to 10 are all different, so two fields exchanged, or one lost on the way to the card
    // and back, would show in the comparison.
    std::iota(reinterpret_cast<uint8_t*>(&line), reinterpret_cast<uint8_t*>(&line) + 10, 1);
    ASSERT_GE(HTSetStructure(ATM_LINE, 0, 0, 0, &line, sizeof line, 0, kSlot, 0), 0);
    ATMLineParams line_back{};
    ASSERT_EQ(HTGetStructure(ATM_LINE, 0, 0, 0, &line_back, sizeof line_back, 0, kSlot, 0), 10);
    EXPECT_EQ(std::memcmp(&line, &line_back, sizeof line), 0);

    // The DS3 line parameters travel in a 28-byte body with the idle cell header at 8.
    ATMDS3E3LineParams ds3{};
    std::iota(reinterpret_cast<uint8_t*>(&ds3), reinterpret_cast<uint8_t*>(&ds3) + 11, 0x21);
    ASSERT_GE(HTSetStructure(ATM_DS3_E3_LINE_PARAM, 0, 0, 0, &ds3, sizeof ds3, 0, kSlot, 0), 0);
    ATMDS3E3LineParams ds3_back{};
    // The answer is the 11 bytes of the caller's record and not the 28 bytes of the body, so the
    // decoder must undo the wider layout.
    ASSERT_EQ(
        HTGetStructure(ATM_DS3_E3_LINE_PARAM, 0, 0, 0, &ds3_back, sizeof ds3_back, 0, kSlot, 0),
        11);
    EXPECT_EQ(std::memcmp(&ds3, &ds3_back, sizeof ds3), 0);

    ATMCallSetupParams call{};
    call.uiCallSetupIndex = 7;
    call.ulFwdPCR_0 = 0x01020304;
    call.ucBwdQOS = 3;
    // These values sit in different parts of the record and include single bytes next to each
    // other, which makes a field encoded at the wrong place visible on the way back.
    call.ucBbcClass = 0x10;
    call.ucBbcSusceptibleToClipping = 0x13;
    ASSERT_GE(HTSetStructure(ATM_CALL_SETUP, 0, 0, 0, &call, sizeof call, 0, kSlot, 0), 0);
    ATMCallSetupParams call_back{};
    ASSERT_EQ(HTGetStructure(ATM_CALL_SETUP, 0, 0, 0, &call_back, sizeof call_back, 0, kSlot, 0),
              68);
    EXPECT_EQ(call_back.uiCallSetupIndex, 7);
    EXPECT_EQ(call_back.ulFwdPCR_0, 0x01020304u);
    EXPECT_EQ(call_back.ucBwdQOS, 3);
    EXPECT_EQ(call_back.ucBbcClass, 0x10);
    EXPECT_EQ(call_back.ucBbcSusceptibleToClipping, 0x13);

    ATMGlobalTrigger trigger{};
    trigger.ucEnable = 2;
    trigger.ucCompCombo = 1;
    trigger.ulComp2Pattern = 0xA5A5A5A5;
    trigger.uiComp2Offset = 40;
    trigger.ulComp1Mask = 0xFF00FF00;
    ASSERT_GE(
        HTSetStructure(ATM_GLOBAL_TRIGGER_PARAMS, 0, 0, 0, &trigger, sizeof trigger, 0, kSlot, 0),
        0);
    ATMGlobalTrigger trigger_back{};
    // Here the answer is the 36-byte body while the caller's record has 20 bytes. The answer can't
    // be taken as the number of bytes written to the record.
    ASSERT_EQ(HTGetStructure(ATM_GLOBAL_TRIGGER_PARAMS, 0, 0, 0, &trigger_back, sizeof trigger_back,
                             0, kSlot, 0),
              36);
    // Compared as byte arrays, so a failure prints the bytes of both records.
    std::array<uint8_t, sizeof trigger> sent{};
    std::array<uint8_t, sizeof trigger> read{};
    std::memcpy(sent.data(), &trigger, sizeof trigger);
    std::memcpy(read.data(), &trigger_back, sizeof trigger);
    EXPECT_EQ(sent, read);

    // A read of a set structure asks with the code alone: the caller's buffer is never sent.
    const size_t before = LineCount();
    ATMLineParams scratch{};
    // The filling can't be mistaken for the line parameters sent earlier. It must be absent from
    // the request and be replaced by the reply.
    std::memset(&scratch, 0x77, sizeof scratch);
    ASSERT_EQ(HTGetStructure(ATM_LINE, 0, 0, 0, &scratch, sizeof scratch, 0, kSlot, 0), 10);
    const std::vector<std::string> lines = LinesSince(before);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "10");
    EXPECT_EQ(std::memcmp(&line, &scratch, sizeof line), 0);
}

TEST_F(AtmCardTest, LineConnectionAndStreamStatus) {
    for (const uint32_t index : {3u, 4u}) {
        ATMConnection connection{};
        connection.ulIndex = index;
        connection.ucType = 2;
        connection.ucRateClass = 1;
        // The rates and the cell header depend on the index, so an entry can be traced to its
        // connection: 3 has a peak rate of 30000 and 4 has 40000.
        connection.ulRatePCR = 10000 * index;
        connection.ulRateSCR = 5000 * index;
        connection.ulCellHeader = 0x00100020 + index;
        ASSERT_GE(
            HTSetStructure(ATM_CONNECTION, 0, 0, 0, &connection, sizeof connection, 0, kSlot, 0),
            0);
    }
    // Connection 10 is made from connection 3. It reads back below with 3's rate of 30000 and 3's
    // cell header, but under its own index.
    ATMConnectionCopyParams copy{3, 10, 1};
    ASSERT_GE(HTSetStructure(ATM_CONN_COPY, 0, 0, 0, &copy, sizeof copy, 0, kSlot, 0), 0);

    // Connections 0 to 11: the three configured ones.
    std::vector<uint8_t> info(26632, 0xEE);
    // The answer counts 56 bytes per entry, 8 + 3 * 56 = 176, while the entries in the caller's
    // record lie 52 bytes apart. Walking the record by the answer would go past the last entry.
    ASSERT_EQ(HTGetStructure(ATM_CONN_INFO, 0, 12, 0, info.data(), 26632, 0, kSlot, 0), 8 + 3 * 56);
    EXPECT_EQ(RecordWord(info.data(), 0), 3u);
    const uint32_t expected[][3] = {
        {3, 30000, 0x00100023}, {4, 40000, 0x00100024}, {10, 30000, 0x00100023}};
    for (size_t k = 0; k < 3; ++k) {
        const uint8_t* entry = info.data() + 8 + 52 * k;
        EXPECT_EQ(RecordWord(entry, 0), expected[k][0]) << k;
        EXPECT_EQ(RecordWord(entry, 4), expected[k][1]) << k;
        EXPECT_EQ(RecordWord(entry, 12), expected[k][2]) << k;
        EXPECT_EQ(RecordWord(entry, 16), 1u) << k; // active
        EXPECT_EQ(entry[20], 2) << k;              // type
        EXPECT_EQ(entry[21], 1) << k;              // rate class
    }
    // The third entry ends at 8 + 3 * 52 = 164, and the byte there must still have its filling.
    EXPECT_EQ(info[8 + 3 * 52], 0xEE); // nothing past the entries

    std::vector<uint8_t> vcc(32804, 0);
    // Asks for 7 connections from 4 on, 4 to 10. Connection 3 is outside and the two found take 16
    // bytes each after a 4-byte heading of first index and count.
    ASSERT_EQ(HTGetStructure(ATM_VCC_INFO, 4, 7, 0, vcc.data(), 32804, 0, kSlot, 0), 4 + 2 * 16);
    EXPECT_EQ(RecordHalf(vcc.data(), 0), 4);
    EXPECT_EQ(RecordHalf(vcc.data(), 2), 2);
    EXPECT_EQ(RecordWord(vcc.data(), 4), 4u);
    EXPECT_EQ(RecordWord(vcc.data(), 8), 0x00100024u);
    // The second entry starts at 4 + 16 = 20, and its first word is the connection's index.
    EXPECT_EQ(RecordWord(vcc.data(), 20), 10u);

    ATMStream stream{};
    stream.uiIndex = 2;
    stream.ucGenRateClass = 3;
    stream.ulGenPCR = 353207;
    stream.ulCellHeader = 0x00500060;
    ASSERT_GE(HTSetStructure(ATM_STREAM, 0, 0, 0, &stream, sizeof stream, 0, kSlot, 0), 0);
    std::vector<uint8_t> streams(32804, 0);
    // Streams 0 to 3 are asked for and stream 2 is the one configured, so a single 16-byte entry
    // follows the heading.
    ASSERT_EQ(HTGetStructure(ATM_STREAM_VCC_INFO, 0, 4, 0, streams.data(), 32804, 0, kSlot, 0),
              4 + 16);
    EXPECT_EQ(RecordWord(streams.data(), 4), 2u);
    EXPECT_EQ(RecordWord(streams.data(), 8), 0x00500060u);
    ATMStream stream_back{};
    // The card answers 96 bytes for a stream, fewer than the 128 of the caller's record, so the
    // fields are checked one by one and the record isn't compared whole.
    ASSERT_EQ(HTGetStructure(ATM_STREAM, 0, 0, 0, &stream_back, sizeof stream_back, 0, kSlot, 0),
              96);
    EXPECT_EQ(stream_back.uiIndex, 2);
    EXPECT_EQ(stream_back.ucGenRateClass, 3);
    EXPECT_EQ(stream_back.ulGenPCR, 353207u);
    EXPECT_EQ(stream_back.ulCellHeader, 0x00500060u);

    // Line status: the state word is 0 while the line is up; then the line's counters.
    uint8_t sonet[36]{};
    ASSERT_EQ(HTGetStructure(ATM_SONET_INFO, 0, 0, 0, sonet, sizeof sonet, 0, kSlot, 0), 36);
    EXPECT_EQ(RecordHalf(sonet, 0), 0);
    EXPECT_EQ(RecordHalf(sonet, 2), 1);
    EXPECT_EQ(RecordWord(sonet, 4), 3001u);
    // Seven 32-bit counters fill the 28 bytes. The emulated card numbers them from 5000, so the
    // last one, 5006, shows that none was skipped or moved.
    uint32_t aal5[7]{};
    ASSERT_EQ(HTGetStructure(ATM_AAL5_INFO, 0, 0, 0, aal5, sizeof aal5, 0, kSlot, 0), 28);
    EXPECT_EQ(aal5[0], 5000u);
    EXPECT_EQ(aal5[6], 5006u);
    uint32_t layer[12]{};
    ASSERT_EQ(HTGetStructure(ATM_LAYER_INFO, 0, 0, 0, layer, sizeof layer, 0, kSlot, 0), 48);
    EXPECT_EQ(layer[11], 4011u);
    uint8_t type[32]{};
    // 24 bytes come back into a 32-byte record, and the card type is its first half word.
    ASSERT_EQ(HTGetStructure(ATM_CARD_TYPE, 0, 0, 0, type, sizeof type, 0, kSlot, 0), 24);
    EXPECT_EQ(RecordHalf(type, 0), 9);
}

TEST_F(AtmCardTest, PortsOutsideTheCardAndMisfitRecordsSendNothingOrTheCodeAlone) {
    ATMPerPortBurstCount burst{};
    uint8_t record[64]{};
    const size_t before = LineCount();
    // One port above the range and one below it. The set, read and command paths are each tried,
    // and each must refuse before a line is sent.
    for (const int32_t port : {4, -1}) {
        EXPECT_EQ(card->SetStructure(ATM_PER_PORT_BURST, 0, 0, 0, &burst, sizeof burst, port), -5);
        EXPECT_EQ(card->GetStructure(ATM_AAL5_INFO, 0, 0, 0, record, sizeof record, port), -5);
        EXPECT_EQ(card->SetCommand(ATM_SAAL_ESTABLISH, 0, 0, 0, nullptr, port), -5);
    }
    EXPECT_TRUE(LinesSince(before).empty());

    // A record of the wrong size, and frame copy entries longer than their 12 data bytes, send
    // the structure code alone.
    ASSERT_GE(card->SetStructure(ATM_PER_PORT_BURST, 0, 0, 0, &burst, 11, 0), 0);
    ATMFrameCopyReq copy{};
    copy.uiNumMods = 1;
    copy.ModArray[0].ucDataLength = 13;
    ASSERT_GE(HTSetStructure(ATM_FRAME_COPY, 0, 0, 0, &copy, sizeof copy, 0, kSlot, 0), 0);
    const std::vector<std::string> lines = LinesSince(before);
    // A transfer without a body is three lines: the announcement, the code and an empty line.
    // Comparing the whole list also shows that nothing else was sent in between.
    const std::vector<std::string> expected = {"AH EDL 0 6 0", "B6", "", "AH EDL 0 6 0", "36", ""};
    EXPECT_EQ(lines, expected);

    // A frame definition whose data length passes its 2048 data bytes has no body.
    std::vector<uint8_t> body(qvtbx::kAtmBodyMax, 0xEE);
    ATMFrameDefinition frame{};
    frame.uiDataLength = 2049;
    // Starts at -1 so that the 0 checked below must have been stored by the encoder.
    int32_t length = -1;
    EXPECT_EQ(
        card->EncodeStructure(&length, body.data(), &frame, sizeof frame, ATM_FRAME_DEF, 0, 0, 0),
        0);
    EXPECT_EQ(length, 0);
    frame.uiDataLength = 5;
    // 12 bytes in front of the data plus 5 data bytes make 17, given both as the answer and
    // through the length. Data bytes beyond the declared length are not sent.
    EXPECT_EQ(
        card->EncodeStructure(&length, body.data(), &frame, sizeof frame, ATM_FRAME_DEF, 0, 0, 0),
        17);
    EXPECT_EQ(length, 17);
}

TEST_F(AtmCardTest, BurstFieldsNeedFirmwareOfMinorVersionFour) {
    ATMPerConnBurstCount burst{};
    burst.uiConnCount = 1;
    burst.uiMultiBurstCount = 5;
    // The emulated card has version 3412, minor 4, so a burst count is accepted. This is the
    // control for the refusals below.
    EXPECT_GE(HTSetStructure(ATM_PER_CONN_BURST, 0, 0, 0, &burst, sizeof burst, 0, kSlot, 0), 0);

    // A card of version 3312 (minor 3).
    std::vector<uint8_t> info(24, 0);
    // The version word travels high byte first: 3312 = 0x0CF0 becomes 0C and F0.
    info[0] = 3312 >> 8;
    info[1] = 3312 & 0xFF;
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x20, info));
    // The driver keeps the version from this read, so the checks below see minor 3 even after the
    // emulator's own replies are restored.
    ASSERT_EQ(card->ReadCardInfoBlock(), 24);
    emulator->ClearReplies();
    const size_t before = LineCount();
    // The check comes before the transfer, so the card sees nothing. The multi-burst count and the
    // gap are tried separately, since either one alone needs the newer firmware.
    EXPECT_EQ(HTSetStructure(ATM_PER_STREAM_BURST, 0, 0, 0, &burst, sizeof burst, 0, kSlot, 0),
              UPDATED_FIRMWARE_NEEDED);
    burst.uiMultiBurstCount = 0;
    burst.ulInterBurstGap = 100;
    EXPECT_EQ(HTSetStructure(ATM_PER_CONN_BURST, 0, 0, 0, &burst, sizeof burst, 0, kSlot, 0),
              UPDATED_FIRMWARE_NEEDED);
    EXPECT_TRUE(LinesSince(before).empty());
    burst.ulInterBurstGap = 0;
    // With both fields 0 the structure asks for nothing new, and the older firmware accepts it.
    EXPECT_GE(HTSetStructure(ATM_PER_CONN_BURST, 0, 0, 0, &burst, sizeof burst, 0, kSlot, 0), 0);

    // The top bit of the version word is no digit: 0x8000 + 412 is minor 4.
    info[0] = (0x8000 + 412) >> 8;
    // Read with its top bit the word would be 33180, whose hundreds digit is 1. Without it 412
    // remains, whose hundreds digit is 4.
    info[1] = (0x8000 + 412) & 0xFF;
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x20, info));
    ASSERT_EQ(card->ReadCardInfoBlock(), 24);
    emulator->ClearReplies();
    burst.uiMultiBurstCount = 5;
    EXPECT_GE(HTSetStructure(ATM_PER_STREAM_BURST, 0, 0, 0, &burst, sizeof burst, 0, kSlot, 0), 0);

    // A card whose information cannot be read is unusable.
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x21, info));
    // The reply carries code 21 where 20 was asked for, so it is refused with -7. The failed read
    // marks the card as unusable, and the status, the information words and the burst structure
    // then answer -25.
    EXPECT_EQ(card->ReadCardInfoBlock(), -7);
    emulator->ClearReplies();
    EXPECT_EQ(card->GetStatus(), -25);
    uint16_t words[qvtbx::kAtmCardInfoWords]{};
    EXPECT_EQ(card->GetCardInfoWords(words), -25);
    burst.uiMultiBurstCount = 2;
    EXPECT_EQ(card->SetStructure(ATM_PER_CONN_BURST, 0, 0, 0, &burst, sizeof burst, 0), -25);
}

TEST_F(AtmCardTest, AReadWhoseReplyTheDecoderRefusesFails) {
    // Three connection entries and one byte too many.
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x29, std::vector<uint8_t>(4 + 16 * 3 + 1, 1)));
    // The filling shows whether a refused reply touched the caller's record. The first byte must
    // still be 0xCC after the failed read and becomes 1 once a whole reply is accepted.
    std::vector<uint8_t> vcc(32804, 0xCC);
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 7, 3, 0, vcc.data(), 32804, 0, kSlot, 0), -7);
    EXPECT_EQ(vcc[0], 0xCC);
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x29, std::vector<uint8_t>(4 + 16 * 3, 1)));
    // 4 + 3 * 16 = 52: the same reply without the extra byte holds whole entries and is accepted.
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 7, 3, 0, vcc.data(), 32804, 0, kSlot, 0), 52);
    EXPECT_EQ(vcc[0], 1);
    // More entries than the caller's record holds.
    std::vector<uint8_t> small(4 + 16 * 2, 0xCC);
    // The record has room for two entries, 36 bytes, and the reply brings three. The read fails as
    // a whole and doesn't deliver the two that would fit.
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 7, 3, 0, small.data(),
                             static_cast<int32_t>(small.size()), 0, kSlot, 0),
              -7);
    EXPECT_EQ(small[0], 0xCC);
    emulator->ClearReplies();

    // A capability read into a record smaller than the capability record.
    uint8_t capability[28];
    std::memset(capability, 0xCC, sizeof capability);
    EXPECT_EQ(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability, 20, 0, kSlot, 0), -7);
    EXPECT_EQ(capability[0], 0xCC);
    // 28 bytes are enough although the answer is 32: the size is checked against the caller's
    // record and not against the reply on the wire.
    EXPECT_EQ(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability, 28, 0, kSlot, 0), 32);
    uint32_t cell_rate = 0;
    // The byte array has no alignment for a 32-bit value, so the word is copied out and not read
    // through a cast pointer.
    std::memcpy(&cell_rate, capability, sizeof cell_rate);
    EXPECT_EQ(cell_rate, 59259u); // the Zeta-490's 25 Mbit/s line

    // A PPP status reply that is not a whole number of records.
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x67, std::vector<uint8_t>(99, 1)));
    uint8_t status[100];
    std::memset(status, 0xCC, sizeof status);
    // A status record has 100 bytes, so 99 can't be divided into records. The error code is left
    // open; what counts is that the answer is negative and the record stays as it was.
    EXPECT_LT(HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, status, sizeof status, 0, kSlot, 0), 0);
    EXPECT_EQ(status[0], 0xCC);
}

TEST_F(AtmCardTest, PppSessionsOverAtmWithPasswordsMaskedInTheLog) {
    // The process id keeps test programs that run at the same time from sharing one log file.
    const std::string path = ::testing::TempDir() + "atm_ppp_" + std::to_string(getpid()) + ".log";
    ASSERT_GE(qvtbx::CurrentLink()->SetCommandLog(0x3, path.c_str()), 0);
    PPPParamCfg config{};
    config.ulpppCount = 1;
    config.ulpppInstance = 12;
    std::memcpy(config.ucpppOurID, "operator", 8);
    std::memcpy(config.ucpppOurPW, "hunter22hunter22", 16);
    std::memcpy(config.ucpppPeerPW, "letmein!letmein!", 16);
    ASSERT_GE(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, sizeof config, 0, kSlot, 0), 0);
    // Logging stops before the file is read, so the later transfers of this test don't go into it.
    qvtbx::CurrentLink()->SetCommandLog(0, nullptr);
    const std::string logged = link_test::ReadWholeFile(path);
    std::remove(path.c_str());
    ASSERT_FALSE(logged.empty());
    std::vector<uint8_t> wire(qvtbx::kPppWireBufferSize);
    int32_t length = 0;
    // Encodes the same configuration again to learn the 252 bytes that went to the card. The
    // masked copy made from them is what the log should show in their place.
    ASSERT_EQ(
        card->EncodeStructure(&length, wire.data(), &config, sizeof config, PPP_CONFIG, 0, 0, 0),
        252);
    std::vector<uint8_t> masked(wire.begin(), wire.begin() + 252);
    qvtbx::MaskPppSecrets(PPP_CONFIG, masked.data(), 252);
    // The body is logged as text in pieces of 90 bytes, so the search must cut it at the same
    // places. The first two pieces are checked, bytes 0 to 179.
    for (int32_t line = 0; line < 2; ++line) {
        char real[130] = {}, shown[130] = {};
        qvtbx::BinEncode(real, wire.data() + 90 * line, 90);
        qvtbx::BinEncode(shown, masked.data() + 90 * line, 90);
        EXPECT_EQ(logged.find(real), std::string::npos) << line;
        // Finding the masked text proves that the body was logged at all; without it the search
        // for the real text would also pass on a log that left the body out.
        EXPECT_NE(logged.find(shown), std::string::npos) << line;
    }

    uint32_t status[25]{};
    // One session of 25 words makes 100 bytes, and the first word is the instance configured
    // above.
    ASSERT_EQ(HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, status, sizeof status, 0, kSlot, 0), 100);
    EXPECT_EQ(status[0], 12u);
    PPPParamCfg back{};
    // Set before the read and expected unchanged after it: the read fills the session's fields and
    // leaves the caller's line number alone.
    back.ulLineNo = 9;
    ASSERT_GE(HTGetStructure(PPP_CONFIG_INFO, 0, 1, 0, &back, sizeof back, 0, kSlot, 0), 0);
    EXPECT_EQ(back.ulpppInstance, 12u);
    EXPECT_EQ(back.ulpppCount, 1u);
    EXPECT_EQ(back.ulLineNo, 9u);
    EXPECT_EQ(std::memcmp(back.ucpppOurPW, "hunter22hunter22", 16), 0);
    // A PPP record of the wrong size is refused with -38, unlike the ATM structures above, which
    // send their code alone.
    EXPECT_EQ(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, 100, 0, kSlot, 0), -38);
}

// A card whose information the link cannot read at creation is unusable from the start.
TEST_F(AtmCardTest, ACardWhoseInformationIsUnreadableAtCreationIsUnusable) {
    // The card information is read while linking, so the link made by SetUp has to go first and
    // the false reply must be in place before the new one.
    QVUnLinkAll();
    emulator->SetReply("EUL 0 6 0", UploadAnswer(0x21, std::vector<uint8_t>(24, 0)));
    // Linking still succeeds: a card that can't be read doesn't take the chassis with it.
    ASSERT_EQ(Link(), 1);
    emulator->ClearReplies();
    // The driver found in SetUp belonged to the link just closed, so the new link's driver is
    // looked up before anything is asked of it.
    card = dynamic_cast<qvtbx::AtmCardDriver*>(qvtbx::CurrentLink()->Cards().FindCard(0, kSlot));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetStatus(), -25);
    uint16_t words[qvtbx::kAtmCardInfoWords]{};
    EXPECT_EQ(card->GetCardInfoWords(words), -25);
    ATMPerConnBurstCount burst{};
    burst.ulInterBurstGap = 10;
    // The gap would call for the firmware check, but the card's status is answered first, so the
    // result is -25 and not UPDATED_FIRMWARE_NEEDED.
    EXPECT_EQ(HTSetStructure(ATM_PER_CONN_BURST, 0, 0, 0, &burst, sizeof burst, 0, kSlot, 0), -25);
}

} // namespace
