#include "cards/ethernet/ethernet_card_driver.h"

#include "base/result_codes.h"
#include "cards/ethernet/capture_codec.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

struct StructureSize {
    int32_t iType;
    int32_t size;
};

// Record sizes of the structures this family sets or reads.
constexpr StructureSize kEthernetSizes[] = {
    {ETH_TRANSMIT, 2188},
    {ETH_TRIGGER, 22},
    {ETH_LATENCY, 18},
    {ETH_COLLISION, 16},
    {ETH_FILL_PATTERN, 2044},
    {ETH_SET_SPEED, 4},
    {ETH_ENHANCED_STATUS_INFO, 4},
    {ETH_LATENCY_INFO, 4},
    {ETH_CARD_INFO, 172},
    {ETH_COUNTER_INFO, 72},
    {ETH_ENHANCED_COUNTER_INFO, 272},
    {ETH_EXTENDED_COUNTER_INFO, 128},
    {BK_TRIGGER_CONFIG, 188},
};

// Length and gap limits of the 10 Mb/s cards, in slot order 23 to 31 (gaps in nanoseconds).
constexpr int32_t kLimits[] = {60, 1514, 1, 8191, 9600, 1600000000, 1000, 1600000000, 100};
enum LimitIndex {
    kMinAcceptableLength,
    kMaxAcceptableLength,
    kMinAllowableLength,
    kMaxAllowableLength,
    kMinAcceptableGap,
    kMaxAcceptableGap,
    kMinAllowableGap,
    kMaxAllowableGap,
    kMinGapIncrement,
};

// Tables are read in pieces of at most this many bytes.
constexpr int32_t kPieceBytes = 12000;

// Models whose hardware version is the word at offset 44 of their card information.
bool ReadsVersionFromCardInfo(int32_t model) { return model == 28 || model == 40 || model == 68; }

} // namespace

EthernetCardDriver::EthernetCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                       int32_t model_code)
    : CardDriver(hub, slot, link, model_code) {
    ReadCardVersion();
}

int32_t EthernetCardDriver::GetPortSpeed(int32_t /*port*/) const { return SPEED_10MHZ; }

int32_t EthernetCardDriver::EthernetStructureSize(int32_t iType) {
    for (const StructureSize& entry : kEthernetSizes) {
        if (entry.iType == iType) {
            return entry.size;
        }
    }
    return 0;
}

int32_t EthernetCardDriver::GetStructureSize(int32_t iType1, int32_t, int32_t, int32_t) {
    return EthernetStructureSize(iType1);
}

int32_t EthernetCardDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4, void* data, int32_t size, int32_t port) {
    if (size < 0) {
        return rc::kBadArgument;
    }
    if (size == 0 || data == nullptr) {
        // Nothing to copy: the translation sees no record.
        return SendStructure(iType1, iType2, iType3, iType4, nullptr, size, port);
    }
    LinkPort* link = GetLink();
    const int32_t buffer_size = LinkPort::GetWorkBufferSize(size);
    int32_t embedded = 0;
    char* buffer = link->GetIoBuffer(buffer_size, 0, &embedded);
    if (buffer == nullptr) {
        return rc::kNoMemory;
    }
    int32_t copied = 0;
    auto* body = reinterpret_cast<uint8_t*>(buffer);
    int32_t result = EncodeStructure(&copied, body, data, size, iType1, iType2, iType3, iType4);
    if (result >= 0) {
        result = SendStructure(iType1, iType2, iType3, iType4, body, std::min(buffer_size, copied),
                               port);
    }
    link->ReleaseIoBuffer(buffer, 0, embedded);
    return result;
}

int32_t EthernetCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                            int32_t data_size, int32_t, int32_t, int32_t, int32_t) {
    const int32_t length = data != nullptr && data_size > 0 ? data_size : 0;
    if (length > 0) {
        std::memcpy(body, data, static_cast<size_t>(length));
    }
    if (body_length != nullptr) {
        *body_length = length;
    }
    return length;
}

int32_t EthernetCardDriver::DecodeStructure(int32_t, void*, const uint8_t*, int32_t record_size,
                                            int32_t, int32_t, int32_t, int32_t) {
    return record_size;
}

int32_t EthernetCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4, void* record, int32_t size, int32_t port) {
    const int32_t record_size = GetStructureSize(iType1, iType2, iType3, iType4);
    if (record_size <= 0) {
        const int32_t command = SetCommand(iType1, iType2, iType3, iType4, record, port);
        if (command < 0) {
            return command;
        }
        return ReceiveStructure(iType1, iType2, iType3, iType4, record, size, port);
    }
    if (record == nullptr || size <= 0) {
        return ReceiveStructure(iType1, iType2, iType3, iType4, record, size, port);
    }
    // A long table is read piece by piece; each piece holds whole entries, starts at the entry
    // that follows the last one read and is decoded into its own part of the caller's record.
    auto* base = static_cast<uint8_t*>(record);
    const int32_t entries_per_piece = std::max(kPieceBytes / record_size, 1);
    const int32_t piece_bytes = entries_per_piece * record_size;
    int32_t result = 0;
    for (int32_t position = 0, index = 0; position < size;
         position += piece_bytes, index += entries_per_piece) {
        const int32_t piece = std::min(size - position, piece_bytes);
        result = SetCommand(iType1, iType2 + index, iType3, iType4, base + position, port);
        if (result < 0) {
            return result;
        }
        result =
            ReceiveStructure(iType1, iType2 + index, iType3, iType4, base + position, piece, port);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

int32_t EthernetCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t, int32_t, void*,
                                       int32_t port) {
    int32_t result = 0;
    switch (iType1) {
    case ETH_CLEAR_PORT:
        result = PortClear(port);
        break;
    case ETH_RESET_PORT:
        result = PortReset(iType2, port);
        break;
    case ETH_SELECT_RECEIVE:
        result = PortSelectReceive(iType2, port);
        break;
    case ETH_SELECT_TRANSMIT:
        result = PortSelectTransmit(iType2, port);
        break;
    default:
        return 0;
    }
    return result < 0 ? result : 0;
}

int32_t EthernetCardDriver::GetMinAcceptableLength(int32_t) {
    return kLimits[kMinAcceptableLength];
}
int32_t EthernetCardDriver::GetMaxAcceptableLength(int32_t) {
    return kLimits[kMaxAcceptableLength];
}
int32_t EthernetCardDriver::GetMinAllowableLength(int32_t) { return kLimits[kMinAllowableLength]; }
int32_t EthernetCardDriver::GetMaxAllowableLength(int32_t) { return kLimits[kMaxAllowableLength]; }
int32_t EthernetCardDriver::GetMinAcceptableGap(int32_t) { return kLimits[kMinAcceptableGap]; }
int32_t EthernetCardDriver::GetMaxAcceptableGap(int32_t) { return kLimits[kMaxAcceptableGap]; }
int32_t EthernetCardDriver::GetMinAllowableGap(int32_t) { return kLimits[kMinAllowableGap]; }
int32_t EthernetCardDriver::GetMaxAllowableGap(int32_t) { return kLimits[kMaxAllowableGap]; }
int32_t EthernetCardDriver::GetMinGapIncrement(int32_t) { return kLimits[kMinGapIncrement]; }

int32_t EthernetCardDriver::GetHWVersion(uint8_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    const uint32_t zero = 0;
    std::memcpy(record, &zero, sizeof zero);
    if (ReadsVersionFromCardInfo(GetModelCode())) {
        uint8_t info[172] = {};
        const int32_t read = GetStructure(ETH_CARD_INFO, 0, 0, 0, info, sizeof info, 0);
        if (read < 0) {
            return read;
        }
        std::memcpy(record, info + 44, sizeof(uint32_t));
        return 1;
    }
    if ((GetPortProperty(0) & 0x100) == 0) {
        return 0;
    }
    uint32_t version = 0;
    const int32_t result = GetLink()->GetCardVersion(&version, GetHub(), GetSlot(), 0);
    std::memcpy(record, &version, sizeof version);
    return result;
}

int32_t EthernetCardDriver::GetCardFirmwareNumber(int32_t* out) const {
    if (GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    if (out != nullptr) {
        *out = static_cast<int32_t>(firmware_number_);
    }
    return 1;
}

int32_t EthernetCardDriver::ReadTransmitWords(uint32_t*, int32_t, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::DecodeTransmitWords(const uint32_t*, void*, int32_t) {
    return rc::kUnsupported;
}

int32_t EthernetCardDriver::MapCaptureStatus(uint32_t* out, uint8_t status) {
    if (out != nullptr) {
        *out = MapFastCaptureStatus(status);
    }
    return 0;
}

} // namespace qvtbx
