// A grid or report list a page or dialog shows in a slot of its layout, as its presenter declares
// it: the view layer makes its view (a grid's with the screen's clipboard) and puts it in the
// slot.
#pragma once

#include "ui/core/ui_types.h"

#include <cstdint>
#include <functional>

namespace tbxui {

class GridModel;
class ReportList;

struct SlotGrid {
    ControlId slot = 0;
    GridModel* grid = nullptr;
    // A strip of this height in pixels, without scroll bars; 0: the grid fills its place and
    // scrolls.
    int32_t fixedHeight = 0;
    // Runs once the view shows the grid, its font measuring the texts (columns fitted to them).
    std::function<void()> viewReady = {};
};

struct SlotList {
    ControlId slot = 0;
    ReportList* list = nullptr;
};

} // namespace tbxui
