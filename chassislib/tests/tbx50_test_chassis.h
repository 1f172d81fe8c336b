// The TBX-50 chassis the message card tests talk to: two two-port cards whose ports 0 are
// wired to each other, and the version reply that opens a message link to it.
#pragma once

#include <cstdint>

namespace tbx50_test {

// Slots 2 and 5 hold two-port cards whose ports 0 are wired to each other.
inline constexpr char kWiredChassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 2 00000000 00000100 00BC614E Delta-360A
tbx50-card 5 2011 2 00000000 00000100 00BC614E Delta-360A
wire 0 2 0  0 5 0
)";

inline constexpr char kVersionReply[] =
    "\r\nQV-10 Chassis Controller\r\nHV = TBX-50CC\r\nFV = A0050640\r\nEV = 01000000\r\n"
    "S/N = 00012345\r\n>>";

inline constexpr int64_t kSecond = 1000000000;

} // namespace tbx50_test
