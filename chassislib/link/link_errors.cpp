// The error callback of a link and the error reports that only the TBX-50 link offers.
#include "base/result_codes.h"
#include "link/link_port.h"

#include <cstdio>
#include <iterator>

namespace qvtbx {
namespace {

constexpr int32_t kCallbackTextSize = 80;

struct MiiErrorText {
    int32_t code;
    const char* text;
};

// Texts of the port-speed configuration and MII check errors.
constexpr MiiErrorText kMiiErrorTexts[] = {
    {-1100, "Link not negotiated"},
    {-1101, "MII extended capability not supported"},
    {-1102, "Link partner incapable of autonegotiation"},
    {-1103, "Invalid MII address"},
    {-1104, "Negotiated settings do not match intended"},
};

const char* MiiText(int32_t code) {
    for (const MiiErrorText& entry : kMiiErrorTexts) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return "";
}

} // namespace

int32_t LinkPort::CallErrorCallback(int32_t code, const char* text) {
    if (error_callback_ == nullptr) {
        return 0;
    }
    return static_cast<int16_t>(error_callback_(code, text != nullptr ? text : "") & 0xFFFF);
}

int32_t LinkPort::ReportToCallback(int16_t level, int32_t code) {
    if (level != 3) {
        return level;
    }
    char text[kCallbackTextSize];
    std::snprintf(text, sizeof text, "%s", MiiText(code));
    return CallErrorCallback(code, text);
}

int32_t LinkPort::ReportError(void* /*report*/) { return rc::kNoTransport; }
int32_t LinkPort::ReportFirstError(void* /*entry*/) { return rc::kNoTransport; }
int32_t LinkPort::GetLastErrorEntry(void* /*entry*/) { return rc::kNoTransport; }
int32_t LinkPort::GetAllLastErrors(void* /*list*/) { return rc::kNoTransport; }

} // namespace qvtbx
