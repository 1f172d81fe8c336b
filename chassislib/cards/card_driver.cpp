#include "cards/card_driver.h"

#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qvtbx {
namespace {

struct StreamKind {
    uint16_t iType;
    uint8_t kind;
};

// iTypes that define or modify streams, by operation kind; every other iType is kind 7.
constexpr StreamKind kStreamKinds[] = {
#include "cards/stream_operation_kinds.inc"
};

constexpr int32_t kOtherKind = 7;

} // namespace

CardDriver::CardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code)
    : model_code_(model_code), hub_(hub), slot_(slot), link_(link) {
    card_type_ = link->LookupCardType(model_code);
    port_count_ = link->GetPortCountOfType(hub, slot, model_code);
    if (port_count_ <= 0) {
        // A card without ports stays listed but unusable: no per-port tables.
        port_count_ = 0;
        status_ = rc::kCardUnusable;
        return;
    }
    PortState initial;
    initial.letter = link->GetPortTypeLetterOfModel(model_code);
    // The port status word would come from the link's enhanced status query, which answers
    // only for a listed card: it stays 0 until a family reads it.
    ports_.assign(static_cast<size_t>(port_count_), initial);
}

namespace {

constexpr uint16_t kEnhancedStatusMessage = 0x0620;
constexpr int32_t kEnhancedStatusReplySize = 1500;

// The link as a binary-protocol link, or null when its controller family speaks text only.
MessageLinkPort* BinaryLink(LinkPort* link) {
    const int32_t family = link->GetProductFamily();
    return family == 3 || family == 4 ? dynamic_cast<MessageLinkPort*>(link) : nullptr;
}

// An I/O buffer of the link, given back on every way out of the call.
class LentBuffer {
public:
    LentBuffer(LinkPort& link, int32_t size, int32_t which)
        : link_(link), which_(which), buffer_(link.GetIoBuffer(size, which, &embedded_)) {}
    ~LentBuffer() {
        if (buffer_ != nullptr) {
            link_.ReleaseIoBuffer(buffer_, which_, embedded_);
        }
    }
    LentBuffer(const LentBuffer&) = delete;
    LentBuffer& operator=(const LentBuffer&) = delete;
    uint8_t* Bytes() const { return reinterpret_cast<uint8_t*>(buffer_); }
    // The bytes that may be written: the whole embedded buffer, else the length asked for.
    int32_t Room(int32_t asked) const { return embedded_ != 0 ? kIoBufferSize : asked; }

private:
    LinkPort& link_;
    int32_t which_;
    int32_t embedded_ = 0;
    char* buffer_;
};

} // namespace

int32_t CardDriver::SendStructureMessage(int32_t iType1, int32_t iType2, int32_t iType3,
                                         int32_t iType4, const void* data, int32_t data_size,
                                         void* reply, int32_t reply_size, int32_t port) {
    MessageLinkPort::CollectWhenMustWait(link_->Session());
    const uint32_t larger =
        std::max(static_cast<uint32_t>(data_size), static_cast<uint32_t>(reply_size));
    if (larger > static_cast<uint32_t>(kIoBufferSize)) {
        return rc::kNoMemory;
    }
    const int32_t size = LinkPort::GetWorkBufferSize(static_cast<int32_t>(larger));
    MessageLinkPort* link = BinaryLink(link_);
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    const LentBuffer transmit(*link, size, 0);
    if (transmit.Bytes() == nullptr) {
        return rc::kNoMemory;
    }
    uint16_t code = 0;
    int32_t result = MapITypeToMessage(iType1, iType2, iType3, iType4, &code);
    if (result < 0) {
        return result;
    }
    int32_t body_length = 0;
    const int32_t room = transmit.Room(size);
    send_buffer_room_ = room;
    result = EncodeStructure(&body_length, transmit.Bytes(), data, data_size, iType1, iType2,
                             iType3, iType4);
    send_buffer_room_ = 0;
    if (result < 0) {
        return result;
    }
    if (body_length < 0 || body_length > room) {
        return rc::kBadArgument;
    }
    uint8_t sub_address = 0;
    if (CardDriver* card = link->Cards().FindCard(hub_, slot_); card != nullptr) {
        result = card->RemapMessage(&code, &sub_address);
        if (result < 0) {
            return result;
        }
    }
    // The reply comes back into the transmit buffer, which the encoded body no longer needs.
    // A call that goes without waiting leaves its reply to the error queue.
    result =
        link->ExchangeMessage(code, static_cast<uint8_t>(sub_address & 0x0F), kRouteCard, hub_,
                              slot_, port, transmit.Bytes(), body_length, transmit.Bytes(), size);
    if (result > size) {
        return rc::kNoMemory;
    }
    if (result >= 0 && MessageLinkPort::AwaitsReply(link_->Session()) && reply != nullptr &&
        reply_size > 0) {
        result = DecodeStructure(result, reply, transmit.Bytes(), reply_size, iType1, iType2,
                                 iType3, iType4);
    }
    return MessageLinkPort::PendingErrorOr(link_->Session(), result);
}

int32_t CardDriver::GetEnhancedStatus(uint32_t* word, int32_t port) {
    MessageLinkPort* link = BinaryLink(link_);
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    if (word == nullptr) {
        return rc::kBadArgument;
    }
    MessageLinkPort::CollectWhenMustWait(link_->Session());
    std::array<uint8_t, kEnhancedStatusReplySize> reply{};
    const int32_t result =
        link->ExchangeMessage(kEnhancedStatusMessage, 0, kRouteCard, hub_, slot_, port, nullptr, 0,
                              reply.data(), kEnhancedStatusReplySize);
    if (result >= 0) {
        *word = ReadU32BE(reply.data(), 0);
    }
    return MessageLinkPort::PendingErrorOr(link_->Session(), result);
}

int32_t CardDriver::ReadCardInfo() {
    status_ = link_->GetCardHWVersionRecord(version_.data(), hub_, slot_);
    return status_;
}

int32_t CardDriver::GetVersionInfo(int32_t* record) const {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (version_[1] == 0 && version_[2] == 0 && version_[3] == 0) {
        return rc::kUnsupported;
    }
    std::copy(version_.begin(), version_.end(), record);
    return 0;
}

int32_t CardDriver::GetVersionRecord(uint8_t* record) const {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (version_[1] == 0 && version_[2] == 0 && version_[3] == 0) {
        return rc::kUnsupported;
    }
    for (size_t i = 0; i < 4; ++i) {
        const auto word = static_cast<uint16_t>(version_[i]);
        std::memcpy(record + 2 * i, &word, sizeof word);
    }
    std::memset(record + 8, 0, 16);
    return 0;
}

int32_t CardDriver::SetPortProperty(int32_t port, uint32_t value) {
    return SetPortField(port, &PortState::property, value);
}

int32_t CardDriver::GetPortSpeed(int32_t port) const {
    return GetPortField<int32_t>(port, &PortState::speed);
}

// The typed-structure operations belong to the card families; the base refuses them.
int32_t CardDriver::SetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t) {
    return rc::kUnsupported;
}

int32_t CardDriver::GetStructure(int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t) {
    return rc::kUnsupported;
}

int32_t CardDriver::SetCommand(int32_t, int32_t, int32_t, int32_t, void*, int32_t) {
    return rc::kUnsupported;
}

int32_t CardDriver::GetStructureSize(int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t CardDriver::Run(int32_t, int32_t) { return rc::kNotSupported; }

int32_t CardDriver::DecodeStructure(int32_t, void*, const uint8_t*, int32_t, int32_t, int32_t,
                                    int32_t, int32_t) {
    return rc::kUnsupported;
}

int32_t CardDriver::EncodeStructure(int32_t*, uint8_t*, const void*, int32_t, int32_t, int32_t,
                                    int32_t, int32_t) {
    return rc::kNotSupported;
}

int32_t CardDriver::MapITypeToMessage(int32_t, int32_t, int32_t, int32_t, uint16_t*) {
    return rc::kNotSupported;
}

int32_t CardDriver::GetMinAcceptableLength(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMaxAcceptableLength(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMinAllowableLength(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMaxAllowableLength(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMinAcceptableGap(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMaxAcceptableGap(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMinAllowableGap(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMaxAllowableGap(int32_t) { return rc::kUnsupported; }
int32_t CardDriver::GetMinGapIncrement(int32_t) { return rc::kUnsupported; }

int32_t CardDriver::CheckIndexLimit(uint32_t index) {
    const uint32_t limit = GetIndexLimit();
    return limit == 0 || index <= limit ? 0 : rc::kBadArgument;
}

int32_t CardDriver::GetHWVersion(uint8_t* record) {
    if (record != nullptr) {
        std::memset(record, 0, sizeof(int32_t));
    }
    return 0;
}

int32_t CardDriver::GetStreamOperationKind(int32_t iType) {
    for (const StreamKind& entry : kStreamKinds) {
        if (entry.iType == iType) {
            return entry.kind;
        }
    }
    return kOtherKind;
}

int32_t CardDriver::IsEmptyStreamDefinition(int32_t iType, const void* data, int32_t size) {
    if (data != nullptr && size != 0) {
        return 0;
    }
    const int32_t kind = GetStreamOperationKind(iType);
    return kind == 0 || kind == 1 ? 1 : 0;
}

void CardDriver::SetFixedPortCount(int32_t count) {
    if (ports_.empty()) {
        return;
    }
    ports_.resize(static_cast<size_t>(count), ports_.front());
    port_count_ = count;
}

template <typename Field>
int32_t CardDriver::SetPortField(int32_t port, Field PortState::*field, Field value) {
    if (!IsPort(port)) {
        return rc::kBadArgument;
    }
    ports_[static_cast<size_t>(port)].*field = value;
    return 1;
}

template <typename Answer, typename Field>
Answer CardDriver::GetPortField(int32_t port, Field PortState::*field) const {
    return IsPort(port) ? static_cast<Answer>(ports_[static_cast<size_t>(port)].*field)
                        : static_cast<Answer>(rc::kBadArgument);
}

char CardDriver::GetPortTypeChar(int32_t port) const {
    return IsPort(port) ? ports_[static_cast<size_t>(port)].letter : 'N';
}

int64_t CardDriver::GetPortProperty(int32_t port) const {
    return GetPortField<int64_t>(port, &PortState::property);
}

int32_t CardDriver::SetPortSpeed(int32_t port, int16_t speed) {
    return SetPortField(port, &PortState::speed, speed);
}

int32_t CardDriver::SetPortHalfDuplex(int32_t port, int16_t flag) {
    return SetPortField(port, &PortState::half_duplex, flag);
}

int16_t CardDriver::GetPortHalfDuplex(int32_t port) const {
    return GetPortField<int16_t>(port, &PortState::half_duplex);
}

int32_t CardDriver::SetTriggerState(int32_t port, uint32_t word) {
    return SetPortField(port, &PortState::trigger_state, word);
}

int64_t CardDriver::GetTriggerState(int32_t port) const {
    return GetPortField<int64_t>(port, &PortState::trigger_state);
}

void CardDriver::MarkTriggerWord(int32_t port, int32_t trigger, int32_t control) {
    const int64_t word = GetTriggerState(port);
    if (word < 0) {
        return;
    }
    const uint32_t own = trigger == 1 ? 0x01u : 0x02u;
    uint32_t state = static_cast<uint32_t>(word);
    switch (control) {
    case HTTRIGGER_OFF:
        state &= ~own;
        break;
    case HTTRIGGER_1:
        state |= 0x01u;
        break;
    case HTTRIGGER_2:
        state |= 0x02u;
        break;
    case HTTRIGGER_DEPENDENT:
        state |= 0x03u;
        break;
    case HTTRIGGER_ON:
        state |= own;
        break;
    default:
        return;
    }
    SetTriggerState(port, state);
}

int16_t CardDriver::GetTokenRingFlags(int32_t port) const {
    return GetPortField<int16_t>(port, &PortState::token_ring_flags);
}

int16_t CardDriver::GetTokenRingLowByte(int32_t port) const {
    return GetPortField<int16_t>(port, &PortState::token_ring_status);
}

int32_t CardDriver::SetLatencyMode(int32_t port, int16_t mode) {
    return SetPortField(port, &PortState::latency_mode, mode);
}

int16_t CardDriver::GetLatencyMode(int32_t port) const {
    return GetPortField<int16_t>(port, &PortState::latency_mode);
}

int32_t CardDriver::GetMiiAddress(int32_t port, int32_t* address) const {
    if (status_ != 0) {
        return rc::kBadReply;
    }
    if (!IsPort(port) || address == nullptr) {
        return rc::kBadArgument;
    }
    *address = ports_[static_cast<size_t>(port)].mii_address;
    return 0;
}

int32_t CardDriver::GetMiiControl(int32_t port, uint16_t* control) const {
    if (status_ != 0) {
        return rc::kBadReply;
    }
    if (!IsPort(port) || control == nullptr) {
        return rc::kBadArgument;
    }
    *control = ports_[static_cast<size_t>(port)].mii_control;
    return 0;
}

int32_t CardDriver::SetMiiAddress(int32_t port, int32_t address) {
    return SetPortField(port, &PortState::mii_address, static_cast<uint16_t>(address));
}

int32_t CardDriver::SetMiiControl(int32_t port, uint16_t control) {
    const int32_t kept = SetPortField(port, &PortState::mii_control, control);
    if (kept > 0) {
        SetPortSpeed(port, (control & 0x2000) != 0 ? kSpeed100Mhz : kSpeed10Mhz);
        SetPortHalfDuplex(port, (control & 0x0100) != 0 ? 0 : 1);
    }
    return kept;
}

uint16_t PackVlanTag(uint32_t priority, uint32_t cfi, uint32_t vlan_id) {
    return static_cast<uint16_t>(((priority & 7u) << 13) | ((cfi & 1u) << 12) | (vlan_id & 0xFFFu));
}

void SelectTransferLengths(int32_t a, int32_t b, int32_t default_a, int32_t default_b,
                           uint16_t* out_a, uint16_t* out_b) {
    const bool given = a > 0 || b > 0;
    *out_a = static_cast<uint16_t>(given ? a : default_a);
    *out_b = static_cast<uint16_t>(given ? b : default_b);
}

} // namespace qvtbx
