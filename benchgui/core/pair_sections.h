// The pair sections of the configuration file: "121" (the one-to-one pairs) and "12Many" (the
// one-to-many group), written from the main window's pair lists and read back into them, for
// the current layout and for older files whose entries name sequential slot numbers.
#pragma once

#include "benchgui/core/sig_sections.h"

namespace benchgui {

inline constexpr char kPairMismatchNotice[] =
    "Configured location of one or more Tessels does not match current .SIG file.\r"
    "Test pair is being removed from test configuration.";

// False when a write failed.
bool WriteOneToOnePairs(SigContext& context);
bool WriteOneToManyPairs(SigContext& context);
void ReadOneToOnePairs(SigContext& context);
void ReadOneToManyPairs(SigContext& context);
void ReadLegacyOneToOnePairs(SigContext& context);
void ReadLegacyOneToManyPairs(SigContext& context);

// Fills the section table's pair entries.
void InstallPairSections();

} // namespace benchgui
