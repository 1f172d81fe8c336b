#include "benchgui/mainwin/version_text.h"

#include "benchgui/core/module_data.h"

#include <cstdio>

namespace benchgui {

namespace {
// Major, a point and the minor with two digits ("3.00").
std::string majorMinor() {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", kVersionMajor, kVersionMinor);
    return text;
}
} // namespace

std::string SplashVersionText() {
    return "Version " + majorMinor() + " - Build " + std::to_string(kVersionRevision);
}
std::string AboutVersionText() { return "Version " + majorMinor(); }
std::string ProgramVersionText() { return std::string(kAppTitle) + " V " + majorMinor(); }

} // namespace benchgui
