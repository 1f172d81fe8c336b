#include "host/views/pane_print.h"

namespace host {

namespace {
constexpr int32_t kMarginDivisor = 200; // the margin is this part of the page's width
constexpr int32_t kRuleDivisor = 10;    // the rules lie this part of the frame's height off
} // namespace

void DrawPaneFrame(tbxui::IPrintCanvas& canvas, const tbxui::HiRect& page, PaneFrame outer) {
    const int32_t m = (page.right - page.left) / kMarginDivisor;
    tbxui::HiRect frame = page;
    if (outer == PaneFrame::ShortOfRightAndBottom) {
        frame.right -= m;
        frame.bottom += m; // y grows upward: the bottom moves up
    }
    canvas.rectangle(frame);
    const tbxui::HiRect inner{frame.left + m, frame.top - m, frame.right - m, frame.bottom + m};
    canvas.rectangle(inner);
    // Negative with y growing upward: the first rule lies a tenth of the frame's height below
    // the page's origin, the second as far above the frame's bottom.
    const int32_t h = (inner.bottom - inner.top) / kRuleDivisor;
    canvas.line(0, h, inner.right, h);
    canvas.line(0, inner.bottom - h, inner.right, inner.bottom - h);
}

bool PrintPaneGrid(tbxui::IPrintCanvas& canvas, const tbxui::GridModel& grid, PaneFrame outer) {
    PanePrintJob job(grid, outer);
    job.beginPrinting(canvas);
    for (int32_t page = 1; job.hasPage(page); ++page) {
        canvas.startPage();
        const bool ok = job.printPage(canvas, page);
        canvas.endPage();
        if (!ok) {
            canvas.abort();
            return false;
        }
    }
    job.endPrinting();
    canvas.endDocument();
    return true;
}

} // namespace host
