/*
 * Drives printDocument and previewDocument with a three-page document and an in-memory print
 * service that answers its dialogs from a script and logs each job's steps. The dialog comes
 * first: when it is cancelled, no job is made and the document gets no call at all. Otherwise
 * beginPrinting, the pages and endPrinting follow, and a page that returns false aborts the job.
 */
#include "ui/core/printer.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// Three pages, each a heading line; may abort on a page.
struct ThreePages : IPrintable {
    // Pages count from 1, so 0 matches none and nothing aborts.
    int32_t abortOn = 0;
    std::vector<std::string> calls;
    void beginPrinting(IPrintCanvas&) override { calls.emplace_back("begin"); }
    bool hasPage(int32_t page) const override { return page <= 3; }
    bool printPage(IPrintCanvas& canvas, int32_t page) override {
        canvas.text({0, 0, 1000, -500}, "page " + std::to_string(page), kTextLeftTop);
        return page != abortOn;
    }
    void endPrinting() override { calls.emplace_back("end"); }
};

std::vector<std::string> pagesOf(const MemoryPrintService::Job& job) {
    std::vector<std::string> out;
    // Drops the text steps, which start with "text ", and keeps the page marks and the job's
    // ending.
    for (const std::string& s : job.steps) {
        if (s.starts_with("page ") || s.starts_with("abort") || s.starts_with("end document")) {
            out.push_back(s);
        }
    }
    return out;
}

} // namespace

TEST(Printing, TheDialogChoosesThePagesAndCancelPrintsNothing) {
    MemoryPrintService printer;
    ThreePages doc;
    printer.printAnswers = {std::nullopt, PrintChoice{1, 2, 3}, PrintChoice{}};
    const uint32_t flags = kPrintNoPageNumbers | kPrintNoToFile | kPrintNoSelection;
    EXPECT_FALSE(printDocument(printer, "Results", doc, flags));
    EXPECT_TRUE(printer.jobs.empty());
    EXPECT_TRUE(printDocument(printer, "Results", doc, flags));
    EXPECT_TRUE(printDocument(printer, "Results", doc, 0));
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(pagesOf(printer.jobs[0]),
              (std::vector<std::string>{"page 1", "page 2", "end document"}));
    // "page 1" in the steps counts the job's own pages; the text drawn on it shows that document
    // page 2 came first.
    EXPECT_EQ(printer.jobs[0].steps[1], "text 0,0,1000,-500 0 page 2"); // the pages it was given
    EXPECT_EQ(pagesOf(printer.jobs[1]),
              (std::vector<std::string>{"page 1", "page 2", "page 3", "end document"}));
    EXPECT_EQ(printer.dialogs, (std::vector<std::string>{"print 7", "print 7", "print 0"}));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST(Printing, AnAbortedPageEndsTheJobAndPreviewAsksNothing) {
    MemoryPrintService printer;
    ThreePages doc;
    doc.abortOn = 2;
    EXPECT_FALSE(printDocument(printer, "Hex", doc, 0));
    // The abort takes the place of "end document", yet endPrinting still runs.
    EXPECT_EQ(pagesOf(printer.jobs[0]), (std::vector<std::string>{"page 1", "page 2", "abort"}));
    EXPECT_FALSE(printer.jobs[0].completed);
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"begin", "end"}));

    doc.abortOn = 0;
    previewDocument(printer, "Hex", doc);
    EXPECT_TRUE(printer.jobs[1].preview);
    // Three pages and "end document".
    EXPECT_EQ(pagesOf(printer.jobs[1]).size(), 4u);
    EXPECT_EQ(printer.dialogs.size(), 1u);

    printer.setupAnswers = {false};
    EXPECT_FALSE(printer.pageSetupDialog());
    EXPECT_TRUE(printer.printerSetupDialog());
}
