// The program's version as its windows and reports show it.
#pragma once

#include <string>

namespace benchgui {

// "Version 3.00 - Build 23": the splash line.
std::string SplashVersionText();
// "Version 3.00": the about box line, without the build.
std::string AboutVersionText();
// "Benchwise V 3.00": the program version text of the test parameters.
std::string ProgramVersionText();

} // namespace benchgui
