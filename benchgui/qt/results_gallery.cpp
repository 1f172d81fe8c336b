// The results window in the UI gallery: idle after a throughput run of two pairs, in the middle
// of a run (only stop enabled), and showing a results file (no set-up, no runs).
#include "benchgui/qt/results_window_view.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/results/results_sheets.h"

#include "ui/qt/gallery.h"

#include <algorithm>
#include <memory>

namespace benchgui::qt {

namespace {

using tbxui::qt::GallerySample;

constexpr const char* kReportLines[] = {
    "Vendor - Tarnbox Throughput Test Results",
    "",
    "Maximum port-pair throughput with no loss",
    "=======================================================",
    "Frame size                           64     128",
    "100Mb MaxRate                    148810   84459",
    "Avg % passed                      67.20   98.50",
    "---------------------------------------",
    "(01,01,01) to (01,02,01)         100000   83192",
    "(01,03,01) to (01,04,01)         100000   83192",
};

struct ResultsSample {
    ModuleData data;
    PortInfoList ports = {
        PortInfo{0, 0, 0, 3, 1, "Delta-110", 0}, PortInfo{0, 1, 0, 3, 1, "Delta-110", 0},
        PortInfo{0, 2, 0, 3, 1, "Delta-110", 0}, PortInfo{0, 3, 0, 3, 1, "Delta-110", 0}};
    // The callback captures `this`, so a sample must stay where it was built; it is created by
    // make_shared and only its pointer is passed around. `data` and `ports` come first because the
    // form refers to them.
    ResultsWindow form{data, [this] { return ports; }};
};

// A throughput run of two pairs at 64 and 128 bytes, its results and report laid in.
std::shared_ptr<ResultsSample> afterThroughput() {
    // Test type, pairs and sizes are set before the heading and parameters are written, and the
    // results come after those. The other samples start from this finished state and change what
    // differs.
    auto s = std::make_shared<ResultsSample>();
    s->form.load();
    ModuleData& d = s->data;
    d.TestRunning = kFalse;
    s->form.EnableResultControls();
    d.TestType = kThroughput;
    d.Pairs = std::make_unique<PairBlock>(2);
    // The count is kept apart from the block and has to equal its size.
    d.PairCount = 2;
    for (int32_t i = 0; i < 2; ++i) {
        PortPairStruct& p = d.Pairs->at(i);
        p.TxPort.iType = p.RxPort.iType = 3;
        p.TxPort.iSpeedLevel = p.RxPort.iSpeedLevel = 1;
        // Pair 0 joins ports 1 and 2, and pair 1 joins ports 3 and 4, the same pairs the report
        // lines name.
        p.TxPort.iPortIndex = int16_t(2 * i + 1);
        p.RxPort.iPortIndex = int16_t(2 * i + 2);
    }
    d.UseCustomSizes = kTrue;
    d.CustomNumberSizes = 2;
    d.customTable(kThroughput)[0] = {64, 100, 1, 100, 10, 1, 0};
    d.customTable(kThroughput)[1] = {128, 100, 1, 100, 10, 1, 0};
    d.TestParams.TrialLength = 1;
    ResultsWindow& w = s->form;
    w.ConfigSheetHeading();
    w.WriteSheetParameters();
    const double percent[] = {67.2, 98.5};
    const int32_t rate[] = {100000, 83192};
    for (int32_t step = 0; step < 2; ++step) {
        for (int32_t i = 0; i < 2; ++i) {
            // Each step overwrites the rates of the step before, so WriteStepResults() has to run
            // inside the loop. Its first argument is 10 for the 64-byte step and 11 for the
            // 128-byte step.
            d.Pairs->at(i).TxPort.ThroughputRate = rate[step];
            d.Pairs->at(i).TxPort.ThroughputTotalPercent = percent[step];
        }
        w.WriteStepResults(10 + step, 3);
    }
    tbxui::Workbook& book = w.book();
    // setTextAt() names no sheet, so the report sheet is made current first, and the throughput
    // sheet is chosen again afterwards.
    book.setCurrentSheet(kReportSheet);
    int32_t row = 0;
    for (const char* line : kReportLines) {
        // Rows count from 1, hence the increment before use.
        book.setTextAt(++row, 1, line);
    }
    book.setCurrentSheet(kThroughput);
    // The panel texts match the last step above: 128 bytes and 98.50 % passed.
    w.setPanelText(kPanelStatus, "Test finished");
    w.setPanelText(kPanelFrameSize, "Frame size: 128");
    w.setPanelText(kPanelTrial, "Trial: 1 of 1  Rep: 1");
    w.setPanelText(kPanelPassed, "Passed: 98.50");
    w.setPanelText(kPanelCurrent, "Current: ");
    w.setPanelText(kPanelFailed, "Failed: ");
    return s;
}

// The sample's sheets fitted as the program fits them after its writes.
void fitColumns(tbxui::Workbook& book) {
    // Sheets are numbered from 1, so the last one equals the count.
    for (int32_t sheet = 1; sheet <= book.sheetCount(); ++sheet) {
        FitColumns(book, sheet);
    }
}

GallerySample sample(std::shared_ptr<ResultsSample> s) {
    // The columns are fitted and the sheet and cell chosen before the window is made, so each
    // sample opens on the first cell of the throughput sheet.
    fitColumns(s->form.book());
    s->form.book().setCurrentSheet(kThroughput);
    s->form.book().setActiveCell(1, 1);
    GallerySample g;
    g.horizontalScrollAllowed = true; // a workbook is wider than its window
    g.window = makeResultsWindow(s->form);
    g.controls = &s->form.controls();
    g.shown = [f = &s->form] { f->show(); };
    g.keep = std::move(s);
    return g;
}

GallerySample idle() { return sample(afterThroughput()); }

GallerySample running() {
    auto s = afterThroughput();
    s->data.TestRunning = kTrue;
    // The controls were last set for an idle window, so they are set again after the flag changes.
    // The sheets keep the finished results.
    s->form.EnableResultControls();
    s->form.setPanelText(kPanelStatus, "Transmitting");
    s->form.setPanelText(kPanelCurrent, "Current: 96.00%");
    return sample(std::move(s));
}

GallerySample viewOnly() {
    auto s = afterThroughput();
    s->form.setCaption("Results - /home/lab/results/router.vts");
    // View-only is applied last, on top of the idle state that afterThroughput() leaves.
    s->form.setViewOnly();
    return sample(std::move(s));
}

const tbxui::qt::GalleryRegistration registrations[] = {
    {"Benchwise results", "after a throughput run", idle},
    {"Benchwise results", "running", running},
    {"Benchwise results", "view only", viewOnly},
};

} // namespace

} // namespace benchgui::qt
