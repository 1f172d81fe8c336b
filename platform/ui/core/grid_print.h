// Printing a grid on print pages: the heading row on every page, then as many rows as fit,
// the columns scaled to the width of the rectangle the grid makes of the page (onPrintRect).
#pragma once

#include "ui/core/grid_model.h"
#include "ui/core/printer.h"

#include <vector>

namespace tbxui {

// Prints one page of the grid into the rectangle the grid makes of the page (0.01 mm, y up):
// the heading row, then the rows from firstRow that fit. Answers the first row of the next
// page (beyond the row count when everything is printed).
int32_t printGridPage(IPrintCanvas& canvas, const GridModel& grid, const HiRect& page,
                      int32_t firstRow);

// A grid as a printable document. The pages are counted at the start of the job, so a job
// may start at any page; a view frames each page by overriding printFrame.
class GridPrintJob : public IPrintable {
public:
    explicit GridPrintJob(const GridModel& grid) : grid_(grid) {}

    void beginPrinting(IPrintCanvas& canvas) override;
    bool printPage(IPrintCanvas& canvas, int32_t page) override;
    bool hasPage(int32_t page) const override;
    int32_t pageCount() const { return int32_t(firstRows_.size()); }

protected:
    // Draws whatever surrounds the grid on the page; body is where the grid prints.
    virtual void printFrame(IPrintCanvas&, int32_t /*page*/, const HiRect& /*body*/) {}

private:
    const GridModel& grid_;
    HiRect page_;
    std::vector<int32_t> firstRows_; // the first data row of each page
};

} // namespace tbxui
