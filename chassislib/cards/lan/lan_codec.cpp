// The LAN card's message codec and the transaction every message goes through.
#include "base/byte_order.h"
#include "base/result_codes.h"
#include "cards/card_table.h"
#include "cards/lan/lan_card_driver.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace qvtbx {
namespace {

using namespace lan;

constexpr int32_t kNotTaken = -9999;

// count fields of width bytes each, in wire order.
struct Run {
    uint8_t width;
    uint8_t count;
};

constexpr Run kTransmitRuns[] = {{2, 1}, {1, 2}, {4, 4}, {1, 16}};
constexpr Run kPortRuns[] = {{1, 6}, {2, 1}, {1, 2}, {2, 1}, {1, 4}, {4, 1}};
constexpr Run kTriggerRuns[] = {{1, 6}, {2, 1}, {1, 8}, {2, 1}, {1, 2}};
constexpr Run kVfdRuns[] = {{1, 6}, {2, 1}, {4, 2}, {1, 4}};
constexpr Run kVfd3Runs[] = {{2, 3}, {1, 2}};
constexpr Run kAlternateRuns[] = {{4, 1}, {2, 1}, {1, 10}};
constexpr Run kProtocolRuns[] = {{1, 32}, {4, 4}};
constexpr Run kFourHalves[] = {{2, 4}};
constexpr Run kThreeHalves[] = {{2, 3}};
constexpr Run kTwoWords[] = {{4, 2}};
constexpr Run kOneWord[] = {{4, 1}};

struct Layout {
    uint16_t code;
    std::span<const Run> runs;
};

// Bodies to the card with a fixed layout.
constexpr Layout kRequestLayouts[] = {
    {kCaptureSetup, kFourHalves},   {kTransmitConfig, kTransmitRuns},
    {kPortConfig, kPortRuns},       {kProtocolConfig, kProtocolRuns},
    {kTriggerConfig, kTriggerRuns}, {kVfd1Config, kVfdRuns},
    {kVfd2Config, kVfdRuns},        {kVfd3Config, kVfd3Runs},
    {kAlternateTx, kAlternateRuns}, {kWriteMii, kFourHalves},
    {kReadMii, kFourHalves},        {kCaptureIndex, kTwoWords},
    {kCaptureFrame, kOneWord},
};

// Replies with a fixed layout.
constexpr Layout kReplyLayouts[] = {
    {kTransmitConfigInfo, kTransmitRuns},
    {kPortConfigInfo, kPortRuns},
    {kProtocolConfigInfo, kProtocolRuns},
    {kVfd1ConfigInfo, kVfdRuns},
    {kVfd2ConfigInfo, kVfdRuns},
    {kVfd3ConfigInfo, kVfd3Runs},
    {kReadMii, kThreeHalves},
    {kFindMii, kThreeHalves},
    {kPhyStatus, kOneWord},
    {kEnhancedStatus, kOneWord},
    {kCaptureCount, kOneWord},
};

// Replies of whole 32-bit words: the short and the long (sub-address 1) count.
struct WordReply {
    uint16_t code;
    int32_t words;
    int32_t long_words;
};
constexpr WordReply kWordReplies[] = {
    {kCounters, kCounterWords, kLongCounterWords},
    {kRates, kRateWords, kLongRateWords},
    {kExtendedCounters, kExtendedWords, kExtendedWords},
};

// Codes of the family that this card does not take.
constexpr uint16_t kRefusedRequests[] = {0x0282, 0x0283, 0x0284};
constexpr uint16_t kRefusedReplies[] = {0x0612, 0x0621, 0x0630, 0x0640, 0x0641, 0x0660,
                                        0x0681, 0x0682, 0x0683, 0x0684, 0x06A0};
// Bodies that are byte strings, copied both ways.
constexpr uint16_t kByteBodies[] = {kFillPattern, kAlternateData, kVfd3Data, kFillPatternInfo,
                                    kVfd3DataInfo};

template <typename T, size_t N> bool Contains(const T (&list)[N], uint16_t code) {
    return std::find(std::begin(list), std::end(list), code) != std::end(list);
}

template <size_t N> const Layout* FindLayout(const Layout (&list)[N], uint16_t code) {
    const auto found = std::find_if(std::begin(list), std::end(list),
                                    [code](const Layout& l) { return l.code == code; });
    return found != std::end(list) ? found : nullptr;
}

int32_t RunsSize(std::span<const Run> runs) {
    int32_t size = 0;
    for (const Run& run : runs) {
        size += run.width * run.count;
    }
    return size;
}

void RunsToWire(std::span<const Run> runs, const uint8_t* host, uint8_t* wire) {
    int32_t at = 0;
    for (const Run& run : runs) {
        for (int32_t i = 0; i < run.count; ++i, at += run.width) {
            if (run.width == 4) {
                uint32_t value;
                std::memcpy(&value, host + at, 4);
                WriteU32BE(wire, at, value);
            } else if (run.width == 2) {
                uint16_t value;
                std::memcpy(&value, host + at, 2);
                WriteU16BE(wire, at, value);
            } else {
                wire[at] = host[at];
            }
        }
    }
}

void RunsFromWire(std::span<const Run> runs, const uint8_t* wire, uint8_t* host) {
    int32_t at = 0;
    for (const Run& run : runs) {
        for (int32_t i = 0; i < run.count; ++i, at += run.width) {
            if (run.width == 4) {
                const uint32_t value = ReadU32BE(wire, at);
                std::memcpy(host + at, &value, 4);
            } else if (run.width == 2) {
                const uint16_t value = ReadU16BE(wire, at);
                std::memcpy(host + at, &value, 2);
            } else {
                host[at] = wire[at];
            }
        }
    }
}

int32_t EncodeTagList(const VlanTagList& list, int32_t record_length, uint8_t* body,
                      int32_t body_size) {
    // A list longer than the body holds goes without a body.
    if (list.count > kMaxVlanTags) {
        return 0;
    }
    const int32_t length = 2 + 2 * list.count;
    if (record_length < length || body_size < length) {
        return rc::kBadArgument;
    }
    WriteU16BE(body, 0, list.count);
    for (int32_t i = 0; i < list.count; ++i) {
        WriteU16BE(body, 2 + 2 * i, list.tags[i]);
    }
    return length;
}

int32_t DecodeWords(const uint8_t* body, int32_t body_length, int32_t words, void* record,
                    int32_t record_size) {
    const int32_t bytes = 4 * words;
    if (body_length < bytes || record_size < bytes) {
        return rc::kBadArgument;
    }
    auto* out = static_cast<uint8_t*>(record);
    for (int32_t i = 0; i < words; ++i) {
        const uint32_t value = ReadU32BE(body, 4 * i);
        std::memcpy(out + 4 * i, &value, 4);
    }
    return bytes;
}

// Whole 16-byte entries that both the reply and the record hold, at most 96.
int32_t DecodeCaptureIndex(const uint8_t* body, int32_t body_length, void* record,
                           int32_t record_size) {
    const int32_t entry = sizeof(CaptureIndexEntry);
    const int32_t count = std::min({body_length / entry, record_size / entry, kMaxCaptureFrames});
    return DecodeWords(body, count * entry, count * 4, record, count * entry);
}

// The frame's word and as many of its bytes as the reply and the record hold.
int32_t DecodeCaptureFrame(const uint8_t* body, int32_t body_length, void* record,
                           int32_t record_size) {
    if (body_length < 4 || record_size < 4) {
        return rc::kBadArgument;
    }
    auto* out = static_cast<uint8_t*>(record);
    const uint32_t word = ReadU32BE(body, 0);
    std::memcpy(out, &word, 4);
    const int32_t bytes = std::min({body_length - 4, record_size - 4, kCaptureFrameBytes});
    std::memcpy(out + 4, body + 4, static_cast<size_t>(bytes));
    return 4 + bytes;
}

// An I/O buffer of the link, given back on every way out of the transaction.
class LinkBuffer {
public:
    LinkBuffer(LinkPort& link, int32_t size)
        : link_(link), buffer_(link.GetIoBuffer(size, 0, &embedded_)) {}
    ~LinkBuffer() {
        if (buffer_ != nullptr) {
            link_.ReleaseIoBuffer(buffer_, 0, embedded_);
        }
    }
    LinkBuffer(const LinkBuffer&) = delete;
    LinkBuffer& operator=(const LinkBuffer&) = delete;
    uint8_t* Bytes() const { return reinterpret_cast<uint8_t*>(buffer_); }

private:
    LinkPort& link_;
    int32_t embedded_ = 0;
    char* buffer_;
};

} // namespace

int32_t LanCardDriver::EncodeMessage(uint16_t code, const void* record, int32_t record_length,
                                     uint8_t* body, int32_t body_size) {
    if (Contains(kRefusedRequests, code)) {
        return kNotTaken;
    }
    if (record == nullptr || body == nullptr || record_length < 0) {
        return rc::kBadArgument;
    }
    const auto* host = static_cast<const uint8_t*>(record);
    if (code == kVlanTags) {
        if (record_length < 2) {
            return rc::kBadArgument;
        }
        VlanTagList list{};
        std::memcpy(&list, host,
                    static_cast<size_t>(std::min<int32_t>(record_length, sizeof list)));
        return EncodeTagList(list, record_length, body, body_size);
    }
    if (const Layout* layout = FindLayout(kRequestLayouts, code)) {
        const int32_t size = RunsSize(layout->runs);
        if (record_length < size || body_size < size) {
            return rc::kBadArgument;
        }
        RunsToWire(layout->runs, host, body);
        return size;
    }
    // Byte strings and every other code go as they are when the buffer holds them.
    if (body_size < record_length) {
        return rc::kBadArgument;
    }
    std::memcpy(body, host, static_cast<size_t>(record_length));
    return record_length;
}

int32_t LanCardDriver::DecodeMessage(uint16_t code, uint8_t sub_address, const uint8_t* body,
                                     int32_t body_length, void* record, int32_t record_size) {
    if (Contains(kRefusedReplies, code)) {
        return kNotTaken;
    }
    if (body == nullptr || record == nullptr || body_length < 0 || record_size < 0) {
        return rc::kBadArgument;
    }
    if (const Layout* layout = FindLayout(kReplyLayouts, code)) {
        const int32_t size = RunsSize(layout->runs);
        if (body_length < size || record_size < size) {
            return rc::kBadArgument;
        }
        RunsFromWire(layout->runs, body, static_cast<uint8_t*>(record));
        return size;
    }
    for (const WordReply& reply : kWordReplies) {
        if (reply.code == code) {
            return DecodeWords(body, body_length, sub_address == 1 ? reply.long_words : reply.words,
                               record, record_size);
        }
    }
    if (code == kCaptureIndex) {
        return DecodeCaptureIndex(body, body_length, record, record_size);
    }
    if (code == kCaptureFrame) {
        return DecodeCaptureFrame(body, body_length, record, record_size);
    }
    if (Contains(kByteBodies, code)) {
        const int32_t bytes = std::min(body_length, record_size);
        std::memcpy(record, body, static_cast<size_t>(bytes));
        return bytes;
    }
    return rc::kBadArgument;
}

int32_t LanCardDriver::Transact(uint16_t code, int32_t port, const void* body, int32_t body_length,
                                void* reply, int32_t reply_size) {
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    if (link == nullptr) {
        return rc::kNotSupported;
    }
    const int32_t size = LinkPort::GetWorkBufferSize(std::max({body_length, reply_size, 0}));
    uint8_t sub_address = 0;
    if (CardDriver* card = link->Cards().FindCard(GetHub(), GetSlot())) {
        const int32_t remapped = card->RemapMessage(&code, &sub_address);
        if (remapped < 0) {
            return remapped;
        }
    }
    const LinkBuffer buffer(*link, size);
    if (buffer.Bytes() == nullptr) {
        return rc::kNoMemory;
    }
    int32_t length = body_length;
    if (body != nullptr && body_length > 0) {
        length = EncodeMessage(code, body, body_length, buffer.Bytes(), size);
        if (length < 0) {
            return length;
        }
    }
    length = std::clamp(length, 0, size);
    int32_t result =
        link->ExchangeMessage(code, static_cast<uint8_t>(sub_address & 0x0F), kRouteCard, GetHub(),
                              GetSlot(), port, buffer.Bytes(), length, buffer.Bytes(), size);
    if (result > 0 && reply != nullptr && MessageLinkPort::AwaitsReply(link->Session())) {
        result = DecodeMessage(code, sub_address, buffer.Bytes(), std::min(size, result), reply,
                               reply_size);
    }
    return MessageLinkPort::PendingErrorOr(link->Session(), result);
}

} // namespace qvtbx
