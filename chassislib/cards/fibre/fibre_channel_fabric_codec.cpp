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

constexpr int32_t kTail = 64; // the reserved bytes that close every table body

template <typename Record> Record Load(const uint8_t* data) {
    Record record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

template <typename Record> void Store(uint8_t* out, const Record& record) {
    std::memcpy(out, &record, sizeof record);
}

// --- Request bodies ----------------------------------------------------------------------

void FspfHeadToWire(const FCFSPFConfig& r, uint8_t* body) {
    body[0] = r.ucTopology;
    body[1] = r.ucSpeed;
    WriteU16BE(body, 2, r.uiBBCreditTx);
    WriteU16BE(body, 4, r.uiBBCreditRx);
    WriteU16BE(body, 6, r.uiRCFCapable);
    WriteU32BE(body, 8, r.ulOUI);
    const uint8_t levels[8] = {
        r.ucDomainManagerLogLevel,      r.ucPortManagerLogLevel, r.ucTopologyManagerLogLevel,
        r.ucZoneManagerLogLevel,        r.ucFSPFLogLevel,        r.ucNameServerLogLevel,
        r.ucFabricConfigServerLogLevel, r.ucInterOpMode};
    std::memcpy(body + 12, levels, sizeof levels);
    WriteU32BE(body, 20, r.ulResourceAllocTimeOut);
    WriteU32BE(body, 24, r.ulErrorDetectTimeOut);
}

int32_t FspfConfigBody(const uint8_t* data, uint8_t* body) {
    const auto r = Load<FCFSPFConfig>(data);
    FspfHeadToWire(r, body);
    std::memcpy(body + 28, r.ucReserved, 64);
    return 92;
}

int32_t MultiSwitchBody(const uint8_t* data, uint8_t* body) {
    const auto r = Load<FCMultiSwitchConfig>(data);
    if (r.ucCount > FC_MAX_NUM_SWITCHES) {
        return rc::kBadArgument;
    }
    const uint8_t head[8] = {r.ucCount,
                             r.ucIndex,
                             r.ucTopology,
                             r.ucCommitFlag,
                             r.ucTopologySpecificParam,
                             r.ucDefaultLinkCost,
                             r.ucDefaultLinkSpeed,
                             r.ucReserved[0]};
    std::memcpy(body, head, sizeof head);
    for (int32_t i = 0; i < r.ucCount; ++i) {
        const FCSwitchEntry& entry = r.Switches[i];
        const int32_t at = 8 + 12 * i;
        WriteU32BE(body, at, entry.ulValue1);
        WriteU32BE(body, at + 4, entry.ulValue2);
        std::memcpy(body + at + 8, entry.ucValue, 3);
        body[at + 11] = 0;
    }
    const int32_t tail = 8 + 12 * r.ucCount;
    std::memcpy(body + tail, r.ucReserved + 1, kTail);
    return tail + kTail;
}

int32_t FabricLinkBody(const uint8_t* data, uint8_t* body) {
    const auto r = Load<FCFabricLinkConfig>(data);
    if (r.uiCount > FC_MAX_NUM_LINKS) {
        return rc::kBadArgument;
    }
    WriteU16BE(body, 0, r.uiCount);
    body[2] = r.ucOperation;
    body[3] = 0;
    for (int32_t i = 0; i < r.uiCount; ++i) {
        std::memcpy(body + 4 + 8 * i, r.Link[i].ucValue, 6);
        body[4 + 8 * i + 6] = 0;
        body[4 + 8 * i + 7] = 0;
    }
    const int32_t tail = 4 + 8 * r.uiCount;
    std::memcpy(body + tail, r.ucReserved, kTail);
    return tail + kTail;
}

int32_t SwitchLinkBody(const uint8_t* data, uint8_t* body) {
    const auto r = Load<FCSwitchMultiLinkConfig>(data);
    if (r.uiCount > FC_MAX_NUM_DEST_SWITCHES) {
        return rc::kBadArgument;
    }
    WriteU16BE(body, 0, r.uiCount);
    body[2] = r.ucOperation;
    body[3] = r.ucSourceSwitchIndex;
    body[4] = r.ucSourceSwitchPort;
    std::memset(body + 5, 0, 3);
    std::memcpy(body + 8, r.SwitchLinks, 4 * static_cast<size_t>(r.uiCount));
    const int32_t tail = 8 + 4 * r.uiCount;
    std::memcpy(body + tail, r.ucReserved, kTail);
    return tail + kTail;
}

int32_t StatsConfigBody(const uint8_t* data, uint8_t* body) {
    const auto r = Load<FCFSPFStatsConfig>(data);
    WriteU16BE(body, 0, r.uiPollingInterval);
    WriteU16BE(body, 2, r.uiStatsType);
    std::memcpy(body + 4, r.ucReserved, 64);
    return 68;
}

using BodyWriter = int32_t (*)(const uint8_t* data, uint8_t* body);
struct BodyRow {
    int32_t iType;
    int32_t record_size;
    BodyWriter write;
};
constexpr BodyRow kBodies[] = {
    {FC_FSPF_CONFIG, 92, FspfConfigBody},
    {FC_MULTI_SWITCH_CONFIG, 1876, MultiSwitchBody},
    {FC_MULTI_SWITCH_CONFIG_INFO, 1876, MultiSwitchBody},
    {FC_FABRIC_LINK_CONFIG, 1868, FabricLinkBody},
    {FC_FABRIC_LINK_CONFIG_INFO, 1868, FabricLinkBody},
    {FC_SWITCH_MULTI_LINK_CONFIG, 1872, SwitchLinkBody},
    {FC_SWITCH_MULTI_LINK_CONFIG_INFO, 1872, SwitchLinkBody},
    {FC_FSPF_STATS_CONFIG, 68, StatsConfigBody},
    {FC_FSPF_STATS_CONFIG_INFO, 68, StatsConfigBody},
};

// --- Reply readings ----------------------------------------------------------------------
// Each reader answers the reply bytes it used, or -5 for a reply shorter than those.

// ucInterOpMode is taken again from byte 28; the reserved bytes follow from byte 29.
int32_t FspfConfigReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 92) {
        return rc::kBadArgument;
    }
    FCFSPFConfig r{};
    r.ucTopology = reply[0];
    r.ucSpeed = reply[1];
    r.uiBBCreditTx = ReadU16BE(reply, 2);
    r.uiBBCreditRx = ReadU16BE(reply, 4);
    r.uiRCFCapable = ReadU16BE(reply, 6);
    r.ulOUI = ReadU32BE(reply, 8);
    r.ucDomainManagerLogLevel = reply[12];
    r.ucPortManagerLogLevel = reply[13];
    r.ucTopologyManagerLogLevel = reply[14];
    r.ucZoneManagerLogLevel = reply[15];
    r.ucFSPFLogLevel = reply[16];
    r.ucNameServerLogLevel = reply[17];
    r.ucFabricConfigServerLogLevel = reply[18];
    r.ulResourceAllocTimeOut = ReadU32BE(reply, 20);
    r.ulErrorDetectTimeOut = ReadU32BE(reply, 24);
    r.ucInterOpMode = reply[28];
    std::memcpy(r.ucReserved, reply + 29, static_cast<size_t>(std::min(64, reply_length - 29)));
    Store(record, r);
    return 92;
}

int32_t MultiSwitchReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 8) {
        return rc::kBadArgument;
    }
    FCMultiSwitchConfig r{};
    r.ucCount = reply[0];
    r.ucIndex = reply[1];
    r.ucTopology = reply[2];
    r.ucCommitFlag = reply[3];
    r.ucTopologySpecificParam = reply[4];
    r.ucDefaultLinkCost = reply[5];
    r.ucDefaultLinkSpeed = reply[6];
    r.ucReserved[0] = reply[7];
    const int32_t entries = std::min<int32_t>(r.ucCount, FC_MAX_NUM_SWITCHES);
    const int32_t tail = 8 + 12 * entries;
    if (reply_length < tail + kTail) {
        return rc::kBadArgument;
    }
    for (int32_t i = 0; i < entries; ++i) {
        FCSwitchEntry& entry = r.Switches[i];
        entry.ulValue1 = ReadU32BE(reply, 8 + 12 * i);
        entry.ulValue2 = ReadU32BE(reply, 12 + 12 * i);
        std::memcpy(entry.ucValue, reply + 16 + 12 * i, 3);
        entry.ucReserved = reply[19 + 12 * i];
    }
    std::memcpy(r.ucReserved + 1, reply + tail, kTail);
    Store(record, r);
    return tail + kTail;
}

int32_t FabricLinkReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 4) {
        return rc::kBadArgument;
    }
    FCFabricLinkConfig r{};
    r.uiCount = ReadU16BE(reply, 0);
    r.ucOperation = reply[2];
    const int32_t links = std::min<int32_t>(r.uiCount, FC_MAX_NUM_LINKS);
    const int32_t tail = 4 + 8 * links;
    if (reply_length < tail + kTail) {
        return rc::kBadArgument;
    }
    std::memcpy(r.Link, reply + 4, 8 * static_cast<size_t>(links));
    std::memcpy(r.ucReserved, reply + tail, kTail);
    Store(record, r);
    return tail + kTail;
}

int32_t SwitchLinkReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 8) {
        return rc::kBadArgument;
    }
    FCSwitchMultiLinkConfig r{};
    r.uiCount = ReadU16BE(reply, 0);
    r.ucOperation = reply[2];
    r.ucSourceSwitchIndex = reply[3];
    r.ucSourceSwitchPort = reply[4];
    const int32_t links = std::min<int32_t>(r.uiCount, FC_MAX_NUM_DEST_SWITCHES);
    const int32_t tail = 8 + 4 * links;
    if (reply_length < tail + kTail) {
        return rc::kBadArgument;
    }
    std::memcpy(r.SwitchLinks, reply + 8, 4 * static_cast<size_t>(links));
    std::memcpy(r.ucReserved, reply + tail, kTail);
    Store(record, r);
    return tail + kTail;
}

int32_t StatsConfigReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 68) {
        return rc::kBadArgument;
    }
    FCFSPFStatsConfig r{};
    r.uiPollingInterval = ReadU16BE(reply, 0);
    r.uiStatsType = ReadU16BE(reply, 2);
    std::memcpy(r.ucReserved, reply + 4, 64);
    Store(record, r);
    return 68;
}

int32_t StatsReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 264) {
        return rc::kBadArgument;
    }
    FCFSPFStatsInfo r{};
    for (int32_t i = 0; i < 32; ++i) {
        r.ulStatsValue[i] = ReadU32BE(reply, 4 * i);
    }
    for (int32_t i = 0; i < 4; ++i) {
        r.uiStatsValue[i] = ReadU16BE(reply, 128 + 2 * i);
    }
    std::memcpy(r.ucStatsBytes, reply + 136, 128);
    Store(record, r);
    return 264;
}

// The count keeps the card's value; at most 255 pairs are read.
int32_t RealTimeStatsReply(int32_t reply_length, const uint8_t* reply, uint8_t* record) {
    if (reply_length < 8) {
        return rc::kBadArgument;
    }
    FCFSPFRealTimeStatsInfo r{};
    r.ulStatsHeader = ReadU32BE(reply, 0);
    r.ulEntryCount = ReadU32BE(reply, 4);
    const auto pairs = static_cast<int32_t>(std::min<uint32_t>(r.ulEntryCount, kFcMaxStatPairs));
    if (reply_length < 8 + 8 * pairs) {
        return rc::kBadArgument;
    }
    for (int32_t i = 0; i < pairs; ++i) {
        r.Entries[i].ulValue1 = ReadU32BE(reply, 8 + 8 * i);
        r.Entries[i].ulValue2 = ReadU32BE(reply, 12 + 8 * i);
    }
    Store(record, r);
    return 2048;
}

using ReplyReader = int32_t (*)(int32_t reply_length, const uint8_t* reply, uint8_t* record);
struct ReplyRow {
    int32_t iType;
    int32_t record_size;
    ReplyReader read;
};
constexpr ReplyRow kReplies[] = {
    {FC_FSPF_CONFIG_INFO, 92, FspfConfigReply},
    {FC_MULTI_SWITCH_CONFIG_INFO, 1876, MultiSwitchReply},
    {FC_FABRIC_LINK_CONFIG_INFO, 1868, FabricLinkReply},
    {FC_SWITCH_MULTI_LINK_CONFIG_INFO, 1872, SwitchLinkReply},
    {FC_FSPF_STATS_CONFIG_INFO, 68, StatsConfigReply},
    {FC_FSPF_STATS_INFO, 264, StatsReply},
    {FC_FSPF_REAL_TIME_STATS_INFO, 2048, RealTimeStatsReply},
};

} // namespace

int32_t EncodeFcFabricBody(int32_t iType, const uint8_t* data, int32_t size, uint8_t* body,
                           int32_t* length) {
    *length = 0;
    const BodyRow* row = FindFcRow(kBodies, iType);
    if (row == nullptr) {
        return 0; // a command or request without a body
    }
    if (data == nullptr) {
        return rc::kBadArgument;
    }
    if (size < row->record_size) {
        return rc::kLengthMismatch;
    }
    const int32_t written = row->write(data, body);
    if (written < 0) {
        return written;
    }
    *length = written;
    return 0;
}

int32_t DecodeFcFabricReply(int32_t iType, int32_t reply_length, const uint8_t* reply,
                            uint8_t* record, int32_t record_size) {
    const ReplyRow* row = FindFcRow(kReplies, iType);
    if (row == nullptr) {
        return rc::kUnsupported; // a message the card does not answer with a record
    }
    if (record == nullptr || reply == nullptr) {
        return rc::kNoMemory;
    }
    if (record_size < row->record_size) {
        return rc::kLengthMismatch;
    }
    return row->read(reply_length, reply, record);
}

} // namespace qvtbx
