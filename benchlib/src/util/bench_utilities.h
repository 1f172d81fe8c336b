// Conversions between frame size, gap and frame rate, the IPv4 header checksum, the display
// form of the controller's firmware version, the WAN line-speed table and small text helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace benchlib {

// Line speeds in bit/s that the conversions treat apart.
inline constexpr uint32_t kTokenRing4M = 4000000;
inline constexpr uint32_t kTokenRing16M = 16000000;
inline constexpr uint32_t kTenMegabit = 10000000;
inline constexpr uint32_t kGigabit = 1000000000;

// Frames per second of `frameSize`-byte frames with `gapBits` between them on a line of
// `lineSpeed` bit/s, rounded to the nearest (halves up).
uint32_t BenchFrameRate(int32_t frameSize, int32_t gapBits, uint32_t lineSpeed);
// The gap in bit times that gives `frameRate` frames per second (never below the line's least
// gap); `lineSpeed` itself when the rate is 0.
uint32_t BenchGapBits(uint32_t frameRate, int32_t frameSize, uint32_t lineSpeed);

// An IPv4 header in host order; the checksum is computed over its network-order form with
// version 4 and header length 5.
struct BenchIpHeader {
    uint8_t VersionLength;
    uint8_t TypeOfService;
    uint16_t TotalLength;
    uint16_t Identification;
    uint16_t FlagsOffset;
    uint8_t TimeToLive;
    uint8_t Protocol;
    uint16_t Checksum;
    uint32_t Source;
    uint32_t Destination;
};
static_assert(sizeof(BenchIpHeader) == 20);
static_assert(offsetof(BenchIpHeader, TypeOfService) == 1);
static_assert(offsetof(BenchIpHeader, Checksum) == 10);
static_assert(offsetof(BenchIpHeader, Source) == 12);

// Computes the header's checksum (the checksum field taken as zero), stores it and returns it.
uint16_t BenchIpHeaderChecksum(BenchIpHeader& header);

// The display form of an 8-character firmware version c0..c7: "c5.c6c7.c2c3c4.c1", with
// " - Active" when c0 is "A"; "(Not Available)" for an empty text. A text of fewer than 8
// characters cannot be decoded and stays as it is.
std::string BenchFirmwareText(std::string_view firmware);

// Copies the characters of `source` that are not white space until `count` are copied or the
// source ends; a terminator is written only when the source ended first.
char* BenchCopyWithoutSpaces(char* destination, const char* source, size_t count);

// The supported WAN line speed nearest to `bps` (a tie goes to the lower speed).
uint32_t NearestWanLineSpeed(uint32_t bps);

} // namespace benchlib
