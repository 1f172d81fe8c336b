#include "cards/atm/atm_card_driver.h"

#include "base/result_codes.h"
#include "cards/atm/atm_codec.h"
#include "cards/atm/atm_itypes.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/wire_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/atm_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace qvtbx {
namespace {

// Ports the structure operations address, whatever the card's own port count.
constexpr int32_t kAtmAddressablePorts = 4;

bool IsAtmPpp(int32_t iType) {
    const AtmITypeRow* row = FindAtmIType(iType);
    return row != nullptr && row->kind == kAtmPpp;
}

bool IsAddressablePort(int32_t port) { return port >= 0 && port < kAtmAddressablePorts; }

constexpr auto kMultiBurstCountAt =
    static_cast<int32_t>(offsetof(ATMPerConnBurstCount, uiMultiBurstCount));
constexpr auto kInterBurstGapAt =
    static_cast<int32_t>(offsetof(ATMPerConnBurstCount, ulInterBurstGap));
// The burst fields need firmware of minor version 4 or later.
constexpr int32_t kBurstMinorVersion = 4;

} // namespace

AtmCardDriver::AtmCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : CardDriver(hub, slot, link, model_code) {
    SetFixedPortCount(1);
    SetPppEnabled(1);
}

int32_t AtmCardDriver::GetTransferKind(int32_t iType) {
    const AtmITypeRow* row = FindAtmIType(iType);
    if (row == nullptr) {
        return kAtmNoKind;
    }
    return row->kind == kAtmPpp ? GetPppStructureKind(iType) : row->kind;
}

int32_t AtmCardDriver::GetStructureSize(int32_t iType, int32_t, int32_t, int32_t) {
    const AtmITypeRow* row = FindAtmIType(iType);
    return row != nullptr ? row->record_size : 0;
}

int32_t AtmCardDriver::CheckBurstFirmware(int32_t iType, const void* record) const {
    if ((iType != ATM_PER_CONN_BURST && iType != ATM_PER_STREAM_BURST) || record == nullptr) {
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(record);
    if (RecordHalf(bytes, kMultiBurstCountAt) == 0 && RecordWord(bytes, kInterBurstGapAt) == 0) {
        return 0;
    }
    std::array<uint16_t, kAtmCardInfoWords> words{};
    const int32_t read = GetCardInfoWords(words.data());
    if (read < 0) {
        return read;
    }
    const int32_t minor = ((words[0] & 0x7FFF) / 100) % 10;
    return minor < kBurstMinorVersion ? UPDATED_FIRMWARE_NEEDED : 0;
}

int32_t AtmCardDriver::EncodeBody(std::vector<uint8_t>& wire, const void* record, int32_t size,
                                  int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4) {
    wire.clear();
    if (IsAtmPpp(iType)) {
        wire.resize(kPppWireBufferSize);
        const int32_t length =
            EncodePppStructure(wire.data(), record, size, iType, iType2, iType3, iType4);
        wire.resize(static_cast<size_t>(std::max(length, 0)));
        return length;
    }
    if (const int32_t refused = CheckBurstFirmware(iType, record); refused < 0) {
        return refused;
    }
    return EncodeAtmBody({static_cast<const uint8_t*>(record), size, iType, iType2, iType3}, wire);
}

int32_t AtmCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                       int32_t data_size, int32_t iType, int32_t iType2,
                                       int32_t iType3, int32_t iType4) {
    if (body_length == nullptr || body == nullptr) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> wire;
    const int32_t length = EncodeBody(wire, data, data_size, iType, iType2, iType3, iType4);
    if (length >= 0) {
        std::copy(wire.begin(), wire.end(), body);
    }
    *body_length = length;
    return length;
}

int32_t AtmCardDriver::DownloadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    const uint8_t* body, int32_t length, int32_t port) {
    // The command log shows PPP bodies with their passwords masked.
    std::vector<uint8_t> shown;
    if (IsAtmPpp(iType) && length > 0) {
        shown.assign(body, body + length);
        MaskPppSecrets(iType, shown.data(), length);
    }
    return GetLink()->DownloadStructure(
        GetHub(), GetSlot(), port, LinkPort::MapITypeToTextCode(iType, iType2, iType3, iType4),
        GetTransferKind(iType), body, length, shown.empty() ? nullptr : shown.data());
}

int32_t AtmCardDriver::SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* data, int32_t size, int32_t port) {
    if (!IsAddressablePort(port)) {
        return rc::kBadArgument;
    }
    // Without a size the record's extent is unknown: only a body built from the iType words
    // can be sent.
    std::vector<uint8_t> wire;
    const int32_t encoded =
        EncodeBody(wire, size != 0 ? data : nullptr, size, iType, iType2, iType3, iType4);
    if (encoded < 0) {
        return encoded;
    }
    return DownloadText(iType, iType2, iType3, iType4, wire.data(),
                        static_cast<int32_t>(wire.size()), port);
}

int32_t AtmCardDriver::SetCommand(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* data, int32_t port) {
    if (!IsAddressablePort(port)) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> wire;
    const int32_t encoded = EncodeBody(wire, data, 0, iType, iType2, iType3, iType4);
    if (encoded < 0) {
        return encoded;
    }
    return DownloadText(iType, iType2, iType3, iType4, wire.data(),
                        static_cast<int32_t>(wire.size()), port);
}

int32_t AtmCardDriver::GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* record, int32_t size, int32_t port) {
    if (!IsAddressablePort(port)) {
        return rc::kBadArgument;
    }
    // A read of a set structure asks with an empty body: sending the caller's read buffer as
    // the body would configure the card with it.
    const bool set_kind = GetTransferKind(iType) == kAtmSet && !IsAtmPpp(iType);
    const int32_t sent =
        SetCommand(iType, iType2, iType3, iType4, set_kind ? nullptr : record, port);
    if (sent < 0) {
        return sent;
    }
    return UploadText(iType, iType2, iType3, iType4, record, size, port);
}

int32_t AtmCardDriver::UploadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* record, int32_t size, int32_t port) {
    upload_capacity_ = size;
    last_decode_ = 0;
    const int32_t read = GetLink()->UploadStructure(GetHub(), GetSlot(), port, iType, iType2,
                                                    iType3, iType4, record, size);
    upload_capacity_ = 0;
    return read >= 0 && last_decode_ < 0 ? last_decode_ : read;
}

int32_t AtmCardDriver::DecodeStructure(int32_t handed, void* record, const uint8_t* reply,
                                       int32_t reply_length, int32_t iType, int32_t, int32_t,
                                       int32_t) {
    if (record == nullptr || reply == nullptr || reply_length < 0) {
        return 0;
    }
    const int32_t capacity = upload_capacity_ > 0 ? upload_capacity_ : handed;
    last_decode_ =
        IsAtmPpp(iType)
            ? DecodePppStructure(reply_length, record, reply, capacity, iType)
            : DecodeAtmReply(iType, static_cast<uint8_t*>(record), capacity, reply, reply_length);
    return last_decode_;
}

int32_t AtmCardDriver::ReadCardInfoInto(std::array<uint16_t, kAtmCardInfoWords>& words) {
    return GetStructure(ATM_CARD_INFO, 0, 0, 0, words.data(), sizeof words, 0);
}

int32_t AtmCardDriver::ReadCardInfoBlock() {
    info_.fill(0);
    const int32_t result = ReadCardInfoInto(info_);
    if (result < 0) {
        SetStatus(rc::kCardUnusable);
    }
    return result;
}

int32_t AtmCardDriver::GetCardInfoWords(uint16_t* words) const {
    if (GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    std::copy(info_.begin(), info_.end(), words);
    return kAtmCardInfoWords;
}

int32_t AtmCardDriver::GetHWVersion(uint8_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::memset(record, 0, sizeof(uint32_t));
    std::array<uint16_t, kAtmCardInfoWords> words{};
    const int32_t result = ReadCardInfoInto(words);
    if (result < 0) {
        return result;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t wide = words[i];
        std::memcpy(record + 4 * i, &wide, sizeof wide);
    }
    return kAtmCardInfoWords;
}

} // namespace qvtbx
