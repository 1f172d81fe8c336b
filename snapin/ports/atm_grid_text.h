// The ATM VC grid's cell texts: numbers as its cells read them, and the list choices.
#pragma once

#include <cstdint>
#include <string>

namespace wickmere::atmgrid {

inline constexpr uint8_t kPtiCongested = 2;
inline constexpr uint8_t kRateCbr = 0;
inline constexpr uint8_t kRateUbr = 1;
inline constexpr uint8_t kEncapsulationVcRouted = 1;
inline constexpr uint8_t kEncapsulationVcBridged = 4;
inline constexpr uint8_t kEncapsulationLlcRouted = 8;
inline constexpr uint8_t kEncapsulationLlcBridged = 9;

inline constexpr uint64_t kMaxVpi = 255;
inline constexpr uint64_t kMaxVci = 65535;
inline constexpr uint64_t kMaxGfc = 15;
inline constexpr uint64_t kMaxCdvt = 65535;
inline constexpr uint64_t kMaxArpInterval = 65535;
inline constexpr uint64_t kMaxPrefix = 32;
inline constexpr uint64_t kMaxBurstCount = 4294967295u;
inline constexpr size_t kMaxSpeedDigits = 6;
inline constexpr long kMaxOc3Kbps = 155520;
inline constexpr long kMaxOc12Kbps = 622080;

// The leading decimal digits of a text; a value past the 32-bit range reads as one above it.
uint64_t Number(const std::string& text);
const char* PtiText(uint8_t pti);
uint8_t PtiFromText(const std::string& text);
const char* EncapsulationText(uint8_t encapsulation);
uint8_t EncapsulationFromText(const std::string& text);
uint8_t RateClassFromText(const std::string& text);

// printf-style text.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace wickmere::atmgrid
