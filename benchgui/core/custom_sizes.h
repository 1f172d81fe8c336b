// The custom frame-size tables in the Setup section of the configuration file: per test seven
// lists of values separated by "~", one value per row in use.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/sig_keys.h"

#include <string>
#include <string_view>

namespace benchgui {

void ReadCustomSizes(TestSetup& data, SigReader& setup);
bool WriteCustomSizes(TestSetup& data, SigKeyLines& setup);

// A rate as written: at least one integer digit, exactly two decimals, a period.
std::string CustomRateText(double rate);

} // namespace benchgui
