/*
 * Prints lines of text on a paged device, measuring with that device's font metrics and opening
 * the painter at page 1, which must come first.
 */
#include "ui/qt/printing.h"

#include "ui/qt/qt_text.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>

namespace tbxui::qt {

PagedLineSink::PagedLineSink(QPagedPaintDevice& device, const QFont& font)
    : device_(device), font_(font), margin_(device.logicalDpiY()) {}

PagedLineSink::~PagedLineSink() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

// The margin is the dpi, one inch in pixels: a height of 6600 at 600 dpi leaves 5400.
int32_t PagedLineSink::pageHeight() const { return device_.height() - 2 * margin_; }

int32_t PagedLineSink::lineHeight() const { return QFontMetrics(font_, &device_).lineSpacing(); }

void PagedLineSink::startPage(int32_t page) {
    if (page == 1) {
        painter_.begin(&device_);
    } else {
        device_.newPage();
    }
}

void PagedLineSink::printLine(int32_t y, std::string_view text, bool bold) {
    QFont f = font_;
    f.setBold(bold);
    painter_.setFont(f);
    const QFontMetrics fm(f, &device_);
    // drawText places the baseline, so the ascent is added to make y the top of the line.
    painter_.drawText(margin_, margin_ + y + fm.ascent(), toQt(text));
}

} // namespace tbxui::qt
