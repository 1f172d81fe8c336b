// The HTML report of a test: what the results view's report writers share.
#pragma once

#include "ibenchkit/snapin_records.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host {

// A variable's values in a report: its value list, else First to Last in steps of Step (each
// with up to four decimals, an all-zero fraction dropped). A step of 0 or less gives First alone;
// at most kMostReportValues values are made.
inline constexpr size_t kMostReportValues = 10000;
std::vector<std::string> ReportValues(const ibenchkit::SNAPINVARIANTINFO& variable);

// A file name part: "_" + value, or nothing for an empty value.
std::string NamePart(const std::string& value);

} // namespace host
