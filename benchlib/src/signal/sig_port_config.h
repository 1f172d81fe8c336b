// The per-port configuration of an ATM signalling test taken from the caller's port entries,
// and the connection, call set-up and address records the engine presets for its sources.
#pragma once

#include "signal/sig_port_lists.h"
#include "signal/sig_wire.h"

#include "benchkit_atm.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace benchlib {

using ::SigPortEntry;

using SigPortConfig = std::array<SigPortEntry, kSigPortTableSize>;

// Entry n - 1 of `config` becomes the first caller entry whose `iPortID` is n; ports without
// one stay zeroed. Returns 0, or -5 when a port in use has no entry of the caller.
int32_t SigLoadPortConfig(std::span<const SigPortEntry> entries, const SigPortPlan& plan,
                          SigPortConfig& config);

// The connection each source's calls start from (the plain form uses its first 72 bytes).
ATMConnectionEx SigPresetConnection();

// A source's call set-up: the caller's entry from `ulFwdTrafficDescriptorType` on, with call
// set-up index 0.
ATMCallSetupParams SigPresetCallSetup(const ATMCallSetupParams& caller);
ATMCallSetupParamsEx SigPresetCallSetup(const ATMCallSetupParamsEx& caller);

// The address blocks before the line set-up: each block starts at 0 with count 1; the
// extended form gives every port the address 0x39 followed by zeros, the plain form zeros.
void SigPresetAddressBlocks(SigAddressBlocks& blocks, bool extended);

// The entry whose SSCOP and UNI parameters the copies keep: port 1's, or the first port in
// use's when the caller gave port 1 no entry.
const SigPortEntry& SigCopySourceEntry(const SigPortConfig& config, const SigPortPlan& plan);

} // namespace benchlib
