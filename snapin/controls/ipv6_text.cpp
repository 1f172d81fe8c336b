#include "controls/ipv6_text.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

constexpr const char* kAllowed = "ABCDEFabcdef0123456789.:";
constexpr int kMaxTokens = 20;
constexpr int kMaxGroupDigits = 4;
constexpr int kOctetDigits = 3;
constexpr int kTailDots = 3;
constexpr int kMaxOctet = 255;
constexpr int kTailWords = 6; // hexadecimal groups written before an IPv4 tail
constexpr int kHexBase = 16;
constexpr int kDecimalBase = 10;
constexpr int kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;

enum class Kind { End, DoubleColon, Colon, Dot, Number };

struct Token {
    Kind kind = Kind::End;
    unsigned value = 0; // the digits read in base 16
    int length = 0;     // digits
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + kDecimalBase;
    }
    return c - 'A' + kDecimalBase;
}

// Splits the text; false when it needs too many tokens or a run has more than 4 digits.
bool Tokenise(const char* text, std::array<Token, kMaxTokens>& tokens) {
    int n = 0;
    const char* p = text;
    while (true) {
        if (n == kMaxTokens) {
            return false;
        }
        Token& t = tokens[size_t(n++)];
        if (*p == '\0') {
            t.kind = Kind::End;
            return true;
        }
        if (*p == ':') {
            t.kind = p[1] == ':' ? Kind::DoubleColon : Kind::Colon;
            p += t.kind == Kind::DoubleColon ? 2 : 1;
        } else if (*p == '.') {
            t.kind = Kind::Dot;
            ++p;
        } else {
            t.kind = Kind::Number;
            while (*p != '\0' && *p != ':' && *p != '.') {
                if (++t.length > kMaxGroupDigits) {
                    return false;
                }
                t.value = t.value * kHexBase + unsigned(HexDigit(*p++));
            }
        }
    }
}

// The digits of a number token read as decimal; -1 when one is above 9.
int AsDecimal(const Token& t) {
    int value = 0;
    int scale = 1;
    unsigned digits = t.value;
    for (int i = 0; i < t.length; ++i) {
        const int digit = int(digits % kHexBase);
        if (digit > 9) {
            return -1;
        }
        value += digit * scale;
        scale *= kDecimalBase;
        digits /= kHexBase;
    }
    return value;
}

} // namespace

uint8_t ParseIPv6Address(const char* text, uint16_t* words) {
    if (text == nullptr || words == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(text);
    if (length > size_t(kIPv6TextMax) || std::strspn(text, kAllowed) != length) {
        return 0;
    }
    std::array<Token, kMaxTokens> tokens{};
    if (!Tokenise(text, tokens)) {
        return 0;
    }
    bool anyNonZero = false;
    for (const Token& t : tokens) {
        anyNonZero = anyNonZero || (t.kind == Kind::Number && t.value != 0);
    }
    if (!anyNonZero || tokens[0].kind == Kind::End) {
        return 0;
    }
    std::array<uint16_t, kIPv6Words> w{};
    int pos = 0;
    int dots = 0;
    int gap = -1;
    int octet = 0; // octets of the tail read so far
    bool allFour = true;
    bool allThree = true;
    Kind previous = Kind::End;
    for (size_t i = 0; tokens[i].kind != Kind::End; ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Kind::DoubleColon:
            if (gap >= 0 || pos == kIPv6Words || dots > 0) {
                return 0;
            }
            gap = pos;
            break;
        case Kind::Colon:
            if (previous != Kind::Number || dots > 0) {
                return 0;
            }
            break;
        case Kind::Dot:
            if (previous != Kind::Number || ++dots > kTailDots) {
                return 0;
            }
            break;
        case Kind::Number: {
            if (pos >= kIPv6Words || (gap >= 0 && pos >= kIPv6Words - 1)) {
                return 0;
            }
            if (previous == Kind::Dot || tokens[i + 1].kind == Kind::Dot) {
                const int value = AsDecimal(t);
                if (value < 0 || value > kMaxOctet) {
                    return 0; // an octet above 255 is no address
                }
                allThree = allThree && t.length == kOctetDigits;
                if (octet % 2 == 0) {
                    w[size_t(pos)] = uint16_t(unsigned(value) << kByteBits);
                } else {
                    w[size_t(pos)] = uint16_t(w[size_t(pos)] | unsigned(value));
                    ++pos;
                }
                ++octet;
            } else {
                w[size_t(pos++)] = uint16_t(t.value);
                allFour = allFour && t.length == kMaxGroupDigits;
            }
            break;
        }
        case Kind::End:
            break;
        }
        previous = t.kind;
    }
    if (dots != 0 && dots != kTailDots) {
        return 0;
    }
    if (gap < 0 && pos != kIPv6Words) {
        return 0;
    }
    std::array<uint16_t, kIPv6Words> out{};
    if (gap < 0) {
        out = w;
    } else {
        for (int k = 0; k < gap; ++k) {
            out[size_t(k)] = w[size_t(k)];
        }
        const int after = pos - gap;
        for (int k = 0; k < after; ++k) {
            out[size_t(kIPv6Words - after + k)] = w[size_t(gap + k)];
        }
    }
    std::memcpy(words, out.data(), sizeof out);
    uint8_t flags = allFour ? kIPv6FullGroups : kIPv6ShortGroups;
    if (gap >= 0) {
        flags |= kIPv6Compressed;
    }
    if (dots == kTailDots) {
        flags |= allThree ? kIPv6PaddedTail : kIPv6DottedTail;
    }
    return flags;
}

char* FormatIPv6AddressByFlags(char* buffer, const uint16_t* words, uint8_t flags) {
    if (buffer == nullptr || words == nullptr) {
        return buffer;
    }
    const bool tail = (flags & (kIPv6DottedTail | kIPv6PaddedTail)) != 0;
    const int groups = tail ? kTailWords : kIPv6Words;
    const bool fullGroups = (flags & kIPv6FullGroups) != 0;
    const bool paddedTail = (flags & kIPv6PaddedTail) != 0;
    char* p = buffer;
    auto text = [&p](const char* s) {
        const size_t n = std::strlen(s);
        std::memcpy(p, s, n);
        p += n;
    };
    auto hex = [&p, fullGroups](unsigned value) {
        p += fullGroups ? std::sprintf(p, "%04X", value) : std::sprintf(p, "%X", value);
    };
    auto dec = [&p, paddedTail](unsigned value) {
        p += paddedTail ? std::sprintf(p, "%03u", value) : std::sprintf(p, "%u", value);
    };
    int runStart = -1;
    int runEnd = -1; // one past the run
    if ((flags & kIPv6Compressed) != 0) {
        for (int k = 0; k < groups && runStart < 0; ++k) {
            int e = k;
            while (e < groups && words[e] == 0) {
                ++e;
            }
            if (e - k >= 2) {
                runStart = k;
                runEnd = e;
            }
        }
    }
    bool endsInGap = false;
    for (int k = 0; k < groups; ++k) {
        if (k == runStart) {
            text("::");
            k = runEnd - 1;
            endsInGap = runEnd == groups;
            continue;
        }
        if (k > 0 && k != runEnd) {
            text(":");
        }
        hex(words[k]);
    }
    if (tail) {
        if (!endsInGap) {
            text(":");
        }
        for (int k = 0; k < 4; ++k) {
            if (k > 0) {
                text(".");
            }
            const uint16_t word = words[kTailWords + k / 2];
            dec(k % 2 == 0 ? unsigned(word) >> kByteBits : word & kByteMask);
        }
    }
    *p = '\0';
    return buffer;
}

} // namespace wickmere
