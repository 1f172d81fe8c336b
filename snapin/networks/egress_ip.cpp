#include "networks/egress_ip.h"

#include "networks/network_messages.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace wickmere {

namespace {

constexpr long kMaxOctet = 255;
constexpr long kMaxLastOctet = 254;
constexpr const char* kWrongFormat = "Wrong IPv4 format:\n  %s";
constexpr const char* kInvalidEgress = "Invalid Egress IP format:\n %s";

int32_t Refuse(const char* format, const std::string& text, bool quiet) {
    if (!quiet) {
        std::string message(text.size() + 64, '\0');
        message.resize(size_t(std::snprintf(message.data(), message.size(), format, text.c_str())));
        ShowNetworkMessage(message);
    }
    return 0;
}

} // namespace

int32_t ParseEgressIp(const std::string& text, uint8_t out[4], bool quiet) {
    std::array<long, 4> parts{};
    size_t from = 0;
    for (size_t k = 0; k < 3; ++k) {
        const size_t dot = text.find('.', from);
        if (dot == std::string::npos || dot == from) {
            return Refuse(kWrongFormat, text, quiet);
        }
        parts[k] = std::atol(text.substr(from, dot - from).c_str());
        if (parts[k] < 0 || parts[k] > kMaxOctet) {
            return Refuse(kWrongFormat, text, quiet);
        }
        from = dot + 1;
    }
    const std::string last = text.substr(from);
    parts[3] = std::atol(last.c_str());
    if (last.empty() || parts[3] < 0 || parts[3] > kMaxLastOctet) {
        return Refuse(kInvalidEgress, text, quiet);
    }
    for (size_t k = 0; k < 4; ++k) {
        out[k] = uint8_t(parts[k]);
    }
    return 1;
}

} // namespace wickmere
