#include "cards/wan/wan_card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/ppp/ppp_structures.h"
#include "cards/wan/fr_codec.h"
#include "cards/wan/fr_itypes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kLongDownloadBytes = 512;
constexpr int32_t kLongReplyTimeoutMs = 15000;
constexpr int32_t kHistogramResetCode = 62;
constexpr int32_t kPppMode = 2;

bool IsHistogramSelect(int32_t iType) {
    return (iType >= FR_HIST_SEQUENCE && iType <= FR_HIST_MULTICAST_LATENCY) || iType == 0x3211;
}

} // namespace

WanCardDriver::WanCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : CardDriver(hub, slot, link, model_code) {
    SetPppEnabled(1);
}

int32_t WanCardDriver::Initialize() { return ReadCardVersion(); }

int32_t WanCardDriver::ReadCardVersion() {
    const int32_t result = GetStructure(FR_CARD_VERSION_INFO, 0, 0, 0, version_words_.data(),
                                        sizeof version_words_, 0);
    if (result < 0) {
        SetStatus(rc::kCardUnusable);
    }
    return result;
}

int32_t WanCardDriver::GetCardVersionWords(uint16_t* record) const {
    if (GetStatus() != 0) {
        return rc::kCardUnusable;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::copy(version_words_.begin(), version_words_.end(), record);
    return 3;
}

int32_t WanCardDriver::GetHWVersion(uint8_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    std::memset(record, 0, sizeof(uint32_t));
    std::array<uint16_t, 3> words{};
    const int32_t result =
        GetStructure(FR_CARD_VERSION_INFO, 0, 0, 0, words.data(), sizeof words, 0);
    if (result < 0) {
        return result;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t wide = words[i];
        std::memcpy(record + 4 * i, &wide, sizeof wide);
    }
    return 3;
}

int32_t WanCardDriver::GetStructureSize(int32_t iType, int32_t, int32_t, int32_t) {
    const FrITypeRow* row = FindFrIType(iType);
    if (row == nullptr) {
        return 0;
    }
    return row->mode == kPppMode ? GetPppStructureSize(iType) : row->record_size;
}

int32_t WanCardDriver::MapITypeToTextCode(int32_t iType, int32_t, int32_t, int32_t) {
    const FrITypeRow* row = FindFrIType(iType);
    if (row == nullptr) {
        return 0;
    }
    switch (row->text_code) {
    case -1:
        return iType - 100;
    case -2:
        return iType;
    default:
        return row->mode == kPppMode ? FrPppTextCode(iType) : row->text_code;
    }
}

int32_t WanCardDriver::GetTransferMode(int32_t iType) {
    const FrITypeRow* row = FindFrIType(iType);
    if (row == nullptr) {
        return rc::kBadArgument;
    }
    return row->mode == kPppMode ? GetPppStructureKind(iType) : row->mode;
}

int32_t WanCardDriver::EncodeStructure(std::vector<uint8_t>& wire, const void* record, int32_t size,
                                       int32_t iType, int32_t iType2, int32_t iType3,
                                       int32_t iType4, int32_t) {
    wire.clear();
    const FrITypeRow* row = FindFrIType(iType);
    if (row == nullptr) {
        return 0; // the transfer refuses the iType
    }
    if (row->body != FrBody::kPpp) {
        const FrRequest request{
            static_cast<const uint8_t*>(record), size, iType, iType2, iType3, iType4};
        return EncodeFrBody(*row, request, wire);
    }
    wire.resize(kPppWireBufferSize);
    const int32_t length =
        EncodePppStructure(wire.data(), record, size, iType, iType2, iType3, iType4);
    wire.resize(static_cast<size_t>(std::max(length, 0)));
    return std::min(length, 0);
}

int32_t WanCardDriver::DownloadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    const std::vector<uint8_t>& wire, int32_t port) {
    // The command log shows PPP bodies with their passwords masked.
    std::vector<uint8_t> shown;
    const bool ppp = FindPppIType(iType) != nullptr;
    if (ppp) {
        shown = wire;
        MaskPppSecrets(iType, shown.data(), static_cast<int32_t>(shown.size()));
    }
    return GetLink()->DownloadStructure(
        GetHub(), GetSlot(), port, MapITypeToTextCode(iType, iType2, iType3, iType4),
        GetTransferMode(iType), wire.data(), static_cast<int32_t>(wire.size()),
        ppp ? shown.data() : nullptr);
}

int32_t WanCardDriver::Transfer(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                const void* record, int32_t size, int32_t port) {
    std::vector<uint8_t> wire;
    const int32_t encoded =
        EncodeStructure(wire, record, size, iType, iType2, iType3, iType4, port);
    if (encoded < 0) {
        return encoded;
    }
    LinkPort& link = *GetLink();
    const int32_t saved_timeout = link.GetTransmitTimeout();
    const bool long_download = iType == FR_FILL_PATTERN && size > kLongDownloadBytes;
    if (long_download) {
        link.SetTransmitTimeout(kLongReplyTimeoutMs);
    }
    const int32_t sent = DownloadText(iType, iType2, iType3, iType4, wire, port);
    if (long_download) {
        link.SetTransmitTimeout(saved_timeout);
    }
    if (!IsHistogramSelect(iType)) {
        return sent;
    }
    // The reset follows the select whatever the select's result was; a failed select keeps
    // its failure.
    uint8_t reset[4];
    WriteU32BE(reset, 0, HistogramTypeCode(iType));
    const int32_t reset_result = link.DownloadStructure(
        GetHub(), GetSlot(), port, kHistogramResetCode, GetTransferMode(iType), reset, 4);
    return sent < 0 ? sent : reset_result;
}

int32_t WanCardDriver::SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* data, int32_t size, int32_t port) {
    return Transfer(iType, iType2, iType3, iType4, data, size, port);
}

int32_t WanCardDriver::SetCommand(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* data, int32_t port) {
    return Transfer(iType, iType2, iType3, iType4, data, 0, port);
}

int32_t WanCardDriver::GetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                    void* record, int32_t size, int32_t port) {
    const int32_t sent = Transfer(iType, iType2, iType3, iType4, record, 0, port);
    if (sent < 0) {
        return sent;
    }
    return UploadText(iType, iType2, iType3, iType4, record, size, port);
}

int32_t WanCardDriver::UploadText(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                  void* record, int32_t size, int32_t port) {
    upload_capacity_ = size;
    last_decode_ = 0;
    const int32_t read = GetLink()->UploadStructure(GetHub(), GetSlot(), port, iType, iType2,
                                                    iType3, iType4, record, size);
    upload_capacity_ = 0;
    return read >= 0 && last_decode_ < 0 ? last_decode_ : read;
}

int32_t WanCardDriver::DecodeStructure(int32_t record_size, void* record, const uint8_t* wire,
                                       int32_t wire_length, int32_t iType, int32_t iType2, int32_t,
                                       int32_t) {
    const FrITypeRow* row = FindFrIType(iType);
    if (record == nullptr || wire == nullptr || row == nullptr || wire_length < 0) {
        return 0;
    }
    // Inside a read the caller's own record size bounds the decoding.
    const int32_t capacity = DecodeCapacity(record_size);
    auto* bytes = static_cast<uint8_t*>(record);
    return NoteDecodeResult(
        row->reply == FrReply::kPpp
            ? DecodePppStructure(wire_length, record, wire, capacity, iType)
            : DecodeFrReply(*row, bytes, capacity, wire, wire_length, iType, iType2));
}

} // namespace qvtbx
