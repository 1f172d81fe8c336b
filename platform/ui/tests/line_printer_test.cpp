#include "ui/core/line_printer.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(LinePrinter, PrintsLinesOnTheCanvasOfAPrintJob) {
    MemoryPrintService printer;
    // An A4 page less an inch at each edge holds four lines of 6000.
    const bool completed = printLines(printer, "setup.sig", {"Courier", 6000}, [](LinePrinter& p) {
        p.line("setup.sig", true);
        for (const char* text : {"", "a", "b", "c"}) {
            p.line(text);
        }
        p.newPage(); // the break just before the end adds no blank page
        return true;
    });
    EXPECT_TRUE(completed);
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_TRUE(printer.dialogs.empty());
    const MemoryPrintService::Job& job = printer.jobs[0];
    EXPECT_EQ(job.name, "setup.sig");
    EXPECT_EQ(job.steps, (std::vector<std::string>{
                             "page 1",
                             "font Courier 6000 700",
                             "text 2540,-2540,18460,-8540 0 setup.sig",
                             "font Courier 6000 400",
                             "text 2540,-8540,18460,-14540 0 ",
                             "font Courier 6000 400",
                             "text 2540,-14540,18460,-20540 0 a",
                             "font Courier 6000 400",
                             "text 2540,-20540,18460,-26540 0 b",
                             "end page",
                             "page 2",
                             "font Courier 6000 400",
                             "text 2540,-2540,18460,-8540 0 c",
                             "end page",
                             "end document",
                         }));
}

TEST(LinePrinter, SourceThatFailsAbortsTheJob) {
    MemoryPrintService printer;
    EXPECT_FALSE(printLines(printer, "lost.sig", {"Courier", 1000}, [](LinePrinter& p) {
        p.line("lost.sig");
        return false; // the file could not be read on
    }));
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_FALSE(printer.jobs[0].completed);
    EXPECT_EQ(printer.jobs[0].steps.back(), "abort");
    EXPECT_EQ(std::ranges::count(printer.jobs[0].steps, "end document"), 0);
}
