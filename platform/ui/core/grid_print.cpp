#include "ui/core/grid_print.h"

#include <cmath>

namespace tbxui {

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr double kTextToRow = 0.6; // text height as a part of the heading row's height
constexpr double kTextInset = 2;   // pixels between a cell's edge and its text

int32_t hi(double v) { return int32_t(std::lround(v)); }

// 0.01 mm per pixel of the grid: the visible columns fill the rectangle's width.
double scaleFor(const GridModel& grid, const HiRect& body) {
    double width = 0;
    for (int32_t c = 0; c <= grid.colCount(); ++c) {
        width += grid.isColHidden(c) ? 0 : grid.colWidth(c);
    }
    return width > 0 ? (body.right - body.left) / width : 1.0;
}

uint32_t textFlags(const CellStyle& s) {
    return s.align == Align::Center ? uint32_t(kTextCentred) : uint32_t(kTextLeftTop);
}

} // namespace

int32_t printGridPage(IPrintCanvas& canvas, const GridModel& grid, const HiRect& page,
                      int32_t firstRow) {
    const HiRect body = grid.printRect(page);
    const double scale = scaleFor(grid, body);
    const GridPageRows rows = gridPageRows(grid, firstRow, body.top - body.bottom, scale);
    canvas.save();
    canvas.setFont("Arial", std::max(1, hi(grid.rowHeight(0) * scale * kTextToRow)), 400, false);
    double y = body.top;
    auto printRow = [&](int32_t r) {
        const double h = grid.rowHeight(r) * scale;
        double x = body.left;
        for (int32_t c = 0; c <= grid.colCount(); ++c) {
            if (grid.isColHidden(c)) {
                continue;
            }
            const double w = grid.colWidth(c) * scale;
            const HiRect cell{hi(x), hi(y), hi(x + w), hi(y - h)};
            const CellStyle s = grid.style(r, c);
            if (s.interior) {
                canvas.fillRect(cell, *s.interior);
            }
            canvas.setPen(kBlack);
            canvas.rectangle(cell);
            canvas.setPen(s.textColour.value_or(kBlack));
            const int32_t inset = hi(kTextInset * scale);
            canvas.text({cell.left + inset, cell.top, cell.right - inset, cell.bottom},
                        grid.displayText(r, c), textFlags(s));
            x += w;
        }
        y -= h;
    };
    printRow(0);
    for (int32_t r = rows.first; r <= rows.last; ++r) {
        if (!grid.isRowHidden(r)) {
            printRow(r);
        }
    }
    canvas.restore();
    return rows.last + 1;
}

void GridPrintJob::beginPrinting(IPrintCanvas& canvas) {
    page_ = canvas.pageRect();
    const HiRect body = grid_.printRect(page_);
    const double scale = scaleFor(grid_, body);
    firstRows_ = {1};
    for (;;) {
        const GridPageRows rows =
            gridPageRows(grid_, firstRows_.back(), body.top - body.bottom, scale);
        if (rows.last >= grid_.rowCount()) {
            break;
        }
        firstRows_.push_back(rows.last + 1);
    }
}

bool GridPrintJob::hasPage(int32_t page) const { return page >= 1 && page <= pageCount(); }

bool GridPrintJob::printPage(IPrintCanvas& canvas, int32_t page) {
    printFrame(canvas, page, grid_.printRect(page_));
    printGridPage(canvas, grid_, page_, firstRows_[size_t(page - 1)]);
    return true;
}

} // namespace tbxui
