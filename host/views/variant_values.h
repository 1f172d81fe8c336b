// The values a test variable takes in the report sets: its own list when the snap-in gives one,
// else the numbers from its first to its last value in steps of its step.
#pragma once

#include "ibenchkit/snapin_records.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// A generated list stops after this many values, however small the step.
inline constexpr std::size_t kMostGeneratedValues = 100000;

// `Values` when it is not empty; otherwise First, First + Step, ... up to and including Last,
// each with four decimals and an all-zero fraction dropped ("10", "12.5000"). A step of 0 or
// less (or one that is not a number) yields the first value only.
std::vector<std::string> VariantValueList(const ibenchkit::SNAPINVARIANTINFO& variable);

} // namespace host
