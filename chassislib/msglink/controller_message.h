// One binary controller message ("BIN " message) in memory, as it travels through the queues of
// a message controller: the message bytes in their wire form, and what the queues need beside
// them (priority, status, no-wait flag, comment). Field readers never read past the bytes held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvtbx {

// Wire layout of a message with n destinations: routing part (16 + 4n bytes), 14-byte header,
// data. Offsets below are those of the routing part and of the header relative to its start.
namespace wire {
constexpr int32_t kCommand = 0;           // "BIN "
constexpr int32_t kDestinationKind = 4;   // 1 card, 2 controller, 4 host
constexpr int32_t kSourceKind = 5;        // same codes
constexpr int32_t kDataLength = 6;        // 14 + data bytes of this message
constexpr int32_t kDestinationCount = 10; // n
constexpr int32_t kAddressQualifier = 11; // always 1
constexpr int32_t kFirstDestination = 12; // n addresses: 16-bit slot, 16-bit port mask
constexpr int32_t kRoutingFixedSize = 16; // routing part without the destination addresses
constexpr int32_t kAddressSize = 4;
// Header, relative to the end of the routing part.
constexpr int32_t kFunctionCode = 0;
constexpr int32_t kVersion = 2; // high nibble format version (0), low nibble data version
constexpr int32_t kProps = 3;
constexpr int32_t kSequenceNumber = 4;
constexpr int32_t kTotalLength = 6;
constexpr int32_t kOffset = 10;
constexpr int32_t MIN_MSG_HDR_SIZE = 14; // the header, and the smallest DATA LENGTH
// A message with one destination, the form of every received message.
constexpr int32_t kRoutingSizeOneDestination = kRoutingFixedSize + kAddressSize;
constexpr int32_t kMessageHeadSize = kRoutingSizeOneDestination + MIN_MSG_HDR_SIZE;

constexpr uint8_t kCommandBytes[4] = {'B', 'I', 'N', ' '};
constexpr uint8_t kPropsError = 0x01;
constexpr uint8_t kPropsMultiDestination = 0x10;

static_assert(kRoutingSizeOneDestination == 20);
static_assert(kMessageHeadSize == 34);
static_assert(kRoutingSizeOneDestination + kSequenceNumber == 24);
static_assert(kRoutingSizeOneDestination + kTotalLength == 26);
static_assert(kRoutingSizeOneDestination + kOffset == 30);

constexpr int32_t RoutingSize(int32_t destinations) {
    return kRoutingFixedSize + kAddressSize * destinations;
}
} // namespace wire

// Routing kinds of the destination and source bytes.
enum RoutingKind : uint8_t { kRouteCard = 1, kRouteController = 2, kRouteHost = 4 };

// Card numbers of the controller and of the host.
constexpr int32_t kControllerCard = -1;
constexpr int32_t kHostCard = -2;

// Identifiers 0xFF00 to 0xFFFE are reserved; 0xFF01 marks an unsolicited message.
constexpr uint16_t kFirstSpecialId = 0xFF00;
constexpr uint16_t kLastSpecialId = 0xFFFE;
constexpr uint16_t kUnsolicitedId = 0xFF01;

// Status of a message taken back from the queues.
constexpr int32_t kMessageOk = 0;
constexpr int32_t kMessageTimedOut = -2;
constexpr int32_t kMessageSendFailed = -3;

// True when the 4 bytes at the start are "BIN ".
bool StartsWithBin(const uint8_t* bytes, int32_t length);

class MessageBase {
public:
    virtual int32_t GetSourceCard() const = 0;
    virtual int32_t GetDestinationCount() const = 0;
    virtual int32_t GetDestinationCard(int32_t index) const = 0;
    virtual uint16_t GetMessageId() const = 0;
    virtual void SetMessageId(uint16_t id) = 0;
    virtual uint16_t GetErrorCode() const = 0;
    virtual bool IsMultiDestination() const = 0;
    virtual bool IsReplyIncomplete() const = 0;
    virtual void AccountReplyFragment(const MessageBase& reply) = 0;
    virtual uint32_t GetTotalLength() const = 0;
    virtual int32_t GetDataLength() const = 0;
    virtual ~MessageBase() = default;

    static bool IsSpecialId(uint16_t id) { return id >= kFirstSpecialId && id <= kLastSpecialId; }

    const uint8_t* Buffer() const { return buffer_.data(); }
    int32_t Length() const { return static_cast<int32_t>(buffer_.size()); }
    bool NoWait() const { return no_wait_; }
    void SetNoWait(bool no_wait) { no_wait_ = no_wait; }
    int32_t Priority() const { return priority_; }
    void SetPriority(int32_t priority) { priority_ = priority; }
    int32_t Status() const { return status_; }
    void SetStatus(int32_t status) { status_ = status; }
    // The comment, or null when there is none.
    const char* Comment() const { return has_comment_ ? comment_.c_str() : nullptr; }
    // Replaces the comment with a copy of `text`; null clears it.
    void SetComment(const char* text);

protected:
    explicit MessageBase(std::vector<uint8_t> bytes) : buffer_(std::move(bytes)) {}

    std::vector<uint8_t> buffer_;

private:
    bool no_wait_ = false;
    int32_t priority_ = 0;
    int32_t status_ = kMessageOk;
    bool has_comment_ = false;
    std::string comment_;
};

class ControllerMessage final : public MessageBase {
public:
    explicit ControllerMessage(std::vector<uint8_t> bytes) : MessageBase(std::move(bytes)) {}

    int32_t GetSourceCard() const override;
    int32_t GetDestinationCount() const override;
    int32_t GetDestinationCard(int32_t index) const override;
    uint16_t GetMessageId() const override;
    void SetMessageId(uint16_t id) override;
    // The first error code of an error reply's list (0 when the reply reports no error, or
    // when the message ends before the code).
    uint16_t GetErrorCode() const override;
    bool IsMultiDestination() const override;
    bool IsReplyIncomplete() const override { return expected_reply_bytes_ > 0; }
    void AccountReplyFragment(const MessageBase& reply) override;
    uint32_t GetTotalLength() const override;
    // DATA LENGTH - 14, limited to the data bytes the message really holds.
    int32_t GetDataLength() const override;

    uint16_t GetFunctionCode() const;
    uint8_t GetVersionByte() const;
    uint8_t GetProps() const;
    uint32_t GetOffset() const;
    // Offset of the header (end of the routing part), or -1 when the message is too short to
    // hold it.
    int32_t HeaderOffset() const;

private:
    int32_t expected_reply_bytes_ = 0;
};

using MessagePtr = std::unique_ptr<ControllerMessage>;

// Kind 1 is the only message kind. Copies the bytes; none for another kind, for missing bytes
// or for fewer bytes than a routing part with one destination and a header.
MessagePtr CreateControllerMessage(int32_t kind, const uint8_t* bytes, int32_t length);

} // namespace qvtbx
