// Printer dialogs and print jobs behind one replaceable service, and the print loop of the
// Print and Print Preview commands: the dialog, then the document's pages one by one.
#pragma once

#include "ui/core/print_canvas.h"
#include "ui/core/ui_types.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tbxui {

inline constexpr CommandId kCmdFilePrint = 57607;
inline constexpr CommandId kCmdFilePrintPreview = 57609;

// What the print dialog leaves out.
enum PrintDialogFlags : uint32_t {
    kPrintNoPageNumbers = 1u << 0,
    kPrintNoToFile = 1u << 1,
    kPrintNoSelection = 1u << 2,
};

struct PrintChoice {
    int32_t copies = 1;
    int32_t fromPage = 0; // 0 and 0: every page
    int32_t toPage = 0;
    friend bool operator==(const PrintChoice&, const PrintChoice&) = default;
};

using PrintDrawing = std::function<bool(IPrintCanvas&)>; // false aborts the job

class IPrintService {
public:
    virtual ~IPrintService() = default;
    // Nothing when the user cancelled.
    virtual std::optional<PrintChoice> printDialog(uint32_t flags) = 0;
    // Page and printer set-up change the printer that later jobs use; true for OK.
    virtual bool pageSetupDialog() = 0;
    virtual bool printerSetupDialog() = 0;
    // A job on the current printer; the drawing starts its pages on the canvas. True when the
    // job was completed, false when the drawing or the printer aborted it.
    virtual bool print(const std::string& documentName, const PrintDrawing& draw) = 0;
    // The same drawing shown on screen pages.
    virtual void preview(const std::string& documentName, const PrintDrawing& draw) = 0;
};

// Test back end: answers the dialogs from a script (OK with every page when it runs out) and
// records every job's drawing.
class MemoryPrintService : public IPrintService {
public:
    std::optional<PrintChoice> printDialog(uint32_t flags) override;
    bool pageSetupDialog() override;
    bool printerSetupDialog() override;
    bool print(const std::string& documentName, const PrintDrawing& draw) override;
    void preview(const std::string& documentName, const PrintDrawing& draw) override;

    std::deque<std::optional<PrintChoice>> printAnswers;
    std::deque<bool> setupAnswers;
    std::vector<std::string> dialogs; // "print <flags>", "page setup", "printer setup"
    struct Job {
        std::string name;
        bool preview = false;
        bool completed = false;
        std::vector<std::string> steps;
    };
    std::vector<Job> jobs;

private:
    Job run(const std::string& documentName, const PrintDrawing& draw, bool preview);
};

// A document that prints page by page.
class IPrintable {
public:
    virtual ~IPrintable() = default;
    virtual void beginPrinting(IPrintCanvas&) {}
    // Draws page `page` (from 1) on a started page; false aborts the job.
    virtual bool printPage(IPrintCanvas& canvas, int32_t page) = 0;
    // Whether a page follows `page`, asked before the page is started.
    virtual bool hasPage(int32_t page) const = 0;
    virtual void endPrinting() {}
};

// The Print command: the print dialog with the flags, then the pages the user chose. Preview
// shows every page without a dialog. False when cancelled or aborted.
bool printDocument(IPrintService& printer, const std::string& documentName, IPrintable& document,
                   uint32_t dialogFlags);
void previewDocument(IPrintService& printer, const std::string& documentName, IPrintable& document);
// The pages of a choice (from the print dialog) on the current printer. False when aborted.
bool printDocumentPages(IPrintService& printer, const std::string& documentName,
                        IPrintable& document, const PrintChoice& choice);
// Printing without a dialog: every page on the current printer. False when aborted.
bool printDocumentNow(IPrintService& printer, const std::string& documentName,
                      IPrintable& document);

} // namespace tbxui
