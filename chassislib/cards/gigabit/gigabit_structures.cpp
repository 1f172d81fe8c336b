#include "cards/gigabit/gigabit_structures.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/gig_structs.h"
#include "catalogue/structs/port_structs.h"

#include <algorithm>
#include <cstring>

namespace qvtbx::gig {
namespace {

constexpr int16_t N = kNoCode;

// clang-format off
constexpr StructureRow kRows[] = {
    // iType                              size   check text kind message
    {GIG_STRUC_CAP_INFO_REQUEST,           8,     8,    65,  1,  0},
    {BK_CAPTURE_STATS_INFO,                44,    20,   65,  1,  0x0643},
    {BK_CAPTURE_DATA_INFO,                 2080,  0,    66,  1,  0x0644},
    {ETH_VLAN,                             6,     0,    46,  0,  0x0291},
    {ETH_LINK_INIT,                        2048,  0,    N,   N,  0},
    {ETH_LINK_VERIFY,                      2048,  0,    N,   N,  0},
    {GIG_STRUC_CAP_INFO,                   1920,  20,   65,  1,  0x0643},
    {GIG_STRUC_CAP_COUNT_INFO,             4,     4,    68,  1,  0x0642},
    {GIG_STRUC_CAP_DATA_INFO,              2052,  4,    66,  1,  0x0644},
    {GIG_STRUC_CAPTURE_SETUP,              9,     20,   67,  0,  0x0240},
    {GIG_STRUC_TX,                         116,   106,  17,  2,  0x0250},
    {GIG_STRUC_ALT_TX,                     8,     8,    19,  0,  0x0251},
    {GIG_STRUC_AUTO_FIBER_NEGOTIATE,       14,    12,   20,  0,  0x0270},
    {GIG_STRUC_TRIGGER,                    42,    42,   18,  0,  0x0260},
    {GIG_STRUC_CARD_INFO,                  8,     64,   50,  1,  0x0612},
    {GIG_STRUC_COUNTER_INFO,               80,    80,   51,  1,  0x0610},
    {GIG_STRUC_RATE_INFO,                  36,    36,   52,  1,  0x0611},
    {GIG_STRUC_VFD3,                       16384, 2048, 38,  2,  0x0290},
    {GIG_STRUC_FILL_PATTERN,               2044,  2048, 33,  0,  0x0280},
    {GIG_STRUC_BG1,                        2044,  2048, 34,  0,  0x0281},
    {GIG_STRUC_BG2,                        2044,  2048, 35,  0,  0x0282},
    {GIG_STRUC_SS1,                        2044,  2048, 36,  0,  0x0283},
    {GIG_STRUC_SS2,                        2044,  2048, 37,  0,  0x0284},
    {GIG_CMD_CLEAR_STATS,                  0,     0,    49,  0,  0x0210},
    {GIG_STRUC_IMAGE_VERSIONS,             44,    44,   81,  1,  0x0630},
    {GIG_STRUC_DEBUG_DISPLAY,              0,     0,    242, 1,  0},
    {GIG_STRUC_LED,                        4,     4,    N,   N,  0x0620},
    {GIG_STRUC_AFN_CONFIG,                 40,    12,   20,  0,  0x0270},
    {GIG_STRUC_MAC_CONFIG,                 42,    12,   N,   N,  0x0100},
    {GIG_STRUC_MAC_CONFIG_INFO,            42,    12,   N,   N,  0x0101},
    {GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO,  14,    12,   N,   N,  0x0670},
    {kVfd3PieceBase + 1,                   0,     2048, 39,  2,  0},
    {kVfd3PieceBase + 2,                   0,     2048, 40,  2,  0},
    {kVfd3PieceBase + 3,                   0,     2048, 41,  2,  0},
    {kVfd3PieceBase + 4,                   0,     2048, 42,  2,  0},
    {kVfd3PieceBase + 5,                   0,     2048, 43,  2,  0},
    {kVfd3PieceBase + 6,                   0,     2048, 44,  2,  0},
    {kVfd3PieceBase + 7,                   0,     2048, 45,  2,  0},
    {BK_CAPTURE_SETUP,                     68,    0,    N,   N,  0},
    {BK_CAPTURE_COUNT_INFO,                20,    4,    68,  1,  0x0642},
    {BK_CAPTURE_STOP,                      0,     0,    67,  0,  0x0240},
    {BK_CAPTURE_START,                     0,     0,    67,  0,  0x0240},
    {BK_DOWNLOAD_FILE,                     512,   0,    N,   N,  0x0808},
    {BK_UPLOAD_FILE,                       512,   0,    N,   N,  0x0809},
    {BK_TRIGGER_CONFIG,                    188,   42,   18,  0,  0x0260},
    // Commands of the message-protocol cards: no caller data.
    {GIG_STRUC_CAPTURE_SETUP_READBACK,     0,     0,    N,   N,  0x0640},
    {GIG_STRUC_TX_READBACK,                0,     0,    N,   N,  0x0650},
    {GIG_STRUC_ALT_TX_READBACK,            0,     0,    N,   N,  0x0651},
    {GIG_STRUC_TRIGGER_READBACK,           0,     0,    N,   N,  0x0660},
    {GIG_STRUC_AUTO_NEGO_READBACK,         0,     0,    N,   N,  0x0670},
    {GIG_STRUC_FILL_PATTERN_READBACK,      0,     0,    N,   N,  0x0680},
    {GIG_STRUC_BG1_READBACK,               0,     0,    N,   N,  0x0681},
    {GIG_STRUC_BG2_READBACK,               0,     0,    N,   N,  0x0682},
    {GIG_STRUC_SS1_READBACK,               0,     0,    N,   N,  0x0683},
    {GIG_STRUC_SS2_READBACK,               0,     0,    N,   N,  0x0684},
    {GIG_STRUC_VFD3_READBACK,              0,     0,    N,   N,  0x0690},
    {GIG_STRUC_TX_READ_WRITE,              0,     0,    N,   N,  0x0450},
    {GIG_STRUC_TRIGGER_READ_WRITE,         0,     0,    N,   N,  0x0460},
    {GIG_STRUC_RESET,                      0,     0,    N,   N,  0x0803},
    {GIG_STRUC_INIT,                       0,     0,    N,   N,  0x0804},
    {GIG_STRUC_IMAGE_DOWNLOAD,             0,     0,    N,   N,  0x0805},
    {GIG_STRUC_STOP,                       0,     0,    N,   N,  0x0810},
    {GIG_STRUC_RESTART,                    0,     0,    N,   N,  0x0811},
    {GIG_STRUC_STEP,                       0,     0,    N,   N,  0x0812},
    {GIG_STRUC_SET_PORT_INTO_GROUP,        0,     0,    N,   N,  0x0816},
    {GIG_STRUC_GET_PORT_GROUP_INFO,        0,     0,    N,   N,  0x0817},
    {GIG_STRUC_MEMORY_WRITE,               0,     0,    N,   N,  0x0A01},
    {GIG_STRUC_MEMORY_READ,                0,     0,    N,   N,  0x0A02},
    {GIG_STRUC_TEST_RAM,                   0,     0,    N,   N,  0x0A03},
    {GIG_STRUC_TEST_CAPTURE_MEMORY,        0,     0,    N,   N,  0x0A04},
    {GIG_STRUC_TEST_TX_LOOPBACK,           0,     0,    N,   N,  0x0A05},
    {GIG_STRUC_TEST_RX_LOOPBACK,           0,     0,    N,   N,  0x0A06},
    {GIG_STRUC_TEST_FLASH_CRC,             0,     0,    N,   N,  0x0A07},
    {GIG_STRUC_LOAD_FPGA,                  0,     0,    N,   N,  0x0A08},
    {GIG_STRUC_UPLOAD_ERROR_LOG,           0,     0,    N,   N,  0x0A09},
};
// clang-format on

constexpr int32_t kTransmitBody = 106;
constexpr int32_t kTriggerBody = 42;
constexpr int32_t kAutoNegotiateBody = 12;
constexpr int32_t kCaptureCommandBody = 20;
constexpr int32_t kVlanLimit = 1023;
constexpr int32_t kFrameRecord = 20;
constexpr int32_t kStatsEntry = 44;
constexpr int32_t kDataArea = 2048;
constexpr int32_t kDataInfoHead = 32;

// A body under construction: big-endian fields at their offsets.
class Body {
public:
    explicit Body(std::vector<uint8_t>& bytes, size_t length) : bytes_(bytes) {
        bytes_.assign(length, 0);
    }
    void U8(size_t at, uint32_t value) { bytes_[at] = static_cast<uint8_t>(value); }
    void U16(size_t at, uint32_t value) {
        WriteU16BE(bytes_.data() + at, 0, static_cast<uint16_t>(value));
    }
    void U32(size_t at, uint32_t value) { WriteU32BE(bytes_.data() + at, 0, value); }
    void Copy(size_t at, const uint8_t* from, size_t count) {
        std::memcpy(bytes_.data() + at, from, count);
    }

private:
    std::vector<uint8_t>& bytes_;
};

uint16_t Get16(const uint8_t* bytes, size_t at) { return ReadU16BE(bytes + at, 0); }
uint32_t Get32(const uint8_t* bytes, size_t at) { return ReadU32BE(bytes + at, 0); }

uint32_t FirstWord(const void* data) {
    uint32_t word = 0;
    std::memcpy(&word, data, sizeof word);
    return word;
}

template <typename Record> Record RecordOf(const void* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

uint32_t VfdRangeByte(int16_t range) {
    return range >= 0 ? static_cast<uint32_t>(range) & 0xFFu
                      : (static_cast<uint32_t>(-range) & 0xFFu) / 8;
}

void EncodeTransmit(const GIGTransmit& tx, const GapRule& gaps, Body& body) {
    body.U16(0, tx.uiMainLength);
    body.U8(2, tx.ucPreambleByteLength);
    body.U8(3, 1);
    body.U32(4, gaps.ToCard(tx.ulGap));
    const uint8_t flags[12] = {
        tx.ucMainRandomBackground, tx.ucBG1RandomBackground, tx.ucBG2RandomBackground,
        tx.ucSS1RandomBackground,  tx.ucSS2RandomBackground, tx.ucMainCRCError,
        tx.ucBG1CRCError,          tx.ucBG2CRCError,         tx.ucSS1CRCError,
        tx.ucSS2CRCError,          tx.ucJabberCount,         tx.ucLoopback};
    body.Copy(8, flags, sizeof flags);
    body.U32(20, tx.ulBG1Frequency);
    body.U32(24, tx.ulBG2Frequency);
    const uint16_t lengths[5] = {tx.uiBG1Length, tx.uiBG2Length, tx.uiSS1Length, tx.uiSS2Length,
                                 tx.uiLinkConfiguration};
    for (size_t i = 0; i < 5; ++i) {
        body.U16(28 + 2 * i, lengths[i]);
    }
    body.U16(38, tx.uiVFD1Offset / 8u);
    body.U8(40, VfdRangeByte(tx.iVFD1Range));
    body.U8(41, tx.ucVFD1Mode);
    body.U32(42, tx.ulVFD1CycleCount);
    body.Copy(46, tx.ucVFD1Data, 8);
    body.U16(54, tx.uiVFD2Offset / 8u);
    body.U8(56, VfdRangeByte(tx.iVFD2Range));
    body.U8(57, tx.ucVFD2Mode);
    body.U32(58, tx.ulVFD2CycleCount);
    body.Copy(62, tx.ucVFD2Data, 8);
    body.U16(70, tx.uiVFD3Offset / 8u);
    body.U16(72, tx.uiVFD3Range);
    body.U32(74, tx.ulVFD3Count);
    body.U8(78, tx.ucVFD3Mode);
    body.U8(79, tx.ucMainBG1Mode);
    body.U32(80, std::max<uint32_t>(tx.ulBurstCount, 1));
    body.U32(84, std::max<uint32_t>(tx.ulMultiburstCount, 1));
    body.U32(88, gaps.ToCard(tx.ulInterBurstGap));
    const uint8_t modes[6] = {tx.ucTransmitMode,          tx.ucEchoMode,
                              tx.ucPeriodicGap,           tx.ucCountRcverrOrOvrsz,
                              tx.ucGapByBitTimesOrByRate, tx.ucRandomLengthEnable};
    body.Copy(92, modes, sizeof modes);
    body.U16(98, tx.uiVFD1BlockCount);
    body.U16(100, tx.uiVFD2BlockCount);
    body.U16(102, tx.uiVFD3BlockCount);
    body.U8(104, tx.ucControlBits);
    body.U8(105, tx.ucError);
}

// The mask of a trigger: range bytes of 0xFF (at most `room`), else the record's own mask.
void TriggerMask(Body& body, size_t at, uint32_t range, const uint8_t* mask, size_t room) {
    if (range != 0) {
        const size_t count = std::min<size_t>(range, room);
        for (size_t i = 0; i < count; ++i) {
            body.U8(at + i, 0xFF);
        }
    } else {
        body.Copy(at, mask, room);
    }
}

void EncodeTrigger(const GIGTrigger& trigger, const BKTrigger* offsets, Body& body) {
    const bool off = trigger.ucTriggerMode == GIG_TRIGGER_OFF;
    const uint32_t offset1 =
        offsets != nullptr ? offsets->ulTrigger1Offset : trigger.uiTrigger1Offset;
    const uint32_t offset2 =
        offsets != nullptr ? offsets->ulTrigger2Offset : trigger.uiTrigger2Offset;
    body.U8(0, trigger.ucTrigger1Mode);
    body.U8(1, off ? 0u : trigger.ucTrigger1Range);
    body.U16(2, offset1 / 8u);
    body.Copy(4, trigger.ucTrigger1Data, 8);
    TriggerMask(body, 12, trigger.ucTrigger1Range, trigger.ucTrigger1Mask, 8);
    body.U8(20, trigger.ucTrigger2Mode);
    body.U8(21, off ? 0u : trigger.ucTrigger2Range);
    body.U16(22, offset2 / 8u);
    body.Copy(24, trigger.ucTrigger2Data, 8);
    TriggerMask(body, 32, trigger.ucTrigger2Range, trigger.ucTrigger2Mask, 8);
    body.U8(40, off ? 3u : trigger.ucTriggerMode);
    body.U8(41, trigger.ucReserved);
}

void EncodeTriggerConfig(const BKTrigger& config, Body& body) {
    const bool none = config.ucTriggerCombo == 0;
    body.U8(1, none ? 0u : config.uiTrigger1Range & 0xFFu);
    body.U16(2, config.ulTrigger1Offset / 8u);
    body.Copy(4, config.ucTrigger1Data, 6);
    TriggerMask(body, 12, config.uiTrigger1Range, config.ucTrigger1Mask, 6);
    body.U8(21, none ? 0u : config.uiTrigger2Range & 0xFFu);
    body.U16(22, config.ulTrigger2Offset / 8u);
    body.Copy(24, config.ucTrigger2Data, 6);
    TriggerMask(body, 32, config.uiTrigger2Range, config.ucTrigger2Mask, 6);
    body.U8(40, MapTriggerCombination(config.ucTriggerCombo));
}

void EncodeAutoNegotiateHead(uint8_t mode, uint8_t restart, uint16_t link, uint8_t ccode,
                             uint8_t holdoff, uint8_t ignore, Body& body) {
    body.U8(0, mode);
    body.U8(1, restart);
    body.U16(2, link);
    body.U8(4, ccode);
    body.U8(6, holdoff);
    body.U8(7, ignore);
}

void EncodeVlan(const void* data, int32_t length, std::vector<uint8_t>& bytes) {
    const int32_t count = std::min(length / static_cast<int32_t>(sizeof(ETHVLAN)), kVlanLimit);
    Body body(bytes, 2 + 2 * static_cast<size_t>(count));
    body.U16(0, static_cast<uint32_t>(count));
    const auto* tags = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < count; ++i) {
        const auto tag = RecordOf<ETHVLAN>(tags + i * static_cast<int32_t>(sizeof(ETHVLAN)));
        body.U8(2 + 2 * static_cast<size_t>(i),
                ((tag.ucPRI & 7u) << 5) | ((tag.ucCFI & 1u) << 4) | ((tag.uiVID & 0xF00u) >> 8));
        body.U8(3 + 2 * static_cast<size_t>(i), tag.uiVID & 0xFFu);
    }
}

void EncodeCaptureInfoRequest(int32_t i2, int32_t i3, const void* data, Body& body) {
    uint32_t start = static_cast<uint32_t>(i2);
    uint32_t end = static_cast<uint32_t>(i3);
    if (i2 == 0 && i3 == 0) {
        const auto request = RecordOf<GIGCaptureInfoRequest>(data);
        start = request.ulStartIndex;
        end = request.ulEndIndex;
    }
    if (static_cast<int32_t>(end - start) > kCaptureFrames) {
        end = start + kCaptureFrames;
    }
    body.U32(0, start);
    body.U32(4, end);
}

void EncodeCaptureCommand(const uint8_t* setup, uint32_t start, Body& body) {
    if (setup != nullptr) {
        body.Copy(0, setup, 8);
    }
    body.U8(8, start);
}

bool IsPatternStructure(int32_t iType) {
    return (iType >= GIG_STRUC_VFD3 && iType <= GIG_STRUC_SS2) ||
           (iType > kVfd3PieceBase && iType <= kVfd3PieceBase + 7) || iType == ETH_LINK_INIT ||
           iType == ETH_LINK_VERIFY;
}

bool IsMultiple(int32_t length, int32_t unit) { return length > 0 && length % unit == 0; }

} // namespace

const StructureRow* FindStructure(int32_t iType) {
    for (const StructureRow& row : kRows) {
        if (row.iType == iType) {
            return &row;
        }
    }
    return nullptr;
}

const StructureRow* StructureRows(int32_t* count) {
    *count = static_cast<int32_t>(std::size(kRows));
    return kRows;
}

int32_t StructureSize(int32_t iType) {
    const StructureRow* row = FindStructure(iType);
    return row != nullptr ? row->size : 0;
}

int32_t TextCheckLength(int32_t iType) {
    const StructureRow* row = FindStructure(iType);
    return row != nullptr ? row->check : 0;
}

int32_t TextCode(int32_t iType) {
    const StructureRow* row = FindStructure(iType);
    return row != nullptr && row->text_code != kNoCode ? row->text_code : iType;
}

int32_t TextKind(int32_t iType) {
    const StructureRow* row = FindStructure(iType);
    return row != nullptr ? row->kind : kNoCode;
}

uint16_t MessageCode(int32_t iType) {
    const StructureRow* row = FindStructure(iType);
    return row != nullptr ? row->message : 0;
}

uint8_t MapTriggerCombination(uint32_t combo) {
    constexpr uint8_t kModes[] = {GIG_TRIGGER_OFF, GIG_TRIGGER1_ONLY, GIG_TRIGGER2_ONLY,
                                  GIG_TRIGGER1_OR_TRIGGER2, GIG_TRIGGER1_AND_TRIGGER2};
    return combo < std::size(kModes) ? kModes[combo] : static_cast<uint8_t>(GIG_TRIGGER_OFF);
}

uint32_t GapRule::ToCard(uint32_t gap) const {
    if (gap == 0) {
        gap = min_acceptable;
    }
    return std::max(gap, min_allowable) / (unit == 0 ? 1u : unit);
}

void ConvertCaptureSetup(const void* record, uint8_t* setup) {
    const auto capture = RecordOf<BKCaptureSetup>(record);
    std::memset(setup, 0, kCaptureSetupBytes);
    const bool all_frames =
        capture.ulCaptureMode == 0 &&
        capture.ulCaptureEvents == static_cast<uint32_t>(CAPTURE_EVENTS_ALL_FRAMES);
    if (!all_frames) {
        setup[0] = (capture.ulCaptureEvents & CAPTURE_EVENTS_CRC_ERRORS) != 0 ? 1 : 0;
        setup[1] = (capture.ulCaptureEvents & CAPTURE_EVENTS_RX_TRIGGER) != 0 ? 1 : 0;
    }
    setup[5] = (capture.ulCaptureMode & CAPTURE_MODE_STOP_ON_EVENTS) != 0 ? 1 : 0;
    setup[6] = capture.ulCaptureLength == CAPTURE_LENGTH_1ST_64_BYTES ||
                       capture.ulCaptureLength == CAPTURE_LENGTH_LAST_64_BYTES
                   ? 1
                   : 0;
    setup[7] = capture.ulCaptureLength == CAPTURE_LENGTH_LAST_64_BYTES ? 1 : 0;
}

int32_t EncodeStructure(int32_t iType, int32_t i2, int32_t i3, const void* data, int32_t length,
                        const EncodeContext& context, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int32_t size = StructureSize(iType);
    const bool exact = data != nullptr && length == size;
    if (IsPatternStructure(iType)) {
        if (data != nullptr && length > 0) {
            const auto* from = static_cast<const uint8_t*>(data);
            bytes.assign(from, from + length);
        }
        return 0;
    }
    switch (iType) {
    case GIG_STRUC_CAP_INFO_REQUEST:
    case GIG_STRUC_CAP_INFO:
        if ((data != nullptr && length >= 8) || i2 != 0 || i3 != 0) {
            Body body(bytes, 8);
            EncodeCaptureInfoRequest(i2, i3, data, body);
        }
        break;
    case BK_CAPTURE_STATS_INFO:
        if (data != nullptr && IsMultiple(length, kStatsEntry)) {
            Body body(bytes, 8);
            body.U32(0, static_cast<uint32_t>(i2));
            body.U32(4, static_cast<uint32_t>(length / kStatsEntry));
        }
        break;
    case BK_CAPTURE_DATA_INFO:
    case GIG_STRUC_CAP_COUNT_INFO:
    case BK_CAPTURE_COUNT_INFO:
    case GIG_STRUC_CAP_DATA_INFO:
        if (exact || (iType == GIG_STRUC_CAP_DATA_INFO && data != nullptr && length >= 4)) {
            Body body(bytes, 4);
            body.U32(0, FirstWord(data));
        }
        break;
    case ETH_VLAN:
        // Whole tags only: a partial one at the end is not sent.
        if (data != nullptr && length >= static_cast<int32_t>(sizeof(ETHVLAN))) {
            EncodeVlan(data, length, bytes);
        }
        break;
    case GIG_STRUC_CAPTURE_SETUP:
        if (exact) {
            Body body(bytes, kCaptureCommandBody);
            body.Copy(0, static_cast<const uint8_t*>(data), kCaptureSetupBytes);
        }
        break;
    case GIG_STRUC_TX:
        if (exact) {
            Body body(bytes, kTransmitBody);
            EncodeTransmit(RecordOf<GIGTransmit>(data), context.gaps, body);
        }
        break;
    case GIG_STRUC_AUTO_FIBER_NEGOTIATE:
        if (exact) {
            const auto afn = RecordOf<GIGAutoFiberNegotiate>(data);
            Body body(bytes, kAutoNegotiateBody);
            EncodeAutoNegotiateHead(afn.ucMode, afn.ucRestart, afn.uiLinkConfiguration,
                                    afn.ucEnableCCode, afn.ucEnableHoldoff, afn.ucIgnoreLink, body);
            body.Copy(10, afn.ucReserved, 2);
        }
        break;
    case GIG_STRUC_AFN_CONFIG:
        if (exact) {
            const auto afn = RecordOf<GIGAfnConfig>(data);
            Body body(bytes, kAutoNegotiateBody);
            EncodeAutoNegotiateHead(afn.ucMode, afn.ucRestart, afn.uiLinkConfiguration,
                                    afn.ucEnableCCode, afn.ucEnableHoldoff, afn.ucIgnoreLink, body);
            body.Copy(8, afn.ucReserved, 4);
        }
        break;
    case GIG_STRUC_MAC_CONFIG:
        if (exact) {
            const auto mac = RecordOf<GIGMacConfig>(data);
            Body body(bytes, kAutoNegotiateBody);
            const uint8_t head[4] = {mac.ucPreambleLen, mac.ucEnableJumboFrame,
                                     mac.ucCollisionBackoffAggressiveness, mac.ucInfiniteRetryMode};
            body.Copy(0, head, 4);
            body.Copy(4, mac.ucReserved, 2);
            body.U8(6, mac.ucEnableObeyPause);
            body.U8(7, mac.ucLoopBackMode);
            body.U8(8, mac.ucMode);
            body.U8(9, mac.ucRestart);
            body.U16(10, mac.uiLinkConfiguration);
        }
        break;
    case GIG_STRUC_TRIGGER:
        if (exact) {
            Body body(bytes, kTriggerBody);
            EncodeTrigger(RecordOf<GIGTrigger>(data), context.trigger_offsets, body);
        }
        break;
    case BK_TRIGGER_CONFIG:
        if (data != nullptr && IsMultiple(length, static_cast<int32_t>(sizeof(BKTrigger)))) {
            Body body(bytes, kTriggerBody);
            EncodeTriggerConfig(RecordOf<BKTrigger>(data), body);
        }
        break;
    case GIG_STRUC_DEBUG_DISPLAY: {
        Body body(bytes, 1);
        body.U8(0, static_cast<uint32_t>(i2));
        break;
    }
    case GIG_STRUC_ALT_TX:
        if (exact) {
            const auto* from = static_cast<const uint8_t*>(data);
            bytes.assign(from, from + size);
        }
        break;
    case BK_CAPTURE_START:
    case BK_CAPTURE_STOP: {
        Body body(bytes, kCaptureCommandBody);
        EncodeCaptureCommand(context.capture_setup, iType == BK_CAPTURE_START ? 1u : 0u, body);
        break;
    }
    default:
        break; // no case: an empty body
    }
    return 0;
}

// --- Decoder ------------------------------------------------------------------------------

namespace {

// Writes native words into the caller's record.
class Record {
public:
    explicit Record(void* record) : bytes_(static_cast<uint8_t*>(record)) {}
    void U16(size_t at, uint16_t value) { std::memcpy(bytes_ + at, &value, sizeof value); }
    void U32(size_t at, uint32_t value) { std::memcpy(bytes_ + at, &value, sizeof value); }
    uint32_t ReadU32(size_t at) const {
        uint32_t value = 0;
        std::memcpy(&value, bytes_ + at, sizeof value);
        return value;
    }
    uint8_t* At(size_t at) { return bytes_ + at; }

private:
    uint8_t* bytes_;
};

int32_t DecodeWords(const DecodeInput& in, int32_t words, int32_t result) {
    if (in.reply_length < 4 * words || in.capacity < 4 * words) {
        return 0;
    }
    Record record(in.record);
    for (int32_t i = 0; i < words; ++i) {
        record.U32(4 * static_cast<size_t>(i), Get32(in.reply, 4 * static_cast<size_t>(i)));
    }
    return result;
}

int32_t DecodeCaptureInfo(const DecodeInput& in) {
    constexpr int32_t kSize = kCaptureFrames * kFrameRecord;
    if (in.reply_length % kFrameRecord != 0 || in.capacity < kSize) {
        return 0;
    }
    const int32_t frames = std::min(in.reply_length / kFrameRecord, kCaptureFrames);
    Record record(in.record);
    std::memset(in.record, 0, kSize);
    for (int32_t f = 0; f < frames; ++f) {
        const size_t at = static_cast<size_t>(f) * kFrameRecord;
        for (size_t w = 0; w < 4; ++w) {
            record.U32(at + 4 * w, Get32(in.reply, at + 4 * w));
        }
        record.U16(at + 16, Get16(in.reply, at + 16));
        record.U16(at + 18, Get16(in.reply, at + 18));
    }
    return kSize;
}

int32_t DecodeCaptureStats(const DecodeInput& in) {
    if (in.reply_length % kFrameRecord != 0) {
        return 0;
    }
    const int32_t frames = std::min(in.reply_length / kFrameRecord, in.capacity / kStatsEntry);
    Record record(in.record);
    for (int32_t f = 0; f < frames; ++f) {
        const size_t from = static_cast<size_t>(f) * kFrameRecord;
        const size_t to = static_cast<size_t>(f) * kStatsEntry;
        const uint64_t time =
            (uint64_t{Get32(in.reply, from + 8)} << 32) | Get32(in.reply, from + 12);
        const uint64_t scaled = time * static_cast<uint64_t>(in.timestamp_scale);
        record.U32(to, Get32(in.reply, from));
        record.U32(to + 4, Get16(in.reply, from + 18));
        record.U32(to + 8, MapCaptureStatus(Get16(in.reply, from + 16)));
        record.U32(to + 12, static_cast<uint32_t>(scaled >> 32));
        record.U32(to + 16, static_cast<uint32_t>(scaled));
    }
    return kFrameRecord * frames;
}

int32_t DecodeCaptureData(const DecodeInput& in) {
    constexpr int32_t kSize = kDataInfoHead + kDataArea;
    if (in.reply_length < 4 || in.capacity < kSize) {
        return 0;
    }
    Record record(in.record);
    const uint32_t available = static_cast<uint32_t>(std::min(in.reply_length - 4, kDataArea));
    uint32_t start = record.ReadU32(4);
    if (start >= available) {
        start = 0;
    }
    const uint32_t wanted = record.ReadU32(8);
    const uint32_t count = wanted != 0 && wanted <= available - start ? wanted : available - start;
    record.U32(0, Get32(in.reply, 0));
    record.U32(4, start);
    record.U32(12, count);
    std::memset(record.At(kDataInfoHead), 0, kDataArea);
    std::memcpy(record.At(kDataInfoHead), in.reply + 4 + start, count);
    return kSize;
}

int32_t DecodeCaptureDataWords(const DecodeInput& in) {
    constexpr int32_t kSize = 4 + kDataArea;
    if (in.length_argument < 4 || in.reply_length < 4 || in.capacity < 4) {
        return 0;
    }
    Record record(in.record);
    record.U32(0, Get32(in.reply, 0));
    const int32_t count =
        std::min({in.length_argument - 4, in.reply_length - 4, in.capacity - 4, kDataArea});
    std::memcpy(record.At(4), in.reply + 4, static_cast<size_t>(count));
    return kSize;
}

int32_t DecodeCardInfo(const DecodeInput& in) {
    if (in.reply_length < 6 || in.capacity < 8) {
        return 0;
    }
    Record record(in.record);
    record.U16(0, Get16(in.reply, 0));
    record.U32(4, Get32(in.reply, 2));
    return 8;
}

int32_t DecodeImageVersions(const DecodeInput& in) {
    constexpr int32_t kSize = 44;
    if (in.reply_length < kSize || in.capacity < kSize) {
        return 0;
    }
    Record record(in.record);
    for (size_t i = 0; i < 9; ++i) {
        record.U16(2 * i, Get16(in.reply, 2 * i));
    }
    std::memcpy(record.At(18), in.reply + 18, 26);
    return kSize;
}

int32_t DecodeMacConfig(const DecodeInput& in) {
    if (in.reply_length < kAutoNegotiateBody ||
        in.capacity < static_cast<int32_t>(sizeof(GIGMacConfig))) {
        return 0;
    }
    auto mac = RecordOf<GIGMacConfig>(in.record);
    mac.ucPreambleLen = in.reply[0];
    mac.ucEnableJumboFrame = in.reply[1];
    mac.ucCollisionBackoffAggressiveness = in.reply[2];
    mac.ucInfiniteRetryMode = in.reply[3];
    mac.ucEnableObeyPause = in.reply[6];
    mac.ucLoopBackMode = in.reply[7];
    mac.ucMode = in.reply[8];
    mac.ucRestart = in.reply[9];
    mac.uiLinkConfiguration = Get16(in.reply, 10);
    std::memcpy(in.record, &mac, sizeof mac);
    return sizeof(GIGMacConfig);
}

int32_t DecodeAutoNegotiate(const DecodeInput& in) {
    if (in.reply_length < kAutoNegotiateBody ||
        in.capacity < static_cast<int32_t>(sizeof(GIGAutoFiberNegotiate))) {
        return 0;
    }
    auto afn = RecordOf<GIGAutoFiberNegotiate>(in.record);
    afn.ucMode = in.reply[0];
    afn.ucRestart = in.reply[1];
    afn.uiLinkConfiguration = Get16(in.reply, 2);
    afn.ucEnableCCode = in.reply[4];
    afn.ucEnableHoldoff = in.reply[6];
    afn.ucIgnoreLink = in.reply[7];
    afn.ucReserved[0] = 0;
    afn.ucReserved[1] = 0;
    std::memcpy(in.record, &afn, sizeof afn);
    return sizeof(GIGAutoFiberNegotiate);
}

int32_t DecodeText(const DecodeInput& in) {
    const int32_t count = std::min({in.length_argument, in.reply_length, in.capacity});
    if (count <= 0) {
        return 0;
    }
    std::memcpy(in.record, in.reply, static_cast<size_t>(count));
    return count;
}

// The length argument condition of each iType: an exact length, or a multiple for the decoders
// of frame lists.
bool LengthAccepted(const DecodeInput& in) {
    switch (in.iType) {
    case GIG_STRUC_CAP_INFO:
    case BK_CAPTURE_STATS_INFO:
        return in.check == 0 || IsMultiple(in.length_argument, in.check);
    case GIG_STRUC_CAP_DATA_INFO:
    case GIG_STRUC_DEBUG_DISPLAY:
        return true;
    case GIG_STRUC_MAC_CONFIG_INFO:
    case GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO:
        return in.length_argument == StructureSize(in.iType);
    default:
        return in.check == 0 || in.length_argument == in.check;
    }
}

} // namespace

int32_t DecodeReply(const DecodeInput& in) {
    if (in.record == nullptr || in.reply == nullptr || in.reply_length <= 0 || in.capacity <= 0 ||
        !LengthAccepted(in)) {
        return 0;
    }
    switch (in.iType) {
    case GIG_STRUC_CAP_INFO_REQUEST:
        return DecodeWords(in, 2, 8);
    case GIG_STRUC_CAP_INFO:
        return DecodeCaptureInfo(in);
    case BK_CAPTURE_STATS_INFO:
        return DecodeCaptureStats(in);
    case BK_CAPTURE_DATA_INFO:
        return DecodeCaptureData(in);
    case GIG_STRUC_CAP_COUNT_INFO:
    case GIG_STRUC_LED:
        return DecodeWords(in, 1, 4);
    case BK_CAPTURE_COUNT_INFO:
        return DecodeWords(in, 1, 20);
    case GIG_STRUC_CAP_DATA_INFO:
        return DecodeCaptureDataWords(in);
    case GIG_STRUC_CARD_INFO:
        return DecodeCardInfo(in);
    case GIG_STRUC_COUNTER_INFO:
        return DecodeWords(in, 20, 80);
    case GIG_STRUC_RATE_INFO:
        return DecodeWords(in, 9, 36);
    case GIG_STRUC_IMAGE_VERSIONS:
        return DecodeImageVersions(in);
    case GIG_STRUC_DEBUG_DISPLAY:
        return DecodeText(in);
    case GIG_STRUC_MAC_CONFIG_INFO:
        return DecodeMacConfig(in);
    case GIG_STRUC_AUTO_FIBER_NEGOTIATE_INFO:
        return DecodeAutoNegotiate(in);
    default:
        return 0;
    }
}

} // namespace qvtbx::gig
