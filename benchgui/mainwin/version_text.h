// The program's version as its windows and reports show it.
#pragma once

#include "benchgui/core/module_data.h"

#include <cstdint>
#include <string>

namespace benchgui {

// "Version 3.00 - Build 23": the splash line (the minor number always with two digits).
std::string SplashVersionText(int32_t major = kVersionMajor, int32_t minor = kVersionMinor,
                              int32_t revision = kVersionRevision);
// "Version 3.00": the about box line, without the build.
std::string AboutVersionText(int32_t major = kVersionMajor, int32_t minor = kVersionMinor);
// "Benchwise V 3.00": the program version text of the test parameters.
std::string ProgramVersionText();

} // namespace benchgui
