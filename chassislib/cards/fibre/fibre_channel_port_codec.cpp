#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/fibre/fibre_channel_codec.h"
#include "cards/fibre/fibre_channel_records.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

constexpr uint8_t kSpeed1G = 0x40, kSpeed2G = 0x80;
constexpr int32_t kTriggerPatternBytes = 8;
constexpr int32_t kTriggerDataBytes = 6; // the pattern bytes a trigger record holds

template <typename Record> Record Load(const uint8_t* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

template <typename Record> void Store(uint8_t* out, const Record& record) {
    std::memcpy(out, &record, sizeof record);
}

void WriteU64BE(uint8_t* body, int32_t at, const U64& value) {
    WriteU32BE(body, at, value.high);
    WriteU32BE(body, at + 4, value.low);
}

U64 ReadU64BE(const uint8_t* reply, int32_t at) {
    return U64{ReadU32BE(reply, at), ReadU32BE(reply, at + 4)};
}

// --- Request bodies ----------------------------------------------------------------------

int32_t PortConfigBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCPortConfig>(data);
    std::memset(body, 0, 57);
    body[0] = r.ucTopology;
    body[1] = r.ucSpeed == kSpeed2G ? 1 : 0;
    body[3] = r.ucDisableTimer;
    WriteU16BE(body, 6, r.uiBBCreditConfigRx);
    WriteU32BE(body, 8, r.ulRRDYGap);
    WriteU32BE(body, 12, r.ulRRDYGapRandomEnable);
    WriteU32BE(body, 16, r.ulRRDYGapSeed);
    WriteU32BE(body, 20, r.ulRRDYGapMin);
    WriteU32BE(body, 24, r.ulRRDYGapMax);
    body[40] = r.ucAutoNegotiate;
    body[41] = r.ucStatsMode;
    std::memcpy(body + 42, r.ucReserved, 15);
    return 57;
}

int32_t NameBlockBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto block = Load<FCWWNBlock>(data);
    std::memset(body, 0, sizeof block);
    WriteU32BE(body, 0, block.ulContinued);
    WriteU32BE(body, 4, block.ulFirstIndex);
    WriteU32BE(body, 8, block.ulNameCount);
    for (int32_t i = 0; i < kFcNamesPerBlock; ++i) {
        const FCWWNBlockEntry& entry = block.Entries[i];
        const int32_t at = 28 + 20 * i;
        WriteU64BE(body, at, entry.u64WWN);
        WriteU32BE(body, at + 8, entry.ulFlags);
        WriteU32BE(body, at + 12, entry.ulAddressID);
    }
    return static_cast<int32_t>(sizeof block);
}

int32_t NameBlockRequestBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto block = Load<FCWWNBlock>(data);
    std::memset(body, 0, sizeof block);
    WriteU32BE(body, 0, 0);
    WriteU32BE(body, 4, block.ulFirstIndex);
    WriteU32BE(body, 8, block.ulNameCount);
    return static_cast<int32_t>(sizeof block);
}

int32_t CardRecordBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCCardRecord>(data);
    for (int32_t i = 0; i < 16; ++i) {
        WriteU32BE(body, 4 * i, r.ulValue[i]);
    }
    std::memcpy(body + 64, r.ucValue, 16);
    return 80;
}

constexpr int32_t kHeaderRun = 68;

void HeaderRunToWire(const FCConfig& r, uint8_t* run) {
    std::memset(run, 0, kHeaderRun);
    run[0] = r.ucEnableSeqCnt;
    run[1] = r.ucCOS;
    run[2] = r.ucHalfDuplex;
    run[3] = r.ucVerifyAL_PD;
    run[4] = r.ucVerifyAL_PS;
    run[5] = r.ucR_CTL;
    run[6] = r.ucSeqID;
    run[7] = r.ucFCType;
    WriteU32BE(run, 8, r.ulSOF);
    WriteU64BE(run, 12, r.u64SourceWWN);
    WriteU64BE(run, 20, r.u64DestWWN);
    WriteU32BE(run, 28, r.ulF_CTL);
    WriteU16BE(run, 32, r.uiCS_CTL);
    WriteU16BE(run, 34, r.uiSeqCnt);
    WriteU16BE(run, 36, r.uiOX_ID);
    WriteU16BE(run, 38, r.uiRX_ID);
    WriteU32BE(run, 40, r.ulParameter);
    WriteU32BE(run, 44, r.ulEOF);
    run[48] = r.ucDF_CTL;
}

FCConfig HeaderRunFromWire(const uint8_t* run) {
    FCConfig r{};
    r.ucEnableSeqCnt = run[0];
    r.ucCOS = run[1];
    r.ucHalfDuplex = run[2];
    r.ucVerifyAL_PD = run[3];
    r.ucVerifyAL_PS = run[4];
    r.ucR_CTL = run[5];
    r.ucSeqID = run[6];
    r.ucFCType = run[7];
    r.ulSOF = ReadU32BE(run, 8);
    r.u64SourceWWN = ReadU64BE(run, 12);
    r.u64DestWWN = ReadU64BE(run, 20);
    r.ulF_CTL = ReadU32BE(run, 28);
    r.uiCS_CTL = ReadU16BE(run, 32);
    r.uiSeqCnt = ReadU16BE(run, 34);
    r.uiOX_ID = ReadU16BE(run, 36);
    r.uiRX_ID = ReadU16BE(run, 38);
    r.ulParameter = ReadU32BE(run, 40);
    r.ulEOF = ReadU32BE(run, 44);
    r.ucDF_CTL = run[48];
    std::memcpy(r.ucReserved, run + 49, sizeof r.ucReserved);
    return r;
}

// One 68-byte run per whole header record; a partial record at the end is left out.
int32_t DefineHeaderBody(const uint8_t* data, int32_t size, uint8_t* body) {
    const int32_t count = size / static_cast<int32_t>(sizeof(FCConfig));
    for (int32_t i = 0; i < count; ++i) {
        HeaderRunToWire(Load<FCConfig>(data + i * sizeof(FCConfig)), body + i * kHeaderRun);
    }
    return count * kHeaderRun;
}

int32_t VariableFieldBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCVariableField>(data);
    body[0] = r.ucMode;
    body[1] = r.ucType;
    WriteU16BE(body, 2, r.uiRange);
    WriteU32BE(body, 4, r.ulCycleCount);
    WriteU16BE(body, 8, r.uiBlockCount);
    body[10] = r.ucStepValue;
    WriteU16BE(body, 11, r.uiOffset);
    std::memcpy(body + 13, r.ucData, 16);
    return 29;
}

int32_t TransmitModeBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCTransmitMode>(data);
    body[0] = r.ucTxMode;
    body[1] = r.ucState;
    body[2] = r.ucEnablePublicDiscMode;
    std::memcpy(body + 3, r.ucReserved, 5);
    return 8;
}

constexpr uint32_t kMaxCustomLength = 256;

int32_t CustomFrameBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCCustomFrame>(data);
    std::memset(body, 0, 300);
    WriteU32BE(body, 0, std::min(r.ulLength, kMaxCustomLength));
    WriteU32BE(body, 4, r.ulTimeToWait);
    WriteU32BE(body, 8, r.ulResponseTime);
    body[12] = r.ucMessageType;
    body[13] = r.ucErrorCodeReturned;
    std::memcpy(body + 16, r.ucPayLoad, 256);
    std::memcpy(body + 273, r.ucReserved, 27);
    return 300;
}

int32_t LinkDownBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCLinkDown>(data);
    WriteU32BE(body, 0, r.ulDuration);
    std::memcpy(body + 4, r.ucReserved, 40);
    return 44;
}

// The poll pair goes timer first, count second.
int32_t HbaConfigBody(const uint8_t* data, int32_t, uint8_t* body) {
    const auto r = Load<FCHBAConfig>(data);
    WriteU32BE(body, 0, r.ulState);
    WriteU32BE(body, 4, r.ulInterStateTimer);
    WriteU32BE(body, 8, r.ulErrorRetryCount);
    WriteU32BE(body, 12, r.ulErrorRetryTimer);
    WriteU32BE(body, 16, r.ulPollRetryTimer);
    WriteU32BE(body, 20, r.ulPollRetryCount);
    std::memcpy(body + 24, r.ucReserved, 32);
    return 56;
}

// The trigger modes of the port trigger record by BK_TRIGGER combination 1 to 4.
constexpr uint8_t kTriggerModes[] = {1, 0, 3, 2};
constexpr uint8_t kTriggerOff = 4;

void WriteTrigger(uint8_t* body, int32_t at, uint32_t offset_bits, int32_t range,
                  const uint8_t* pattern_data) {
    body[at + 1] = static_cast<uint8_t>(range);
    WriteU16BE(body, at + 2, static_cast<uint16_t>((offset_bits & 0xFFFF) / 8));
    for (int32_t i = 0; i < range; ++i) {
        body[at + 4 + i] = pattern_data[range - 1 - i];
        body[at + 4 + kTriggerPatternBytes + i] = 0xFF;
    }
}

int32_t TriggerBody(const uint8_t* data, int32_t size, uint8_t* body) {
    if (size != static_cast<int32_t>(sizeof(BKTrigger))) {
        return 0; // sent without a body, as the message family does
    }
    const auto r = Load<BKTrigger>(data);
    const bool on = r.ucTriggerCombo >= 1 && r.ucTriggerCombo <= 4;
    const int32_t range1 = on ? (r.uiTrigger1Range & 0xFF) : 0;
    const int32_t range2 = on ? (r.uiTrigger2Range & 0xFF) : 0;
    // A range past the pattern bytes the record holds would read beyond them.
    if (range1 > kTriggerDataBytes || range2 > kTriggerDataBytes) {
        return rc::kBadArgument;
    }
    std::memset(body, 0, 42);
    WriteTrigger(body, 0, r.ulTrigger1Offset, range1, r.ucTrigger1Data);
    WriteTrigger(body, 20, r.ulTrigger2Offset, range2, r.ucTrigger2Data);
    body[40] = on ? kTriggerModes[r.ucTriggerCombo - 1] : kTriggerOff;
    return 42;
}

using BodyWriter = int32_t (*)(const uint8_t* data, int32_t size, uint8_t* body);
struct BodyRow {
    int32_t iType;
    int32_t record_size; // the least a caller's record holds
    BodyWriter write;
};
constexpr BodyRow kBodies[] = {
    {FC_PORT_CONFIG, 44, PortConfigBody},
    {kFcNameBlock, 1028, NameBlockBody},
    {kFcNameBlockRequest, 1028, NameBlockRequestBody},
    {kFcCardRecord, 80, CardRecordBody},
    {FC_DEFINE_HEADER, 76, DefineHeaderBody},
    {kFcVariableField, 32, VariableFieldBody},
    {FC_SET_TX_MODE, 8, TransmitModeBody},
    {FC_SEND_CUSTOM, 300, CustomFrameBody},
    {FC_LINK_DOWN, 44, LinkDownBody},
    {FC_HBA_CONFIG, 56, HbaConfigBody},
    {BK_TRIGGER_CONFIG, 0, TriggerBody},
};

// --- Reply readings ----------------------------------------------------------------------

int32_t PortConfigReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    FCPortConfigInfo r{};
    r.ucTopology = reply[0];
    r.ucSpeed = reply[1] == 1 ? kSpeed2G : kSpeed1G;
    r.ucReplyByte2 = reply[2];
    r.ucDisableTimer = reply[3];
    r.uiReplyWord4 = ReadU16BE(reply, 4);
    r.uiBBCreditConfigRx = ReadU16BE(reply, 6);
    r.ulRRDYGap = ReadU32BE(reply, 8);
    r.ulRRDYGapRandomEnable = ReadU32BE(reply, 12);
    r.ulRRDYGapSeed = ReadU32BE(reply, 16);
    r.ulRRDYGapMin = ReadU32BE(reply, 20);
    r.ulRRDYGapMax = ReadU32BE(reply, 24);
    r.uiReplyWord28 = ReadU16BE(reply, 28);
    r.uiReplyWord30 = ReadU16BE(reply, 30);
    r.ulReplyLong32 = ReadU32BE(reply, 32);
    r.ulReplyLong36 = ReadU32BE(reply, 36);
    r.ucAutoNegotiate = reply[40];
    r.ucStatsMode = reply[41];
    std::memcpy(r.ucReserved, reply + 42, 15);
    Store(record, r);
    return 57;
}

// Names of one block into FCWWN entries from the start of the record.
int32_t NamesReply(int32_t reply_length, const uint8_t* reply, uint8_t* record,
                   int32_t record_size) {
    const uint32_t count = ReadU32BE(reply, 8);
    if (count > static_cast<uint32_t>(kFcNamesPerBlock)) {
        return rc::kBadArgument;
    }
    const auto names = static_cast<int32_t>(count);
    if (reply_length < 28 + 20 * names) {
        return rc::kBadArgument;
    }
    if (record_size < names * static_cast<int32_t>(sizeof(FCWWN))) {
        return rc::kLengthMismatch;
    }
    for (int32_t k = 0; k < names; ++k) {
        const uint8_t* at = reply + 28 + 20 * k;
        const uint32_t flags = ReadU32BE(at, 8);
        FCWWN name{};
        name.u64WWN = ReadU64BE(at, 0);
        name.ucSupportedCOS = static_cast<uint8_t>(flags >> 28);
        name.ucResponseCOS = static_cast<uint8_t>((flags >> 24) & 0x0F);
        name.ucPublic = (flags >> 23 & 1) != 0 ? 1 : 0;
        name.ucRemote = (flags >> 22 & 1) != 0 ? 1 : 0;
        name.ulAddressID = ReadU32BE(at, 12);
        std::memcpy(name.ucReserved, at + 16, 4);
        Store(record + k * sizeof name, name);
    }
    return 20 * names;
}

// The first nine counters are 64-bit; their low halves are kept.
int32_t CounterReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    FCCounterInfo r{};
    for (int32_t i = 0; i < 9; ++i) {
        r.ulCounter[i] = ReadU32BE(reply, 8 * i + 4);
    }
    for (int32_t i = 9; i < 103; ++i) {
        r.ulCounter[i] = ReadU32BE(reply, 72 + 4 * (i - 9));
    }
    std::memcpy(r.ucCounterBytes, reply + 448, 96);
    Store(record, r);
    return 544;
}

int32_t StatusReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    FCStatus r{};
    for (int32_t i = 0; i < 7; ++i) {
        r.ulStatusWord[i] = ReadU32BE(reply, 4 * i);
    }
    r.uiStatusWord = ReadU16BE(reply, 28);
    std::memcpy(r.ucStatusBytes, reply + 30, 14);
    Store(record, r);
    return 44;
}

int32_t CardRecordReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    FCCardRecord r{};
    for (int32_t i = 0; i < 16; ++i) {
        r.ulValue[i] = ReadU32BE(reply, 4 * i);
    }
    std::memcpy(r.ucValue, reply + 64, 16);
    Store(record, r);
    return 80;
}

int32_t NameCountReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    Store(record, FCWWNCount{ReadU32BE(reply, 0)});
    return 4;
}

// The reply's first run is skipped; one run per record the caller's buffer holds follows.
int32_t HeaderInfoReply(int32_t reply_length, const uint8_t* reply, uint8_t* record,
                        int32_t record_size) {
    const int32_t count = record_size / static_cast<int32_t>(sizeof(FCConfig));
    if (reply_length < kHeaderRun + kHeaderRun * count) {
        return rc::kBadArgument;
    }
    for (int32_t i = 0; i < count; ++i) {
        Store(record + i * sizeof(FCConfig), HeaderRunFromWire(reply + kHeaderRun * (i + 1)));
    }
    return kHeaderRun + kHeaderRun * count;
}

int32_t CustomFrameReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    auto r = Load<FCCustomFrame>(record);
    r.ulLength = ReadU32BE(reply, 0);
    r.ulTimeToWait = ReadU32BE(reply, 4);
    r.ulResponseTime = ReadU32BE(reply, 8);
    r.ucMessageType = reply[12];
    r.ucErrorCodeReturned = reply[13];
    std::memcpy(r.ucPayLoad, reply + 16, 256);
    std::memcpy(r.ucReserved, reply + 273, 27);
    Store(record, r);
    return 300;
}

int32_t TransmitModeReply(int32_t, const uint8_t* reply, uint8_t* record, int32_t) {
    FCTransmitMode r{};
    r.ucTxMode = reply[0];
    r.ucState = reply[1];
    r.ucEnablePublicDiscMode = reply[2];
    std::memcpy(r.ucReserved, reply + 3, 5);
    Store(record, r);
    return 8;
}

using ReplyReader = int32_t (*)(int32_t reply_length, const uint8_t* reply, uint8_t* record,
                                int32_t record_size);
struct ReplyRow {
    int32_t iType;
    int32_t record_size; // the least the caller's record holds
    int32_t reply_size;  // the least the reply holds before it is read
    ReplyReader read;
};
constexpr ReplyRow kReplies[] = {
    {FC_PORT_CONFIG_INFO, 64, 57, PortConfigReply},
    {kFcNameBlockRequest, 0, 12, NamesReply},
    {FC_WWN_INFO, 0, 12, NamesReply},
    {FC_COUNTER_INFO, 508, 544, CounterReply},
    {FC_STATUS_INFO, 44, 44, StatusReply},
    {kFcCardRecord, 80, 80, CardRecordReply},
    {kFcCardRecordInfo, 80, 80, CardRecordReply},
    {FC_WWN_COUNT_INFO, 4, 4, NameCountReply},
    {FC_DEFINE_HEADER_INFO, 0, 68, HeaderInfoReply},
    {FC_RECV_CUSTOM, 300, 300, CustomFrameReply},
    {FC_GET_TX_MODE, 8, 8, TransmitModeReply},
};

} // namespace

int32_t EncodeFcPortBody(int32_t iType, const uint8_t* data, int32_t size, uint8_t* body,
                         int32_t* length) {
    *length = 0;
    const BodyRow* row = FindFcRow(kBodies, iType);
    if (row == nullptr) {
        return 0; // a command or request without a body
    }
    if (data == nullptr) {
        return rc::kBadArgument;
    }
    const FcRoute* route = FindFcRoute(iType);
    const bool checked = route != nullptr && route->size_checked;
    if ((checked && size != route->size) || size < row->record_size) {
        return rc::kLengthMismatch;
    }
    const int32_t written = row->write(data, size, body);
    if (written < 0) {
        return written;
    }
    *length = written;
    return 0;
}

int32_t DecodeFcPortReply(int32_t iType, int32_t reply_length, const uint8_t* reply,
                          uint8_t* record, int32_t record_size) {
    const ReplyRow* row = FindFcRow(kReplies, iType);
    if (row == nullptr) {
        return rc::kUnsupported; // a message the card does not answer with a record
    }
    if (record == nullptr || reply == nullptr) {
        return rc::kNoMemory;
    }
    const FcRoute* route = FindFcRoute(iType);
    const bool checked = route != nullptr && route->size_checked;
    if ((checked && record_size != route->size) || record_size < row->record_size) {
        return rc::kLengthMismatch;
    }
    if (reply_length < row->reply_size) {
        return rc::kBadArgument;
    }
    return row->read(reply_length, reply, record, record_size);
}

} // namespace qvtbx
