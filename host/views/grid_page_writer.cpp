/*
 * Turns a result grid into HTML tables and CSV lines and handles the folders and files they go to.
 * For HTML, NonEmptyRowsAndColumns picks row and column indexes, HtmlGridTable renders just those,
 * and the heading and link helpers supply the text around them. ExportPanePage runs the whole page
 * command around a caller's body. Cell texts are read through ShownText, so emptiness and output
 * are judged on the same text. A file that cannot be opened brings a message box and an empty
 * result.
 */
#include "host/views/grid_page_writer.h"

#include "db/record_set.h"
#include "host/results/dao_base_set.h"
#include "host/views/chart_pictures.h"
#include "host/views/db_error_boxes.h"
#include "host/views/export_text.h"
#include "host/views/pane_links.h"
#include "ui/core/prompt.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace host {

namespace {

// Counts the row-heading column too, so 14 data columns are the first case to be split.
constexpr size_t kWideTableColumns = 15;
constexpr size_t kColumnsPerBlock = 10;

bool RowHasText(const tbxui::GridModel& grid, int32_t r, int32_t fromColumn) {
    for (int32_t c = fromColumn; c <= grid.colCount(); ++c) {
        if (!ShownText(grid, r, c).empty()) {
            return true;
        }
    }
    return false;
}

bool ColumnHasText(const tbxui::GridModel& grid, int32_t c, int32_t fromRow) {
    for (int32_t r = fromRow; r <= grid.rowCount(); ++r) {
        if (!ShownText(grid, r, c).empty()) {
            return true;
        }
    }
    return false;
}

std::string Cell(const char* align, const std::string& inner) {
    // inner goes in as markup; callers escape cell text first.
    return std::string("<TD align=\"") + align + "\">" + inner + "</TD>\n";
}

} // namespace

void ReportWriteFailure(const std::string& path, int error) {
    tbxui::prompts().messageBox(" Failed to write to " + path + " return code was " +
                                    std::strerror(error),
                                {}, tbxui::MB_OK | tbxui::MB_ICONEXCLAMATION);
}

void ShowDateColumns(tbxui::GridModel& grid, const tbx::db::RecordSet& set) {
    // Field f sits in column f + 1, as column 0 holds the row headings. Cells must come fresh from
    // the set: a second pass would parse the date texts as numbers.
    for (int32_t f = 0; f < set.fieldCount() && f < grid.colCount(); ++f) {
        if (set.fieldType(f) != tbx::db::FieldType::DateTime) {
            continue;
        }
        for (int32_t r = 1; r <= grid.rowCount(); ++r) {
            const std::string text = grid.value(r, f + 1);
            // An empty cell stays empty; strtod would make it 0, which is 30 December 1899 as an
            // OLE date. A value of 36526.5 is noon on 1 January 2000.
            if (!text.empty()) {
                grid.setValue(r, f + 1,
                              DateTimeText(tbx::db::OleDate{std::strtod(text.c_str(), nullptr)}));
            }
        }
    }
}

void RequeryPaneGrid(tbxui::RecordGridModel& grid, CDaoBaseSet* set) {
    try {
        if (set != nullptr && !set->isOpen()) {
            set->open();
        }
        if (grid.refresh()) {
            ShowDateColumns(grid, *set);
        }
    } catch (const tbx::db::DbError& error) {
        ReportDaoError(error);
    }
}

std::string ShownText(const tbxui::GridModel& grid, int32_t r, int32_t c) {
    // A label that is set wins even when it is an empty string; that is how a pane hides a value
    // without changing it.
    const tbxui::CellStyle style = grid.style(r, c);
    return style.label ? *style.label : grid.value(r, c);
}

GridSelection NonEmptyRowsAndColumns(const tbxui::GridModel& grid, int32_t headerColumns,
                                     int32_t headerRows) {
    GridSelection out;
    for (int32_t r = 0; r < headerRows; ++r) {
        out.rows.push_back(r);
    }
    for (int32_t r = headerRows; r <= grid.rowCount(); ++r) {
        if (RowHasText(grid, r, headerColumns)) {
            out.rows.push_back(r);
        }
    }
    for (int32_t c = 0; c < headerColumns; ++c) {
        out.columns.push_back(c);
    }
    for (int32_t c = headerColumns; c <= grid.colCount(); ++c) {
        if (ColumnHasText(grid, c, headerRows)) {
            out.columns.push_back(c);
        }
    }
    return out;
}

std::string HtmlGridTable(const tbxui::GridModel& grid, const GridSelection& cells) {
    const auto v = [&grid](int32_t r, int32_t c) { return HtmlEscape(ShownText(grid, r, c)); };
    // With one header row and one header column, fewer than two of either means that only headings
    // are left.
    if (cells.rows.size() < 2 || cells.columns.size() < 2) {
        return kHtmlNoData;
    }
    std::string out;
    if (cells.columns.size() < kWideTableColumns) {
        out += "<p>\n<table border=\"0\" align=\"center\" width=\"90%\">\n";
        for (size_t i = 0; i < cells.rows.size(); ++i) {
            const int32_t r = cells.rows[i];
            out += "<TR>\n";
            for (size_t j = 0; j < cells.columns.size(); ++j) {
                const int32_t c = cells.columns[j];
                const std::string inner = i == 0   ? "<b><u>" + v(r, c) + "</u></b>"
                                          : j == 0 ? "<b>" + v(r, c) + "</b>"
                                                   : v(r, c);
                out += Cell(j == 0 ? "left" : "right", inner);
            }
            out += "</TR>\n";
        }
        return out + "</table>\n</p>\n";
    }
    // Steps through the columns after the heading one in tens and repeats that heading in every
    // block. 25 selected columns give blocks 1 to 10, 11 to 20 and 21 to 24.
    for (size_t first = 1; first < cells.columns.size(); first += kColumnsPerBlock) {
        out += "<p><table border=\"0\" align=\"center\" width=\"80%\">\n";
        const size_t last = std::min(first + kColumnsPerBlock, cells.columns.size());
        for (size_t i = 0; i < cells.rows.size(); ++i) {
            const int32_t r = cells.rows[i];
            out += "<TR>\n" + Cell("left", "<b>" + v(r, cells.columns[0]) + "</b>");
            for (size_t j = first; j < last; ++j) {
                const int32_t c = cells.columns[j];
                out += Cell("right", i == 0 ? "<b><u>" + v(r, c) + "</u></b>" : v(r, c));
            }
            out += "</TR>\n";
        }
        out += "</table>\n</p>\n<hr />\n";
    }
    return out;
}

std::string HtmlSectionHeading(const std::string& name, const std::string& report) {
    // The anchor name must match the fragments HtmlLinkRow builds, such as "T1 Detail Report";
    // changing the text on one side breaks the jump.
    const std::string title = HtmlEscape(name) + " " + report;
    return "<hr />\n<br>\n<p align=\"center\"><a name=\"" + title + "\"><big><b><u>" + title +
           "</u></b></big>\n</a>\n</p>\n";
}

std::string HtmlReportLinks(const std::vector<ReportLink>& links) {
    std::string out = "<p align=\"center\">";
    for (const ReportLink& link : links) {
        if (!link.page.empty()) {
            // Keeps the file name alone, so the links are relative and still work when the folder
            // is moved as a whole.
            out += "<a HREF=\"" + HtmlEscape(std::filesystem::path(link.page).filename().string()) +
                   "\">" + link.label + "</a>\n";
        }
    }
    return out + "</p>\n";
}

std::optional<std::ofstream> OpenPageForAppend(const std::string& path) {
    // Append mode creates a missing page. Binary mode writes the line ends as given.
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file) {
        // errno is read right after the failed open, before another call can change it.
        ReportWriteFailure(path, errno);
        return std::nullopt;
    }
    return file;
}

std::optional<std::ofstream> CreateExportFile(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        ReportWriteFailure(path, errno);
        return std::nullopt;
    }
    return file;
}

bool ExportPanePage(IPaneDocument& doc, IResultsViewLink& view, const std::string& defaultName,
                    const std::string& title,
                    const std::function<void(const std::string& path)>& body) {
    const std::optional<std::string> path = AskPagePath(defaultName);
    if (!path) {
        return false;
    }
    // The folder is checked and supplied before the header is written; body and footer then
    // receive just the path. Since body returns nothing, true means only that the header was
    // written and the later steps ran.
    const std::string directory = std::filesystem::path(*path).parent_path().string();
    if (!doc.EnsureWritableDirectory(directory)) {
        return false;
    }
    doc.CopyHtmlSupportFiles(directory);
    if (!view.WriteHtmlHeader(*path, title)) {
        return false;
    }
    body(*path);
    view.WriteHtmlFooter(*path);
    return true;
}

bool EnsureWritableFolder(const std::string& directory) {
    std::error_code ec;
    // The result is not used, because create_directories also returns false for a folder that
    // exists; is_directory decides. With an error_code, file-system errors do not throw.
    std::filesystem::create_directories(directory, ec);
    if (!std::filesystem::is_directory(directory, ec)) {
        tbxui::prompts().messageBox("Unable to create directory :" + directory);
        return false;
    }
    if (::access(directory.c_str(), W_OK) != 0) {
        tbxui::prompts().messageBox("Unable to write to directory :" + directory);
        return false;
    }
    return true;
}

std::optional<std::string> AskPaneCsvPath(const std::string& testName, const char* suffix) {
    tbxui::FileRequest request;
    request.title = "Save Results";
    // A test named Run1 with suffix _PortErrors proposes Run1_PortErrors; without a name the
    // suffix is not offered alone.
    request.defaultName = testName.empty() ? std::string() : testName + suffix;
    request.defaultExt = "csv";
    request.filter = "CSV (Comma delimited) (*.csv)|*.csv||";
    request.flags = tbxui::kOverwritePrompt | tbxui::kHideReadOnly | tbxui::kPathMustExist |
                    tbxui::kFileMustExist;
    std::optional<tbxui::FileAnswer> answer = tbxui::prompts().saveFile(request);
    if (!answer) {
        return std::nullopt;
    }
    return std::move(answer->path);
}

std::string CsvLine(const std::vector<std::string>& fields, const char* eol) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        line += CsvField(fields[i]);
    }
    return line + eol;
}

} // namespace host
