// The ATM call set-up parameters of the test parameters (the forward and backward traffic
// descriptors, QoS classes and broadband bearer capability) as 20 keys of the configuration
// file's "Setup" section.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/sig_keys.h"

#include "tbx/settings/profile.h"

#include <array>
#include <cstddef>

namespace benchgui {

inline constexpr size_t kTrafficDescriptorKeys = 20;
inline constexpr uint32_t kBestEffortDescriptor = 6;
inline constexpr uint32_t kDefaultCellRate = 350;
inline constexpr uint8_t kBearerClassX = 16;

// The key names in the order written ("FwdMSB01", "BwdMSB01" and "BbcSusceptinleToClipping"
// spelled as the files have them).
const std::array<const char*, kTrafficDescriptorKeys>& TrafficDescriptorKeys();

// Fills the record from the keys: the first word is cleared, a missing key gives its default,
// a byte key is its text's leading number, and a value that does not fit its field leaves the
// field (a byte) or gives the default (a 32-bit word). Nothing is reported.
void ReadTrafficDescriptor(const tbx::settings::profile::Document& doc,
                           BenchTrafficDescriptor& record);
// Gathers the 20 keys of the Setup section in their order, each number after a blank; false
// when one could not be taken.
bool WriteTrafficDescriptor(SigKeyLines& setup, const BenchTrafficDescriptor& record);

} // namespace benchgui
