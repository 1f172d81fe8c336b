/*
 * Converts rectangles between 0.01 mm and device units, and implements the canvas that writes
 * drawing calls down as text. Each recorded call appends one string to a shared list, so the list
 * keeps the order of the calls. Numbers go in as given, in 0.01 mm, without passing through the
 * device conversion.
 */
#include "ui/core/print_canvas.h"

#include <cmath>

namespace tbxui {

namespace {

// Rounds to the nearest unit: at 600 dpi 2540 gives 600, but 1 gives 0.24 and so 0. Converting
// there and back can therefore change a value.
int32_t toDevice(int32_t hi, double dpi) {
    return int32_t(std::lround(double(hi) * dpi / kHiPerInch));
}

int32_t toHi(int32_t device, double dpi) {
    return int32_t(std::lround(double(device) * kHiPerInch / dpi));
}

std::string rectText(const HiRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

std::string colourText(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

} // namespace

// Only the vertical values change sign, because y grows upward on the page and downward on the
// device: a top of -2540 becomes 600 at 600 dpi.
DeviceRect hiToDevice(const HiRect& r, double dpiX, double dpiY) {
    return {toDevice(r.left, dpiX), toDevice(-r.top, dpiY), toDevice(r.right, dpiX),
            toDevice(-r.bottom, dpiY)};
}

HiRect deviceToHi(const DeviceRect& r, double dpiX, double dpiY) {
    return {toHi(r.left, dpiX), -toHi(r.top, dpiY), toHi(r.right, dpiX), -toHi(r.bottom, dpiY)};
}

void MemoryPrintCanvas::setFont(std::string_view face, int32_t height, int32_t weight,
                                bool underline) {
    steps.push_back("font " + std::string(face) + " " + std::to_string(height) + " " +
                    std::to_string(weight) + (underline ? " underline" : ""));
}

void MemoryPrintCanvas::text(const HiRect& r, std::string_view text, uint32_t flags) {
    steps.push_back("text " + rectText(r) + " " + std::to_string(flags) + " " + std::string(text));
}

void MemoryPrintCanvas::rectangle(const HiRect& r) { steps.push_back("rect " + rectText(r)); }

void MemoryPrintCanvas::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The end points borrow the rectangle's text form, in the order x1, y1, x2, y2.
    steps.push_back("line " + rectText({x1, y1, x2, y2}));
}

void MemoryPrintCanvas::setPen(Rgb colour) { steps.push_back("pen " + colourText(colour)); }

void MemoryPrintCanvas::fillRect(const HiRect& r, Rgb colour) {
    steps.push_back("fill " + rectText(r) + " " + colourText(colour));
}

void MemoryPrintCanvas::polygon(const std::vector<HiPoint>& points, Rgb fill, Rgb pen) {
    std::string s = "polygon " + colourText(fill) + " " + colourText(pen);
    for (HiPoint p : points) {
        s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    }
    steps.push_back(std::move(s));
}

void MemoryPrintCanvas::startPage() {
    // Counted before it is recorded, so the first page reads "page 1" and pageNumber() is 0 until
    // then.
    ++page_;
    steps.push_back("page " + std::to_string(page_));
}

} // namespace tbxui
