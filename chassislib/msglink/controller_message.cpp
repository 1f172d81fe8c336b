#include "msglink/controller_message.h"

#include "base/byte_order.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace qvtbx {

bool StartsWithBin(const uint8_t* bytes, int32_t length) {
    return bytes != nullptr && length >= 4 &&
           std::memcmp(bytes, wire::kCommandBytes, sizeof wire::kCommandBytes) == 0;
}

void MessageBase::SetComment(const char* text) {
    has_comment_ = text != nullptr;
    comment_ = has_comment_ ? text : "";
}

namespace {

// Card number of a routing kind and an address: the controller and the host have their own
// numbers whatever the address holds, a card is the slot in the upper 16 bits.
int32_t CardOf(uint8_t kind, const uint8_t* buffer, int32_t address_offset, int32_t length) {
    if (kind == kRouteController) {
        return kControllerCard;
    }
    if (kind == kRouteHost) {
        return kHostCard;
    }
    if (address_offset + wire::kAddressSize > length) {
        return kHostCard;
    }
    return ReadU16BE(buffer, address_offset);
}

} // namespace

int32_t ControllerMessage::HeaderOffset() const {
    const int32_t header = wire::RoutingSize(buffer_[wire::kDestinationCount]);
    return header + wire::MIN_MSG_HDR_SIZE <= Length() ? header : -1;
}

int32_t ControllerMessage::GetSourceCard() const {
    const int32_t source = wire::kFirstDestination + wire::kAddressSize * GetDestinationCount();
    return CardOf(buffer_[wire::kSourceKind], buffer_.data(), source, Length());
}

int32_t ControllerMessage::GetDestinationCount() const { return buffer_[wire::kDestinationCount]; }

int32_t ControllerMessage::GetDestinationCard(int32_t index) const {
    if (index < 0 || index >= GetDestinationCount()) {
        index = 0;
    }
    const int32_t address = wire::kFirstDestination + wire::kAddressSize * index;
    return CardOf(buffer_[wire::kDestinationKind], buffer_.data(), address, Length());
}

uint16_t ControllerMessage::GetMessageId() const {
    const int32_t header = HeaderOffset();
    return header < 0 ? 0 : ReadU16BE(buffer_.data(), header + wire::kSequenceNumber);
}

void ControllerMessage::SetMessageId(uint16_t id) {
    const int32_t header = HeaderOffset();
    if (header >= 0) {
        WriteU16BE(buffer_.data(), header + wire::kSequenceNumber, id);
    }
}

uint16_t ControllerMessage::GetErrorCode() const {
    const int32_t header = HeaderOffset();
    if (header < 0 || (buffer_[header + wire::kProps] & wire::kPropsError) == 0) {
        return 0;
    }
    const int32_t code = header + wire::MIN_MSG_HDR_SIZE + 4;
    return code + 2 <= Length() ? ReadU16BE(buffer_.data(), code) : 0;
}

bool ControllerMessage::IsMultiDestination() const {
    return (GetProps() & wire::kPropsMultiDestination) != 0;
}

void ControllerMessage::AccountReplyFragment(const MessageBase& reply) {
    if (expected_reply_bytes_ == 0) {
        expected_reply_bytes_ = static_cast<int32_t>(
            std::min<uint32_t>(reply.GetTotalLength(), std::numeric_limits<int32_t>::max()));
    }
    expected_reply_bytes_ = std::max(0, expected_reply_bytes_ - reply.GetDataLength());
}

uint32_t ControllerMessage::GetTotalLength() const {
    const int32_t header = HeaderOffset();
    return header < 0 ? 0 : ReadU32BE(buffer_.data(), header + wire::kTotalLength);
}

int32_t ControllerMessage::GetDataLength() const {
    const int32_t header = HeaderOffset();
    if (header < 0) {
        return 0;
    }
    const uint32_t declared = ReadU32BE(buffer_.data(), wire::kDataLength);
    const uint32_t held = static_cast<uint32_t>(Length() - header - wire::MIN_MSG_HDR_SIZE);
    return declared <= wire::MIN_MSG_HDR_SIZE
               ? 0
               : static_cast<int32_t>(std::min(declared - wire::MIN_MSG_HDR_SIZE, held));
}

uint16_t ControllerMessage::GetFunctionCode() const {
    const int32_t header = HeaderOffset();
    return header < 0 ? 0 : ReadU16BE(buffer_.data(), header + wire::kFunctionCode);
}

uint8_t ControllerMessage::GetVersionByte() const {
    const int32_t header = HeaderOffset();
    return header < 0 ? 0 : buffer_[header + wire::kVersion];
}

uint8_t ControllerMessage::GetProps() const {
    const int32_t header = HeaderOffset();
    return header < 0 ? 0 : buffer_[header + wire::kProps];
}

uint32_t ControllerMessage::GetOffset() const {
    const int32_t header = HeaderOffset();
    return header < 0 ? 0 : ReadU32BE(buffer_.data(), header + wire::kOffset);
}

MessagePtr CreateControllerMessage(int32_t kind, const uint8_t* bytes, int32_t length) {
    if (kind != 1 || bytes == nullptr || length < wire::kMessageHeadSize) {
        return nullptr;
    }
    try {
        return std::make_unique<ControllerMessage>(std::vector<uint8_t>(bytes, bytes + length));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace qvtbx
