#include "msglink/message_dump.h"

#include "base/byte_order.h"
#include "msglink/controller_message.h"

#include <algorithm>
#include <cstdlib>

namespace qvtbx {
namespace {

// A secret within the payload of the messages of one code; kWholePayload covers every byte.
struct SecretField {
    uint16_t code;
    uint32_t from;
    uint32_t length;
};
constexpr uint32_t kWholePayload = 0xFFFFFFFFu;
constexpr SecretField kSecretFields[] = {
    {0x8801, 0, kWholePayload}, // log-in of the super-user: the password
    {0x8831, 0, kWholePayload}, // NTP mode: the guard text
    {0x8004, 102, 8},           // flash record read: the super-user password
    {0x8204, 102, 8},           // flash record written back: the same password
};

struct DumpField {
    const char* label;
    size_t digits;
};
constexpr DumpField kRoutingHead[] = {
    {"<COMMAND:>", 8}, {"<ROUTING INFO:>", 4}, {"<DATA LENGTH:>", 8}, {"<ADDR QUAL:>", 4}};
constexpr DumpField kHeaderFields[] = {
    {"<FUNCT. CODE:>", 4}, {"<FORMAT VER:>", 1},          {"<DATA VER:>", 1},
    {"<PROPS:>", 2},       {"<PACKET SEQUENCE NUM:>", 4}, {"<TOTAL PACKET LENGTH:>", 8},
    {"<OFFSET:>", 8}};
constexpr size_t kRoutingFixedDigits = 32; // routing part without addresses and the source
constexpr size_t kHeaderDigits = 28;
constexpr size_t kCountDigitsAt = 20; // byte 10: the destination count
constexpr std::string_view kBinText = "42494E20";

void AppendField(std::string& out, const char* label, std::string_view digits) {
    out += '\n';
    out += label;
    out += '\t';
    out += digits;
}

// Where the header starts: after the routing part of a message that begins with "BIN ", at the
// first byte of a received part that the link reads after the routing part; -1 when too short.
int32_t HeaderStart(const uint8_t* message, int32_t length) {
    const bool routed =
        length >= 4 && std::equal(std::begin(wire::kCommandBytes), std::end(wire::kCommandBytes),
                                  message + wire::kCommand);
    if (routed) {
        return length >= wire::kMessageHeadSize
                   ? wire::RoutingSize(message[wire::kDestinationCount])
                   : -1;
    }
    return length >= wire::MIN_MSG_HDR_SIZE ? 0 : -1;
}

} // namespace

std::string HexText(const uint8_t* bytes, int32_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<size_t>(std::max(length, 0)) * 2);
    for (int32_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

void RedactSecrets(uint8_t* message, int32_t length) {
    if (message == nullptr) {
        return;
    }
    const int32_t header = HeaderStart(message, length);
    if (header < 0) {
        return;
    }
    const int32_t data = header + wire::MIN_MSG_HDR_SIZE;
    if (data > length) {
        return;
    }
    const uint16_t code = ReadU16BE(message, header + wire::kFunctionCode);
    const uint32_t offset = ReadU32BE(message, header + wire::kOffset);
    const uint32_t count = static_cast<uint32_t>(length - data);
    for (const SecretField& secret : kSecretFields) {
        if (secret.code != code) {
            continue;
        }
        // Payload bytes [offset, offset + count) are in this message; clear their overlap with
        // the secret.
        const uint64_t secret_end = uint64_t{secret.from} + secret.length;
        const uint64_t first = std::max<uint64_t>(secret.from, offset);
        const uint64_t last = std::min<uint64_t>(secret_end, uint64_t{offset} + count);
        for (uint64_t at = first; at < last; ++at) {
            message[data + static_cast<int32_t>(at - offset)] = 0;
        }
    }
}

std::vector<uint8_t> RedactedCopy(const uint8_t* message, int32_t length) {
    std::vector<uint8_t> copy(message, message + std::max(length, 0));
    RedactSecrets(copy.data(), length);
    return copy;
}

std::string MessageDumpText(const uint8_t* message, int32_t length) {
    const std::vector<uint8_t> copy = RedactedCopy(message, length);
    return HexText(copy.data(), length);
}

bool ParseRoutingDump(std::string_view hex, std::string& out, size_t* consumed) {
    if (hex.size() < kCountDigitsAt + 2) {
        return false;
    }
    // The two digits of the count are read as a decimal number, as the controller's own tools do.
    const std::string count_digits(hex.substr(kCountDigitsAt, 2));
    const size_t count = static_cast<size_t>(std::max(0, std::atoi(count_digits.c_str())));
    const size_t needed = kRoutingFixedDigits + 8 * count;
    if (hex.size() < needed) {
        return false;
    }
    size_t at = 0;
    for (const DumpField& field : kRoutingHead) {
        AppendField(out, field.label, hex.substr(at, field.digits));
        at += field.digits;
    }
    for (size_t i = 0; i < count; ++i, at += 8) {
        AppendField(out, "<DEST. ADDR:>", hex.substr(at, 8));
    }
    AppendField(out, "<SOURCE ADDR:>", hex.substr(at, 8));
    *consumed = at + 8;
    return true;
}

bool ParseHeaderDump(std::string_view hex, std::string& out) {
    if (hex.size() < kHeaderDigits) {
        return false;
    }
    size_t at = 0;
    for (const DumpField& field : kHeaderFields) {
        AppendField(out, field.label, hex.substr(at, field.digits));
        at += field.digits;
    }
    AppendField(out, "<DATA:>", hex.substr(at));
    return true;
}

std::string UnknownDump(std::string_view hex) {
    std::string out = "\n<UNKNOWN: (unable to parse) >\t";
    out += hex;
    return out;
}

std::string FormatMessageDump(std::string_view hex, bool received) {
    std::string out;
    if (received && hex.substr(0, kBinText.size()) != kBinText) {
        return ParseHeaderDump(hex, out) ? out : UnknownDump(hex);
    }
    size_t consumed = 0;
    if (!ParseRoutingDump(hex, out, &consumed)) {
        return UnknownDump(hex);
    }
    if (received) {
        return out;
    }
    std::string header;
    return out + (ParseHeaderDump(hex.substr(consumed), header)
                      ? header
                      : UnknownDump(hex.substr(consumed)));
}

} // namespace qvtbx
