// The views of what presenters declare for the slots of their layouts: a grid view for each
// declared grid, with the screen's clipboard, and a report list view for each declared list,
// named "ctl<slot>" as the layout's controls are.
// Pages (the default page factory) and dialogs (DialogWindow) take their slots' widgets here.
#pragma once

#include "ui/core/clipboard.h"
#include "ui/core/slot_grid.h"

#include <map>
#include <vector>

class QWidget;

namespace tbxui::qt {

// The system clipboard, shared by every grid view the slots get.
IClipboard& screenClipboard();

// The widgets of the declared grids by slot; the layout that puts them in place takes them.
std::map<ControlId, QWidget*> slotGridViews(const std::vector<SlotGrid>& grids);
std::map<ControlId, QWidget*> slotListViews(const std::vector<SlotList>& lists);

} // namespace tbxui::qt
