// The host addresses a ranged flow steps through in its subnet (core/subnet_address.h).
#include "core/subnet_address.h"

#include <cstddef>

namespace wickmere {

namespace {

constexpr uint32_t kNoSkipMask = 0xFFFFFFFBu;
constexpr uint32_t kFirstHostNumber = 3; // 0, 1 and 2 are skipped
constexpr uint16_t kIpv6AddressBits = 128;
constexpr uint16_t kFewestSkippingHostBits = 3; // as the IPv4 masks below 0xFFFFFFFB
constexpr size_t kBitsPerByte = 8;

// The process-wide count of host numbers skipped since the last offset 0.
uint32_t skippedHosts = 0;

uint32_t Value(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

void Store(uint32_t v, uint8_t* b) {
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

// An IPv6 address as a 128-bit number, the first byte most significant.
struct Wide {
    uint64_t high = 0;
    uint64_t low = 0;

    static Wide From(const uint8_t* b) {
        Wide w;
        for (size_t k = 0; k < kBitsPerByte; ++k) {
            w.high = w.high << kBitsPerByte | b[k];
            w.low = w.low << kBitsPerByte | b[k + kBitsPerByte];
        }
        return w;
    }
    void Store(uint8_t* b) const {
        for (size_t k = 0; k < kBitsPerByte; ++k) {
            const size_t shift = (kBitsPerByte - 1 - k) * kBitsPerByte;
            b[k] = uint8_t(high >> shift);
            b[k + kBitsPerByte] = uint8_t(low >> shift);
        }
    }
    // The host bits of a prefix length: all ones below the prefix.
    static Wide HostMask(uint16_t prefixLength) {
        const uint16_t hostBits = kIpv6AddressBits - prefixLength;
        constexpr uint16_t kHalf = kIpv6AddressBits / 2;
        Wide m;
        m.low = hostBits >= kHalf ? ~uint64_t(0) : (uint64_t(1) << hostBits) - 1;
        if (hostBits > kHalf) {
            m.high = hostBits == kIpv6AddressBits ? ~uint64_t(0)
                                                  : (uint64_t(1) << (hostBits - kHalf)) - 1;
        }
        return m;
    }
    Wide operator&(const Wide& o) const { return {high & o.high, low & o.low}; }
    Wide operator~() const { return {~high, ~low}; }
    bool operator==(const Wide& o) const = default;
    Wide Plus(uint64_t v) const {
        Wide r{high, low + v};
        if (r.low < low) {
            ++r.high;
        }
        return r;
    }
    Wide Plus(const Wide& o) const {
        Wide r = Plus(o.low);
        r.high += o.high;
        return r;
    }
};

} // namespace

void NextSubnetAddress(int32_t offset, uint8_t address[4], const uint8_t mask[4]) {
    if (offset == 0) {
        skippedHosts = 0;
    }
    const uint32_t m = Value(mask);
    const uint32_t a = Value(address);
    uint32_t candidate = (a & ~m) + uint32_t(offset) + skippedHosts;
    if (m < kNoSkipMask) {
        for (;;) {
            candidate &= ~m;
            if (candidate < kFirstHostNumber || candidate == ~m) {
                ++candidate;
                ++skippedHosts;
                continue;
            }
            break;
        }
    }
    Store(candidate + (a & m), address);
}

void NextSubnetAddress6(int32_t offset, uint8_t address[16], uint16_t prefixLength) {
    if (offset == 0) {
        skippedHosts = 0;
    }
    if (prefixLength > kIpv6AddressBits) {
        prefixLength = 0; // as the IPv6 flows take it
    }
    const Wide hostMask = Wide::HostMask(prefixLength);
    const Wide a = Wide::From(address);
    Wide candidate = (a & hostMask).Plus(uint64_t(uint32_t(offset)) + skippedHosts);
    if (kIpv6AddressBits - prefixLength >= kFewestSkippingHostBits) {
        for (;;) {
            candidate = candidate & hostMask;
            if ((candidate.high == 0 && candidate.low < kFirstHostNumber) ||
                candidate == hostMask) {
                candidate = candidate.Plus(1);
                ++skippedHosts;
                continue;
            }
            break;
        }
    }
    candidate.Plus(a & ~hostMask).Store(address);
}

} // namespace wickmere
