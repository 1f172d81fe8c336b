/*
 * Keeps one reader and writer pair per section in a single table, filled by registration and
 * looked up whenever a section is read or written.
 */
#include "benchgui/core/sig_sections.h"

#include <array>

namespace benchgui {

namespace {

std::array<SigSectionHandler, size_t(SigSection::Count)>& table() {
    // Built on first use, so registration does not depend on static initialisation order.
    static std::array<SigSectionHandler, size_t(SigSection::Count)> handlers{};
    return handlers;
}

} // namespace

void SetSigSectionHandler(SigSection section, SigSectionHandler handler) {
    table().at(size_t(section)) = handler;
}

const SigSectionHandler& GetSigSectionHandler(SigSection section) {
    return table().at(size_t(section));
}

void ReadSigSection(SigSection section, SigContext& context) {
    if (const auto read = GetSigSectionHandler(section).read) {
        read(context);
    }
}

bool WriteSigSection(SigSection section, SigContext& context) {
    const auto write = GetSigSectionHandler(section).write;
    // A section without a writer counts as written, so it cannot fail the save.
    return write == nullptr || write(context);
}

} // namespace benchgui
