// Printing a workbook sheet: its print area becomes a grid (column headings in row 0, row
// headings in column 0) that prints page by page.
#include "ui/core/grid_print.h"
#include "ui/core/workbook.h"

#include <algorithm>

namespace tbxui {

namespace {

// Turns column widths, counted in 256ths of a character, into grid pixels.
constexpr int32_t kPixelsPerChar = 7;
constexpr int32_t kRowHeadingPixels = 40;

// What a cell's fill shows: the fore colour for a solid pattern, the back colour otherwise.
std::optional<Rgb> interiorOf(const CellFill& fill) {
    // Pattern 0 is a cell without a fill, which leaves the grid cell's interior unset.
    if (fill.pattern == 0) {
        return std::nullopt;
    }
    return fill.pattern == 1 ? fill.fore : fill.back;
}

} // namespace

std::string Workbook::printArea() const {
    // Without a set area the whole used part of the sheet is printed, from A1 to its last row and
    // column.
    const WbRange area = sheet().printArea.value_or(WbRange{1, 1, lastRow(), lastCol()});
    return cellReference(area.row1, area.col1) + ":" + cellReference(area.row2, area.col2);
}

int32_t Workbook::setPrintArea(std::string_view reference) {
    const auto area = parseRangeReference(reference);
    // A reference that cannot be read leaves the earlier print area in force.
    if (!area) {
        return kWbBadArgument;
    }
    sheet().printArea = *area;
    return kWbOk;
}

int32_t Workbook::print(IPrintService& printer, bool withDialog) const {
    // Going through the text of printArea() applies its default range too; the result is used
    // unchecked, so that text must always parse.
    const WbRange area = *parseRangeReference(printArea());
    GridModel grid;
    // The counts leave out the heading row and column: A1:C5 gives 5 rows and 3 columns, filled at
    // indexes 1 to 5 and 1 to 3 beside the headings at 0.
    grid.setRowCount(area.row2 - area.row1 + 1);
    grid.setColCount(area.col2 - area.col1 + 1);
    grid.setValue(0, 0, cornerText());
    grid.setColWidth(0, kRowHeadingPixels);
    for (int32_t c = area.col1; c <= area.col2; ++c) {
        const int32_t gc = c - area.col1 + 1;
        grid.setValue(0, gc, colHeading(c));
        // A width of 2048 gives 2048 * 7 / 256 = 56 pixels. Widths below 37 would round down to 0,
        // so at least 1 pixel is kept.
        grid.setColWidth(gc, std::max(1, colWidth(c) * kPixelsPerChar / 256));
    }
    for (int32_t r = area.row1; r <= area.row2; ++r) {
        const int32_t gr = r - area.row1 + 1;
        grid.setValue(gr, 0, rowHeading(r));
        for (int32_t c = area.col1; c <= area.col2; ++c) {
            const int32_t gc = c - area.col1 + 1;
            grid.setValue(gr, gc, textAt(r, c));
            CellStyle look;
            look.interior = interiorOf(fillAt(r, c));
            look.textColour = fontAt(r, c).colour;
            grid.setCellStyle(gr, gc, look);
        }
    }
    GridPrintJob job(grid);
    PrintChoice choice;
    // Without the dialog the job prints with the default choice; a cancelled dialog ends here
    // before any page is sent.
    if (withDialog) {
        const auto chosen = printer.printDialog(0);
        if (!chosen) {
            return kWbCancelled;
        }
        choice = *chosen;
    }
    return printDocumentPages(printer, sheetName(currentSheet()), job, choice) ? kWbOk
                                                                               : kWbCannotPrint;
}

} // namespace tbxui
