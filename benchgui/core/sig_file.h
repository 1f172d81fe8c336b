// The configuration file (".sig"): an INI file of a "Setup" section, one section per usable
// port and the pair sections. SaveSigFile writes the model into the file named by SigFilePath,
// LoadSigFile reads it back; the sections other parts own are reached through the section table.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include <cstdint>
#include <string>

namespace benchgui {

// A file without "SigFileVersion", or with 0, counts as this version.
inline constexpr int32_t kUnversionedSigFile = 2300;
// Files beyond this size are refused unread.
inline constexpr uintmax_t kMaxSigFileBytes = 16u << 20;

// Writes the whole configuration. Every key goes into the file's text in memory, which replaces
// the file (sections this save does not write kept) only when every write took place; otherwise
// "Unable to write <path>" is shown, the old file stays whole, ConfigModified keeps its value and
// the answer is false.
bool SaveSigFile(ModuleData& data, const PortInfoList& ports);

// Why the file cannot be loaded as a configuration, empty when it can: it is too large, holds
// bytes no text file holds, or has text but no [Setup] section. A missing or empty file can be
// loaded (it gives the defaults).
std::string SigFileRefusal(const std::string& sigFilePath);

// Reads the configuration; a missing file or key gives the defaults. A value that does not fit
// its field takes the key's default, the load goes on, one message names the file and every
// such key and value, and ConfigModified is set; otherwise ConfigModified is cleared. False
// when the file was refused unread (SigFileRefusal shown; the configuration is left as it was).
bool LoadSigFile(ModuleData& data, const PortInfoList& ports);

} // namespace benchgui
