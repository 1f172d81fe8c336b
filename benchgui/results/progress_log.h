// The progress log of a test run: each counter line the benchmark library reports becomes one
// row of the log sheet of the results workbook; when a sheet's 16384 rows are used up, a further
// log sheet is appended with its own heading row and the log goes on there.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/workbook.h"

#include <cstdint>
#include <string_view>

namespace benchgui {

inline constexpr int16_t kLogSheetFirst = 6;
inline constexpr int32_t kReportSheet = 5;
inline constexpr int32_t kLogColumns = 18;
inline constexpr int32_t kMarkedColumn = 12; // "RcvTrig", red when the line's marker is 1
inline constexpr size_t kLongLogText = 256;
inline constexpr size_t kCutLogText = 255;

// Record types of the log lines.
inline constexpr uint16_t kLogCounters = 6;
inline constexpr uint16_t kLogHeadingText = 7;
inline constexpr uint16_t kLogErrorText = 8;
inline constexpr uint16_t kLogNoteText = 9;

struct LogFills {
    tbxui::CellFill a1;  // of cell A1 of the test's sheet
    tbxui::CellFill c10; // of cell C10
};

// Appends and opens a new log sheet, "Log-" and its number.
void InitProgressLog(RunState& data, tbxui::Workbook& book);
// Writes one log line of record type 6 to 9; `text` is read up to its first zero byte.
void WriteProgressLog(RunState& data, tbxui::Workbook& book, const LogFills& fills,
                      uint16_t recordType, std::string_view text);

} // namespace benchgui
