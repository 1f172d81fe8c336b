// The ATM signalling variant of the settings record, built from the signalling parameters.
#pragma once

#include "records/bench_settings.h"

#include "benchkit_atm.h"

#include <memory>

namespace benchlib {

// Copies the link number (0 becomes 1), trial duration (below 1: 10) and count (below 1: 1),
// the message-box flag, the poll interval (below 1: 1), the search, profile and wait options,
// and the three texts unchanged: the log and report names and the kept text. The report name
// also becomes the library's report file name.
std::unique_ptr<BenchSettings> BuildSignalSettings(const SigTestParams& params);

} // namespace benchlib
