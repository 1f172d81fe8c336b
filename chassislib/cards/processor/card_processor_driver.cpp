#include "cards/processor/card_processor_driver.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/card_table.h"
#include "cards/processor/processor_message_map.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace qvtbx {
namespace {

// Largest wire size of one piece of a PPP information array.
constexpr int32_t kPppPieceBytes = 1900;
constexpr int32_t kTriggerConfigSize = 188;

// The MPLS iTypes the daemon client sends itself.
constexpr bool IsDaemonRequest(int32_t iType) {
    return iType == MPLS_START || (iType >= 0x9804 && iType <= MPLS_LSP_DELETE_ALL) ||
           (iType >= 0x980C && iType <= MPLS_LSP_COPY_DELTA) || iType == MPLS_LSP_BIND_STREAMS ||
           iType == 0x9818 || iType == MPLS_LDP_TEST || iType == 0x981B;
}

// Sent as they stand, without a reply record.
constexpr int32_t kDirectSets[] = {
    L3_DEFINE_STREAM_BINDING,
    L3_MOD_STREAM_BINDING,
    L3_DEFINE_MULTI_STREAM_BINDING,
    BK_STREAM_SCHEDULE,
    BK_DESTROY_SUBPROCESS,
    BK_WRITE_SUBPROCESS,
    BK_SIGNAL_SUBPROCESS,
    BK_CAPTURE_SETUP,
    BK_PORT_ADDRESS,
    BK_SONET_CONFIG,
    BK_HW_CONFIG,
    BK_SIGNATURE_DETECT_MODE,
    BK_TRANSMIT_PADDING_MODE,
    BK_TRANSMIT_PADDING_MODE_INFO,
    BK_SIGNATURE_DETECT_MODE_INFO,
};

struct CounterGroups {
    int32_t iType;
    std::array<int32_t, 3> groups;
};
constexpr CounterGroups kCounterGroups[] = {
    {BK_COUNTER_INFO, {BK_ETH_PHY_COUNTERS, BK_IPV4_COUNTERS, BK_PROT_COUNTERS}},
    {BK_RATE_INFO, {BK_ETH_PHY_RATES, BK_IPV4_RATES, BK_PROT_RATES}},
};

constexpr int32_t kPppArrays[] = {PPP_STATS_INFO,       PPP_STATUS_INFO,
                                  PPP_CONFIG_INFO,      PPP_IPV6_CONFIG_INFO,
                                  PPP_IPV6_STATUS_INFO, PPP_ENHANCED_CONFIG_INFO};

// Models whose 128-stream definitions need no card-wide flag.
constexpr int32_t kNoStream128FlagModels[] = {CM_Delta_110, 59, 60, 61, 62, CM_Delta_110B};

template <typename T, size_t N> bool Contains(const T (&list)[N], int32_t value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

} // namespace

CardProcessorDriver::CardProcessorDriver(int32_t hub, int32_t slot, LinkPort* link,
                                         int32_t model_code)
    : MessageCardDriver(hub, slot, link, model_code), lsp_client_(*this) {
    const int32_t ports = std::max(GetPortCount(), 0);
    transmit_records_.reset(new (std::nothrow) PortTransmitRecord[static_cast<size_t>(ports)]);
    transmit_record_count_ = transmit_records_ != nullptr ? ports : 0;
}

CardProcessorDriver::~CardProcessorDriver() = default;

int32_t CardProcessorDriver::SendAgentMessage(int32_t iType, int32_t iType2, int32_t iType3,
                                              int32_t iType4, void* record, int32_t size,
                                              void* reply, int32_t reply_size, int32_t port) {
    return SendStructureMessage(iType, iType2, iType3, iType4, record, size, reply, reply_size,
                                port);
}

CardDriver& CardProcessorDriver::OwningCard() {
    LinkPort* link = GetLink();
    CardDriver* listed = link != nullptr ? link->Cards().FindCard(GetHub(), GetSlot()) : nullptr;
    return listed != nullptr ? *listed : *this;
}

// --- What the stream definitions ask of the card ------------------------------------------

int32_t CardProcessorDriver::CardType() { return OwningCard().GetCardType(); }

int32_t CardProcessorDriver::CardModelCode() { return OwningCard().GetModelCode(); }

int32_t CardProcessorDriver::CardVersion(CardVersionRecord* version) {
    return version != nullptr ? OwningCard().GetVersionInfo(version->data()) : rc::kBadArgument;
}

int32_t CardProcessorDriver::ReadStream(int32_t iType, int32_t stream, void* record,
                                        int32_t length) {
    return GetStructure(iType, stream, 0, 0, record, length, last_port_);
}

int32_t CardProcessorDriver::SendStreamMessage(int32_t iType, int32_t stream, const void* data,
                                               int32_t length, void* reply, int32_t reply_length) {
    return Send(iType, stream, 0, 0, data, length, reply, reply_length, last_port_);
}

// The stream's definition is read back whole and written again while the label list is
// pending, so that the rewrite carries the list as its label header.
int32_t CardProcessorDriver::RewriteWithLabelList(int32_t stream, const uint8_t*, int32_t) {
    stream_definition::StreamDefinitionRecord current{};
    const int32_t read = SendStreamMessage(stream_definition::kReadBackIType, stream, nullptr, 0,
                                           &current, stream_definition::kDefinitionRecordSize);
    if (read < 0) {
        return read;
    }
    return SendStreamMessage(stream_definition::kRewriteIType, stream, &current,
                             stream_definition::kDefinitionRecordSize, nullptr, 0);
}

// The card data is the listed card's: an embedded processor is never given it itself.
uint32_t CardProcessorDriver::InventoryWord() {
    const uint8_t* inventory = OwningCard().GetCardContext();
    return inventory != nullptr ? ReadHostU32(inventory, 0) : 0;
}

int32_t CardProcessorDriver::NeedsStream128Flag() {
    return Contains(kNoStream128FlagModels, OwningCard().GetModelCode()) ? 0 : 1;
}

PortTransmitRecord* CardProcessorDriver::TransmitRecord(int32_t port) {
    return transmit_records_ != nullptr && port >= 0 && port < transmit_record_count_
               ? &transmit_records_[static_cast<size_t>(port)]
               : nullptr;
}

// --- Classification and tables -----------------------------------------------------------

int32_t CardProcessorDriver::ClassifyIType(int32_t iType1, int32_t, int32_t, int32_t) {
    return ClassifyProcessorIType(iType1, InventoryWord());
}

int32_t CardProcessorDriver::MapITypeToMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                               int32_t iType4, uint16_t* code) {
    if (code == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t kind = ClassifyIType(iType1, iType2, iType3, iType4);
    if (kind == kProcessorByMessageCard) {
        if (const auto own = ProcessorByMessageCardCode(iType1)) {
            *code = *own;
            return 0;
        }
        return MessageCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, code);
    }
    if (kind != kProcessorOwn) {
        return rc::kUnsupported;
    }
    if (const auto own = ProcessorMessageCode(iType1)) {
        *code = *own == kOwnerPortTransmit ? OwningCard().GetPortTransmitMessage() : *own;
        return 0;
    }
    int32_t pmc_code = 0;
    if (pmc_.MapPmcStructureToMessage(iType1, &pmc_code) == 0) {
        *code = static_cast<uint16_t>(pmc_code);
        return 0;
    }
    if (iType1 >= MPLS_START && iType1 <= 0x981B) {
        return lsp_client_.MapITypeToAgentMessage(iType1, iType2, iType3, iType4, code);
    }
    // The per-stream histograms keep the message card's codes on the processor too.
    return MessageCardDriver::MapITypeToMessage(iType1, iType2, iType3, iType4, code);
}

int32_t CardProcessorDriver::GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                                              int32_t iType4) {
    const int32_t size = ProcessorRecordSize(iType1);
    return size > 0 ? size : MessageCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
}

int32_t CardProcessorDriver::GetStreamKind(int32_t iType) { return ProcessorStreamKind(iType); }

int32_t CardProcessorDriver::IsPlainStreamDefinition(int32_t iType) {
    return qvtbx::IsPlainStreamDefinition(iType) ? 1 : 0;
}

int32_t CardProcessorDriver::GetPppWireRecordSize(int32_t iType1, int32_t, int32_t, int32_t) {
    return ProcessorPppWireRecordSize(iType1);
}

// --- Sending ----------------------------------------------------------------------------

int32_t CardProcessorDriver::Send(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                                  const void* data, int32_t data_size, void* reply,
                                  int32_t reply_size, int32_t port) {
    return SendStructureMessage(iType1, iType2, iType3, iType4, data, data_size, reply, reply_size,
                                port);
}

int32_t CardProcessorDriver::SendDirect(int32_t iType1, int32_t iType2, int32_t iType3,
                                        int32_t iType4, void* data, int32_t size, int32_t port,
                                        bool with_reply) {
    if (data == nullptr || size == 0) {
        return rc::kBadArgument;
    }
    return with_reply ? Send(iType1, iType2, iType3, iType4, data, size, data, size, port)
                      : Send(iType1, iType2, iType3, iType4, data, size, nullptr, 0, port);
}

// Each record of a define-with-data goes as one modification of the stream counted from 1.
int32_t CardProcessorDriver::DefineWithData(int32_t iType1, int32_t iType2, void* data,
                                            int32_t size, int32_t port) {
    const int32_t record = GetStructureSize(iType1, iType2, 0, 0);
    if (record <= 0 || size % record != 0) {
        return rc::kBadArgument;
    }
    const int32_t modify = iType1 == BK_DEFINE_STREAM_EXTENSION
                               ? static_cast<int32_t>(BK_MOD_STREAM_EXTENSION)
                               : static_cast<int32_t>(L3_MOD_VFD);
    auto* bytes = static_cast<uint8_t*>(data);
    int32_t result = 0;
    for (int32_t i = 0; i < size / record; ++i) {
        result = SetStructure(modify, i + 1, 0, 0, bytes + i * record, record, port);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

// IP options are kept by the stream-definition routines for the definitions that follow; no
// message goes out.
int32_t CardProcessorDriver::SetIpOptions(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, void* data, int32_t size, int32_t port) {
    const int32_t valid = ValidateStructure(iType1, iType2, iType3, iType4, data);
    if (valid < 0) {
        return valid;
    }
    const int32_t family = GetLink() != nullptr ? GetLink()->GetProductFamily() : 0;
    if (family != 3 && family != 4) {
        return rc::kNotSupported;
    }
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    uint16_t code = 0;
    const int32_t mapped = MapITypeToMessage(iType1, iType2, iType3, iType4, &code);
    if (mapped < 0) {
        return mapped;
    }
    int32_t length = 0;
    return EncodeStructure(&length, nullptr, data, size, iType1, iType2, iType3, iType4);
}

int32_t CardProcessorDriver::SetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, void* data, int32_t size, int32_t port) {
    PortTransmitRecord* record = TransmitRecord(port);
    if (transmit_records_ == nullptr) {
        return rc::kNoSuchPort;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t stored = record->StoreStructure(iType1, data, size);
    if (stored < 0) {
        return stored;
    }
    last_port_ = port;
    if ((iType1 == BK_DEFINE_STREAM_EXTENSION || iType1 == L3_DEFINE_VFD) && data != nullptr &&
        size != 0) {
        return DefineWithData(iType1, iType2, data, size, port);
    }
    if (iType1 == BK_DEFINE_TARNBOX_128_STREAM && NeedsStream128Flag() != 0) {
        transmit_records_[0].stream128 = 1;
        transmit_records_[0].pending = 1;
        const int32_t committed = CommitPortSettings(port);
        if (committed < 0) {
            return committed;
        }
    }
    if (IsDaemonRequest(iType1)) {
        return lsp_client_.SetStructure(iType1, iType2, iType3, iType4, data, size, port);
    }
    // The object delete takes the driver's own path; its body is the daemon client's, for the
    // port of this call.
    if (iType1 == MPLS_OBJECT_DELETE && lsp_client_.SetCurrentPort(port) < 0) {
        return rc::kBadArgument;
    }
    if (iType1 == BK_DOWNLOAD_FILE) {
        return TransferFile(iType1, iType2, iType3, iType4, data, size, port);
    }
    if (iType1 == BK_CREATE_SUBPROCESS) {
        return SendDirect(iType1, iType2, iType3, iType4, data, size, port, true);
    }
    if (Contains(kDirectSets, iType1)) {
        return SendDirect(iType1, iType2, iType3, iType4, data, size, port, false);
    }
    if (iType1 == BK_IP_OPTION_CONFIG) {
        return SetIpOptions(iType1, iType2, iType3, iType4, data, size, port);
    }
    return MessageCardDriver::SetStructure(iType1, iType2, iType3, iType4, data, size, port);
}

// --- Reading ----------------------------------------------------------------------------

// The counter groups fill their parts of the caller's record before the record itself is read.
int32_t CardProcessorDriver::ReadCounterGroups(int32_t iType1, void* record, int32_t size,
                                               int32_t port) {
    for (const CounterGroups& row : kCounterGroups) {
        if (row.iType != iType1) {
            continue;
        }
        for (int32_t group : row.groups) {
            const int32_t result = Send(group, 0, 0, 0, record, size, record, size, port);
            if (result < 0) {
                return result;
            }
        }
    }
    return 0;
}

// A PPP information array is read in pieces of whole records of at most 1900 wire bytes. The
// count asked for never goes beyond the records the caller's buffer holds.
int32_t CardProcessorDriver::ReadPppArray(int32_t iType1, int32_t iType2, int32_t iType3,
                                          void* record, int32_t size, int32_t port) {
    const int32_t entry = GetPppStructureSize(iType1);
    if (entry <= 0 || size <= 0 || size % entry != 0) {
        return rc::kLengthMismatch;
    }
    const int32_t wire = GetPppWireRecordSize(iType1, iType2, iType3, 0);
    if (wire <= 0) {
        return rc::kLengthMismatch;
    }
    int32_t first = iType2;
    int32_t count = iType3 > 0 ? std::min(iType3, size / entry) : size / entry;
    int32_t remaining = count * wire;
    if (remaining > kPppPieceBytes) {
        count = kPppPieceBytes / wire;
    }
    auto* at = static_cast<uint8_t*>(record);
    int32_t sum = 0;
    while (remaining > 0 && count > 0) {
        const int32_t result =
            Send(iType1, first, count, 0, at, count * entry, at, count * entry, port);
        if (result < 0) {
            return result;
        }
        sum += result;
        remaining -= count * wire;
        first += count;
        at += count * entry;
        if (remaining < kPppPieceBytes) {
            count = remaining / wire;
        }
    }
    return sum;
}

int32_t CardProcessorDriver::GetStructure(int32_t iType1, int32_t iType2, int32_t iType3,
                                          int32_t iType4, void* record, int32_t size,
                                          int32_t port) {
    if (iType1 == BK_UPLOAD_FILE) {
        return TransferFile(iType1, iType2, iType3, iType4, record, size, port);
    }
    if (iType1 == BK_GET_SUBSCRIPTION) {
        return Send(iType1, iType2, iType3, iType4, record, size, record, size, port);
    }
    if (iType1 == BK_COUNTER_INFO || iType1 == BK_RATE_INFO) {
        const int32_t groups = ReadCounterGroups(iType1, record, size, port);
        if (groups < 0) {
            return groups;
        }
    } else if (Contains(kPppArrays, iType1)) {
        return ReadPppArray(iType1, iType2, iType3, record, size, port);
    }
    return MessageCardDriver::GetStructure(iType1, iType2, iType3, iType4, record, size, port);
}

// --- Port transmit records and HT commands ----------------------------------------------

int32_t CardProcessorDriver::CommitPortSettings(int32_t port) {
    if (transmit_records_ == nullptr) {
        return rc::kNoSuchPort;
    }
    PortTransmitRecord* record = TransmitRecord(port);
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (record->pending != 0) {
        BKPortTransmit image = record->image;
        const int32_t sent = SetStructure(BK_PORT_TRANSMIT, 0, 0, 0, &image, sizeof image, port);
        if (sent < 0) {
            return sent;
        }
    }
    record->pending = 0;
    return 0;
}

int32_t CardProcessorDriver::ResetPort(int32_t port, int32_t mode) {
    CardDriver& owner = OwningCard();
    PortTransmitRecord& record = *TransmitRecord(port);
    record.Reset(mode, &owner);
    record.pending = 1;
    const int32_t defaults = owner.ResetPortOptions(port);
    if (defaults < 0) {
        return defaults;
    }
    std::array<uint8_t, kTriggerConfigSize> trigger{};
    return SetStructure(BK_TRIGGER_CONFIG, 0, 0, 0, trigger.data(), kTriggerConfigSize, port);
}

int32_t CardProcessorDriver::HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                                             void* third) {
    constexpr int32_t kTransmitCommands[] = {kHtBurstCount,      kHtBurstGap,     kHtGap,
                                             kHtMultiBurstCount, kHtTransmitMode, kHtScheduleMode,
                                             kHtResetPort};
    if (!Contains(kTransmitCommands, code)) {
        return MessageCardDriver::HandleHTCommand(port, code, first, second, third);
    }
    if (transmit_records_ == nullptr) {
        return rc::kNoSuchPort;
    }
    PortTransmitRecord* record = TransmitRecord(port);
    if (record == nullptr || IsValidPointer(first, 0, 4) == 0) {
        return rc::kBadArgument;
    }
    int32_t value = 0;
    std::memcpy(&value, first, sizeof value);
    BKPortTransmit& image = record->image;
    switch (code) {
    case kHtBurstCount:
    case kHtMultiBurstCount:
        if (value < 0) {
            return rc::kBadArgument;
        }
        (code == kHtBurstCount ? image.ulBurstCount : image.ulMultiBurstCount) =
            static_cast<uint32_t>(value);
        break;
    case kHtBurstGap:
        image.ulInterBurstGap = static_cast<uint32_t>(value);
        image.uiGapScale = 0;
        break;
    case kHtGap:
        image.ucRandomGapEnable = value > 0 ? 0 : 1;
        if (value < 0) {
            image.ulMaxRandomGap = static_cast<uint32_t>(-static_cast<int64_t>(value));
        } else if (value > 0) {
            image.ulInterFrameGap = static_cast<uint32_t>(value);
        }
        image.uiGapScale = 0;
        break;
    case kHtTransmitMode:
        if (value < 0 || value > 4) {
            return rc::kBadArgument;
        }
        image.ucTransmitMode = static_cast<uint8_t>(value);
        break;
    case kHtScheduleMode:
        image.ucScheduleMode = static_cast<uint8_t>(value);
        break;
    default: {
        const int32_t reset = ResetPort(port, value);
        if (reset < 0) {
            return reset;
        }
        return MessageCardDriver::HandleHTCommand(port, code, first, second, third);
    }
    }
    record->pending = 1;
    return 0;
}

} // namespace qvtbx
