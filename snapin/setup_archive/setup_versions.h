// The set-up archive's version: the seven-digit text the profile keeps under GENERAL/Version,
// read as a number and, above 1299999, with its hundreds digit dropped; and the gates of the
// items that came with each version.
#pragma once

#include <cstdint>
#include <string>

namespace wickmere::setup_versions {

// The number the gates compare: atol of the text, the hundreds digit dropped above 1299999.
int32_t GateNumber(const std::string& text);

inline constexpr int32_t kNewest = 560005;
inline constexpr int32_t kHundredsRewriteAbove = 1299999;

inline constexpr int32_t k0100013 = 100013;
inline constexpr int32_t k0101000 = 101000;
inline constexpr int32_t k0101006 = 101006;
inline constexpr int32_t k0110012 = 110012;
inline constexpr int32_t k0112001 = 112001;
inline constexpr int32_t k0112002 = 112002;
inline constexpr int32_t k0115003 = 115003;
inline constexpr int32_t k0115004 = 115004;
inline constexpr int32_t k0116000 = 116000;
inline constexpr int32_t k0120006 = 120006;
inline constexpr int32_t k0130000 = 130000;
inline constexpr int32_t k0130014 = 130014;
inline constexpr int32_t k0130015 = 130015;
inline constexpr int32_t k0140000 = 140000;
inline constexpr int32_t k0140001 = 140001;
inline constexpr int32_t k0140002 = 140002;
inline constexpr int32_t k0200011 = 200011;
inline constexpr int32_t k0200012 = 200012;
inline constexpr int32_t k0200014 = 200014;
inline constexpr int32_t k0200015 = 200015;
inline constexpr int32_t k0200017 = 200017;
inline constexpr int32_t k0300001 = 300001;
inline constexpr int32_t k0300004 = 300004;
inline constexpr int32_t k0300019 = 300019;
inline constexpr int32_t k0300047 = 300047;
inline constexpr int32_t k0300066 = 300066;
inline constexpr int32_t k0300081 = 300081;
inline constexpr int32_t k0300111 = 300111;
inline constexpr int32_t k0350001 = 350001;
inline constexpr int32_t k0350002 = 350002;
inline constexpr int32_t k0350003 = 350003;
inline constexpr int32_t k0400003 = 400003;
inline constexpr int32_t k0400004 = 400004;
inline constexpr int32_t k0400029 = 400029;
inline constexpr int32_t k0400043 = 400043;
inline constexpr int32_t k0400047 = 400047;
inline constexpr int32_t k0400062 = 400062;
inline constexpr int32_t k0400071 = 400071;
inline constexpr int32_t k0400081 = 400081;
inline constexpr int32_t k0400093 = 400093;
inline constexpr int32_t k0450011 = 450011;
inline constexpr int32_t k0470000 = 470000;
inline constexpr int32_t k0550002 = 550002;

} // namespace wickmere::setup_versions
