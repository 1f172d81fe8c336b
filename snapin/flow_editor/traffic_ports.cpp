#include "flow_editor/traffic_ports.h"

#include "core/address_text.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <cstdio>
#include <cstring>

namespace wickmere::flow_editor {

namespace {

constexpr size_t kMacBytes = 6;

std::string MacText(const uint8_t* bytes) {
    MacBytes mac{};
    std::memcpy(mac.data(), bytes, kMacBytes);
    return FormatPortMac(mac, false, 0, false);
}

// The bytes of a MAC text of twelve hexadecimal digits.
bool ParseMac(const std::string& text, uint8_t* bytes) {
    if (text.size() != 2 * kMacBytes) {
        return false;
    }
    for (size_t i = 0; i < kMacBytes; ++i) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) {
            return false;
        }
        bytes[i] = uint8_t(value);
    }
    return true;
}

bool KeepsMacIdentity(int32_t portClass) {
    return portClass == kFlowPortEthernet || portClass == kFlowPortAtm;
}

} // namespace

std::vector<int32_t> ListedPorts(const Setup& setup) {
    std::vector<int32_t> listed;
    for (size_t i = 0; i < setup.Ports().entries.size(); ++i) {
        const int32_t state = i < setup.Ports().state.size() ? setup.Ports().state[i] : kPortActive;
        if (state == kPortActive) {
            listed.push_back(int32_t(i));
        }
    }
    return listed;
}

void FollowPortMac(CFlowData& flow, Side side, int32_t oldPort, int32_t newPort, const Setup& setup,
                   const PageHost& host) {
    const MacView mac = flow.GetMacHeader();
    const auto portAt = [&](int32_t i) -> const CPortData* {
        return i >= 0 && size_t(i) < setup.Ports().entries.size()
                   ? setup.Ports().entries[size_t(i)].get()
                   : nullptr;
    };
    const CPortData* oldData = portAt(oldPort);
    const CPortData* newData = portAt(newPort);
    if (!mac || newData == nullptr) {
        return;
    }
    uint8_t* own = side == Side::Transmit ? mac.source : mac.destination;
    const bool follows = oldData == nullptr || !KeepsMacIdentity(oldData->GetPortClass()) ||
                         MacText(own) == host.FormatPortMac(*oldData, oldPort, false);
    if (follows) {
        ParseMac(host.FormatPortMac(*newData, newPort, false), own);
    }
}

} // namespace wickmere::flow_editor
