// The detail grid's exports: CSV of the page or of every record, and its HTML section and page.
#include "host/results/dao_base_set.h"
#include "host/views/chart_pictures.h"
#include "host/views/detail_export_writer.h"
#include "host/views/detail_view.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "host/views/results_view.h"
#include "host/views/results_view_document.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace host {
namespace {

constexpr int32_t kSnapshotTest = 3;
constexpr int32_t kThroughputTest = 5;
// A cell format with more decimals than this is not applied on export: the cell's own text is
// written instead.
constexpr int32_t kMostExportDecimals = 6;
// From this many columns on, HtmlDetailTables splits the page into several tables under one
// another.
constexpr size_t kWideTableColumns = 15;
constexpr size_t kMostBlockColumns = 10;

// True for digits with at least one that is not zero: "12" and "007" pass, while "", "0", "-3" and
// "1.5" do not. GetExportText therefore tests the empty text and "0" on its own.
bool IsPositiveInteger(const std::string& v) {
    return !v.empty() &&
           std::ranges::all_of(v, [](unsigned char ch) { return std::isdigit(ch); }) &&
           v.find_first_not_of('0') != std::string::npos;
}

// A value the grid shows as a number: text such as "N/A" or an empty cell is exported as shown.
bool ReadsAsNumber(const std::string& value) {
    // The whole text must be read as a number: "12.5" passes, "12 KB" stops at the blank, and an
    // empty text leaves `end` at its start.
    char* end = nullptr;
    std::strtod(value.c_str(), &end);
    return end != value.c_str() && *end == '\0';
}

std::string Cell(const char* align, const std::string& inner) {
    return std::string("<TD align=\"") + align + "\">" + inner + "</TD>\n";
}

} // namespace

// Gives the text of one cell for both the CSV file and the HTML tables of the page. Row 0 holds
// the headings and goes its own way, as a unit heading may store only the index of its choice; the
// other rows are rounded to the decimals of their cell format.
std::string CVerbatimView::GetExportText(int32_t r, int32_t c) const {
    const tbxui::CellStyle style = grid_.style(r, c);
    std::string value = grid_.value(r, c);
    if (r == 0) {
        std::string text = value;
        // A heading that is empty or a whole number may be a choice index. The cell's label wins,
        // then the choice at that index; when both give no text, the whole choice list is taken,
        // and without a list the heading stays empty.
        if (value.empty() || value == "0" || IsPositiveInteger(value)) {
            text = style.label ? *style.label : DetailGrid::UnitChoice(style, value);
            if (text.empty() && style.choices) {
                text = *style.choices;
            }
        }
        // Headings lose their commas in the HTML tables too, since both exports read them here:
        // "Rate, total" becomes "Rate total".
        std::erase(text, ',');
        return text;
    }
    // Only a fixed format of at most six decimals rounds: with two decimals "12.3456" is written
    // as "12.35". Without such a format the stored text goes out unchanged.
    if (style.format && style.format->fixed && style.format->decimals <= kMostExportDecimals &&
        ReadsAsNumber(value)) {
        // Large enough for any double: at most 309 digits before the point, six after it, the
        // point, a sign and the end mark.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(style.format->decimals),
                      std::atof(value.c_str()));
        return buffer;
    }
    return value;
}

void CVerbatimView::OnExportCsv(bool allPages) {
    const std::string test = document_.GetTestName(view_.TestIndex());
    // The suffix is only part of the name offered to the user; a filtered export gets a name of
    // its own, so it does not propose the file of the full one.
    const std::string suffix = GetFileSuffix() + (HasFilter() ? "_Filtered" : "");
    const std::optional<std::string> path = AskPaneCsvPath(test, suffix.c_str());
    if (!path) {
        return;
    }
    if (allPages) {
        // All pages come from the record set through the export writer, while the single page is
        // written from the cells of the grid.
        WriteAllCsv(*path);
    } else {
        WriteGridCsv(*path);
    }
}

void CVerbatimView::WriteGridCsv(const std::string& path) {
    const tbxui::GridUpdateLock lock(grid_);
    // An existing file is emptied on opening, and binary mode keeps the "\n" line ends as they are
    // on every platform. If the file cannot be opened, nothing is written or shown.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return;
    }
    for (int32_t r = 0; r <= grid_.rowCount(); ++r) {
        // Row 0 is exempt from the test, so the headings are written even when the page has no
        // records.
        if (r > 0 && !ShowsRecord(r)) {
            continue;
        }
        std::vector<std::string> fields;
        for (int32_t c = 0; c <= grid_.colCount(); ++c) {
            if (!grid_.isColHidden(c)) {
                fields.push_back(GetExportText(r, c));
            }
        }
        // A line of one empty field is left out, as it would hold nothing but its separator.
        if (fields.size() > 1 || (!fields.empty() && !fields.front().empty())) {
            file << CsvLine(fields, "\n");
        }
    }
}

// A page row shows a record when it is visible and one of its visible cells holds text: the
// rows beyond the page's records are empty and are not written.
bool CVerbatimView::ShowsRecord(int32_t r) const {
    if (grid_.isRowHidden(r)) {
        return false;
    }
    for (int32_t c = 0; c <= grid_.colCount(); ++c) {
        if (!grid_.isColHidden(c) && !grid_.value(r, c).empty()) {
            return true;
        }
    }
    return false;
}

void CVerbatimView::WriteSetFile(const std::string& path) {
    // The file of a CSV set follows the view's setting for all details, not a choice made per
    // export as in OnExportCsv.
    if (view_.AllDetails()) {
        WriteAllCsv(path);
    } else {
        WriteGridCsv(path);
    }
}

bool CVerbatimView::WriteAllCsv(const std::string& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    // Without a record set the answer is true and the file, already created above, stays empty.
    return recordSet_ == nullptr ||
           WriteDetailExport(*recordSet_, ExportFormat::Csv, file, loadHeading_);
}

void CVerbatimView::OnExportHtml() {
    const std::string test = document_.GetTestName(view_.TestIndex());
    const std::optional<std::string> path =
        AskPagePath(test + GetFileSuffix() + (HasFilter() ? "_Filtered" : "") + ".htm");
    if (!path) {
        return;
    }
    // The folder is checked before anything is written to it. After that the order is fixed: the
    // header starts the page, and the detail section is appended to it before the footer.
    const std::string folder = std::filesystem::path(*path).parent_path().string();
    if (!EnsureWritableFolder(folder)) {
        return;
    }
    view_.CopyHtmlSupportFiles(folder);
    if (!view_.WriteHtmlHeader(*path, test + " Chart")) {
        return;
    }
    // An empty ReportPages has no path set, so the section gets no links to other report pages.
    WriteHtmlDetail(*path, test, {});
    view_.WriteHtmlFooter(*path);
}

std::optional<std::ofstream> CVerbatimView::OpenDetailSection(const std::string& path,
                                                              const std::string& name,
                                                              const ReportPages& pages) {
    // The section is added to a page that may already have content; an empty optional tells both
    // callers that the page could not be opened.
    std::optional<std::ofstream> file = OpenPageForAppend(path);
    if (!file) {
        return file;
    }
    // The title is escaped once and serves as both the anchor's name and the visible heading, so
    // the two stay equal.
    const std::string title = HtmlEscape(name) + " Detail Report";
    *file << "<hr />\n<br>\n<p align=\"center\"><a name=\"" << title << "\"><big><b><u>" << title
          << HtmlEscape(filterText_) << "</u></b></big>\n</a>\n</p>\n";
    *file << "<p align=\"center\">\n";
    // The table only points into `pages`, which outlives the loop. A page with an empty path is
    // not part of this report and gets no link.
    const std::pair<const std::string*, const char*> links[] = {
        {&pages.summary, "Summary Report"},        {&pages.portDetail, "Port Detail Report"},
        {&pages.detail, "Detail Report"},          {&pages.strayFrames, "Stray Frames Report"},
        {&pages.portErrors, "Port Errors Report"}, {&pages.packetRate, "Packet Rate Report"},
    };
    for (const auto& [page, label] : links) {
        // Only the file name goes into the link, so the pages must lie in one folder:
        // "/out/T_detail.htm" is linked as "T_detail.htm".
        if (!page->empty()) {
            *file << "<a HREF=\"" << HtmlEscape(std::filesystem::path(*page).filename().string())
                  << "\">" << label << "</a>\n";
        }
    }
    *file << "</p>\n";
    return file;
}

// Writes the section from the rows and columns the grid holds now, so hidden records and other
// pages are not in it; WriteHtmlDetailAll reads the record set instead.
bool CVerbatimView::WriteHtmlDetail(const std::string& path, const std::string& name,
                                    const ReportPages& pages) {
    std::optional<std::ofstream> file = OpenDetailSection(path, name, pages);
    if (!file) {
        return false;
    }
    *file << HtmlDetailTables() << "<br>\n</html>\n";
    return true;
}

bool CVerbatimView::WriteHtmlDetailAll(const std::string& path, const std::string& name,
                                       const ReportPages& pages) {
    std::optional<std::ofstream> file = OpenDetailSection(path, name, pages);
    if (!file) {
        return false;
    }
    if (recordSet_ != nullptr) {
        // The return value of this function tells only whether the page could be opened; the
        // writer itself informs the user when a read fails.
        WriteDetailExport(*recordSet_, ExportFormat::Html, *file, loadHeading_);
    }
    *file << "<br>\n</html>\n";
    return true;
}

std::string CVerbatimView::HtmlDetailTables() const {
    const int32_t headerColumns =
        testType_ == kThroughputTest || testType_ == kSnapshotTest ? 2 : 1;
    const GridSelection cells = NonEmptyRowsAndColumns(grid_, headerColumns, 1);
    const auto t = [this](int32_t r, int32_t c) { return HtmlEscape(GetExportText(r, c)); };
    const auto column = [&](size_t i, int32_t r, size_t j) {
        const int32_t c = cells.columns[j];
        return Cell("right", i == 0 ? "<b><u>" + t(r, c) + "</u></b>" : t(r, c));
    };
    const size_t n = cells.columns.size();
    // A table needs the heading row and one record row, and a name column and one more column;
    // with less there is no table at all.
    if (cells.rows.size() < 2 || n < 2) {
        return {};
    }
    const char* open = "<div class=\"DETAIL\">\n<p>\n<table border=\"0\" align=\"center\" "
                       "width=\"90%\">\n";
    std::string out;
    if (n < kWideTableColumns) {
        out += open;
        for (size_t i = 0; i < cells.rows.size(); ++i) {
            const int32_t r = cells.rows[i];
            out += "<TR>\n";
            for (size_t j = 0; j < n; ++j) {
                const int32_t c = cells.columns[j];
                // The first column is left-aligned and bold as the row's name, and the heading row
                // is underlined as well.
                out += j == 0   ? Cell("left", i == 0 ? "<b><u>" + t(r, c) + "</u></b>"
                                                      : "<b>" + t(r, c) + "</b>")
                       : i == 0 ? Cell("right", "<b><u>" + t(r, c) + "</u></b>")
                                : Cell("right", t(r, c));
            }
            out += "</TR>\n";
        }
        return out + "</table>\n</p>\n</div>\n";
    }
    // A block takes half of the columns, rounded up, but no more than ten. With n = 15 the width
    // is 8 and the blocks hold places 2 to 9 and 10 to 14; with n = 24 it is 10 and they hold 2 to
    // 11, 12 to 21 and 22 to 23.
    const size_t width = std::min(kMostBlockColumns, (n + 1) / 2);
    for (size_t first = 2; first < n; first += width) {
        out += open;
        for (size_t i = 0; i < cells.rows.size(); ++i) {
            const int32_t r = cells.rows[i];
            // Places 0 and 1 are repeated at the start of each block, so that its rows can still
            // be told apart; this is why the blocks count from place 2.
            out +=
                "<TR>\n" + Cell("left", "<b>" + t(r, cells.columns[0]) + "</b>") + column(i, r, 1);
            for (size_t j = first; j < std::min(first + width, n); ++j) {
                out += column(i, r, j);
            }
            out += "</TR>\n";
        }
        out += "</table>\n</p>\n<hr />\n</div>\n";
    }
    return out;
}

} // namespace host
