#include "benchgui/results/results_window.h"

#include "benchgui/results/report_import.h"
#include "benchgui/results/results_sheets.h"

#include <array>

namespace benchgui {

namespace {

constexpr std::array<const char*, kResultSheets> kSheetNames = {
    "Throughput", "Latency", "Packet Loss", "Back-to-back", "Reports", "Log"};
constexpr std::array<const char*, kTestTypes> kSheetTitles = {
    "Throughput Test", "Latency Test", "Packet Loss Test", "Back-to-back Test"};
struct Label {
    int32_t row, col;
    const char* text;
};
constexpr std::array<Label, 10> kParameterLabels = {{
    {3, 4, "Test duration (sec):"},
    {3, 8, "Number of pairs:"},
    {4, 4, "Minimum frame size (byte):"},
    {4, 8, "Initial rate (%):"},
    {5, 4, "Maximum frame size (byte):"},
    {5, 8, "Step rate (%):"},
    {6, 4, "Step frame size (byte):"},
    {6, 8, "Resolution rate (%):"},
    {7, 8, "Mode:"},
    {8, 1, "Frame Size"},
}};
constexpr std::array<const char*, kLogColumns> kLogHeadings = {
    "PkSize",  "Hub",   "Slot",   "Port",     "Gap (Bit Times)", "Percent(%)",
    "Rate",    "Burst", "RcvPkt", "XmtPkt",   "Collision",       "RcvTrig",
    "RcvByte", "CRC",   "Align",  "Oversize", "Undersize",       "XmtTime"};
constexpr std::array<const char*, kStatusPanels> kPanelDesign = {
    "Test status",  "Current frame size",      "Trial number",
    "Passed value", "Current attempted value", "Failed value"};
constexpr char kMeasuredNote[] = "** Measured on one receiving card only";
constexpr char kLatencyLegend[] = "( CT: Cut Through (or FIFO),   S&F: Store & Forward (or LIFO))";
constexpr int32_t kClearAll = 3;

} // namespace

ResultsWindow::ResultsWindow(ModuleData& data, std::function<PortInfoList()> ports)
    : data_(data), ports_(std::move(ports)) {
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = kPanelDesign[i];
    }
    caption_ = std::string("Results - ") + kUntitled;
    designWorkbook();
}

void ResultsWindow::designWorkbook() {
    book_.setSheetCount(kResultSheets);
    for (int32_t s = 1; s <= kResultSheets; ++s) {
        book_.setSheetName(s, kSheetNames[size_t(s - 1)]);
    }
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        book_.setCurrentSheet(t);
        book_.setTextAt(2, 6, kSheetTitles[size_t(t - 1)]);
        for (const Label& l : kParameterLabels) {
            book_.setTextAt(l.row, l.col, l.text);
        }
        if (t <= kLatency) {
            book_.setTextAt(7, 1, kMeasuredNote);
        }
    }
    book_.setCurrentSheet(kLatency);
    book_.setTextAt(1, 1, kLatencyLegend);
    book_.setCurrentSheet(kLogSheetFirst);
    for (size_t c = 0; c < kLogHeadings.size(); ++c) {
        book_.setTextAt(1, int32_t(c + 1), kLogHeadings[c]);
    }
    // The window's load: an empty report sheet, the whole log sheet, the counters and the fills
    // the log rows take from the test's sheet.
    book_.setCurrentSheet(kReportSheet);
    book_.clearRange(1, 1, book_.lastRow(), book_.lastCol(), kClearAll);
    book_.setCurrentSheet(kLogSheetFirst);
    book_.setLastRow(tbxui::kWorkbookMaxRow);
    data_.LogRowCount = 1;
    data_.ReportRowCount = 0;
    const int32_t test = data_.TestType >= kThroughput && data_.TestType <= kBack2Back
                             ? data_.TestType
                             : kThroughput;
    book_.setCurrentSheet(test);
    fills_ = {book_.fillAt(1, 1), book_.fillAt(10, 3)};
}

void ResultsWindow::StopTest() {
    if (onStop) {
        onStop();
    }
}

void ResultsWindow::ConfigSheetHeading() { benchgui::ConfigSheetHeading(data_, ports_(), book_); }

void ResultsWindow::EnableResultControls() {
    const bool running = data_.TestRunning != kFalse;
    commandsEnabled_ = !running;
    stopEnabled_ = running;
}

void ResultsWindow::clearResults(int32_t row, int32_t col) {
    const int32_t noted = book_.currentSheet();
    book_.setCurrentSheet(data_.TestType);
    book_.clearRange(row, col, book_.lastRow(), book_.lastCol(), kClearAll);
    book_.setCurrentSheet(noted);
}

void ResultsWindow::WriteSheetParameters() { benchgui::WriteSheetParameters(data_, book_); }

void ResultsWindow::WriteStepResults(int32_t row, int32_t firstPairCol) {
    benchgui::WriteStepResults(data_, book_, row, firstPairCol);
}

void ResultsWindow::ReadReport(const std::string& path, bool merge, bool header) {
    benchgui::ReadReport(data_, book_, path, merge, header);
}

void ResultsWindow::setPanelText(int32_t panel, const std::string& text) {
    if (panel >= 0 && panel < kStatusPanels) {
        panels_[size_t(panel)] = text;
    }
}

void ResultsWindow::WriteProgressLog(uint16_t recordType, std::string_view logData) {
    benchgui::WriteProgressLog(data_, book_, fills_, recordType, logData);
}

} // namespace benchgui
