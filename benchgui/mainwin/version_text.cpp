#include "benchgui/mainwin/version_text.h"

#include <cstdio>

namespace benchgui {

namespace {
// Major, a point and the minor with two digits ("3.00").
std::string majorMinor(int32_t major, int32_t minor) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    return text;
}
} // namespace

std::string SplashVersionText(int32_t major, int32_t minor, int32_t revision) {
    return "Version " + majorMinor(major, minor) + " - Build " + std::to_string(revision);
}
std::string AboutVersionText(int32_t major, int32_t minor) {
    return "Version " + majorMinor(major, minor);
}
std::string ProgramVersionText() {
    return std::string(kAppTitle) + " V " + majorMinor(kVersionMajor, kVersionMinor);
}

} // namespace benchgui
