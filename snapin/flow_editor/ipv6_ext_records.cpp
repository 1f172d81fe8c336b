// Extension header records and their chain.
#include "flow_editor/ipv6_ext_records.h"

#include "core/flow_data.h"
#include "networks/ipv6_address_text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace wickmere::flow_editor {

namespace {

constexpr size_t kIcvShortChars = 8;
constexpr size_t kIcvStepChars = 16;
constexpr size_t kOptionsUnitChars = 16; // one 8-octet unit
constexpr size_t kOptionsFixedChars = 4; // next header and length, as characters
constexpr size_t kPadOneAt = 14;         // a remainder that takes the one-byte pad
constexpr size_t kPadNTarget = 12;
constexpr size_t kShortOptionsLimit = 15;
constexpr size_t kEspAlignChars = 8;
constexpr size_t kEspFixedChars = 4;
constexpr uint8_t kDefaultRouteFirst = 0x20;
constexpr uint8_t kDefaultRouteLast = 0x01;

struct KindName {
    uint8_t code;
    const char* name;
};
constexpr std::array<KindName, 6> kKindNames = {{{kIPv6HopByHop, "Hop-by-Hop"},
                                                 {kIPv6Routing, "Routing"},
                                                 {kIPv6Fragment, "Fragment"},
                                                 {kIPv6Esp, "ESP"},
                                                 {kIPv6Authentication, "Authentication"},
                                                 {kIPv6DestinationOptions, "Destination"}}};

std::string Hex2(size_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", unsigned(value & 0xFF));
    return text;
}

uint64_t ReadDecimal(const std::string& text) {
    uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

// The bytes of an even hexadecimal text into a block, no more than it holds; the count.
uint8_t StoreBytes(const std::string& text, uint8_t* block) {
    const size_t count = std::min(text.size() / 2, kExtBlockBytes);
    for (size_t i = 0; i < count; ++i) {
        block[i] = uint8_t(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
    }
    return uint8_t(count);
}

std::string ShowBytes(const uint8_t* block, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += Hex2(block[i]);
    }
    return text;
}

template <typename T> T* As(uint8_t* record) { return reinterpret_cast<T*>(record); }
template <typename T> const T* As(const uint8_t* record) {
    return reinterpret_cast<const T*>(record);
}

} // namespace

bool IsExtensionHeader(uint8_t code) {
    return std::any_of(kKindNames.begin(), kKindNames.end(),
                       [code](const KindName& k) { return k.code == code; });
}

const char* ExtHeaderName(uint8_t code) {
    for (const KindName& k : kKindNames) {
        if (k.code == code) {
            return k.name;
        }
    }
    return "";
}

ExtHeaderFields ResetFields(uint8_t code) {
    ExtHeaderFields f;
    switch (code) {
    case kIPv6Routing:
        f.number2 = "0";
        f.number3 = "0";
        break;
    case kIPv6Fragment:
        f.number1 = f.number2 = f.number3 = "0";
        break;
    case kIPv6Authentication:
    case kIPv6Esp:
        f.number2 = f.number3 = "0";
        break;
    default:
        break;
    }
    return f;
}

std::string MakeEven(const std::string& text) { return text.size() % 2 ? "0" + text : text; }

std::string PadOptionsText(const std::string& text) {
    const size_t c = text.size() + kOptionsFixedChars;
    const size_t rest = c % kOptionsUnitChars;
    if (c > kShortOptionsLimit) {
        if (rest == 0) {
            return text;
        }
        if (rest == kPadOneAt) {
            return text + "00";
        }
        const size_t n = kPadNTarget - rest;
        return text + "01" + Hex2(n / 2) + std::string(n, '0');
    }
    const size_t n = kPadNTarget - text.size();
    if (n > 2) {
        return text + "01" + Hex2((n - 4) / 2) + std::string(n - 4, '0');
    }
    return text + "00";
}

std::string PadIcvText(const std::string& text) {
    if (text.size() < kIcvShortChars) {
        return text + std::string(kIcvShortChars - text.size(), '0');
    }
    const size_t units = (text.size() - kIcvShortChars + kIcvStepChars - 1) / kIcvStepChars;
    return text + std::string(kIcvShortChars + units * kIcvStepChars - text.size(), '0');
}

void StoreRecord(uint8_t code, const ExtHeaderFields& f, uint8_t nextHeader, uint8_t* record) {
    if (record == nullptr) {
        return;
    }
    switch (code) {
    case kIPv6HopByHop:
    case kIPv6DestinationOptions: {
        auto* r = As<BKIPv6ExtOptionsHeader>(record);
        const std::string padded = PadOptionsText(MakeEven(f.data1));
        std::memset(r->ucOptionData, 0, sizeof r->ucOptionData);
        r->ucOptionDataLength = StoreBytes(padded, r->ucOptionData);
        r->ucHeaderExtensionLength = uint8_t((padded.size() + kOptionsFixedChars) / 16);
        r->ucNextHeader = nextHeader;
        break;
    }
    case kIPv6Routing: {
        auto* r = As<BKIPv6ExtRoutingHeader>(record);
        r->ucSegmentsLeft = uint8_t(ReadDecimal(f.number3));
        r->ucHeaderExtensionLength = uint8_t(2 * r->ucNumAddress + 1);
        r->ucNextHeader = nextHeader;
        break;
    }
    case kIPv6Fragment: {
        auto* r = As<BKIPv6ExtFragmentHeader>(record);
        r->uiFragmentOffset = uint16_t(ReadDecimal(f.number1));
        r->ucMFlag = uint8_t(ReadDecimal(f.number2));
        r->ulIdentification = uint32_t(ReadDecimal(f.number3));
        r->ucNextHeader = nextHeader;
        break;
    }
    case kIPv6Authentication: {
        auto* r = As<BKIPv6ExtAuthenticationHeader>(record);
        r->ulSPI = uint32_t(ReadDecimal(f.number2));
        r->ulSeqNumber = uint32_t(ReadDecimal(f.number3));
        std::memset(r->ucAuthenticationData, 0, sizeof r->ucAuthenticationData);
        r->ucAuthenticationDataLength =
            StoreBytes(PadIcvText(MakeEven(f.data1)), r->ucAuthenticationData);
        r->ucHeaderExtensionLength = uint8_t((r->ucAuthenticationDataLength + 12) / 4);
        r->ucNextHeader = nextHeader;
        break;
    }
    case kIPv6Esp: {
        auto* r = As<BKIPv6ExtESPHeader>(record);
        r->ulSPI = uint32_t(ReadDecimal(f.number2));
        r->ulSeqNumber = uint32_t(ReadDecimal(f.number3));
        const std::string payload = MakeEven(f.data1);
        std::string padding = MakeEven(f.data2);
        while ((payload.size() + padding.size() + kEspFixedChars) % kEspAlignChars != 0) {
            padding += '0';
        }
        std::memset(r->ucPayloadData, 0, sizeof r->ucPayloadData);
        std::memset(r->ucPadding, 0, sizeof r->ucPadding);
        std::memset(r->ucAuthenticationData, 0, sizeof r->ucAuthenticationData);
        r->ucPayloadDataLength = StoreBytes(payload, r->ucPayloadData);
        r->ucPaddingLength = StoreBytes(padding, r->ucPadding);
        r->ucAuthenticationDataLength = StoreBytes(MakeEven(f.data3), r->ucAuthenticationData);
        r->ucNextHeader = nextHeader;
        break;
    }
    default:
        break;
    }
}

ExtHeaderFields ShowRecord(uint8_t code, const uint8_t* record) {
    ExtHeaderFields f = ResetFields(code);
    if (record == nullptr) {
        return f;
    }
    switch (code) {
    case kIPv6HopByHop:
    case kIPv6DestinationOptions: {
        const auto* r = As<BKIPv6ExtOptionsHeader>(record);
        f.data1 = ShowBytes(r->ucOptionData, r->ucOptionDataLength);
        break;
    }
    case kIPv6Routing: {
        const auto* r = As<BKIPv6ExtRoutingHeader>(record);
        f.number3 = std::to_string(r->ucSegmentsLeft);
        const size_t count = std::min<size_t>(r->ucNumAddress, kRouteAddresses);
        for (size_t i = 0; i < count; ++i) {
            IPv6Words words{};
            IPv6BytesToWords(words.data(), r->IPAddress[i], kIPv6AddressBytes);
            f.addresses.push_back(FormatIPv6Address(IPv6DisplayFormat::FullHex, words));
        }
        break;
    }
    case kIPv6Fragment: {
        const auto* r = As<BKIPv6ExtFragmentHeader>(record);
        f.number1 = std::to_string(r->uiFragmentOffset);
        f.number2 = std::to_string(r->ucMFlag);
        f.number3 = std::to_string(r->ulIdentification);
        break;
    }
    case kIPv6Authentication: {
        const auto* r = As<BKIPv6ExtAuthenticationHeader>(record);
        f.number2 = std::to_string(r->ulSPI);
        f.number3 = std::to_string(r->ulSeqNumber);
        f.data1 = ShowBytes(r->ucAuthenticationData, r->ucAuthenticationDataLength);
        break;
    }
    case kIPv6Esp: {
        const auto* r = As<BKIPv6ExtESPHeader>(record);
        f.number2 = std::to_string(r->ulSPI);
        f.number3 = std::to_string(r->ulSeqNumber);
        f.data1 = ShowBytes(r->ucPayloadData, r->ucPayloadDataLength);
        f.data2 = ShowBytes(r->ucPadding, r->ucPaddingLength);
        f.data3 = ShowBytes(r->ucAuthenticationData, r->ucAuthenticationDataLength);
        break;
    }
    default:
        break;
    }
    return f;
}

std::vector<uint8_t> ExtHeaderChain::Headers() const {
    std::vector<uint8_t> headers;
    if (flow_ == nullptr) {
        return headers;
    }
    for (uint8_t code : flow_->ChainCodes()) {
        if (!IsExtensionHeader(code)) {
            break;
        }
        headers.push_back(code);
    }
    return headers;
}

uint8_t* ExtHeaderChain::Record(size_t position) const {
    return position < Headers().size() ? flow_->ChainPayload(position) : nullptr;
}

uint8_t ExtHeaderChain::GetNextHeaderOf(size_t position) const {
    const std::vector<uint8_t> headers = Headers();
    if (position + 1 < headers.size()) {
        return headers[position + 1];
    }
    if (flow_ != nullptr && position + 1 == headers.size()) {
        for (uint8_t code : flow_->ChainCodes()) {
            if (code == kIPv6Tcp || code == kIPv6Udp || code == kIPv6NoNextHeader) {
                return code;
            }
        }
    }
    return kIPv6NoNextHeader;
}

void ExtHeaderChain::UpdateNextHeader(size_t position) {
    if (uint8_t* record = Record(position)) {
        record[0] = GetNextHeaderOf(position);
    }
}

bool ExtHeaderChain::InsertHeader(size_t position, uint8_t code) {
    if (flow_ == nullptr || !IsExtensionHeader(code)) {
        return false;
    }
    const size_t at = std::min(position, Headers().size());
    if (!flow_->InsertChainNode(at, code)) {
        return false;
    }
    uint8_t* record = flow_->ChainPayload(at);
    if (code == kIPv6Routing) {
        auto* r = As<BKIPv6ExtRoutingHeader>(record);
        r->IPAddress[0][0] = kDefaultRouteFirst;
        r->IPAddress[0][kIPv6AddressBytes - 1] = kDefaultRouteLast;
        r->ucNumAddress = 1;
    }
    UpdateNextHeader(at);
    if (at > 0) {
        UpdateNextHeader(at - 1);
    }
    return true;
}

bool ExtHeaderChain::RemoveHeader(size_t position) {
    if (flow_ == nullptr || position >= Headers().size() || !flow_->RemoveChainNode(position)) {
        return false;
    }
    if (position > 0) {
        UpdateNextHeader(position - 1);
    }
    return true;
}

bool ExtHeaderChain::SwapHeaders(size_t a, size_t b) {
    const size_t count = Headers().size();
    if (flow_ == nullptr || a >= count || b >= count || !flow_->SwapChainNodes(a, b)) {
        return false;
    }
    // The headers before both positions named the ones that moved away.
    for (size_t p : {a, b}) {
        if (p > 0) {
            UpdateNextHeader(p - 1);
        }
        UpdateNextHeader(p);
    }
    return true;
}

} // namespace wickmere::flow_editor
