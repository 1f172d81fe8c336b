// The sections of the configuration file that other parts of the program read and write: the
// load and the save reach them through this table, which starts empty and is filled by the
// readers and writers of the port, pair, ATM, ELAN and WAN settings when the program starts.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/core/sig_keys.h"

#include "secret/secret_box.h"

#include <cstdint>
#include <string>
#include <vector>

namespace benchgui {

enum class SigSection : uint8_t {
    ElanNames,          // the list of ELAN names in the Setup section
    PortSections,       // one section per usable port (the current layout)
    PairSections,       // "121" and "12Many"
    LegacyPortSections, // "P n" and "Port n" sections of versions below 2300
    LegacyPairSections,
    AtmPortKeys, // the keys a port section carries by card type
    ElanPortKeys,
    WanPortKeys,
    Count,
};

// What a section reader or writer works on.
struct SigContext {
    ModuleData& data;
    tbx::settings::profile::Document& doc; // the configuration file's text
    const PortInfoList& ports;             // the discovered ports
    std::vector<LoadFault>& faults;
    int32_t portIndex = 0;                     // the port of a per-port reader or writer
    tbx::secret::ForeignKeyNotice passwords{}; // sealed under another key, seen in this load
    // Room for the keys a section's writer gathers, kept from one section to the next.
    tbx::settings::profile::KeyLines keyLines{};
};

struct SigSectionHandler {
    void (*read)(SigContext& context) = nullptr;
    bool (*write)(SigContext& context) = nullptr; // false: a write failed
};

void SetSigSectionHandler(SigSection section, SigSectionHandler handler);
const SigSectionHandler& GetSigSectionHandler(SigSection section);

// Runs the section's reader or writer when one is set (a missing writer writes nothing).
void ReadSigSection(SigSection section, SigContext& context);
bool WriteSigSection(SigSection section, SigContext& context);

} // namespace benchgui
