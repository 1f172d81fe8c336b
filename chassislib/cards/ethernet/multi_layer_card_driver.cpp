#include "cards/ethernet/multi_layer_card_driver.h"

#include "base/result_codes.h"
#include "cards/ethernet/transmit_dump_fields.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/eth_structs.h"
#include "link/link_port.h"

#include <algorithm>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kMaxEntriesPerRead = 96;
constexpr int32_t kEntryBytes = 12, kStatsRecordBytes = 44;
constexpr int32_t kPieceBytes = 12000;
constexpr int32_t kLayer3AddressBytes = 44, kControlByte = 24;

// Structures the stream family sets on this card; their records go to the card unchanged.
bool IsStreamSetting(int32_t iType) {
    return iType == FST_VLAN || iType == FST_CONTROL_AUX || iType == FST_ALTERNATE_TX ||
           (iType >= ETH_TRANSMIT && iType <= ETH_SET_SPEED) || iType == ETH_LINK_INIT ||
           iType == ETH_LINK_VERIFY || iType == BK_TRIGGER_CONFIG;
}

// Capture structures of the stream family that this card takes through its layer-3 engine.
bool IsRefusedCapture(int32_t iType) {
    return iType == FST_CAPTURE_PARAMS || iType == FST_CAPTURE_COUNT_INFO ||
           iType == FST_CAPTURE_DATA_INFO;
}

bool IsPerStreamHistogram(int32_t iType) {
    return iType == L3_HIST_LATENCY_PER_STREAM_INFO || iType == BK_HIST_COMBO_PER_STREAM_INFO ||
           iType == BK_HIST_LATENCY_OVER_TIME_INFO;
}

// Transmit and variable-field modes as the multi-layer registers hold them.
uint8_t TransmitModeOf(uint32_t word) {
    constexpr uint8_t kModes[] = {0, 1, 3, 2, 4};
    return word < 5 ? kModes[word] : Low8(word);
}
uint8_t VfdModeOf(uint32_t word) {
    constexpr uint8_t kModes[] = {0, 1, 2, 3, 5};
    return word < 5 ? kModes[word] : Low8(word);
}

} // namespace

MultiLayerCardDriver::MultiLayerCardDriver(int32_t hub, int32_t slot, LinkPort* link,
                                           int32_t model_code)
    : StreamEthernetCardDriver(hub, slot, link, model_code),
      layer3_(MakeEmbeddedLayer3Driver(hub, slot, link, model_code)) {
    if (layer3_ != nullptr) {
        // The card's own property word is not known yet; the embedded driver keeps this one.
        layer3_->SetPortProperty(0, static_cast<uint32_t>(GetPortProperty(0)));
    }
}

MultiLayerCardDriver::~MultiLayerCardDriver() = default;

Kappa430Card::Kappa430Card(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : MultiLayerCardDriver(hub, slot, link, model_code) {}

Kappa420ACard::Kappa420ACard(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : MultiLayerCardDriver(hub, slot, link, model_code) {
    if (Layer3() != nullptr) {
        Layer3()->SetPppEnabled(1);
    }
}

int32_t Kappa420ACard::GetPortSpeed(int32_t) const { return SPEED_10MHZ; }

int32_t MultiLayerCardDriver::GetWireItemSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4) {
    return layer3_ != nullptr ? layer3_->GetWireItemSize(iType1, iType2, iType3, iType4) : 0;
}

int32_t MultiLayerCardDriver::Layer3WireItemSize(int32_t iType) {
    return std::max(GetWireItemSize(iType, 0, 0, 0), 1);
}

int32_t MultiLayerCardDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4) {
    const int32_t size = StreamStructureSize(iType1);
    if (size != 0 || layer3_ == nullptr) {
        return size;
    }
    return layer3_->GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t MultiLayerCardDriver::SetCommand(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4, void* data, int32_t port) {
    if (IsEthernetReadOrCommand(iType1)) {
        return EthernetCardDriver::SetCommand(iType1, iType2, iType3, iType4, data, port);
    }
    return layer3_ != nullptr ? layer3_->SetCommand(iType1, iType2, iType3, iType4, data, port)
                              : rc::kNotSupported;
}

int32_t MultiLayerCardDriver::EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                                              int32_t data_size, int32_t iType1, int32_t iType2,
                                              int32_t iType3, int32_t iType4) {
    if (IsStreamSetting(iType1)) {
        return EthernetCardDriver::EncodeStructure(body_length, body, data, data_size, iType1,
                                                   iType2, iType3, iType4);
    }
    if (IsRefusedCapture(iType1) || layer3_ == nullptr) {
        return rc::kNotSupported;
    }
    return layer3_->EncodeStructure(body_length, body, data, data_size, iType1, iType2, iType3,
                                    iType4);
}

int32_t MultiLayerCardDriver::SendStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                            int32_t iType4, const void* record, int32_t size,
                                            int32_t port) {
    if (IsStreamSetting(iType1)) {
        return StreamEthernetCardDriver::SendStructure(iType1, iType2, iType3, iType4, record, size,
                                                       port);
    }
    if (IsRefusedCapture(iType1) || layer3_ == nullptr) {
        return rc::kNotSupported;
    }
    return layer3_->SendStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t MultiLayerCardDriver::ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, void* record, int32_t size,
                                               int32_t port) {
    if (IsEthernetRead(iType1)) {
        return ReceiveFastInfo(iType1, iType2, iType3, iType4, record, size, port);
    }
    return layer3_ != nullptr
               ? layer3_->ReceiveStructure(iType1, iType2, iType3, iType4, record, size, port)
               : rc::kNotSupported;
}

int32_t MultiLayerCardDriver::DecodeStructure(int32_t reply_length, void* record,
                                              const uint8_t* reply, int32_t record_size,
                                              int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4) {
    if (layer3_ == nullptr) {
        return rc::kNotSupported;
    }
    if (IsPerStreamHistogram(iType1)) {
        const int32_t host = std::max(GetStructureSize(iType1, iType2, iType3, iType4), 1);
        const int32_t wire = Layer3WireItemSize(iType1);
        const int32_t limit = std::max(record_size / wire, 1) * host;
        return layer3_->DecodeStructure(reply_length, record, reply, std::min(reply_length, limit),
                                        iType1, iType2, iType3, iType4);
    }
    return layer3_->DecodeStructure(reply_length, record, reply, record_size, iType1, iType2,
                                    iType3, iType4);
}

int32_t MultiLayerCardDriver::SetBoxTag(int32_t tag, int32_t port) {
    uint8_t address[kLayer3AddressBytes] = {};
    const int32_t read = GetStructure(L3_TX_ADDRESS_INFO, 0, 0, 0, address, sizeof address, port);
    if (read < 0) {
        return read;
    }
    address[kControlByte] =
        static_cast<uint8_t>((address[kControlByte] & 0x0F) | ((tag & 0x0F) << 4));
    return PortLayer3SetAddress(address, port);
}

int32_t MultiLayerCardDriver::EntriesToRead(int32_t asked, int32_t first, uint32_t count) {
    int64_t n = asked;
    if (int64_t{count} < int64_t{first} + n) {
        n = int64_t{count} - first;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, kMaxEntriesPerRead));
}

int32_t MultiLayerCardDriver::ReadCaptureCount(int32_t port, uint32_t* count) {
    return GetStructure(L3_CAPTURE_COUNT_INFO, 0, 0, 0, count, sizeof *count, port);
}

int32_t MultiLayerCardDriver::ReadCaptureEntries(int32_t first, int32_t asked, void* record,
                                                 int32_t port) {
    uint32_t count = 0;
    const int32_t counted = ReadCaptureCount(port, &count);
    if (counted < 0) {
        return counted;
    }
    auto* entries = static_cast<uint8_t*>(record);
    int32_t total = 0;
    for (int32_t i = 0; i < EntriesToRead(asked, first, count); ++i) {
        const int32_t read = GetStructure(FST_CAPTURE_INFO, first + i, 1, 0,
                                          entries + kEntryBytes * i, kEntryBytes, port);
        if (read < 0) {
            return read;
        }
        total += read;
    }
    return total;
}

int32_t MultiLayerCardDriver::ReadCaptureStats(int32_t first, void* record, int32_t size,
                                               int32_t port) {
    uint32_t count = 0;
    const int32_t counted = ReadCaptureCount(port, &count);
    if (counted < 0) {
        return counted;
    }
    auto* records = static_cast<uint8_t*>(record);
    int32_t total = 0;
    for (int32_t j = 0; j < EntriesToRead(size / kStatsRecordBytes, first, count); ++j) {
        const int32_t read = EthernetCardDriver::GetStructure(BK_CAPTURE_STATS_INFO, first + j, 1,
                                                              0, records + kStatsRecordBytes * j,
                                                              kStatsRecordBytes, port);
        if (read < 0) {
            return read;
        }
        total += read;
    }
    return total;
}

int32_t MultiLayerCardDriver::ReadSignatureHistogram(int32_t iType1, int32_t iType2, int32_t iType3,
                                                     int32_t iType4, void* record, int32_t size,
                                                     int32_t port) {
    const int32_t host = std::max(GetStructureSize(iType1, iType2, iType3, iType4), 1);
    const int32_t per_piece = std::max(kPieceBytes / Layer3WireItemSize(iType1), 1);
    const int32_t wanted = size / host;
    auto* part = static_cast<uint8_t*>(record);
    int32_t done = 0;
    while (done < wanted) {
        const int32_t piece = std::min(wanted - done, per_piece);
        int32_t result = SetCommand(iType1, iType2 + done, iType3, iType4, part, port);
        if (result >= 0) {
            result =
                ReceiveStructure(iType1, iType2 + done, iType3, iType4, part, piece * host, port);
        }
        if (result < 0) {
            return result;
        }
        if (result == 0) {
            // A piece that brings no record would be asked for again without end.
            return rc::kNoData;
        }
        done += piece;
        part += piece * host;
    }
    return done * host;
}

int32_t MultiLayerCardDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                           int32_t iType4, void* record, int32_t size,
                                           int32_t port) {
    if (iType1 == FST_CAPTURE_INFO && iType3 > 1) {
        if (record == nullptr) {
            return rc::kBadArgument;
        }
        // No more entries than the caller's record holds.
        return ReadCaptureEntries(iType2, std::min(iType3, size / kEntryBytes), record, port);
    }
    if (iType1 == BK_CAPTURE_STATS_INFO) {
        if (record == nullptr) {
            return rc::kBadArgument;
        }
        return ReadCaptureStats(iType2, record, size, port);
    }
    if (iType1 == BK_HIST_RAW_SIGNATURE_INFO) {
        if (record == nullptr) {
            return rc::kBadArgument;
        }
        return ReadSignatureHistogram(iType1, iType2, iType3, iType4, record, size, port);
    }
    return EthernetCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

int32_t MultiLayerCardDriver::DecodeTransmitWords(const uint32_t* w, void* record, int32_t port) {
    ETHTransmit t{};
    t.ucTransmitMode = TransmitModeOf(w[53]);
    t.uiDataLength = Low16(w[34]);
    t.ucDuplexMode = w[25] != 0 ? 0 : 1;
    t.ucSpeed = static_cast<uint8_t>(GetPortSpeed(port));
    t.uiCollisionBackoffAggressiveness = Low16(w[20]);
    t.ulBurstCount = w[15];
    t.ulMultiBurstCount = w[12];
    t.ulInterFrameGap = w[36] != 0 ? 0 : w[27] * 4;
    t.ulInterBurstGap = w[13] * 4;
    t.ucRandomBackground = Low8(w[23]);
    t.ucRandomLength = Low8(w[38]);
    t.ucAlignErrors = Low8(w[1]);
    t.ucSymbolErrors = Low8(w[51]);
    t.ucCRCErrors = w[22] != 0 ? 2 : w[21] != 0 ? 1 : 0;
    t.uiDribbleBits = Low16(w[24]);
    const std::array<VfdFields, 2> fields = VfdFieldsOf(t);
    for (size_t i = 0; i < 2; ++i) {
        const VfdWords& at = kVfdWords[i];
        const VfdFields& f = fields[i];
        *f.mode = VfdModeOf(w[at.mode]);
        *f.offset = Low16(w[at.offset]);
        *f.range = static_cast<int16_t>(Low16(w[at.range]));
        const uint32_t high = w[at.high], low = w[at.low];
        const uint8_t bytes[6] = {Low8(high >> 24), Low8(high >> 16), Low8(high >> 8),
                                  Low8(high),       Low8(low >> 8),   Low8(low)};
        std::memcpy(f.pattern, bytes, sizeof bytes);
        *f.cycle = Low16(w[at.cycle]);
        *f.block = Low16(w[at.block]);
    }
    t.ucVFD3Mode = w[94] != 0 ? 4 : 0;
    t.uiVFD3Offset = Low16(w[95]);
    t.uiVFD3Range = w[94] != 0 ? Low16(w[97]) : 0;
    std::memcpy(record, &t, sizeof t);
    return 0;
}

} // namespace qvtbx
