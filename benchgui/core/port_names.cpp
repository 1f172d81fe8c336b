#include "benchgui/core/port_names.h"

#include "tbx/ck/conversions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace benchgui {

namespace {
constexpr int32_t kReservedByUser = 1;
constexpr int32_t kUsableWithoutReservation = 3;
constexpr size_t kTabIndexDigits = 3;
constexpr double kNoPort = 0;
constexpr size_t kSectionNameDigits = 9;
} // namespace

bool IsUsablePort(const PortInfo& port) {
    return port.reserved == kReservedByUser || port.reserved == kUsableWithoutReservation;
}

std::string GetPortLabel(const PortInfo& port) {
    char text[24];
    std::snprintf(text, sizeof text, "(%02d,%02d,%02d)", port.hub + 1, port.slot + 1,
                  port.port + 1);
    return text;
}

std::string GetPortSectionName(const PortInfoList& ports, int32_t index) {
    if (index < 1 || index > int32_t(ports.size())) {
        return {};
    }
    const PortInfo& p = ports[size_t(index - 1)];
    // Hub, slot and port (0 to 255) in three decimal digits each, zeros in front.
    std::string name(kSectionNameDigits, '0');
    char* out = name.data();
    for (const unsigned v : {p.hub, p.slot, p.port}) {
        *out++ = char('0' + v / 100);
        *out++ = char('0' + v / 10 % 10);
        *out++ = char('0' + v % 10);
    }
    return name;
}

int16_t FindPortBySection(const PortInfoList& ports, std::string_view name) {
    const int32_t last = std::min<int32_t>(int32_t(ports.size()), INT16_MAX);
    for (int32_t i = 1; i <= last; ++i) {
        if (GetPortSectionName(ports, i) == name) {
            return int16_t(i);
        }
    }
    return 0;
}

int32_t TabPortIndex(std::string_view caption) {
    const double n = tbx::ck::val(caption.substr(0, std::min(caption.size(), kTabIndexDigits)));
    return n > kNoPort ? int32_t(n) : 0;
}

} // namespace benchgui
