// The two names of a chassis port: its label in lists and reports ("(01,04,02)") and its
// section name in the configuration file ("000003001"), and the lookup by section name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace benchgui {

// What the program knows of one discovered port (item n of the connection components' port
// list is element n - 1).
struct PortInfo {
    uint8_t hub = 0; // 0-based
    uint8_t slot = 0;
    uint8_t port = 0;
    int32_t cardType = 0;
    int32_t reserved = 0; // Port.IsPortReserved
    std::string cardModel;
    int32_t cardProperty = 0; // Port.CardProperty
};
using PortInfoList = std::vector<PortInfo>;

// Reserved by this user (1) or usable without reservation (3).
bool IsUsablePort(const PortInfo& port);

std::string GetPortLabel(const PortInfo& port);
// The section name of port `index` (1-based) of the list; empty outside the list.
std::string GetPortSectionName(const PortInfoList& ports, int32_t index);
// The first index whose section name equals `name` exactly, 0 when none does.
int16_t FindPortBySection(const PortInfoList& ports, std::string_view name);

// The port a per-port tab shows: the number its caption begins with ("007 - (01,04,02)" gives
// 7); 0 or less (a caption that does not begin with digits) means the tab shows no port.
int32_t TabPortIndex(std::string_view caption);

} // namespace benchgui
