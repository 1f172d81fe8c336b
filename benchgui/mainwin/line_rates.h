// The line rates a Frame Relay or PPP port offers: list entries in kbit/s with one decimal, the
// rate in bit/s as each entry's item data.
#pragma once

#include "ui/core/control_set.h"

#include <cstdint>

namespace benchgui {

inline constexpr int32_t kFRLineRateCount = 39;

// Appends the 39 rates after the entries the list already holds.
void FillFRLineRateCombo(tbxui::ControlSet& controls, tbxui::ControlId list);
// The rate (bit/s) as kbit/s with one decimal. An editable list shows it as its text and keeps
// its selection; a list-only list selects the entry of exactly that text, or none.
void ShowRateKbps(tbxui::ControlSet& controls, tbxui::ControlId list, int32_t bitsPerSecond);

} // namespace benchgui
