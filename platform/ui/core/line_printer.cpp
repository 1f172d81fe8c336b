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

CanvasLineSink::CanvasLineSink(IPrintCanvas& canvas, LineFont font)
    : canvas_(canvas), font_(std::move(font)) {
    font_.height = std::max(font_.height, 1);
}

int32_t CanvasLineSink::pageHeight() const {
    const HiRect page = canvas_.pageRect();
    return std::max(page.top - page.bottom - 2 * kHiPerInch, 1);
}

void CanvasLineSink::startPage(int32_t) { canvas_.startPage(); }

void CanvasLineSink::printLine(int32_t y, std::string_view text, bool bold) {
    const HiRect page = canvas_.pageRect();
    canvas_.setFont(font_.face, font_.height, bold ? 700 : 400, false);
    const int32_t top = page.top - kHiPerInch - y;
    canvas_.text({page.left + kHiPerInch, top, page.right - kHiPerInch, top - font_.height}, text,
                 kTextLeftTop);
}

void CanvasLineSink::endPage() { canvas_.endPage(); }

bool printLines(IPrintService& printer, const std::string& documentName, const LineFont& font,
                const LineSource& write) {
    return printer.print(documentName, [&](IPrintCanvas& canvas) {
        CanvasLineSink sink(canvas, font);
        LinePrinter lines(sink, sink.pageHeight(), sink.lineHeight());
        if (!write(lines)) {
            return false;
        }
        lines.end();
        return true;
    });
}

} // namespace tbxui
