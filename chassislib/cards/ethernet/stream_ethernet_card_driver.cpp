#include "cards/ethernet/stream_ethernet_card_driver.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/fst_structs.h"
#include "link/link_port.h"
#include "link/port_group.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

struct StructureSize {
    int32_t iType;
    int32_t size;
};

// Record sizes of the stream family's own structures.
constexpr StructureSize kStreamSizes[] = {
    {FST_VLAN, 8},
    {FST_CAPTURE_PARAMS, 8},
    {FST_CONTROL_AUX, 2},
    {FST_CAPTURE_COUNT_INFO, 4},
    {FST_CAPTURE_INFO, 1152},
    {FST_CAPTURE_DATA_INFO, 2052},
    {FST_ALTERNATE_TX, 2060},
    {BK_CAPTURE_STATS_INFO, 44},
    {BK_CAPTURE_DATA_INFO, 2080},
    {BK_CAPTURE_COUNT_INFO, 20},
};

// The bit at which the 802.1Q tag starts in a frame.
constexpr int32_t kTagBit = 96;
constexpr int32_t kTagBytes = 4;
constexpr int32_t kMaxAlternateFrame = 2048;
constexpr int32_t kVlanEnabled = 3;

bool IsEthernetStructure(int32_t iType) {
    return (iType >= ETH_TRANSMIT && iType <= ETH_RSMII) || iType == BK_TRIGGER_CONFIG;
}

// Head and tail bytes of a variable field item around the tag.
struct TagSplit {
    int32_t head = 0;
    int32_t tail = 0;
};

TagSplit SplitAtTag(int32_t offset_bits, int32_t item_size) {
    TagSplit split;
    if (offset_bits < kTagBit) {
        split.head = std::min((kTagBit - offset_bits) / 8, item_size);
    }
    const int32_t end = offset_bits + 8 * item_size;
    if (end > kTagBit) {
        split.tail = std::min((end - kTagBit) / 8, item_size);
    }
    return split;
}

} // namespace

int32_t StreamEthernetCardDriver::StreamStructureSize(int32_t iType) {
    for (const StructureSize& entry : kStreamSizes) {
        if (entry.iType == iType) {
            return entry.size;
        }
    }
    return FastStructureSize(iType);
}

bool StreamEthernetCardDriver::IsStreamStructure(int32_t iType) {
    return iType == FST_VLAN || iType == FST_CONTROL_AUX || iType == FST_CAPTURE_PARAMS ||
           iType == FST_ALTERNATE_TX || iType == BK_CAPTURE_SETUP;
}

int32_t StreamEthernetCardDriver::GetStructureSize(int32_t iType1, int32_t, int32_t, int32_t) {
    return StreamStructureSize(iType1);
}

int32_t StreamEthernetCardDriver::Setup() {
    if ((!capture_params_.empty() && !control_aux_.empty()) || GetLink() == nullptr) {
        return 0;
    }
    LinkPort* link = GetLink();
    int32_t count = link->GetNumPorts(GetHub(), GetSlot());
    if (count == 0) {
        count = link->GetPortCountOfType(GetHub(), GetSlot(), GetModelCode());
    }
    if (count <= 0) {
        count = 1;
    }
    try {
        capture_params_.assign(static_cast<size_t>(count), {});
        control_aux_.assign(static_cast<size_t>(count), {});
    } catch (const std::bad_alloc&) {
        capture_params_.clear();
        control_aux_.clear();
        return rc::kNoMemory;
    }
    return 0;
}

int32_t StreamEthernetCardDriver::CommandClass() const {
    return GetLink()->GetCommandCheckMode() != 0 ? kClassChecked : kClassUnchecked;
}

std::string StreamEthernetCardDriver::Address(int32_t port) const {
    LinkPort* link = GetLink();
    if (link->IsGroupCall() != 0) {
        int32_t hub = 0, slot = 0, member = 0;
        PortGroup* group = link->CurrentGroup();
        if (group != nullptr && group->GetFirstMember(&hub, &slot, &member) >= 0) {
            return group->GetCellAddressText(hub, member);
        }
    }
    return LinkPort::FormatHubSlotPort(GetHub(), GetSlot(), port);
}

int32_t StreamEthernetCardDriver::SendStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                                int32_t iType4, const void* record, int32_t size,
                                                int32_t port) {
    if (IsEthernetStructure(iType1)) {
        return SendFastStructure(iType1, iType2, iType3, iType4, record, size, port);
    }
    return SendStreamStructure(iType1, record, size, port);
}

int32_t StreamEthernetCardDriver::SendStreamStructure(int32_t iType, const void* record,
                                                      int32_t size, int32_t port) {
    if (!IsStreamStructure(iType)) {
        return rc::kNotSupported;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (GetLink()->GetDiscoveryState() != 2) {
        return rc::kNotDiscovered;
    }
    if (capture_params_.empty() || control_aux_.empty()) {
        const int32_t made = Setup();
        if (made < 0) {
            return made;
        }
    }
    const auto* bytes = static_cast<const uint8_t*>(record);
    switch (iType) {
    case FST_VLAN:
        return SendVlan(bytes, size, port);
    case FST_CONTROL_AUX:
        return SendControlAux(bytes, size, port);
    case FST_CAPTURE_PARAMS:
        return SendCaptureParams(bytes, size, port);
    case FST_ALTERNATE_TX:
        return SendAlternateTx(bytes, size, port);
    default:
        return KeepCaptureSetup(bytes, size, port);
    }
}

int32_t StreamEthernetCardDriver::SetVlanTable(int32_t port, const uint8_t* entries,
                                               int32_t count) {
    if (!IsStreamPort(port)) {
        return rc::kBadArgument;
    }
    auto& table = vlan_tables_[static_cast<size_t>(port)];
    FSTVLAN first{};
    if (entries != nullptr && count > 0) {
        std::memcpy(&first, entries, sizeof first);
    }
    if (first.ucVLANEnable == 0) {
        table.reset();
        return 0;
    }
    if (table == nullptr) {
        table.reset(new (std::nothrow) VlanTable);
        if (table == nullptr) {
            return rc::kNoMemory;
        }
    }
    table->count = std::min(count, kMaxVlanTags);
    for (int32_t i = 0; i < table->count; ++i) {
        FSTVLAN entry;
        std::memcpy(&entry, entries + 8 * i, sizeof entry);
        uint8_t* tag = table->tags.data() + kTagBytes * i;
        tag[0] = static_cast<uint8_t>(entry.uiTPID >> 8);
        tag[1] = static_cast<uint8_t>(entry.uiTPID);
        tag[2] = static_cast<uint8_t>((entry.ucPRI & 7) << 5 | (entry.ucCFI & 1) << 4 |
                                      ((entry.uiVID >> 8) & 0xF));
        tag[3] = static_cast<uint8_t>(entry.uiVID);
    }
    return 0;
}

int32_t StreamEthernetCardDriver::SendVlan(const uint8_t* record, int32_t size, int32_t port) {
    const int32_t kept = SetVlanTable(port, record, size / 8);
    if (kept < 0) {
        return kept;
    }
    const bool enabled = vlan_tables_[static_cast<size_t>(port)] != nullptr;
    LinkPort* link = GetLink();
    const std::string address = Address(port);
    int32_t result = link->SendCommand(CommandClass(), "VLA %s %X %X", address.c_str(),
                                       enabled ? kVlanEnabled : 0, kVlanEnabled);
    if (result < 0 || !enabled) {
        return result < 0 ? result : 0;
    }
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(kVfdBytes);
    } catch (const std::bad_alloc&) {
        return rc::kNoMemory;
    }
    const int32_t n = BuildVlanVfd(port, buffer.data(), kVfdBytes);
    if (n < 0) {
        return n;
    }
    const KeptVfd* field = kept_vfds_[static_cast<size_t>(port)].get();
    const int32_t length =
        field == nullptr ? 0 : field->item_size + (VfdCrossesTag(port) != 0 ? kTagBytes : 0);
    result = link->SendCommand(CommandClass(), "V3L %s %X", address.c_str(),
                               static_cast<uint32_t>(length));
    if (result >= 0) {
        result = link->SendCommandTimed(CommandClass(), link->GetTransmitTimeout(),
                                        link->GetReceiveTimeout(), "V3B %s %X", address.c_str(),
                                        static_cast<uint32_t>(n));
    }
    if (result < 0) {
        return result;
    }
    return PortSendHex(buffer.data(), n);
}

int32_t StreamEthernetCardDriver::SendControlAux(const uint8_t* record, int32_t size,
                                                 int32_t port) {
    if (size < static_cast<int32_t>(sizeof(FSTControlAux))) {
        return rc::kBadArgument;
    }
    FSTControlAux aux;
    std::memcpy(&aux, record, sizeof aux);
    LinkPort* link = GetLink();
    const std::string address = Address(port);
    int32_t result = link->SendCommand(CommandClass(), "FLO %s %c", address.c_str(),
                                       aux.ucFlowControlPause != 0 ? 'E' : 'D');
    if (result >= 0) {
        result = link->SendCommand(CommandClass(), "PRB %s %X", address.c_str(),
                                   static_cast<uint32_t>(aux.ucPreambleLen));
    }
    if (result < 0) {
        return result;
    }
    return KeepControlAux(record, port);
}

int32_t StreamEthernetCardDriver::KeepControlAux(const uint8_t* record, int32_t port) {
    if (record == nullptr || port < 0 || port >= static_cast<int32_t>(control_aux_.size())) {
        return rc::kBadArgument;
    }
    std::memcpy(control_aux_[static_cast<size_t>(port)].data(), record, 2);
    return 0;
}

int32_t StreamEthernetCardDriver::GetPreambleLength(int32_t) {
    const uint8_t preamble = control_aux_.empty() ? 0 : control_aux_[0][1];
    return preamble != 0 ? preamble : 64;
}

int32_t StreamEthernetCardDriver::SendCaptureParams(const uint8_t* record, int32_t size,
                                                    int32_t port) {
    if (size < static_cast<int32_t>(sizeof(FSTCaptureParams))) {
        return rc::kBadArgument;
    }
    FSTCaptureParams params;
    std::memcpy(&params, record, sizeof params);
    if (params.ucStartStop == 0) {
        const int32_t result =
            GetLink()->SendCommand(CommandClass(), "CST %s D", Address(port).c_str());
        return result < 0 ? result : 0;
    }
    return StartCapture(CaptureFlagsOf(record), port);
}

uint32_t StreamEthernetCardDriver::CaptureFlagsOf(const uint8_t* params) {
    FSTCaptureParams p;
    std::memcpy(&p, params, sizeof p);
    const std::pair<uint8_t, uint32_t> bits[] = {
        {p.ucFilterMode, 0x02},  {p.ucLast64Bytes, 0x04}, {p.ucStartStopOnConditionXMode, 0x08},
        {p.uc64BytesOnly, 0x10}, {p.ucCRCErrors, 0x20},   {p.ucOnTrigger, 0x40},
        {p.ucCollisions, 0x80},
    };
    uint32_t flags = 0;
    for (const auto& [field, bit] : bits) {
        if (field != 0) {
            flags |= bit;
        }
    }
    return flags;
}

int32_t StreamEthernetCardDriver::StartCapture(uint32_t flags, int32_t port) {
    LinkPort* link = GetLink();
    const std::string address = Address(port);
    int32_t result = link->SendCommand(CommandClass(), "CCL %s %X", address.c_str(), flags);
    if (result >= 0) {
        result = link->SendCommand(CommandClass(), "CST %s E", address.c_str());
    }
    return result < 0 ? result : 0;
}

int32_t StreamEthernetCardDriver::SendAlternateTx(const uint8_t* record, int32_t size,
                                                  int32_t port) {
    if (size < static_cast<int32_t>(sizeof(FSTAlternateTx))) {
        return rc::kBadArgument;
    }
    FSTAlternateTx alt;
    std::memcpy(&alt, record, sizeof alt);
    if (alt.uiDataLength > kMaxAlternateFrame) {
        return rc::kBadArgument;
    }
    uint32_t flags = 0;
    flags |= alt.ucEnabled != 0 ? 0x01u : 0u;
    flags |= alt.ucCRCErrors != 0 ? 0x04u : 0u;
    flags |= alt.ucErrorSymbol != 0 ? 0x08u : 0u;
    flags |= alt.ucDribble != 0 ? 0x10u : 0u;
    LinkPort* link = GetLink();
    const std::string address = Address(port);
    int32_t result = link->SendCommand(CommandClass(), "ALT %s %X 1F", address.c_str(), flags);
    if (result >= 0) {
        result =
            link->SendCommand(CommandClass(), "ALC %s %X", address.c_str(), alt.ulAlternateCount);
    }
    if (result >= 0) {
        result = link->SendCommandTimed(CommandClass(), link->GetTransmitTimeout(),
                                        link->GetReceiveTimeout(), "DFA %s %X", address.c_str(),
                                        static_cast<uint32_t>(alt.uiDataLength));
    }
    if (result < 0) {
        return result;
    }
    return PortSendHex(alt.ucData, alt.uiDataLength);
}

int32_t StreamEthernetCardDriver::KeepCaptureSetup(const uint8_t* record, int32_t size,
                                                   int32_t port) {
    if (size < static_cast<int32_t>(sizeof(BKCaptureSetup)) || port < 0 ||
        port >= static_cast<int32_t>(capture_params_.size())) {
        return rc::kBadArgument;
    }
    BKCaptureSetup setup;
    std::memcpy(&setup, record, sizeof setup);
    const uint32_t mode = setup.ulCaptureMode, events = setup.ulCaptureEvents;
    const bool all_frames = events == 0xFFFFFFFFu;
    const bool on_events = mode != 0 || !all_frames;
    FSTCaptureParams params{};
    params.ucCRCErrors = on_events && (events & CAPTURE_EVENTS_CRC_ERRORS) != 0 ? 1 : 0;
    params.ucOnTrigger = on_events && (events & CAPTURE_EVENTS_RX_TRIGGER) != 0 ? 1 : 0;
    params.ucCollisions = on_events && (events & 0x100u) != 0 ? 1 : 0;
    const int32_t model = GetModelCode();
    const bool filters =
        model != CM_Eta_640 && model != CM_Eta_660 && model != CM_Eta_670 && model != CM_Eta_650;
    params.ucFilterMode =
        filters && (mode == CAPTURE_MODE_START_ON_EVENTS || mode == CAPTURE_MODE_STOP_ON_EVENTS ||
                    (mode == CAPTURE_MODE_FILTER_ON_EVENTS && !all_frames))
            ? 1
            : 0;
    params.ucStartStopOnConditionXMode = mode == CAPTURE_MODE_STOP_ON_EVENTS ? 1 : 0;
    params.uc64BytesOnly = setup.ulCaptureLength == CAPTURE_LENGTH_1ST_64_BYTES ||
                                   setup.ulCaptureLength == CAPTURE_LENGTH_LAST_64_BYTES
                               ? 1
                               : 0;
    params.ucLast64Bytes = setup.ulCaptureLength == CAPTURE_LENGTH_LAST_64_BYTES ? 1 : 0;
    params.ucStartStop = 0;
    std::memcpy(capture_params_[static_cast<size_t>(port)].data(), &params, sizeof params);
    return 0;
}

int32_t StreamEthernetCardDriver::SetVfdBuffer(int32_t port, int32_t offset, int32_t item_size,
                                               const int32_t* data, int32_t count, int32_t keep) {
    if (!IsStreamPort(port) || port >= GetPortCount()) {
        return rc::kBadArgument;
    }
    auto& field = kept_vfds_[static_cast<size_t>(port)];
    if (keep == 0) {
        field.reset();
        return 0;
    }
    if (item_size <= 0 || count < 0 || (count > 0 && data == nullptr)) {
        return rc::kBadArgument;
    }
    if (field == nullptr) {
        field.reset(new (std::nothrow) KeptVfd);
        if (field == nullptr) {
            return rc::kNoMemory;
        }
    }
    const int32_t bytes = std::min(count, kVfdBytes);
    field->item_count = bytes / item_size;
    field->offset_bits = offset;
    field->item_size = item_size;
    field->data.fill(0);
    for (int32_t i = 0; i < bytes; ++i) {
        field->data[static_cast<size_t>(i)] = static_cast<uint8_t>(data[i]);
    }
    return 0;
}

int32_t StreamEthernetCardDriver::GetVfdBytes(int32_t port, uint8_t* destination,
                                              int32_t capacity) {
    return BuildVlanVfd(port, destination, capacity);
}

int32_t StreamEthernetCardDriver::VfdCrossesTag(int32_t port) const {
    if (!IsStreamPort(port)) {
        return 0;
    }
    const KeptVfd* field = kept_vfds_[static_cast<size_t>(port)].get();
    return field != nullptr && field->offset_bits < kTagBit &&
                   field->offset_bits + 8 * field->item_size > kTagBit
               ? 1
               : 0;
}

int32_t StreamEthernetCardDriver::BuildVlanVfd(int32_t port, uint8_t* buffer,
                                               int32_t capacity) const {
    if (!IsStreamPort(port)) {
        return rc::kBadArgument;
    }
    if (buffer == nullptr) {
        return 0;
    }
    const VlanTable* table = vlan_tables_[static_cast<size_t>(port)].get();
    const KeptVfd* field = kept_vfds_[static_cast<size_t>(port)].get();
    const TagSplit split =
        field != nullptr ? SplitAtTag(field->offset_bits, field->item_size) : TagSplit{};
    const int32_t kept_bytes = field != nullptr ? field->item_count * field->item_size : 0;
    const int32_t entries =
        std::max(table != nullptr ? table->count : 0, field != nullptr ? field->item_count : 0);
    const int32_t tag_bytes = table != nullptr && table->count > 0 ? kTagBytes : 0;
    const int64_t total = int64_t{entries} * (split.head + tag_bytes + split.tail);
    if (total > capacity) {
        return rc::kBadArgument;
    }
    int32_t written = 0, data_at = 0;
    const auto take_kept = [&](int32_t n) {
        for (int32_t i = 0; i < n && kept_bytes > 0; ++i) {
            buffer[written++] = field->data[static_cast<size_t>(data_at)];
            data_at = (data_at + 1) % kept_bytes;
        }
    };
    for (int32_t entry = 0; entry < entries; ++entry) {
        take_kept(split.head);
        if (tag_bytes != 0) {
            const uint8_t* tag = table->tags.data() + kTagBytes * (entry % table->count);
            std::memcpy(buffer + written, tag, kTagBytes);
            written += kTagBytes;
        }
        take_kept(split.tail);
    }
    return written;
}

} // namespace qvtbx
