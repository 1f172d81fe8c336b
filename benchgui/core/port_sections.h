// The per-port sections of the configuration file: the LAN keys of every usable port ("Generic",
// the Token Ring keys, "NetsIPs", "MediaType" and the IP keys), the sections of files older
// than the current layout, and the two helpers they share.
#pragma once

#include "benchgui/core/port_names.h"
#include "benchgui/core/sig_sections.h"

#include <cstdint>
#include <string>

namespace benchgui {

// Layout versions of the legacy port sections.
inline constexpr int32_t kFirstGenericVersion = 2107; // "P n" with a 73-character "Generic"
inline constexpr int32_t kLastShortGenericVersion = 2240;

// The upper-case hexadecimal form of `value`, "0" added in front up to `width` characters.
std::string LongToHexPadded(uint32_t value, int32_t width);
// The index of the first port of sequential slot number n (hub (n - 1) div 20, slot (n - 1)
// mod 20); 0 when there is none.
int16_t FindPortOfSlotNumber(const PortInfoList& ports, int32_t n);

// The 98-character "Generic" value of a port record, and the record's fields set from one.
std::string GenericText(const PortStructure& row);
void ReadGenericText(std::string_view text, PortStructure& row);
// The "Generic" a port without one reads.
std::string_view DefaultGenericText(std::string_view cardModel);
// The gigabit negotiation record derived from a row's auto-negotiation and pause settings.
void DeriveFiberNegotiation(PortStructure& row);

// Fills the section table's port and legacy port entries.
void InstallPortSections();

} // namespace benchgui
