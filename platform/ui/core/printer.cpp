/*
 * Runs a document's pages through a print service, and implements the service that records jobs in
 * memory. Printing and preview both wrap the same page loop in a drawing callback and hand it to
 * the service, which supplies the canvas. The callback's result decides whether the job is
 * completed or aborted.
 */
#include "ui/core/printer.h"

namespace tbxui {

std::optional<PrintChoice> MemoryPrintService::printDialog(uint32_t flags) {
    dialogs.push_back("print " + std::to_string(flags));
    // An empty queue means OK with every page; a queued nullopt is what plays a cancelled dialog.
    if (printAnswers.empty()) {
        return PrintChoice{};
    }
    auto answer = printAnswers.front();
    printAnswers.pop_front();
    return answer;
}

namespace {

// Both set-up dialogs take from the same queue, so answers must be queued in the order the dialogs
// open.
bool nextSetupAnswer(std::deque<bool>& answers) {
    if (answers.empty()) {
        return true;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

bool MemoryPrintService::pageSetupDialog() {
    dialogs.emplace_back("page setup");
    return nextSetupAnswer(setupAnswers);
}

bool MemoryPrintService::printerSetupDialog() {
    dialogs.emplace_back("printer setup");
    return nextSetupAnswer(setupAnswers);
}

// Each job gets a fresh canvas, so page numbers start again at 1.
MemoryPrintService::Job MemoryPrintService::run(const std::string& documentName,
                                                const PrintDrawing& draw, bool preview) {
    MemoryPrintCanvas canvas;
    Job job{documentName, preview, draw(canvas), {}};
    if (job.completed) {
        canvas.endDocument();
    } else {
        canvas.abort();
    }
    // Taken only now, so that the closing "end document" or "abort" is among the steps.
    job.steps = std::move(canvas.steps);
    return job;
}

bool MemoryPrintService::print(const std::string& documentName, const PrintDrawing& draw) {
    jobs.push_back(run(documentName, draw, false));
    return jobs.back().completed;
}

void MemoryPrintService::preview(const std::string& documentName, const PrintDrawing& draw) {
    jobs.push_back(run(documentName, draw, true));
}

namespace {

// Pages first..last (last 0: as long as the document has pages).
bool printPages(IPrintCanvas& canvas, IPrintable& document, int32_t first, int32_t last) {
    document.beginPrinting(canvas);
    bool ok = true;
    // hasPage is asked before startPage, so no blank page is started after the last one. With no
    // page to print, ok stays true and the job counts as completed.
    for (int32_t page = first; (last == 0 || page <= last) && document.hasPage(page); ++page) {
        canvas.startPage();
        ok = document.printPage(canvas, page);
        // A failed page is ended too, which keeps starts and ends paired.
        canvas.endPage();
        if (!ok) {
            break;
        }
    }
    document.endPrinting();
    return ok;
}

} // namespace

bool printDocumentPages(IPrintService& printer, const std::string& documentName,
                        IPrintable& document, const PrintChoice& choice) {
    // The end page counts only with a start page: 2 and 3 print pages 2 to 3, 2 and 0 run from 2
    // to the end, and 0 and 5 print everything.
    const int32_t first = choice.fromPage > 0 ? choice.fromPage : 1;
    const int32_t last = choice.fromPage > 0 ? choice.toPage : 0;
    // The callback holds references to the document and to locals here, so the service must run it
    // before print returns.
    return printer.print(documentName, [&](IPrintCanvas& canvas) {
        return printPages(canvas, document, first, last);
    });
}

bool printDocument(IPrintService& printer, const std::string& documentName, IPrintable& document,
                   uint32_t dialogFlags) {
    const auto choice = printer.printDialog(dialogFlags);
    return choice && printDocumentPages(printer, documentName, document, *choice);
}

bool printDocumentNow(IPrintService& printer, const std::string& documentName,
                      IPrintable& document) {
    return printDocumentPages(printer, documentName, document, PrintChoice{});
}

void previewDocument(IPrintService& printer, const std::string& documentName,
                     IPrintable& document) {
    printer.preview(documentName,
                    [&](IPrintCanvas& canvas) { return printPages(canvas, document, 1, 0); });
}

} // namespace tbxui
