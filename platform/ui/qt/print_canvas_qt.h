// The printer page of 0.01 mm units on a Qt paged device (a printer or a PDF writer), or on a
// single page (an image), which every page of the document is drawn onto.
#pragma once

#include "ui/core/print_canvas.h"

#include <QPainter>

class QPagedPaintDevice;

namespace tbxui::qt {

class QtPrintCanvas : public IPrintCanvas {
public:
    explicit QtPrintCanvas(QPagedPaintDevice& device);
    explicit QtPrintCanvas(QPaintDevice& page);
    ~QtPrintCanvas() override;
    QPainter& painter() { return painter_; } // for views drawing into a body rectangle

    HiRect pageRect() const override;
    double dpiX() const override;
    double dpiY() const override;
    void save() override { painter_.save(); }
    void restore() override { painter_.restore(); }
    void setFont(std::string_view face, int32_t height, int32_t weight, bool underline) override;
    void text(const HiRect& r, std::string_view text, uint32_t flags) override;
    void rectangle(const HiRect& r) override;
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void setPen(Rgb colour) override;
    void fillRect(const HiRect& r, Rgb colour) override;
    void polygon(const std::vector<HiPoint>& points, Rgb fill, Rgb pen) override;
    void startPage() override;
    void endPage() override {}
    void endDocument() override;
    void abort() override;
    int32_t pageNumber() const override { return page_; }

private:
    QRect toQt(const HiRect& r) const;
    QPaintDevice& device_;
    QPagedPaintDevice* paged_ = nullptr; // nullptr: a single page
    QPainter painter_;
    int32_t page_ = 0;
};

} // namespace tbxui::qt
