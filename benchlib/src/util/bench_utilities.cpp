#include "util/bench_utilities.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace benchlib {
namespace {

constexpr int64_t kBitsPerByte = 8;
constexpr int64_t kTokenRingOverheadBits = 48;
constexpr int64_t kEthernetOverheadBits = 64; // preamble and start delimiter

// Least gaps in bit times by line speed.
constexpr uint32_t kTokenRing4MGap = 8;
constexpr uint32_t kTokenRing16MGap = 40;
constexpr uint32_t kGigabitGap = 64;
constexpr uint32_t kDefaultGap = 96;

constexpr std::array<uint32_t, 39> kWanLineSpeeds = {
    19200,   38400,   48400,   56000,   64000,   128000,  192000,  256000,  320000,  384000,
    448000,  512000,  576000,  640000,  704000,  768000,  832000,  896000,  960000,  1024000,
    1088000, 1152000, 1216000, 1280000, 1344000, 1408000, 1472000, 1536000, 1600000, 1664000,
    1728000, 1792000, 1856000, 1920000, 1984000, 2048000, 4096000, 6144000, 8192000};

bool IsTokenRingSpeed(uint32_t lineSpeed) {
    return lineSpeed == kTokenRing4M || lineSpeed == kTokenRing16M;
}

uint32_t LeastGapBits(uint32_t lineSpeed) {
    switch (lineSpeed) {
    case kTokenRing4M:
        return kTokenRing4MGap;
    case kTokenRing16M:
        return kTokenRing16MGap;
    case kGigabit:
        return kGigabitGap;
    default:
        return kDefaultGap;
    }
}

constexpr char kNotAvailable[] = "(Not Available)";
constexpr size_t kFirmwareLength = 8;

} // namespace

uint32_t BenchFrameRate(int32_t frameSize, int32_t gapBits, uint32_t lineSpeed) {
    int64_t overhead = kEthernetOverheadBits;
    if (IsTokenRingSpeed(lineSpeed)) {
        overhead = kTokenRingOverheadBits;
    } else if (lineSpeed < kTenMegabit) {
        overhead = 0;
    }
    int64_t bits = gapBits + kBitsPerByte * frameSize + overhead;
    if (bits <= 0) {
        bits = 1;
    }
    return static_cast<uint32_t>((2 * static_cast<int64_t>(lineSpeed) + bits) / (2 * bits));
}

uint32_t BenchGapBits(uint32_t frameRate, int32_t frameSize, uint32_t lineSpeed) {
    if (frameRate == 0) {
        return lineSpeed;
    }
    const int64_t overhead =
        IsTokenRingSpeed(lineSpeed) ? kTokenRingOverheadBits : kEthernetOverheadBits;
    const double gap = (static_cast<double>(lineSpeed) -
                        static_cast<double>(overhead + kBitsPerByte * frameSize) * frameRate) /
                       frameRate;
    const double rounded = std::floor(gap + 0.5);
    const uint32_t least = LeastGapBits(lineSpeed);
    return rounded < least ? least : static_cast<uint32_t>(rounded);
}

uint16_t BenchIpHeaderChecksum(BenchIpHeader& header) {
    constexpr uint32_t kVersionFourLengthFive = 0x45;
    const std::array<uint32_t, 10> words = {(kVersionFourLengthFive << 8) | header.TypeOfService,
                                            header.TotalLength,
                                            header.Identification,
                                            header.FlagsOffset,
                                            (static_cast<uint32_t>(header.TimeToLive) << 8) |
                                                header.Protocol,
                                            0,
                                            header.Source >> 16,
                                            header.Source & 0xFFFF,
                                            header.Destination >> 16,
                                            header.Destination & 0xFFFF};
    uint32_t sum = 0;
    for (const uint32_t word : words) {
        sum += word;
    }
    while (sum > 0xFFFF) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    header.Checksum = static_cast<uint16_t>(~sum & 0xFFFF);
    return header.Checksum;
}

std::string BenchFirmwareText(std::string_view firmware) {
    if (firmware.empty()) {
        return kNotAvailable;
    }
    if (firmware.size() < kFirmwareLength) {
        return std::string(firmware);
    }
    const std::string_view f = firmware;
    std::string text;
    text += f[5];
    text += '.';
    text += f.substr(6, 2);
    text += '.';
    text += f.substr(2, 3);
    text += '.';
    text += f[1];
    if (f[0] == 'A') {
        text += " - Active";
    }
    return text;
}

char* BenchCopyWithoutSpaces(char* destination, const char* source, size_t count) {
    size_t copied = 0;
    for (const char* s = source; copied < count; ++s) {
        if (*s == '\0') {
            destination[copied] = '\0';
            break;
        }
        if (std::isspace(static_cast<unsigned char>(*s)) == 0) {
            destination[copied++] = *s;
        }
    }
    return destination;
}

uint32_t NearestWanLineSpeed(uint32_t bps) {
    const auto upper = std::upper_bound(kWanLineSpeeds.begin(), kWanLineSpeeds.end(), bps);
    if (upper == kWanLineSpeeds.begin()) {
        return kWanLineSpeeds.front();
    }
    if (upper == kWanLineSpeeds.end()) {
        return kWanLineSpeeds.back();
    }
    const uint32_t lower = *(upper - 1);
    return (*upper - bps) >= (bps - lower) ? lower : *upper;
}

} // namespace benchlib
