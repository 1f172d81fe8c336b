// The chassis connection list: the configured serial and TCP connections in the order they are
// shown and linked, kept in the host's per-user settings.
#pragma once

#include "tbx/settings/app_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ChassisConnectionStruct {
    std::string ComOrIP;    // serial: the COM port number; TCP: the address as typed
    std::string BaudOrPort; // serial: the baud rate; TCP: the TCP port
    std::string ConName;    // may be empty
    int32_t Serial = 0;
    int32_t Check = 0;
    int32_t IPV6_Addr = 0;

    // ConName, else "COM-" + port for a serial entry, else the address.
    std::string GetDisplayName() const;
    // "COM-" + port for a serial entry, else the address.
    std::string GetLinkLabel() const;
};

using ConnectionArray = std::vector<ChassisConnectionStruct>;

// A default name "TBX <m>" that no entry shows yet: m starts at `first` and grows until no
// display name of `entries` equals the name.
std::string DefaultConnectionName(const ConnectionArray& entries, int32_t first);

// Reading and writing the list in the application's settings.
ConnectionArray LoadConnections(const tbx::settings::AppProfile& profile);
// Gives nameless entries their default names, in the array too.
void SaveConnections(tbx::settings::AppProfile& profile, ConnectionArray& entries);

} // namespace host
