// 128-bit identities of classes, interfaces and type libraries, written "{8-4-4-4-12}".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tbx::com {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces required, hexadecimal digits in
    // either case); nothing for any other text.
    static constexpr std::optional<Guid> parse(std::string_view text);

    // For identities fixed in the source: the text must be valid (checked at compile time
    // when used in a constant expression).
    static consteval Guid literal(std::string_view text) { return parse(text).value(); }

    // Upper-case "{8-4-4-4-12}" text.
    std::string toString() const;

    bool isNull() const { return *this == Guid{}; }
    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};
static_assert(sizeof(Guid) == 16);
static_assert(offsetof(Guid, data2) == 4 && offsetof(Guid, data3) == 6 &&
              offsetof(Guid, data4) == 8);

namespace detail {

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads `count` hexadecimal digits at `pos`; nothing when one is not a digit.
constexpr std::optional<uint32_t> hexField(std::string_view text, std::size_t pos,
                                           std::size_t count) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int d = hexDigit(text[pos + i]);
        if (d < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return value;
}

} // namespace detail

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
    // Positions in "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-') {
        return std::nullopt;
    }
    const auto d1 = detail::hexField(text, 1, 8);
    const auto d2 = detail::hexField(text, 10, 4);
    const auto d3 = detail::hexField(text, 15, 4);
    if (!d1 || !d2 || !d3) {
        return std::nullopt;
    }
    Guid guid;
    guid.data1 = *d1;
    guid.data2 = static_cast<uint16_t>(*d2);
    guid.data3 = static_cast<uint16_t>(*d3);
    constexpr std::array<std::size_t, 8> bytePos{20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < bytePos.size(); ++i) {
        const auto b = detail::hexField(text, bytePos[i], 2);
        if (!b) {
            return std::nullopt;
        }
        guid.data4[i] = static_cast<uint8_t>(*b);
    }
    return guid;
}

} // namespace tbx::com
