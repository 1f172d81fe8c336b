// The ATM port settings of the configuration file: an ATM port's line, SSCOP, UNI, ILMI,
// connection and classical-IP settings as the keys of its own section, written as the record
// holds them and read back with the defaults and the line settings each card model supports.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "tbx/settings/profile.h"

#include <string_view>

namespace benchgui {

inline constexpr int32_t kAtmPortKeyCount = 55;

// The 55 keys of the record in their order; "PortID" takes the port's index.
bool WriteAtmPortSettings(tbx::settings::profile::Document& doc, const SCConfigureDUT& record,
                          std::string_view section, int32_t portIndex);
// Reads the keys back: missing keys give their defaults, the card model decides the line
// settings, and a value that does not fit its field leaves the field as it was.
void ReadAtmPortSettings(const tbx::settings::profile::Document& doc, SCConfigureDUT& record,
                         std::string_view section, int32_t portIndex, std::string_view cardModel);

// Fills the section table's ATM port keys entry.
void InstallAtmSections();

} // namespace benchgui
