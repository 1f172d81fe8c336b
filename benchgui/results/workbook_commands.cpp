#include "benchgui/results/workbook_commands.h"

#include "benchgui/results/progress_log.h"

#include "ui/core/workbook_chart.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace benchgui {

namespace {

constexpr int32_t kLetters = 26;
constexpr int32_t kLastLettered = 260;
constexpr int32_t kChartRows = 20;
constexpr double kChartLeft = 1.0;
constexpr double kChartRight = 8.0;
constexpr int32_t kCopyAllActiveRow = 8;

// The rows in use of a sheet as a Save As cuts it: the counter, its sheet's last row when it
// is 0 or less, never more than the workbook holds.
int32_t rowsInUse(int32_t counter, const tbxui::Workbook& book) {
    return std::min(counter <= 0 ? book.lastRow() : counter, tbxui::kWorkbookMaxRow);
}

bool rowIsEmpty(const tbxui::Workbook& book, int32_t row) {
    for (int32_t c = 1; c <= book.lastCol(); ++c) {
        if (!book.textAt(row, c).empty()) {
            return false;
        }
    }
    return true;
}

// The types a results file may have been written in; the workbook's own type comes first, as
// the save dialog offers it first, so that a saved workbook shows at once.
constexpr char kSpreadsheetFilter[] =
    "Excel 5 or 7 (*.xls)|*.xls|Formula One (*.vts)|*.vts|Tabbed Text (*.txt)|*.txt|Tabbed Text "
    "Values Only(*.txt)|*.txt|HTML (*.htm)|*.htm|HTML Data Only (*.htm)|*.htm|Formula One 2.x "
    "(*.vts)|*.vts|Excel 4 (*.xls)|*.xls";
constexpr char kAskSaveResults[] = "Do you want to save the results?";

} // namespace

bool OpenResults(RunState& run, const MessagePrompt& prompt, tbxui::Workbook& book,
                 tbxui::IPromptService& prompts, const std::string& initialDir, std::string& path) {
    if (run.ResultsUnsaved != kFalse &&
        prompt.message(kAskSaveResults, kMbYesNoCancel | kMbQuestion) == kAnswerYes) {
        std::string saved;
        SaveResultsAs(run, prompt, book, prompts, saved);
    }
    tbxui::FileRequest request;
    request.initialDir = initialDir;
    request.filter = std::string(tbxui::kWorkbookFileFilter) + kSpreadsheetFilter;
    request.filterIndex = 1;
    request.flags = tbxui::kFileMustExist | tbxui::kHideReadOnly;
    const std::optional<tbxui::FileAnswer> answer = prompts.openFile(request);
    if (!answer || answer->path.empty()) {
        return false;
    }
    int32_t fileType = 0;
    if (book.read(answer->path, fileType) != tbxui::kWbOk) {
        prompt.message("Unable to load " + answer->path, kMbOk);
        return false;
    }
    path = answer->path;
    if (book.sheetCount() >= kLogSheetFirst) {
        book.setCurrentSheet(kLogSheetFirst);
        run.LogRowCount = book.lastRow();
        book.setCurrentSheet(kReportSheet);
        run.ReportRowCount = int16_t(std::min(book.lastRow(), int32_t(INT16_MAX)));
    }
    return true;
}

std::string ColumnLetters(int32_t column) {
    if (column < 1 || column > kLastLettered) {
        return {};
    }
    if (column <= kLetters) {
        return std::string(1, char('A' + column - 1));
    }
    const int32_t n = column - 1;
    return {char('A' + n / kLetters - 1), char('A' + n % kLetters)};
}

std::string PrintAreaOf(const RunState& data, tbxui::Workbook& book, int32_t& printRows) {
    const int32_t sheet = book.currentSheet();
    int32_t lastCol = book.lastCol();
    printRows = book.lastRow();
    if (sheet == kLogSheetFirst) {
        int32_t row = 1;
        while (row <= book.lastRow() && !book.textAt(row, 1).empty()) {
            ++row;
        }
        printRows = row;
    } else if (sheet == kReportSheet) {
        printRows = data.ReportRowCount;
        lastCol = 1;
    }
    return "A1:" + ColumnLetters(lastCol) + std::to_string(printRows);
}

bool SaveResultsAs(RunState& run, const MessagePrompt& prompt, tbxui::Workbook& book,
                   tbxui::IPromptService& prompts, std::string& path,
                   const std::function<void(int32_t)>& showError) {
    std::string chosen(256, ' ');
    int32_t fileType = tbxui::kFileWorkbook;
    const int32_t asked = book.saveDialog(prompts, "", chosen, fileType);
    if (asked != tbxui::kWbOk) {
        if (asked != tbxui::kWbCancelled && showError) {
            showError(asked);
        }
        return false; // cancelled or failed: the results stay unsaved
    }
    const int32_t noted = book.currentSheet();
    book.setCurrentSheet(kLogSheetFirst);
    run.LogRowCount = rowsInUse(run.LogRowCount, book);
    const int32_t logRows = book.lastRow();
    book.setLastRow(run.LogRowCount);
    book.setCurrentSheet(kReportSheet);
    run.ReportRowCount = int16_t(rowsInUse(run.ReportRowCount, book));
    const int32_t reportRows = book.lastRow();
    book.setLastRow(run.ReportRowCount);
    if (book.write(chosen, fileType) != tbxui::kWbOk) {
        prompt.message("Unable to write " + chosen, kMbOk);
        return false;
    }
    run.ResultsUnsaved = kFalse;
    path = chosen;
    book.setLastRow(reportRows);
    book.setCurrentSheet(kLogSheetFirst);
    book.setLastRow(logRows);
    book.setCurrentSheet(noted);
    return true;
}

void PrintResults(const RunState& data, tbxui::Workbook& book, tbxui::IPrintService& printer) {
    const int32_t lastRow = book.lastRow();
    int32_t printRows = lastRow;
    const std::string area = PrintAreaOf(data, book, printRows);
    book.setLastRow(std::max(printRows, 1));
    if (book.setPrintArea(area) == tbxui::kWbOk) {
        book.print(printer, false);
    }
    book.setLastRow(lastRow);
}

void CopyResults(const tbxui::Workbook& book, tbxui::IClipboard& clipboard) {
    clipboard.setText(book.copySelection());
}

void CopyAllResults(tbxui::Workbook& book, tbxui::IClipboard& clipboard) {
    book.setSelection(1, 1, book.lastRow(), book.lastCol());
    clipboard.setText(book.copySelection());
    book.setSelection(kCopyAllActiveRow, 1, kCopyAllActiveRow, 1);
    book.setActiveCell(kCopyAllActiveRow, 1);
}

void ChartResults(const MessagePrompt& data, tbxui::Workbook& book, tbxui::IDialogRunner* dialogs,
                  tbxui::IPromptService* prompts) {
    const tbxui::WbRange s = book.selection();
    if (s.row1 == s.row2 && s.col1 == s.col2) {
        data.message(kSelectChartData, kMbOk);
        return;
    }
    // The sheet's last row is the last one that holds a cell: a sheet offers every row, and a
    // chart below them all would be out of every user's sight.
    int32_t used = book.lastRow();
    while (used > 1 && rowIsEmpty(book, used)) {
        --used;
    }
    const int32_t base = std::max(used - kChartRows, 0);
    const int32_t id = book.addObject(tbxui::kObjectChart, kChartLeft, base + 1.0, kChartRight,
                                      base + 1.0 + kChartRows);
    if (id == 0 || !book.selectObject(id)) {
        return;
    }
    book.refresh(); // the view places the new chart
    if (dialogs != nullptr && prompts != nullptr) {
        tbxui::openChartSetup(book, *dialogs, *prompts);
        book.refresh(); // and draws what its set-up chose
    }
}

} // namespace benchgui
