#include "cards/wan/wan_line_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/wan/fr_itypes.h"
#include "cards/wan/wn_codec.h"
#include "cards/wan/wn_itypes.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/port_structs.h"
#include "catalogue/structs/ppp_structs.h"
#include "catalogue/structs/wan_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kLongDownloadBytes = 513;
constexpr int32_t kLongReplyTimeoutMs = 15000;
constexpr int32_t kHistogramResetCode = 226;
constexpr int32_t kDiscoveryDone = 2;
constexpr int32_t kFillLimit = 1600;

struct LineWord {
    uint16_t iType;
    uint8_t offset; // record offset of the line number
};

// Where the line number of a set structure sits, for the cards whose port names the line.
constexpr LineWord kSetLines[] = {
    {WN_LMI_CFG, 0},          {WN_LMI_DEL, 0},
    {WN_CHANNEL_CTRL, 0},     {WN_CHANNEL_DEL, 0},
    {WN_CHANNEL_PHYS_CFG, 0}, {WN_CHANNEL_ATTRIB_CFG, 0},
    {WN_T1E1_LINE_CTRL, 0},   {WN_T1E1_LINE_CFG, 0},
    {WN_T1E1_LINE_DEL, 0},    {WN_TRIGGER_CTRL, 0},
    {WN_TRIGGER_CFG, 0},      {WN_TRIGGER_DEL, 0},
    {WN_STREAM_DEL, 4},       {WN_PVC_CTRL, 8},
    {WN_PVC_CFG, 8},          {WN_PVC_DEL, 8},
    {WN_STREAM_EXT_CFG, 8},   {BK_TRIGGER_CONFIG, offsetof(BKTrigger, ulLineNum)},
};

// Where the line number of a request sits.
constexpr LineWord kGetLines[] = {
    {WN_LMI_INFO, 0},         {WN_CHANNEL_INFO, 0},
    {WN_CHANNEL_STATUS, 0},   {WN_T1E1_ALARM_COUNTER_INFO, 0},
    {WN_T1E1_LINE_STATUS, 0}, {WN_PVC_INFO, 8},
};

// The counter record of HTGetCounters: the port information word each counter takes (-1: 0).
constexpr int8_t kCounterWords[18] = {5,  29, -1, 8,  6,  -1, 11, 10, 13,
                                      29, 2,  -1, -1, -1, -1, -1, 4,  3};

constexpr size_t kFeatureElement = sizeof(WNFeatureCtrl);

bool IsHistogramSelect(int32_t iType) {
    return (iType >= BK_HIST_SEQUENCE && iType <= BK_HIST_MULTICAST_LATENCY) ||
           iType == BK_HIST_LATENCY_PER_STREAM_32;
}

bool IsStreamDefinition(int32_t iType) {
    return iType == BK_DEFINE_TARNBOX_STREAM || iType == BK_DEFINE_IP_STREAM ||
           iType == BK_DEFINE_UDP_STREAM;
}

// Writes the line into the record when it has room for it.
void PutLine(uint8_t* record, int32_t size, size_t offset, int32_t line) {
    if (record != nullptr && offset + 4 <= static_cast<size_t>(size)) {
        SetRecordWord(record, static_cast<int32_t>(offset), static_cast<uint32_t>(line));
    }
}

template <size_t N> const LineWord* FindLineWord(const LineWord (&table)[N], int32_t iType) {
    for (const LineWord& entry : table) {
        if (entry.iType == iType) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

// --- Front ends --------------------------------------------------------------------------------

int32_t WanCardDriverB::SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* data, int32_t size, int32_t port) {
    auto* record = static_cast<uint8_t*>(data);
    const int32_t target = PortNamesLine() ? 0 : port;
    if (PortNamesLine() && port != 0) {
        if (const LineWord* line = FindLineWord(kSetLines, iType)) {
            PutLine(record, size, line->offset, port);
        }
        if (iType == WN_HIST_CTRL || iType == WN_CAPTURE_CTRL) {
            for (size_t at = 0;
                 record != nullptr && at + kFeatureElement <= static_cast<size_t>(size);
                 at += kFeatureElement) {
                PutLine(record, size, at, port);
            }
        }
        if (iType == PPP_CONFIG || iType == PPP_SET_CTRL || iType == PPP_DELETE) {
            iType4 = port;
        }
        if (iType == PPP_DEL_SESSION) {
            iType2 = (iType2 & 0xFF) | (port << 8);
        }
    }
    if (iType == WN_T1E1_LINE_DEL) {
        if (!PortNamesLine() && size != static_cast<int32_t>(sizeof(WNT1E1LineDel))) {
            return rc::kLengthMismatch;
        }
        return DeleteLine(iType2, iType3, iType4, data, size, target);
    }
    if (iType == WN_HIST_CTRL || iType == WN_CAPTURE_CTRL) {
        return ControlLines(iType, data, size, target);
    }
    return SetPath(iType, iType2, iType3, iType4, data, size, target);
}

int32_t WanCardDriverB::GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, int32_t port) {
    const int32_t target = PortNamesLine() ? 0 : port;
    if (PortNamesLine() && port != 0) {
        if (const LineWord* line = FindLineWord(kGetLines, iType)) {
            PutLine(static_cast<uint8_t*>(record), size, line->offset, port);
        }
        if (iType == PPP_STATS_INFO || iType == PPP_STATUS_INFO) {
            iType4 = port;
        }
    }
    if (iType3 == 0) {
        iType3 = 1;
    }
    const int32_t sent = CommandPath(iType, iType2, iType3, iType4, record, target);
    if (sent < 0) {
        return sent;
    }
    return UploadText(iType, iType2, iType3, iType4, record, size, target);
}

int32_t WanCardDriverB::SetCommand(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                   void* data, int32_t port) {
    const int32_t target = PortNamesLine() ? 0 : port;
    if (PortNamesLine() && port != 0 && (iType == PPP_CONFIG || iType == PPP_SET_CTRL)) {
        iType4 = port;
    }
    return CommandPath(iType, iType2, iType3, iType4, data, target);
}

// --- Paths -------------------------------------------------------------------------------------

int32_t WanCardDriverB::SetPath(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                void* data, int32_t size, int32_t port) {
    if (IsEmptyStreamDefinition(iType, data, size) != 0) {
        return CommandPath(WN_STREAM_DEL_ALL, 0, 0, 0, nullptr, port);
    }
    if (IsStreamDefinition(iType)) {
        const int32_t cleared = CommandPath(WN_STREAM_DEL_ALL, 0, 0, 0, nullptr, port);
        if (cleared < 0) {
            return cleared;
        }
    }
    const auto* record = static_cast<const uint8_t*>(data);
    if (iType == WN_CHANNEL_PHYS_CFG) {
        const int32_t checked = CheckTimeslots(record, size);
        if (checked < 0) {
            return checked;
        }
    }
    const int32_t result = Send(iType, iType2, iType3, iType4, data, size, port);
    if (result >= 0 && iType == WN_CHANNEL_PHYS_CFG) {
        MarkTimeslots(record);
    }
    return result;
}

int32_t WanCardDriverB::CommandPath(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* data, int32_t port) {
    return Send(iType, iType2, iType3, iType4, data, 0, port);
}

int32_t WanCardDriverB::Send(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                             void* data, int32_t size, int32_t port) {
    const int32_t prepared = PreparePpp(iType, &iType2, &iType3, iType4, data, size);
    if (prepared < 0) {
        return prepared;
    }
    std::vector<uint8_t> wire;
    const int32_t encoded = EncodeStructure(wire, data, size, iType, iType2, iType3, iType4, port);
    if (encoded < 0) {
        return encoded;
    }
    LinkPort& link = *GetLink();
    const int32_t saved_timeout = link.GetTransmitTimeout();
    const bool long_download = static_cast<int32_t>(wire.size()) >= kLongDownloadBytes;
    if (long_download) {
        link.SetTransmitTimeout(kLongReplyTimeoutMs);
    }
    const int32_t sent = DownloadText(iType, iType2, iType3, iType4, wire, port);
    if (long_download) {
        link.SetTransmitTimeout(saved_timeout);
    }
    if (sent < 0) {
        return sent;
    }
    if (iType == WN_START_CFG) {
        timeslots_ = {};
    }
    if (!IsHistogramSelect(iType)) {
        return sent;
    }
    uint8_t reset[4];
    WriteU32BE(reset, 0, HistogramTypeCode(iType));
    return link.DownloadStructure(GetHub(), GetSlot(), port, kHistogramResetCode,
                                  GetTransferMode(iType), reset, 4);
}

int32_t WanCardDriverB::DeleteLine(int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                                   int32_t size, int32_t port) {
    if (data == nullptr || size < 4) {
        return rc::kBadArgument;
    }
    uint32_t line = RecordWord(static_cast<const uint8_t*>(data), 0);
    for (int32_t command : {WN_CAPTURE_DEL_LINE, WN_HIST_DEL_LINE}) {
        const int32_t result = SetPath(command, 0, 0, 0, &line, sizeof line, port);
        if (result < 0) {
            return result;
        }
    }
    return SetPath(WN_T1E1_LINE_DEL, iType2, iType3, iType4, data, size, port);
}

int32_t WanCardDriverB::ControlLines(int32_t iType, void* data, int32_t size, int32_t port) {
    if (size < 0 || size % static_cast<int32_t>(kFeatureElement) != 0) {
        return rc::kLengthMismatch;
    }
    if (data == nullptr && size > 0) {
        return rc::kBadArgument;
    }
    const bool hist = iType == WN_HIST_CTRL;
    int32_t result = 0;
    for (int32_t at = 0; at < size; at += static_cast<int32_t>(kFeatureElement)) {
        WNFeatureCtrl element;
        std::memcpy(&element, static_cast<const uint8_t*>(data) + at, sizeof element);
        const int32_t command = element.ucEnableFeature != 0
                                    ? (hist ? WN_HIST_ADD_LINE : WN_CAPTURE_ADD_LINE)
                                    : (hist ? WN_HIST_DEL_LINE : WN_CAPTURE_DEL_LINE);
        uint32_t line = element.ulLineNo;
        result = SetPath(command, 0, 0, 0, &line, sizeof line, port);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

// --- Timeslots ---------------------------------------------------------------------------------

int32_t WanCardDriverB::CheckTimeslots(const uint8_t* record, int32_t size) const {
    if (record == nullptr || size != static_cast<int32_t>(sizeof(WNChannelPhysCfg))) {
        return 0; // the encoder refuses the size
    }
    WNChannelPhysCfg channel;
    std::memcpy(&channel, record, sizeof channel);
    if (channel.ulLineNo >= static_cast<uint32_t>(kLines)) {
        return rc::kBadArgument;
    }
    // The E1 card uses timeslots 1 to 31, the T1 cards 0 to 23.
    const bool e1 = GetModelCode() == CM_Lambda_620A;
    const int32_t first = e1 ? 1 : 0, last = e1 ? 31 : 23;
    bool any = false;
    for (int32_t t = first; t <= last; ++t) {
        if (channel.ucTimeSlots[t] == 0) {
            continue;
        }
        any = true;
        if (timeslots_[channel.ulLineNo][static_cast<size_t>(t)] != 0) {
            return rc::kBadArgument;
        }
    }
    return any ? 0 : rc::kBadArgument;
}

void WanCardDriverB::MarkTimeslots(const uint8_t* record) {
    WNChannelPhysCfg channel;
    std::memcpy(&channel, record, sizeof channel);
    const bool e1 = GetModelCode() == CM_Lambda_620A;
    for (int32_t t = e1 ? 1 : 0; t <= (e1 ? 31 : 23); ++t) {
        if (channel.ucTimeSlots[t] != 0) {
            timeslots_[channel.ulLineNo][static_cast<size_t>(t)] = 1;
        }
    }
}

int32_t WanCardDriverB::IsTimeslotInUse(int32_t line, int32_t timeslot) const {
    if (line < 0 || line >= kLines || timeslot < 0 || timeslot >= kTimeslots) {
        return 0;
    }
    return timeslots_[static_cast<size_t>(line)][static_cast<size_t>(timeslot)] != 0 ? 1 : 0;
}

// --- PPP -----------------------------------------------------------------------------------------

int32_t WanCardDriverB::PreparePpp(int32_t iType, int32_t* iType2, int32_t* iType3, int32_t iType4,
                                   void* data, int32_t size) {
    auto* record = static_cast<uint8_t*>(data);
    const bool line_card = GetModelCode() == CM_Lambda_620A || GetModelCode() == CM_Lambda_610A;
    auto pack = [&](uint32_t line, uint32_t channel) {
        return line_card ? (static_cast<uint32_t>(iType4) << 8) | (channel & 0xFFu)
                         : (line << 8) | channel;
    };
    switch (iType) {
    case PPP_CONFIG:
    case PPP_SET_CTRL:
        if (record != nullptr && size >= 16) {
            SetRecordWord(record, 12, pack(RecordWord(record, 0), RecordWord(record, 4)));
        }
        break;
    case PPP_STATS_INFO:
    case PPP_STATUS_INFO:
        if (record == nullptr) {
            return rc::kBadArgument;
        }
        *iType2 = static_cast<int32_t>(pack(RecordWord(record, 4), RecordWord(record, 8)));
        *iType3 = static_cast<int32_t>(RecordWord(record, 12));
        break;
    case PPP_DEL_SESSION:
        if (record != nullptr && size >= static_cast<int32_t>(sizeof(PPPDelCfg))) {
            SetRecordWord(record, offsetof(PPPDelCfg, ulpppInstance),
                          static_cast<uint32_t>(*iType2));
            if (*iType3 != 0) {
                SetRecordWord(record, offsetof(PPPDelCfg, ulpppCount),
                              static_cast<uint32_t>(*iType3));
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

// --- Tables ------------------------------------------------------------------------------------

int32_t WanCardDriverB::GetStructureSize(int32_t iType, int32_t iType2, int32_t iType3,
                                         int32_t iType4) {
    const WnITypeRow* row = FindWnIType(iType);
    if (row == nullptr) {
        return WanCardDriver::GetStructureSize(iType, iType2, iType3, iType4);
    }
    return row->mode == 2 ? GetPppStructureSize(iType) : row->record_size;
}

int32_t WanCardDriverB::MapITypeToTextCode(int32_t iType, int32_t, int32_t, int32_t) {
    const WnITypeRow* row = FindWnIType(iType);
    return row != nullptr ? row->text_code : 0;
}

int32_t WanCardDriverB::GetTransferMode(int32_t iType) {
    const WnITypeRow* row = FindWnIType(iType);
    if (row == nullptr || row->mode < 0) {
        return rc::kUnsupported;
    }
    return row->mode == 2 ? GetPppStructureKind(iType) : row->mode;
}

uint16_t WanCardDriverB::GetIgmpTableSize() { return kWnFamilyMaximum; }

int32_t WanCardDriverB::EncodeStructure(std::vector<uint8_t>& wire, const void* record,
                                        int32_t size, int32_t iType, int32_t iType2, int32_t iType3,
                                        int32_t iType4, int32_t port) {
    wire.clear();
    const WnITypeRow* row = FindWnIType(iType);
    if (row == nullptr) {
        return rc::kUnsupported;
    }
    if (row->body == WnBody::kPpp) {
        wire.resize(kPppWireBufferSize);
        const int32_t length =
            EncodePppStructure(wire.data(), record, size, iType, iType2, iType3, iType4);
        wire.resize(static_cast<size_t>(std::max(length, 0)));
        return std::min(length, 0);
    }
    // Count fields of 0 go back to the caller's record as 1.
    const WnRequest request{
        static_cast<uint8_t*>(const_cast<void*>(record)), size, iType, iType2, iType3, port};
    return EncodeWnBody(*row, request, wire);
}

int32_t WanCardDriverB::DecodeStructure(int32_t record_size, void* record, const uint8_t* wire,
                                        int32_t wire_length, int32_t iType, int32_t iType2,
                                        int32_t iType3, int32_t iType4) {
    const WnITypeRow* row = FindWnIType(iType);
    if (row == nullptr || row->reply == WnReply::kFrameRelay) {
        return WanCardDriver::DecodeStructure(record_size, record, wire, wire_length, iType, iType2,
                                              iType3, iType4);
    }
    if (record == nullptr || wire == nullptr) {
        return 0;
    }
    const int32_t capacity = DecodeCapacity(record_size);
    return NoteDecodeResult(
        row->reply == WnReply::kPpp
            ? DecodePppStructure(wire_length, record, wire, capacity, iType)
            : DecodeWnReply(*row, static_cast<uint8_t*>(record), capacity, wire, wire_length));
}

// --- HT commands -------------------------------------------------------------------------------

int32_t WanCardDriverB::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                        void*) {
    if (GetLink()->GetDiscoveryState() != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    switch (code) {
    case kHtClearPort:
        return GetLink()->ClearPort(GetHub(), GetSlot(), port);
    case kHtFillPattern:
        return FillPattern(static_cast<const int32_t*>(first), static_cast<const int32_t*>(second),
                           port);
    case kHtGetCounters:
        return GetCounters(static_cast<uint32_t*>(first), port);
    case kHtLayer3SetAddress: {
        if (first == nullptr) {
            return rc::kBadArgument;
        }
        const uint8_t tag_byte = static_cast<const uint8_t*>(first)[24];
        return SendCardConfig(static_cast<uint32_t>(GetHub() * 20 + GetSlot()), tag_byte >> 4,
                              port);
    }
    default:
        return rc::kUnsupported;
    }
}

int32_t WanCardDriverB::SetBoxTag(int32_t tag, int32_t port) {
    return SendCardConfig(static_cast<uint32_t>(GetSlot()), static_cast<uint32_t>(tag), port);
}

int32_t WanCardDriverB::SendCardConfig(uint32_t slot_number, uint32_t box_tag, int32_t port) {
    WNCardCfg config{};
    config.ulSlotNo = slot_number;
    config.ulBoxTag = box_tag;
    return SetStructure(WN_CARD_CFG, 0, 0, 0, &config, sizeof config, port);
}

int32_t WanCardDriverB::FillPattern(const int32_t* count, const int32_t* values, int32_t port) {
    if (count == nullptr || (*count > 0 && values == nullptr) || *count < 0) {
        return rc::kBadArgument;
    }
    if (*count > kFillLimit) {
        return rc::kLengthMismatch;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(*count));
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(values[i]);
    }
    return SetStructure(WN_FILL_PATTERN, 0, 0, 0, bytes.data(), *count, port);
}

int32_t WanCardDriverB::GetCounters(uint32_t* record, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::array<uint32_t, 47> info{};
    const int32_t read = GetStructure(WN_PORT_INFO, 0, 0, 0, info.data(), 188, port);
    if (read < 0) {
        return read;
    }
    for (size_t i = 0; i < std::size(kCounterWords); ++i) {
        record[i] = kCounterWords[i] < 0 ? 0 : info[static_cast<size_t>(kCounterWords[i])];
    }
    return 0;
}

} // namespace qvtbx
