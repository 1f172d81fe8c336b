// The import of the benchmark library's step reports into the report sheet of the results
// workbook: a whole report lands one line a row below the earlier blocks; a merged step appends
// its value column to the rows of the last block of its test.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/workbook.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace benchgui {

// The lines of a report file: a CR ends a line, CR LF counts as one line end. `more` tells for
// each line whether characters remain in the file after it.
struct ReportLines {
    std::vector<std::string> lines;
    std::vector<bool> more;
};
ReportLines SplitReportLines(std::string_view bytes);

// The last `count` characters of `line`, or the whole line when it is shorter.
std::string GetNumberFromTextLine(std::string_view line, int16_t count);

// Imports or merges the report at `path`; the file is deleted once its rows found their place.
void ReadReport(RunState& run, const TestSetup& setup, tbxui::Workbook& book,
                const std::string& path, bool merge, bool printHeader);

} // namespace benchgui
