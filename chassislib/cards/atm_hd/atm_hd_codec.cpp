#include "cards/atm_hd/atm_hd_codec.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/atm_hd/atm_hd_tables.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kPortBody = 64;
constexpr int32_t kVcBody = 80;
constexpr int32_t kIndexBody = 2;
constexpr int32_t kCaptureBody = 24;
constexpr int32_t kVcArrayHead = 32;
constexpr uint16_t kAllVcs = 0x1FFF;
constexpr uint8_t kHighestGfc = 15;
constexpr uint16_t kHighestVpi = 255;

// --- Encoders ------------------------------------------------------------------------------

// The idle cell header of a port: GFC in the top nibble of byte 0, PTI and CLP in byte 3.
void PutIdleCellHeader(uint8_t* body, const ATPortConfig& c) {
    body[6] = static_cast<uint8_t>((c.ucIdleCellHeaderGFC & 0x0F) << 4);
    body[9] =
        static_cast<uint8_t>(((c.ucIdleCellHeaderPTI & 7) << 1) | (c.ucIdleCellHeaderCLP & 1));
}

int32_t PortConfigBody(uint8_t* body, void* record, int32_t, int32_t) {
    ATPortConfig c;
    std::memcpy(&c, record, sizeof c);
    if (c.ucIdleCellHeaderGFC > kHighestGfc) {
        return rc::kBadArgument;
    }
    std::memset(body, 0, kPortBody);
    const uint8_t leading[] = {c.ucInterfaceSpeed,     c.ucFramingMode,    c.ucTxClockSource,
                               c.ucCellScramblingMode, c.ucHecCosetEnable, c.ucLoopbackMode};
    std::memcpy(body, leading, sizeof leading);
    PutIdleCellHeader(body, c);
    const uint8_t cell[] = {c.ucIdleCellPayloadByte, c.ucPathSignalLabel, c.ucHecErrorHandlingMode,
                            c.ucSONETCountMode};
    std::memcpy(body + 10, cell, sizeof cell);
    WriteU16BE(body, 14, c.uiMaxCLIPInARPRate);
    WriteU32BE(body, 16, c.ulVCInterleaveDepth);
    WriteU32BE(body, 20, c.ulMaxRxCutThroughBufferSize);
    WriteU32BE(body, 24, c.ulErrorInjection);
    // The card takes the last three words in another order than the record holds them.
    WriteU32BE(body, 28, c.ulConfiguredCellRate);
    WriteU32BE(body, 32, c.ulVCCount);
    WriteU32BE(body, 36, c.ulFlags);
    return kPortBody;
}

void PutVcAddress(uint8_t* body, int32_t iType2, int32_t iType3) {
    std::memset(body, 0, kVcBody);
    WriteU16BE(body, 0, static_cast<uint16_t>(iType2));
    WriteU16BE(body, 2, static_cast<uint16_t>(iType3));
}

int32_t VcConfigBody(uint8_t* body, const ATVC& vc, int32_t iType2, int32_t iType3) {
    if (vc.uiVPI > kHighestVpi || vc.ucGFC > kHighestGfc) {
        return rc::kBadArgument;
    }
    PutVcAddress(body, iType2, iType3);
    const uint8_t enables[] = {vc.ucTxEnable, vc.ucRxEnable, vc.ucConnType,
                               static_cast<uint8_t>(vc.uiVPI)};
    std::memcpy(body + 4, enables, sizeof enables);
    WriteU16BE(body, 8, vc.uiVCI);
    const uint8_t cell[] = {vc.ucGFC, vc.ucPTI, vc.ucAALType, vc.ucEncapType};
    std::memcpy(body + 10, cell, sizeof cell);
    body[14] =
        static_cast<uint8_t>((vc.ucReserved1 != 0 ? 1 : 0) | (vc.ucCaptureEnable != 0 ? 2 : 0));
    body[15] = vc.ucRateClass;
    WriteU32BE(body, 16, vc.ulPCR);
    WriteU32BE(body, 20, vc.ulATCDVT);
    WriteU32BE(body, 24, vc.ulRxCutThroughBufferSize);
    body[36] = vc.ucRxCutThroughFilter;
    WriteU16BE(body, 38, vc.uiRxCutThroughNullProtocol);
    WriteU32BE(body, 40, AtmHdTxModeToCard(vc.ulTxMode));
    WriteU32BE(body, 44, vc.ulBurstCount);
    WriteU32BE(body, 48, vc.ulMburstCount);
    WriteU32BE(body, 52, vc.ulBurstGap);
    WriteU32BE(body, 56, vc.ulConfiguredCellRate);
    body[60] = vc.ucCLIPInARPEnable;
    body[61] = vc.ucCLIPUnSolicitedInARPReplyEnable;
    WriteU16BE(body, 62, vc.uiCLIPInARPTimeInterval);
    std::memcpy(body + 64, vc.ucCLIPIPAddress, sizeof vc.ucCLIPIPAddress);
    return kVcBody;
}

// A VC to create or modify must name something; a copy needs a VPI or a VCI.
int32_t VcWriteBody(uint8_t* body, void* record, int32_t iType2, int32_t iType3) {
    ATVC vc;
    std::memcpy(&vc, record, sizeof vc);
    if (vc.uiVPI == 0 && vc.uiVCI == 0 && vc.ucGFC == 0 && vc.ucPTI == 0) {
        return rc::kBadArgument;
    }
    return VcConfigBody(body, vc, iType2, iType3);
}

int32_t VcCopyBody(uint8_t* body, void* record, int32_t iType2, int32_t iType3) {
    ATVC vc;
    std::memcpy(&vc, record, sizeof vc);
    if (vc.uiVPI == 0 && vc.uiVCI == 0) {
        return rc::kBadArgument;
    }
    return VcConfigBody(body, vc, iType2, iType3);
}

int32_t VcDeleteBody(uint8_t* body, void*, int32_t iType2, int32_t iType3) {
    PutVcAddress(body, iType2, iType3);
    return kVcBody;
}

int32_t VcDeleteAllBody(uint8_t* body, void*, int32_t, int32_t) {
    PutVcAddress(body, 0, kAllVcs);
    return kVcBody;
}

int32_t EmptyBody(uint8_t*, void*, int32_t, int32_t) { return 0; }

int32_t IndexBody(uint8_t* body, void*, int32_t iType2, int32_t) {
    WriteU16BE(body, 0, static_cast<uint16_t>(iType2));
    return kIndexBody;
}

// The caller's OC-3 and OC-12 codes become the card's 2 and 4, in the caller's record too.
int32_t SpeedBody(uint8_t* body, void* record, int32_t, int32_t) {
    ATCardSetSpeed speed;
    std::memcpy(&speed, record, sizeof speed);
    if (speed.uiSpeed != AT_SPEED_OC3 && speed.uiSpeed != AT_SPEED_OC12) {
        return rc::kBadArgument;
    }
    speed.uiSpeed = speed.uiSpeed == AT_SPEED_OC3 ? 2 : 4;
    std::memcpy(record, &speed, sizeof speed);
    WriteU16BE(body, 0, speed.uiSpeed);
    return kIndexBody;
}

int32_t CaptureBody(uint8_t* body, void* record, int32_t, int32_t) {
    BKCaptureSetup setup;
    std::memcpy(&setup, record, sizeof setup);
    std::memset(body, 0, kCaptureBody);
    WriteU32BE(body, 0, setup.ulCaptureMode);
    WriteU32BE(body, 4, setup.ulCaptureLength);
    WriteU32BE(body, 8, setup.ulCaptureEvents);
    WriteU16BE(body, 14, setup.uiCustomCaptureLength);
    std::memcpy(body + 16, setup.ucReserved, 8);
    return kCaptureBody;
}

struct Encoder {
    int32_t iType;
    // What the caller's size must be: 0 any, else the record size (-38), with a record (-14)
    // when `reads_record` is set.
    bool sized;
    bool reads_record;
    // The largest body the encoder writes.
    int32_t body_room;
    int32_t (*build)(uint8_t* body, void* record, int32_t iType2, int32_t iType3);
};

constexpr Encoder kEncoders[] = {
    {AT_PORT_CONFIG, true, true, kPortBody, PortConfigBody},
    {AT_PORT_CONFIG_INFO, false, false, 0, EmptyBody},
    {AT_PORT_COUNTER_INFO, false, false, 0, EmptyBody},
    {AT_PORT_CLIP_COUNTER_INFO, false, false, 0, EmptyBody},
    {AT_VC_CREATE, true, true, kVcBody, VcWriteBody},
    {AT_VC_MODIFY, true, true, kVcBody, VcWriteBody},
    {AT_VC_COPY, true, true, kVcBody, VcCopyBody},
    {AT_VC_DELETE, false, false, kVcBody, VcDeleteBody},
    {AT_VC_DELETE_ALL, false, false, kVcBody, VcDeleteAllBody},
    {AT_VC_INFO, true, false, kIndexBody, IndexBody},
    {AT_VC_COUNTER_INFO, true, false, kIndexBody, IndexBody},
    {AT_VC_CLIP_COUNTER_INFO, true, false, kIndexBody, IndexBody},
    {AT_STREAM_TX_COUNTER_INFO, false, false, kIndexBody, IndexBody},
    {AT_SET_SPEED, true, true, kIndexBody, SpeedBody},
    {BK_CAPTURE_SETUP, true, true, kCaptureBody, CaptureBody},
};

// Only the first `ulCount` values go out; with the transmit-mode field each is translated.
int32_t EncodeVcArray(int32_t* body_length, uint8_t* body, int32_t capacity,
                      const uint8_t* record) {
    const uint32_t count = RecordWord(record, offsetof(ATModifyVCArray, ulCount));
    if (count > AT_MODIFY_VC_ARRAY_SIZE) {
        return rc::kBadArgument;
    }
    const int32_t length = kVcArrayHead + 4 * static_cast<int32_t>(count);
    if (length > capacity) {
        return rc::kBadArgument;
    }
    const uint32_t field = RecordWord(record, offsetof(ATModifyVCArray, ulField));
    std::memset(body, 0, kVcArrayHead);
    WordsToWire(body, 0, record, 0, 3);
    for (uint32_t i = 0; i < count; ++i) {
        const auto at = static_cast<int32_t>(offsetof(ATModifyVCArray, ulData) + 4 * i);
        const uint32_t value = RecordWord(record, at);
        WriteU32BE(body, kVcArrayHead + 4 * static_cast<int32_t>(i),
                   field == ATMV_FIELD_TX_MODE ? AtmHdTxModeToCard(value) : value);
    }
    *body_length = length;
    return 0;
}

// --- Decoders ------------------------------------------------------------------------------

void TakeIdleCellHeader(ATPortConfig& c, const uint8_t* reply) {
    c.ucIdleCellHeaderGFC = static_cast<uint8_t>(reply[6] >> 4);
    c.ucIdleCellHeaderPTI = static_cast<uint8_t>((reply[9] >> 1) & 7);
    c.ucIdleCellHeaderCLP = static_cast<uint8_t>(reply[9] & 1);
}

void PortConfigFromWire(uint8_t* record, const uint8_t* reply) {
    ATPortConfig c{};
    c.ucInterfaceSpeed = reply[0];
    c.ucFramingMode = reply[1];
    c.ucTxClockSource = reply[2];
    c.ucCellScramblingMode = reply[3];
    c.ucHecCosetEnable = reply[4];
    c.ucLoopbackMode = reply[5];
    TakeIdleCellHeader(c, reply);
    c.ucIdleCellPayloadByte = reply[10];
    c.ucPathSignalLabel = reply[11];
    c.ucHecErrorHandlingMode = reply[12];
    c.ucSONETCountMode = reply[13];
    c.uiMaxCLIPInARPRate = ReadU16BE(reply, 14);
    c.ulVCInterleaveDepth = ReadU32BE(reply, 16);
    c.ulMaxRxCutThroughBufferSize = ReadU32BE(reply, 20);
    c.ulErrorInjection = ReadU32BE(reply, 24);
    c.ulConfiguredCellRate = ReadU32BE(reply, 28);
    c.ulVCCount = ReadU32BE(reply, 32);
    c.ulFlags = ReadU32BE(reply, 36);
    std::memcpy(c.ucReserved, reply + 40, 24);
    std::memcpy(record, &c, sizeof c);
}

void VcFromWire(uint8_t* record, const uint8_t* reply) {
    ATVC vc{};
    vc.ucTxEnable = reply[4];
    vc.ucRxEnable = reply[5];
    vc.ucConnType = reply[6];
    vc.uiVPI = reply[7];
    vc.uiVCI = ReadU16BE(reply, 8);
    vc.ucGFC = reply[10];
    vc.ucPTI = reply[11];
    vc.ucAALType = reply[12];
    vc.ucEncapType = reply[13];
    vc.ucReserved1 = reply[14] & 1;
    vc.ucCaptureEnable = (reply[14] >> 1) & 1;
    vc.ucRateClass = reply[15];
    vc.ulPCR = ReadU32BE(reply, 16);
    vc.ulATCDVT = ReadU32BE(reply, 20);
    vc.ulRxCutThroughBufferSize = ReadU32BE(reply, 24);
    vc.ucRxCutThroughFilter = reply[36];
    vc.uiRxCutThroughNullProtocol = ReadU16BE(reply, 38);
    vc.ulTxMode = AtmHdTxModeFromCard(ReadU32BE(reply, 40));
    vc.ulBurstCount = ReadU32BE(reply, 44);
    vc.ulMburstCount = ReadU32BE(reply, 48);
    vc.ulBurstGap = ReadU32BE(reply, 52);
    vc.ulConfiguredCellRate = ReadU32BE(reply, 56);
    vc.ucCLIPInARPEnable = reply[60];
    vc.ucCLIPUnSolicitedInARPReplyEnable = reply[61];
    vc.uiCLIPInARPTimeInterval = ReadU16BE(reply, 62);
    std::memcpy(vc.ucCLIPIPAddress, reply + 64, 4);
    std::memcpy(vc.ucReserved, reply + 68, 12);
    std::memcpy(record, &vc, sizeof vc);
}

// Counter records: words, then 32 bytes copied as they come.
void VcCountersFromWire(uint8_t* record, const uint8_t* reply) {
    WordsFromWire(record, 0, reply, 0, 10);
    std::memcpy(record + 40, reply + 40, 32);
}

void ClipCountersFromWire(uint8_t* record, const uint8_t* reply, int32_t words, int32_t size) {
    std::memset(record, 0, static_cast<size_t>(size));
    WordsFromWire(record, 0, reply, 0, words);
    std::memcpy(record + 4 * words, reply + 4 * words, 32);
}

void VcClipCountersFromWire(uint8_t* record, const uint8_t* reply) {
    ClipCountersFromWire(record, reply, 8, 96);
}

void PortClipCountersFromWire(uint8_t* record, const uint8_t* reply) {
    ClipCountersFromWire(record, reply, 16, 128);
}

// Where each counter word of the port's answer lands in the record (reply bytes 112 to 119
// have no place in it).
struct WordMove {
    uint8_t reply;
    uint8_t record;
};
constexpr WordMove kPortCounterMoves[] = {
    {0, 0},    {4, 4},     {8, 104},  {12, 32},  {16, 36}, {20, 108}, {24, 40},  {28, 44},
    {32, 112}, {36, 48},   {40, 52},  {44, 116}, {48, 56}, {52, 60},  {56, 120}, {60, 64},
    {64, 68},  {68, 124},  {72, 16},  {76, 20},  {80, 24}, {84, 28},  {88, 80},  {92, 84},
    {96, 96},  {100, 100}, {104, 88}, {108, 92}, {120, 8}, {124, 12}, {128, 72}, {132, 76},
};

// The record is not cleared first: bytes the answer does not fill keep the caller's values.
void PortCountersFromWire(uint8_t* record, const uint8_t* reply) {
    for (const WordMove& move : kPortCounterMoves) {
        WordsFromWire(record, move.record, reply, move.reply, 1);
    }
    std::memcpy(record + 128, reply + 136, 32);
}

struct Decoder {
    int32_t iType;
    int32_t record_size;
    int32_t reply_bytes;
    void (*fill)(uint8_t* record, const uint8_t* reply);
};

constexpr Decoder kDecoders[] = {
    {AT_PORT_CONFIG_INFO, 104, 64, PortConfigFromWire},
    {AT_VC_INFO, 124, 80, VcFromWire},
    {AT_VC_COUNTER_INFO, 104, 72, VcCountersFromWire},
    {AT_PORT_COUNTER_INFO, 192, 168, PortCountersFromWire},
    {AT_VC_CLIP_COUNTER_INFO, 96, 64, VcClipCountersFromWire},
    {AT_PORT_CLIP_COUNTER_INFO, 128, 96, PortClipCountersFromWire},
};

constexpr int32_t kStreamCounterSize = 72;
constexpr int32_t kStreamCounterWireBytes = 40;

// One reply element per 72-byte record element, at the same offset.
int32_t DecodeStreamCounters(int32_t reply_length, uint8_t* record, const uint8_t* reply,
                             int32_t record_size) {
    if (record_size <= 0 || record_size % kStreamCounterSize != 0) {
        return rc::kLengthMismatch;
    }
    if (record == nullptr || reply == nullptr) {
        return rc::kNoMemory;
    }
    if (reply_length < record_size - kStreamCounterSize + kStreamCounterWireBytes) {
        return rc::kBadReply;
    }
    for (int32_t at = 0; at < record_size; at += kStreamCounterSize) {
        WordsFromWire(record, at, reply, at, 2);
        std::memcpy(record + at + 8, reply + at + 8, 32);
    }
    return record_size;
}

} // namespace

uint32_t AtmHdTxModeToCard(uint32_t mode) {
    constexpr uint32_t kToCard[] = {0, 1, 3, 2};
    return mode < std::size(kToCard) ? kToCard[mode] : 0;
}

uint32_t AtmHdTxModeFromCard(uint32_t mode) { return mode == 2 ? 3 : mode == 3 ? 2 : mode; }

int32_t EncodeAtmHdStructure(int32_t* body_length, uint8_t* body, int32_t capacity, void* record,
                             int32_t size, int32_t iType, int32_t iType2, int32_t iType3) {
    if (body_length == nullptr) {
        return rc::kBadArgument;
    }
    *body_length = 0;
    if (iType == AT_MOD_VC_ARRAY) {
        if (size != AtmHdRecordSize(iType)) {
            return rc::kLengthMismatch;
        }
        return record == nullptr || body == nullptr
                   ? rc::kNoMemory
                   : EncodeVcArray(body_length, body, capacity, static_cast<uint8_t*>(record));
    }
    const auto* row = std::find_if(std::begin(kEncoders), std::end(kEncoders),
                                   [iType](const Encoder& e) { return e.iType == iType; });
    if (row == std::end(kEncoders)) {
        return rc::kUnsupported;
    }
    if (row->sized && size != AtmHdRecordSize(iType)) {
        return rc::kLengthMismatch;
    }
    if ((row->reads_record && record == nullptr) || (row->body_room > 0 && body == nullptr)) {
        return rc::kNoMemory;
    }
    if (row->body_room > capacity) {
        return rc::kBadArgument;
    }
    const int32_t length = row->build(body, record, iType2, iType3);
    if (length < 0) {
        return length;
    }
    *body_length = length;
    return 0;
}

int32_t DecodeAtmHdStructure(int32_t reply_length, void* record, const uint8_t* reply,
                             int32_t record_size, int32_t iType) {
    auto* bytes = static_cast<uint8_t*>(record);
    if (iType == AT_STREAM_TX_COUNTER_INFO) {
        return DecodeStreamCounters(reply_length, bytes, reply, record_size);
    }
    const auto* row = std::find_if(std::begin(kDecoders), std::end(kDecoders),
                                   [iType](const Decoder& d) { return d.iType == iType; });
    if (row == std::end(kDecoders)) {
        return rc::kUnsupported;
    }
    if (record_size != row->record_size) {
        return rc::kLengthMismatch;
    }
    if (bytes == nullptr || reply == nullptr) {
        return rc::kNoMemory;
    }
    if (reply_length < row->reply_bytes) {
        return rc::kBadReply;
    }
    row->fill(bytes, reply);
    return row->reply_bytes;
}

} // namespace qvtbx
