// The export ordinals that callers binding by number expect, beside the exports themselves: the
// per-port transmit and structure functions and the stream configuration object functions.
#pragma once

#include <cstdint>
#include <span>

namespace qvtbx {

struct ExportOrdinal {
    uint16_t ordinal;
    const char* name;
    void (*function)(); // the export, to be cast back to its own type
};

// Ascending by ordinal.
std::span<const ExportOrdinal> ExportOrdinals();
// The export bound to an ordinal, or null.
const ExportOrdinal* FindExportOrdinal(uint16_t ordinal);

} // namespace qvtbx
