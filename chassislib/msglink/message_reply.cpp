#include "msglink/message_reply.h"

#include "base/byte_order.h"
#include "catalogue/qvtbx_constants.h"
#include "msglink/controller_message.h"
#include "msglink/error_texts.h"
#include "msglink/message_request.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace qvtbx {

void ReadErrorList(const uint8_t* data, int32_t length, int32_t source_kind, ErrorList& list) {
    std::memset(&list, 0, sizeof list);
    if (data == nullptr || length < 2) {
        return;
    }
    int32_t count = ReadU16BE(data, 0);
    if (length > static_cast<int32_t>(sizeof(ErrorList))) {
        count = ErrorList::kMaxEntries;
    }
    count = std::min({count, ErrorList::kMaxEntries, (length - 2) / 4});
    for (int32_t i = 0; i < count; ++i) {
        ErrorListEntry& entry = list.entries[i];
        entry.raw[0] = data[2 + 4 * i];
        entry.raw[1] = data[3 + 4 * i];
        entry.code = ReadU16BE(data, 4 + 4 * i);
        GetErrorText(entry.code, entry.text, source_kind);
    }
    list.count = static_cast<uint16_t>(count);
}

namespace {

// The routing and address checks of one piece; `piece` holds at least its routing part and
// header, `header` is where the header starts.
bool PieceMatches(const uint8_t* piece, int32_t header, const ReplyExpectation& expect) {
    if (!StartsWithBin(piece, header) || piece[wire::kDestinationKind] != kRouteHost) {
        return false;
    }
    const int32_t source = header - wire::kAddressSize;
    const uint16_t source_mask = ReadU16BE(piece, source + 2);
    if (!expect.group) {
        const bool routed =
            piece[wire::kSourceKind] == expect.source_kind && piece[wire::kDestinationCount] == 1 &&
            piece[wire::kAddressQualifier] == 1 &&
            ReadU16BE(piece, source) == static_cast<uint16_t>(expect.hub * 32 + expect.slot);
        if (!routed) {
            return false;
        }
    }
    if (expect.port == -1) {
        if (source_mask != 0xFFFF) {
            return false;
        }
    } else if (!expect.group && source_mask != PortMask(expect.port)) {
        return false;
    }
    return ReadU16BE(piece, header + wire::kFunctionCode) == expect.code &&
           piece[header + wire::kVersion] == expect.data_version;
}

} // namespace

int32_t CheckReply(const uint8_t* reply, int32_t reply_length, const ReplyExpectation& expect,
                   uint8_t* buffer, int32_t buffer_size, int32_t* payload_length,
                   ErrorList* errors) {
    int64_t collected = 0;
    int32_t position = 0;
    while (reply != nullptr && reply_length - position >= wire::kMessageHeadSize) {
        const uint8_t* piece = reply + position;
        const int32_t remaining = reply_length - position;
        const uint32_t data_length = ReadU32BE(piece, wire::kDataLength);
        const int32_t header = wire::RoutingSize(piece[wire::kDestinationCount]);
        if (header + wire::MIN_MSG_HDR_SIZE > remaining || data_length < wire::MIN_MSG_HDR_SIZE ||
            data_length > static_cast<uint32_t>(remaining - header)) {
            return COMMAND_RESPONSE_ERROR;
        }
        if (!PieceMatches(piece, header, expect)) {
            return COMMAND_RESPONSE_ERROR;
        }
        const uint8_t props = piece[header + wire::kProps];
        const uint32_t total = ReadU32BE(piece, header + wire::kTotalLength);
        const uint32_t offset = ReadU32BE(piece, header + wire::kOffset);
        const uint8_t* data = piece + header + wire::MIN_MSG_HDR_SIZE;
        const uint32_t count = data_length - wire::MIN_MSG_HDR_SIZE;
        const bool error_reply = expect.group ? (props & wire::kPropsError) != 0 : props != 0;
        if (error_reply) {
            if (total == 0) {
                return COMMAND_RESPONSE_ERROR;
            }
            if (errors != nullptr) {
                ReadErrorList(data, static_cast<int32_t>(count), expect.source_kind, *errors);
            }
            return expect.source_kind == kRouteCard ? HIGH_DENSITY_CARD_ERROR
                                                    : HIGH_DENSITY_CONTROLLER_ERROR;
        }
        if (total > static_cast<uint32_t>(std::max(buffer_size, 0))) {
            return MEMORY_ALLOCATION_ERROR;
        }
        if (offset > total || count > total - offset) {
            return COMMAND_RESPONSE_ERROR;
        }
        if (count > 0) {
            std::memcpy(buffer + offset, data, count);
        }
        collected += count;
        if (collected >= total) {
            if (payload_length != nullptr) {
                *payload_length = static_cast<int32_t>(total);
            }
            return static_cast<int32_t>(total);
        }
        position += header + static_cast<int32_t>(data_length);
    }
    return COMMAND_RESPONSE_ERROR;
}

void ReplyBuffer::Attach(uint8_t* storage, int32_t size) {
    own_.clear();
    own_.shrink_to_fit();
    data_ = storage;
    size_ = storage == nullptr ? 0 : std::max(size, 0);
    collected_ = 0;
}

int32_t ReplyBuffer::Grow(int64_t size) {
    if (size < collected_ || size > std::numeric_limits<int32_t>::max()) {
        return MEMORY_ALLOCATION_ERROR;
    }
    try {
        std::vector<uint8_t> grown(static_cast<size_t>(size), 0);
        if (collected_ > 0) {
            std::memcpy(grown.data(), data_, static_cast<size_t>(collected_));
        }
        own_ = std::move(grown);
    } catch (const std::bad_alloc&) {
        return MEMORY_ALLOCATION_ERROR;
    }
    data_ = own_.data();
    size_ = static_cast<int32_t>(size);
    return 0;
}

int32_t ReplyBuffer::Append(const uint8_t* bytes, int32_t length) {
    if (length < 0 || length > Free()) {
        return MEMORY_ALLOCATION_ERROR;
    }
    if (length > 0) {
        std::memcpy(data_ + collected_, bytes, static_cast<size_t>(length));
    }
    collected_ += length;
    return 0;
}

} // namespace qvtbx
