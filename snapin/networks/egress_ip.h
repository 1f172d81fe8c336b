// The IPv4 text of an egress or VC address: four dotted decimal parts, the last below 255.
#pragma once

#include <cstdint>
#include <string>

namespace wickmere {

// Answers 1 and writes the four octets (first octet first) for a good text, else 0; without
// quiet a bad text is reported through the host's message box.
int32_t ParseEgressIp(const std::string& text, uint8_t out[4], bool quiet);

} // namespace wickmere
