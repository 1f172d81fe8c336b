// Prints lines in order onto pages: a page break when the next line does not fit, a new page
// on request, and no blank page at the end of the job.
#pragma once

#include <cstdint>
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

} // namespace tbxui
