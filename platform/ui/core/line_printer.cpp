#include "ui/core/line_printer.h"

#include <algorithm>

namespace tbxui {

LinePrinter::LinePrinter(ILineSink& sink, int32_t pageHeight, int32_t lineHeight)
    : sink_(sink), pageHeight_(std::max(pageHeight, 1)), lineHeight_(std::max(lineHeight, 1)) {}

void LinePrinter::line(std::string_view text, bool bold) {
    if (pageOpen_ && y_ + lineHeight_ > pageHeight_ && y_ > 0) {
        sink_.endPage();
        pageOpen_ = false;
    }
    if (!pageOpen_) {
        sink_.startPage(++pages_);
        pageOpen_ = true;
        y_ = 0;
    }
    sink_.printLine(y_, text, bold);
    y_ += lineHeight_;
}

void LinePrinter::newPage() {
    if (pageOpen_) {
        sink_.endPage();
        pageOpen_ = false;
    }
}

void LinePrinter::end() { newPage(); }

} // namespace tbxui
