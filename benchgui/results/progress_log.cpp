#include "benchgui/results/progress_log.h"

#include "tbx/ck/conversions.h"

#include <array>
#include <exception>
#include <string>

namespace benchgui {

namespace {

constexpr std::array<const char*, kLogColumns> kAppendedHeadings = {
    "PkSize",  "Hub",   "Slot",   "Port",     "Gap(Bit Times)", "Percent (%)",
    "Rate",    "Burst", "RcvPkt", "XmtPkt",   "Collision",      "RcvTrig",
    "RcvByte", "CRC",   "Align",  "OverSize", "UnderSize",      "XmtTime"};
constexpr int32_t kLastResultsSheet = kReportSheet;
constexpr tbxui::Rgb kRed{255, 0, 0};
constexpr tbxui::Rgb kBlack{0, 0, 0};

void setCellColour(tbxui::Workbook& book, int32_t row, int32_t col, tbxui::Rgb colour) {
    book.setSelection(row, col, row, col);
    int32_t twentieths = 0;
    tbxui::CellFont font = book.font(twentieths);
    font.points = double(twentieths / 20);
    font.colour = colour;
    book.setFont(font);
}

// Writes the comma-ended fields of a counter line into the row; a last field without its comma
// ends the row. Never more fields than the sheet has columns.
void writeCounters(tbxui::Workbook& book, int32_t row, std::string_view line) {
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        return;
    }
    int16_t marker = 0;
    try {
        marker = tbx::ck::cInt(tbx::ck::val(line.substr(0, comma)));
    } catch (const std::exception&) {
    }
    std::string_view fields = line.substr(comma + 1);
    for (int32_t col = 1; !fields.empty() && col <= book.lastCol(); ++col) {
        const size_t end = fields.find(',');
        const std::string_view field = fields.substr(0, end);
        if (col == kMarkedColumn) {
            setCellColour(book, row, col, marker == 1 ? kRed : kBlack);
        }
        book.setTextAt(row, col, field);
        fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
    }
}

} // namespace

void InitProgressLog(RunState& data, tbxui::Workbook& book) {
    book.setSheetCount(book.sheetCount() + 1);
    const int32_t sheet = book.sheetCount();
    book.setCurrentSheet(sheet);
    book.setSheetName(sheet, "Log-" + std::to_string(sheet - kLogSheetFirst));
    data.LogSheetIndex = int16_t(sheet);
    for (int32_t c = 0; c < kLogColumns; ++c) {
        book.setTextAt(1, c + 1, kAppendedHeadings.at(size_t(c)));
    }
    ++data.LogRowCount;
}

void WriteProgressLog(RunState& data, tbxui::Workbook& book, const LogFills& fills,
                      uint16_t recordType, std::string_view text) {
    const int32_t noted = book.currentSheet();
    if (data.LogSheetIndex >= 1 && data.LogSheetIndex <= book.sheetCount()) {
        book.setCurrentSheet(data.LogSheetIndex);
    }
    ++data.LogRowCount;
    if (data.LogRowCount > tbxui::kWorkbookMaxRow) {
        data.LogRowCount = 1;
        InitProgressLog(data, book);
    }
    const int32_t row = data.LogRowCount;
    if (book.lastRow() >= row) {
        const std::string_view line = text.substr(0, text.find('\0'));
        book.setSelection(row, 1, row, book.lastCol());
        book.setFill(recordType == kLogHeadingText ? fills.a1 : fills.c10);
        if (recordType == kLogErrorText) {
            int32_t twentieths = 0;
            tbxui::CellFont font = book.font(twentieths);
            font.points = double(twentieths / 20);
            font.colour = kRed;
            book.setFont(font);
        }
        if (recordType == kLogCounters) {
            writeCounters(book, row, line);
        } else if (recordType == kLogErrorText && line.size() > kLongLogText) {
            book.setTextAt(row, 1, line.substr(0, kCutLogText));
        } else {
            book.setTextAt(row, 1, line);
        }
    }
    if (noted >= 1 && noted <= kLastResultsSheet) {
        book.setCurrentSheet(noted);
    }
    book.refresh();
}

} // namespace benchgui
