// Printed pages of the record-bound panes (stray frames, port errors): the grid inside a double
// frame with a rule a tenth of the frame's height below its top and above its bottom.
#pragma once

#include "ui/core/grid_print.h"

namespace host {

// How far the outer frame reaches: the whole drawing rectangle, or a margin short of its right
// and bottom edges.
enum class PaneFrame : uint8_t { Full, ShortOfRightAndBottom };

// Draws the frame around a page's drawing rectangle (0.01 mm, y up).
void DrawPaneFrame(tbxui::IPrintCanvas& canvas, const tbxui::HiRect& page, PaneFrame outer);

class PanePrintJob : public tbxui::GridPrintJob {
public:
    PanePrintJob(const tbxui::GridModel& grid, PaneFrame outer)
        : GridPrintJob(grid), outer_(outer) {}

protected:
    void printFrame(tbxui::IPrintCanvas& canvas, int32_t, const tbxui::HiRect& body) override {
        DrawPaneFrame(canvas, body, outer_);
    }

private:
    PaneFrame outer_;
};

// Prints every page of the grid on the canvas; false when a page failed.
bool PrintPaneGrid(tbxui::IPrintCanvas& canvas, const tbxui::GridModel& grid, PaneFrame outer);

} // namespace host
