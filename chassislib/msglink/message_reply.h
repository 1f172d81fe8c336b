// The reply side of a binary request: the buffer that collects the reply pieces, the check of
// a collected reply against its request, and the error list of an error reply.
#pragma once

#include "base/error_report.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtbx {

// One error of an error reply: two bytes as received, the error code and its text.
using ErrorListEntry = BKLastErrorEntry;

// The errors of the last error reply: a 16-bit count and at most 10 entries.
struct ErrorList {
    static constexpr int32_t kMaxEntries = 10;
    uint16_t count;
    ErrorListEntry entries[kMaxEntries];
};
static_assert(sizeof(ErrorList) == 2602);
static_assert(offsetof(ErrorList, entries) == 2);

// Reads the error list of an error reply's data (16-bit count, then 4-byte entries of two kept
// bytes and a 16-bit code) into `list`: at most 10 entries, and never more than the data
// holds; data longer than 2602 bytes counts as 10 entries. Each entry gets the text of its code
// for the given source kind.
void ReadErrorList(const uint8_t* data, int32_t length, int32_t source_kind, ErrorList& list);

// What a reply must match: the request's code and data version, the expected source kind and
// the hub, slot and port it was sent to (port -1: every port), and whether it went to a group.
struct ReplyExpectation {
    uint16_t code = 0;
    uint8_t data_version = 0;
    uint8_t source_kind = 0;
    int32_t hub = 0;
    int32_t slot = 0;
    int32_t port = 0;
    bool group = false;
};

// Walks the collected pieces of a reply, checks each against `expect` and copies its data to
// `buffer` at the piece's OFFSET. Answers the payload length (also stored in *payload_length)
// once the data reaches TOTAL PACKET LENGTH; -14 when the payload is larger than the buffer;
// -33 (card) or -32 (otherwise) for an error reply, whose list is read into `errors`; -28 for
// a piece that fails a check, lies outside its payload, an error reply without data, or a
// reply that ends before its payload is complete.
int32_t CheckReply(const uint8_t* reply, int32_t reply_length, const ReplyExpectation& expect,
                   uint8_t* buffer, int32_t buffer_size, int32_t* payload_length,
                   ErrorList* errors);

// The buffer that a link collects a reply into: a caller's storage (the link's I/O buffer)
// until a piece does not fit, then storage of its own.
class ReplyBuffer {
public:
    static constexpr int32_t kStandardSize = 1024000;

    ReplyBuffer() = default;
    ReplyBuffer(uint8_t* storage, int32_t size) { Attach(storage, size); }

    // Collects into the caller's storage from its start.
    void Attach(uint8_t* storage, int32_t size);
    // Starts collecting again from the buffer's start.
    void Clear() { collected_ = 0; }
    // Replaces the storage by `size` bytes with the same content and zeros after it; -14 when
    // that cannot be had or would not hold what is already collected.
    int32_t Grow(int64_t size);
    // Appends the bytes; -14 when they do not fit.
    int32_t Append(const uint8_t* bytes, int32_t length);

    const uint8_t* Data() const { return data_; }
    int32_t Size() const { return size_; }
    int32_t Collected() const { return collected_; }
    int32_t Free() const { return size_ - collected_; }

private:
    uint8_t* data_ = nullptr;
    int32_t size_ = 0;
    int32_t collected_ = 0;
    std::vector<uint8_t> own_;
};

} // namespace qvtbx
