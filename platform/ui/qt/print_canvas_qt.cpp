/*
 * Draws a print job given in 0.01 mm units onto a Qt device with one QPainter. Rectangles, lines
 * and points are converted at the device's own dpi as they are drawn. The painter is active from
 * the first startPage to endDocument, so fonts, pens and shapes belong between the two. The page
 * count is not reset, so each document needs a canvas of its own.
 */
#include "ui/qt/print_canvas_qt.h"

#include "ui/qt/qt_text.h"

#include <QPagedPaintDevice>
#include <QPolygon>

#include <algorithm>

namespace tbxui::qt {

QtPrintCanvas::QtPrintCanvas(QPagedPaintDevice& device) : device_(device), paged_(&device) {}

QtPrintCanvas::QtPrintCanvas(QPaintDevice& page) : device_(page) {}

QtPrintCanvas::~QtPrintCanvas() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

double QtPrintCanvas::dpiX() const { return device_.logicalDpiX(); }

double QtPrintCanvas::dpiY() const { return device_.logicalDpiY(); }

HiRect QtPrintCanvas::pageRect() const {
    return deviceToHi({0, 0, device_.width(), device_.height()}, dpiX(), dpiY());
}

// DeviceRect's right and bottom lie one past the last pixel, while QRect's second corner is inside
// it: edges 0 and 100 become 0 to 99, a width of 100.
QRect QtPrintCanvas::toQt(const HiRect& r) const {
    const DeviceRect d = hiToDevice(r, dpiX(), dpiY());
    return QRect(QPoint(d.left, d.top), QPoint(d.right - 1, d.bottom - 1));
}

void QtPrintCanvas::setFont(std::string_view face, int32_t height, int32_t weight, bool underline) {
    QFont f(tbxui::qt::toQt(face));
    // At 600 dpi a height of 254 units, a tenth of an inch, gives 60 pixels. The least is 1, as
    // QFont rejects a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(double(height) * dpiY() / kHiPerInch)));
    f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setUnderline(underline);
    painter_.setFont(f);
}

void QtPrintCanvas::text(const HiRect& r, std::string_view text, uint32_t flags) {
    int align = Qt::AlignLeft | Qt::AlignTop;
    if (flags & kTextCentred) {
        align = Qt::AlignCenter;
    }
    if (flags & kTextWordBreak) {
        align |= Qt::TextWordWrap;
    }
    painter_.drawText(toQt(r), align, tbxui::qt::toQt(text));
}

void QtPrintCanvas::rectangle(const HiRect& r) { painter_.drawRect(toQt(r)); }

void QtPrintCanvas::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const DeviceRect d = hiToDevice({x1, y1, x2, y2}, dpiX(), dpiY());
    painter_.drawLine(d.left, d.top, d.right, d.bottom);
}

void QtPrintCanvas::setPen(Rgb colour) { painter_.setPen(toQColor(colour)); }

void QtPrintCanvas::fillRect(const HiRect& r, Rgb colour) {
    painter_.fillRect(toQt(r), toQColor(colour));
}

void QtPrintCanvas::polygon(const std::vector<HiPoint>& points, Rgb fill, Rgb pen) {
    QPolygon poly;
    for (HiPoint p : points) {
        // One point passed as both corners goes through the same conversion as the rectangles.
        const DeviceRect d = hiToDevice({p.x, p.y, p.x, p.y}, dpiX(), dpiY());
        poly << QPoint(d.left, d.top);
    }
    painter_.save();
    painter_.setPen(toQColor(pen));
    painter_.setBrush(toQColor(fill));
    painter_.drawPolygon(poly);
    painter_.restore();
}

void QtPrintCanvas::startPage() {
    // begin opens the first page itself, so newPage is for the later ones. A single-page device
    // has no newPage, and later pages are drawn over the first.
    if (++page_ == 1) {
        painter_.begin(&device_);
    } else if (paged_ != nullptr) {
        paged_->newPage();
    }
}

void QtPrintCanvas::endDocument() {
    if (painter_.isActive()) {
        painter_.end();
    }
}

void QtPrintCanvas::abort() { endDocument(); }

} // namespace tbxui::qt
