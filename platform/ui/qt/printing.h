// Printing on Qt: lines and charts onto a paged device (a printer or a PDF file).
#pragma once

#include "ui/core/line_printer.h"

#include <QFont>
#include <QPainter>

class QPagedPaintDevice;

namespace tbxui::qt {

// Draws the lines of a LinePrinter on a paged device, one inch in from each edge.
class PagedLineSink : public ILineSink {
public:
    PagedLineSink(QPagedPaintDevice& device, const QFont& font);
    ~PagedLineSink() override;
    int32_t pageHeight() const; // the printable height inside the margins
    int32_t lineHeight() const;

    void startPage(int32_t page) override;
    void printLine(int32_t y, std::string_view text, bool bold) override;
    void endPage() override {}

private:
    QPagedPaintDevice& device_;
    QPainter painter_;
    QFont font_;
    int32_t margin_;
};

} // namespace tbxui::qt
