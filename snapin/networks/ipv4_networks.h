// Address arithmetic of the IPv4 network pages on four bytes, first octet first.
#pragma once

#include "core/address_text.h"
#include "core/port_data.h"
#include "networks/ipv4_address_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace wickmere::ipv4net {

using Address = std::array<uint8_t, 4>;

inline constexpr uint16_t kLastVlanId = 4095;

inline Address ToAddress(const uint8_t* bytes) {
    Address a{};
    std::memcpy(a.data(), bytes, a.size());
    return a;
}

inline std::string Text(const Address& a) { return ipv4Text(a, true); }

inline Address Parse(const std::string& text) {
    Address a{};
    TextToIPv4Bytes(text, a.data());
    return a;
}

// The typed text as four octets: spaces dropped, missing parts 0, parts above 255 held at 255.
inline Address ReadTyped(const std::string& typed) {
    Address a{};
    size_t part = 0;
    int32_t value = 0;
    bool any = false;
    for (char ch : typed) {
        if (ch == ' ') {
            continue;
        }
        if (ch == '.') {
            if (part < a.size()) {
                a[part] = uint8_t(std::min(value, 255));
            }
            ++part;
            value = 0;
            any = false;
        } else if (ch >= '0' && ch <= '9') {
            value = std::min(value * 10 + (ch - '0'), 256);
            any = true;
        }
    }
    if (part < a.size() && any) {
        a[part] = uint8_t(std::min(value, 255));
    }
    return a;
}

inline Address InNetwork(const Address& host, const Address& network, const Address& mask) {
    Address out{};
    for (size_t k = 0; k < out.size(); ++k) {
        out[k] = uint8_t((host[k] & ~mask[k]) | (network[k] & mask[k]));
    }
    return out;
}

inline uint32_t Value(const Address& a) {
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

inline Address FromValue(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

// The next network of the mask: one block of its host part further, wrapping at the top.
inline Address NextNetwork(const Address& network, const Address& mask) {
    const uint32_t m = Value(mask);
    const uint64_t block = uint64_t(~m) + 1;
    return FromValue(uint32_t(((Value(network) & m) + block) & 0xFFFFFFFFu));
}

inline bool HostPartBad(const Address& address, const Address& mask) {
    const uint32_t host = Value(address) & ~Value(mask);
    return host == 0 || host == ~Value(mask);
}

inline bool HasNetwork(const CPortData& port, const Address& network, int32_t except = -1) {
    for (size_t n = 0; n < port.ipv4Networks.size(); ++n) {
        if (int32_t(n) != except && ToAddress(port.ipv4Networks[n].network) == network) {
            return true;
        }
    }
    return false;
}

inline uint16_t NextVlan(uint16_t id) { return id >= kLastVlanId ? uint16_t{1} : uint16_t(id + 1); }

} // namespace wickmere::ipv4net
