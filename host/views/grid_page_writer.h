// What the record-bound result panes (stray frames, port errors) share when they write their
// grid out: the rows and columns worth writing, the HTML tables and report links, and opening
// the files with their failures reported.
#pragma once

#include "ui/core/grid_model.h"
#include "ui/records/record_grid.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tbx::db {
class RecordSet;
}

namespace host {

class CDaoBaseSet;

// After a record-bound grid re-read its set: the date-time fields show as date and time texts.
void ShowDateColumns(tbxui::GridModel& grid, const tbx::db::RecordSet& set);

// A record-bound pane's re-read while a test runs: opens its set (none is allowed) when it is
// closed and refreshes the grid, the date-time fields shown as texts; a database failure is shown
// to the user and leaves the grid as it was.
void RequeryPaneGrid(tbxui::RecordGridModel& grid, CDaoBaseSet* set);

// A cell's text as the grid shows it: the text a style puts in place of the value, else the
// value.
std::string ShownText(const tbxui::GridModel& grid, int32_t r, int32_t c);

struct GridSelection {
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
};

// The header rows and columns, then every further row holding a non-empty shown text from the
// first non-header column on, and every further column holding one from the first non-header
// row on.
GridSelection NonEmptyRowsAndColumns(const tbxui::GridModel& grid, int32_t headerColumns,
                                     int32_t headerRows);

// The block shown for a grid without data.
inline constexpr const char* kHtmlNoData =
    "<p align=\"center\">\n<b>No Data found</b>\n<br>\n</p>\n</div>\n";

// The table of the selected cells (escaped): one table at 90 % below 15 columns, else blocks of
// ten columns after the first at 80 %.
std::string HtmlGridTable(const tbxui::GridModel& grid, const GridSelection& cells);

// The heading block of a report section ("<name> Stray Frames Report").
std::string HtmlSectionHeading(const std::string& name, const std::string& report);

// A report's links to the test's other pages: label and page, those with a page only.
struct ReportLink {
    const char* label;
    std::string page;
};
std::string HtmlReportLinks(const std::vector<ReportLink>& links);

// Shows that a file cannot be written: its path and the system's reason for `error` (errno).
void ReportWriteFailure(const std::string& path, int error);
// Opens a page to append to; a failure is shown with the path and the system's reason.
std::optional<std::ofstream> OpenPageForAppend(const std::string& path);
// Creates or empties a file to write; a failure is shown with the path and the system's reason.
std::optional<std::ofstream> CreateExportFile(const std::string& path);

// Creates the folder when missing and checks that it takes files; a failure is shown.
bool EnsureWritableFolder(const std::string& directory);

// The page command of a pane (32808): asks for the page (the test name + suffix proposed), makes
// sure its directory takes files, copies the support files there, writes the page head titled
// `title`, lets `body` append the section and writes the foot. False when any step ended it.
class IPaneDocument;
class IResultsViewLink;
bool ExportPanePage(IPaneDocument& doc, IResultsViewLink& view, const std::string& defaultName,
                    const std::string& title,
                    const std::function<void(const std::string& path)>& body);

// The CSV command of a pane: asks where to save (the test name + suffix proposed, nothing when
// the test has no name); the chosen path, or none when the user cancelled.
std::optional<std::string> AskPaneCsvPath(const std::string& testName, const char* suffix);

// A CSV line of the given fields (quoted where needed), every empty field kept so that values
// stay under their headings, ended by `eol`.
std::string CsvLine(const std::vector<std::string>& fields, const char* eol);

} // namespace host
