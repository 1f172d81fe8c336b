// Prints lines in order onto pages: a page break when the next line does not fit, a new page
// on request, and no blank page at the end of the job.
#pragma once

#include "ui/core/printer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

class ILineSink {
public:
    virtual ~ILineSink() = default;
    virtual void startPage(int32_t page) = 0; // pages count from 1
    virtual void printLine(int32_t y, std::string_view text, bool bold) = 0;
    virtual void endPage() = 0;
};

class LinePrinter {
public:
    LinePrinter(ILineSink& sink, int32_t pageHeight, int32_t lineHeight);
    void line(std::string_view text, bool bold = false);
    // The next line starts a new page; nothing is printed if no line follows.
    void newPage();
    void end();
    int32_t pages() const { return pages_; }

private:
    ILineSink& sink_;
    int32_t pageHeight_;
    int32_t lineHeight_;
    int32_t y_ = 0;
    int32_t pages_ = 0;
    bool pageOpen_ = false;
};

// Test sink: the lines of every page.
class MemoryLineSink : public ILineSink {
public:
    void startPage(int32_t) override { pages.emplace_back(); }
    void printLine(int32_t, std::string_view text, bool) override {
        pages.back().emplace_back(text);
    }
    void endPage() override { ++ended; }
    std::vector<std::vector<std::string>> pages;
    int32_t ended = 0;
};

// The font of printed lines: a face and a height in 0.01 mm (also the height of a line).
struct LineFont {
    std::string face;
    int32_t height = 0;
};

// Draws the lines of a LinePrinter on a print canvas, one inch in from each edge of the page;
// bold lines in the bold weight of the same font.
class CanvasLineSink : public ILineSink {
public:
    CanvasLineSink(IPrintCanvas& canvas, LineFont font);
    int32_t pageHeight() const; // the printable height inside the margins
    int32_t lineHeight() const { return font_.height; }

    void startPage(int32_t page) override;
    void printLine(int32_t y, std::string_view text, bool bold) override;
    void endPage() override;

private:
    IPrintCanvas& canvas_;
    LineFont font_;
};

// Writes the lines of a job; false aborts the job.
using LineSource = std::function<bool(LinePrinter&)>;

// A job of lines on the current printer. True when it was completed; false when the source or
// the printer aborted it (the printer then drops the job).
bool printLines(IPrintService& printer, const std::string& documentName, const LineFont& font,
                const LineSource& write);

} // namespace tbxui
