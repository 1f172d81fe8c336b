// A printer page drawn in 0.01 mm with y growing upward: the page rectangle runs from (0, 0)
// at its top-left to (width, -height), so the bottom lies below the top (bottom < top). The
// back end converts to device units; the drawing itself is never flipped (text would mirror).
#pragma once

#include "ui/core/ui_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

struct HiRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0; // below the top: smaller
    friend bool operator==(const HiRect&, const HiRect&) = default;
};

struct HiPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const HiPoint&, const HiPoint&) = default;
};

// A rectangle in device units, y growing downward.
struct DeviceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

enum TextFlags : uint32_t {
    kTextLeftTop = 0,
    kTextCentred = 1,   // centred both ways, one line
    kTextWordBreak = 2, // wrapped at words, from the top left
};

inline constexpr int32_t kHiPerInch = 2540;

// Conversions for a device of the given resolution.
DeviceRect hiToDevice(const HiRect& r, double dpiX, double dpiY);
HiRect deviceToHi(const DeviceRect& r, double dpiX, double dpiY);

class IPrintCanvas {
public:
    virtual ~IPrintCanvas() = default;
    virtual HiRect pageRect() const = 0;
    virtual double dpiX() const = 0;
    virtual double dpiY() const = 0;
    virtual void save() = 0;
    virtual void restore() = 0;
    // Height in 0.01 mm, weight 400 (normal) or 700 (bold).
    virtual void setFont(std::string_view face, int32_t height, int32_t weight, bool underline) = 0;
    virtual void text(const HiRect& r, std::string_view text, uint32_t flags) = 0;
    virtual void rectangle(const HiRect& r) = 0;
    virtual void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // The colour of later text, lines and outlines (black at the start of a job).
    virtual void setPen(Rgb colour) = 0;
    // A rectangle filled with the colour, without an outline.
    virtual void fillRect(const HiRect& r, Rgb colour) = 0;
    // A closed polygon filled with `fill` and outlined with `pen`.
    virtual void polygon(const std::vector<HiPoint>& points, Rgb fill, Rgb pen) = 0;
    virtual void startPage() = 0;
    virtual void endPage() = 0;
    virtual void endDocument() = 0;
    virtual void abort() = 0;
    virtual int32_t pageNumber() const = 0;
};

// Test back end: records each drawing step as a line of text.
class MemoryPrintCanvas : public IPrintCanvas {
public:
    MemoryPrintCanvas(int32_t width = 21000, int32_t height = 29700) : w_(width), h_(height) {}
    HiRect pageRect() const override { return {0, 0, w_, -h_}; }
    double dpiX() const override { return 600; }
    double dpiY() const override { return 600; }
    void save() override { steps.push_back("save"); }
    void restore() override { steps.push_back("restore"); }
    void setFont(std::string_view face, int32_t height, int32_t weight, bool underline) override;
    void text(const HiRect& r, std::string_view text, uint32_t flags) override;
    void rectangle(const HiRect& r) override;
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void setPen(Rgb colour) override;
    void fillRect(const HiRect& r, Rgb colour) override;
    void polygon(const std::vector<HiPoint>& points, Rgb fill, Rgb pen) override;
    void startPage() override;
    void endPage() override { steps.push_back("end page"); }
    void endDocument() override { steps.push_back("end document"); }
    void abort() override { steps.push_back("abort"); }
    int32_t pageNumber() const override { return page_; }
    std::vector<std::string> steps;

private:
    int32_t w_;
    int32_t h_;
    int32_t page_ = 0;
};

} // namespace tbxui
