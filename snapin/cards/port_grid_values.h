// The values the Cards grid reads from and writes into the port records, shared by its loading,
// row set-up and store: the port states of the host's records, the device-under-test address
// resolution, the CRC sizes, the POS encapsulations and the label texts of the line columns.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

namespace wickmere::cards {

// The port states of the host's records.
enum PortReadState : int32_t { kReadInactive = 0, kReadActive = 1, kReadListening = 2 };
// Whether the device under test's addresses are resolved.
enum DutResolution : int32_t { kDutNoResolution = 2, kDutResolution = 3 };
// The CRC sizes of a line, in bytes.
enum CrcSize : int32_t { kCrc16 = 2, kCrc32 = 4 };
// The POS encapsulations.
enum PosEncapsulation : uint32_t { kEncapPpp = 33, kEncapHdlc = 37 };
// The label texts of the line columns.
enum LineLabel : int32_t { kLabelAtm = 1, kLabelPpp = 22, kLabelHdlc = 207 };

// Cell texts compare without regard to case.
inline bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

inline int32_t CellInteger(const std::string& text) {
    return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

inline std::string CellText(int64_t value) { return std::to_string(value); }

} // namespace wickmere::cards
