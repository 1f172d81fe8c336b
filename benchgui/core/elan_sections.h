// The ELAN registrations of the configuration file: the list of registered names in "Setup",
// one section per registration named by the ELAN, and the ELAN keys of an ATM port's section.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "tbx/settings/profile.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace benchgui {

inline constexpr size_t kAtmAddressDigits = 40;

// The registered names in list order: every entry that a comma ends (text after the last
// comma is no entry; an empty entry stays).
std::vector<std::string> ReadElanNames(const tbx::settings::profile::Document& doc);
// The same read whole, however long the list is (what is rewritten must keep every name).
std::vector<std::string> ReadAllElanNames(const tbx::settings::profile::Document& doc);
// Writes "ElanNames": each name followed by a comma.
bool WriteElanNames(tbx::settings::profile::Document& doc, const std::vector<std::string>& names);

// Writes the registration section of `name` and, with addToList, lists the name in "Setup"
// after every name listed already.
// False when a write failed.
bool WriteElanSettings(tbx::settings::profile::Document& doc, const ATMELANRegister& record,
                       std::string_view name, bool addToList);

// Fills the record from the registration that the port section's ElanName names (lookUp) or
// that the record's own name names. The client MAC comes from MACSource of `portSection`, or
// from the port row's source MAC when the key is empty. A number that does not fit its field
// leaves that field as it was.
void ReadElanSettings(const tbx::settings::profile::Document& doc, ATMELANRegister& record,
                      std::string_view portSection, const PortStructure& row, bool lookUp);

// ElanName and MACSource of the port section.
bool WritePortElanKeys(tbx::settings::profile::Document& doc, const ATMELANRegister& record,
                       std::string_view portSection);

// Bytes from hexadecimal text, two digits a byte: byte k takes characters 2k and 2k+1, read up
// to the first one that is no hexadecimal digit; a missing or empty pair gives 0.
void ReadHexBytes(std::string_view text, std::span<uint8_t> bytes);

// The same on the current configuration file (SigFilePath): its ELAN names, and the record of
// port n refilled from the registration of the record's own name, the client MAC from the
// port's own section.
std::vector<std::string> ConfigElanNames(const ConfigFile& data);
void ReadPortElan(const ConfigFile& config, const PortSetup& portSetup, const PortInfoList& ports,
                  ATMELANRegister& record, int32_t portIndex);

// Fills the section table's ELAN port keys and ELAN name entries.
void InstallElanSections();

} // namespace benchgui
