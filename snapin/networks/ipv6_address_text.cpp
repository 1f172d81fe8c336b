#include "networks/ipv6_address_text.h"

#include "controls/ipv6_text.h"
#include "core/bit_field.h"
#include "networks/network_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace wickmere {

namespace {

constexpr size_t kWordCount = 8;
constexpr size_t kMixedHexWords = 6; // groups before the dotted part of the mixed format
constexpr size_t kAddressBytes = 16;
constexpr uint32_t kAddressBits = 128;
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr size_t kDottedParts = 4;
constexpr size_t kTailDots = 3;
constexpr size_t kColonsOfFullText = 7;

constexpr const char* kIncorrectAddress = "Incorrect address.";
constexpr const char* kSingleColonLeads = "Single colon cannot lead an address.";
constexpr const char* kSingleColonEnds = "Single colon cannot end an address.";
constexpr const char* kIncompleteAddress = "Incomplete address.";
constexpr const char* kInvalidAddress = "Invalid address";
constexpr const char* kInvalidFormat = "Invalid format";

// The pieces between the separators; empty pieces are left out.
std::vector<std::string_view> Pieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            pieces.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

uint16_t ReadNumber(std::string_view piece, int base) {
    const std::string text(piece);
    return uint16_t(std::strtoul(text.c_str(), nullptr, base));
}

std::string Hex(uint16_t word) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%X", unsigned(word));
    return buffer;
}

// The compact form of the first `count` words: the first run of two or more zero words as "::".
std::string CompactGroups(const IPv6Words& words, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (words[i] == 0 && i + 1 < count && words[i + 1] == 0) {
            out += i == 0 ? "::" : ":";
            size_t j = i;
            while (j < count && words[j] == 0) {
                ++j;
            }
            for (size_t k = j; k < count; ++k) {
                out += (k > j ? ":" : "") + Hex(words[k]);
            }
            return out;
        }
        out += Hex(words[i]);
        if (i + 1 < count) {
            out += ':';
        }
    }
    return out;
}

void Report(bool showMessages, const char* text) {
    if (showMessages) {
        ShowNetworkMessage(text, kNetMessageExclamation);
    }
}

} // namespace

void IPv6BytesToWords(uint16_t* words, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i + 1 < count; i += 2) {
        words[i / 2] = uint16_t(unsigned(bytes[i]) << kByteBits | bytes[i + 1]);
    }
}

void IPv6WordsToBytes(uint8_t* bytes, const IPv6Words& words) {
    for (size_t i = 0; i < kWordCount; ++i) {
        bytes[2 * i] = uint8_t(words[i] >> kByteBits);
        bytes[2 * i + 1] = uint8_t(words[i] & kByteMask);
    }
}

std::string FormatIPv6Address(IPv6DisplayFormat format, const IPv6Words& words) {
    std::string out;
    switch (format) {
    case IPv6DisplayFormat::FullHex:
    case IPv6DisplayFormat::NoLeadingZero:
        for (size_t i = 0; i < kWordCount; ++i) {
            char group[8];
            std::snprintf(group, sizeof group, format == IPv6DisplayFormat::FullHex ? "%04X" : "%X",
                          unsigned(words[i]));
            out += (i > 0 ? ":" : "") + std::string(group);
        }
        return out;
    case IPv6DisplayFormat::Compact:
        return CompactGroups(words, kWordCount);
    case IPv6DisplayFormat::Mixed:
        break;
    }
    out = CompactGroups(words, kMixedHexWords);
    if (!out.ends_with(':')) {
        out += ':';
    }
    char dotted[20];
    std::snprintf(dotted, sizeof dotted, "%03u.%03u.%03u.%03u", unsigned(words[6] >> kByteBits),
                  unsigned(words[6] & kByteMask), unsigned(words[7] >> kByteBits),
                  unsigned(words[7] & kByteMask));
    return out + dotted;
}

IPv6Words ParseIPv6AddressByMode(const std::string& text, IPv6DisplayFormat format) {
    IPv6Words words{};
    std::string_view rest(text);
    if (format == IPv6DisplayFormat::FullHex || format == IPv6DisplayFormat::NoLeadingZero) {
        size_t w = 0;
        for (std::string_view piece : Pieces(rest, ':')) {
            if (w < kWordCount) {
                words[w++] = ReadNumber(piece, kHexBase);
            }
        }
        return words;
    }
    std::string_view dotted;
    const bool mixed = format == IPv6DisplayFormat::Mixed;
    if (mixed) {
        const size_t colon = rest.rfind(':');
        if (colon != std::string_view::npos) {
            dotted = rest.substr(colon + 1);
            rest = rest.substr(0, colon + 1);
        }
    }
    std::string_view head;
    std::string_view tail = rest;
    if (const size_t gap = rest.find("::"); gap != std::string_view::npos) {
        head = rest.substr(0, gap);
        tail = rest.substr(gap + 2);
    }
    size_t next = 0; // the word after the last one written
    const std::vector<std::string_view> headPieces = Pieces(head, ':');
    for (size_t i = 0; i < headPieces.size() && i < kWordCount; ++i) {
        words[i] = ReadNumber(headPieces[i], kHexBase);
        next = i + 1;
    }
    const std::vector<std::string_view> tailPieces = Pieces(tail, ':');
    const auto count = ptrdiff_t(tailPieces.size());
    ptrdiff_t start = ptrdiff_t(kWordCount) - count;
    if (mixed && start > 1) {
        start = ptrdiff_t(kMixedHexWords) - count;
    }
    for (ptrdiff_t i = 0; i < count; ++i) {
        const ptrdiff_t w = start + i;
        if (w >= 0 && w < ptrdiff_t(kWordCount)) {
            words[size_t(w)] = ReadNumber(tailPieces[size_t(i)], kHexBase);
            next = size_t(w) + 1;
        }
    }
    if (mixed && !dotted.empty() && next <= kMixedHexWords) {
        const std::vector<std::string_view> octets = Pieces(dotted, '.');
        if (octets.size() == kDottedParts) {
            auto octet = [&](size_t i) { return unsigned(ReadNumber(octets[i], kDecimalBase)); };
            words[6] = uint16_t(octet(0) << kByteBits | (octet(1) & kByteMask));
            words[7] = uint16_t(octet(2) << kByteBits | (octet(3) & kByteMask));
        }
    }
    return words;
}

bool ValidateIPv6Text(const std::string& text, bool showMessages) {
    const size_t n = text.size();
    const char* fault = nullptr;
    const bool hasGap = text.find("::") != std::string::npos;
    const bool hasDot = text.find('.') != std::string::npos;
    if (n <= 1) {
        fault = kIncorrectAddress;
    } else if (text[0] == ':' && text[1] != ':') {
        fault = kSingleColonLeads;
    } else if (text[n - 1] == ':' && text[n - 2] != ':') {
        fault = kSingleColonEnds;
    } else if (hasDot && (size_t(std::ranges::count(text, '.')) != kTailDots ||
                          (text.find(':') != std::string::npos &&
                           Pieces(std::string_view(text).substr(text.rfind(':') + 1), '.').size() !=
                               kDottedParts))) {
        fault = kIncorrectAddress;
    } else if (!hasGap &&
               size_t(std::ranges::count(text, ':')) + (hasDot ? 1 : 0) != kColonsOfFullText) {
        fault = kIncompleteAddress;
    } else if (hasGap && text == "::") {
        fault = kInvalidAddress;
    }
    if (fault != nullptr) {
        Report(showMessages, fault);
        return false;
    }
    return true;
}

bool NormalizeIPv6Text(std::string& text, IPv6DisplayFormat format, bool showMessages) {
    if (showMessages && !ValidateIPv6Text(text, true)) {
        return false;
    }
    uint16_t words[kIPv6Words] = {};
    const uint8_t typed =
        text.size() <= size_t(kIPv6TextMax) ? ParseIPv6Address(text.c_str(), words) : uint8_t{0};
    if (typed == 0) {
        Report(showMessages, kInvalidFormat);
        return false;
    }
    uint8_t style = (typed & kIPv6Compressed) != 0 ? kIPv6Compressed : typed;
    switch (format) {
    case IPv6DisplayFormat::FullHex:
        style = kIPv6FullGroups;
        break;
    case IPv6DisplayFormat::NoLeadingZero:
        style = kIPv6ShortGroups;
        break;
    case IPv6DisplayFormat::Compact:
        style = uint8_t(style + kIPv6ShortGroups);
        break;
    case IPv6DisplayFormat::Mixed:
        style = uint8_t(style + kIPv6DottedTail);
        break;
    }
    char buffer[kIPv6TextBuffer];
    text = FormatIPv6AddressByFlags(buffer, words, style);
    return true;
}

void DeriveWizardAddressText(const std::string& interfaceText, std::string& wizardText,
                             uint32_t prefixLength, IPv6DisplayFormat format) {
    if (interfaceText.empty() || wizardText.empty() || prefixLength == 0) {
        return;
    }
    uint8_t own[kAddressBytes];
    uint8_t wizard[kAddressBytes];
    IPv6WordsToBytes(own, ParseIPv6AddressByMode(interfaceText, format));
    IPv6WordsToBytes(wizard, ParseIPv6AddressByMode(wizardText, format));
    CopyBitField(wizard, own, std::min(prefixLength, kAddressBits));
    IPv6Words words{};
    IPv6BytesToWords(words.data(), wizard, kAddressBytes);
    wizardText = FormatIPv6Address(format, words);
}

void NextIPv6Subnet(uint8_t* address, uint32_t prefixLength) {
    prefixLength = std::min(prefixLength, kAddressBits);
    const size_t i = prefixLength / kByteBits;
    const uint32_t r = prefixLength % kByteBits;
    size_t carryFrom = 0; // the byte before which a carry goes on; 0: none
    bool carry = false;
    if (r != 0) {
        const unsigned low = kByteBits - r;
        const unsigned top = (unsigned(address[i]) >> low) + 1;
        carry = top == (1u << r);
        address[i] = uint8_t((top << low) & kByteMask);
        carryFrom = i;
    } else {
        const size_t at = prefixLength == 0 ? 0 : i - 1;
        carry = address[at] == kByteMask;
        address[at] = uint8_t(address[at] + 1);
        carryFrom = at;
    }
    for (size_t k = carryFrom; carry && k-- > 0;) {
        address[k] = uint8_t(address[k] + 1);
        carry = address[k] == 0;
    }
}

} // namespace wickmere
