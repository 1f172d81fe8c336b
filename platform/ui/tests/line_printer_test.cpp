#include "ui/core/line_printer.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(LinePrinter, BreaksPagesByLineHeightAndLeavesNoBlankLastPage) {
    struct Row {
        int32_t lines;
        bool newPageAtEnd;
        std::vector<size_t> perPage;
    };
    for (const Row& r : {Row{0, false, {}}, Row{3, false, {3}}, Row{4, true, {3, 1}},
                         Row{6, true, {3, 3}}, Row{7, false, {3, 3, 1}}}) {
        SCOPED_TRACE(r.lines);
        MemoryLineSink sink;
        LinePrinter p(sink, 35, 10); // three lines a page
        for (int32_t i = 0; i < r.lines; ++i) {
            p.line("line " + std::to_string(i));
        }
        if (r.newPageAtEnd) {
            p.newPage();
        }
        p.end();
        std::vector<size_t> perPage;
        for (const auto& page : sink.pages) {
            perPage.push_back(page.size());
        }
        EXPECT_EQ(perPage, r.perPage);
        EXPECT_EQ(sink.ended, int32_t(sink.pages.size()));
        EXPECT_EQ(p.pages(), int32_t(sink.pages.size()));
    }
}

TEST(LinePrinter, NewPageInTheMiddleStartsTheNextLineOnAFreshPage) {
    MemoryLineSink sink;
    LinePrinter p(sink, 100, 10);
    p.line("a");
    p.newPage();
    p.newPage(); // a second request makes no empty page
    p.line("b");
    p.end();
    EXPECT_EQ(sink.pages, (std::vector<std::vector<std::string>>{{"a"}, {"b"}}));
}
