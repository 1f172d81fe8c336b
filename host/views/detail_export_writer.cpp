/*
 * Writes the records of a set to a stream as HTML tables or CSV lines. WriteDetailExport finds the
 * set's export table and catches failures; inside it the selection is opened and counted, the size
 * is confirmed with the user, and the rows are then written record by record. The set stays open
 * only during that work: it is closed on success, on refusal and after an exception. Headings and
 * rows are indexed by the same column numbers, so both must list the columns in one order.
 */
#include "host/views/detail_export_writer.h"

#include "host/results/dao_base_set.h"
#include "host/results/result_text.h"
#include "host/views/export_text.h"
#include "host/views/grid_page_writer.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <strings.h>

namespace host {

namespace {

constexpr const char* kExportFailed =
    "Results are getting generated and proper export cannot be done at this time.\n The "
    "exported file may be corrupt. Please wait and try again later.";

constexpr const char* kTableStart = "<div class=\"DETAIL\">\n"
                                    "<p>\n"
                                    "<table border=\"0\" align=\"center\" width=\"90%\">\n";
constexpr const char* kTableEnd = "</table>\n</p>\n";
constexpr const char* kRule = "<hr />\n";
constexpr const char* kDivisionEnd = "</div>\n";

// The columns every sectioned table begins with.
constexpr int32_t kLeadingColumns[] = {kExportNameColumn, kExportTimeColumn};

// The headings as the export writes them: "Load" (in any case) is the view's load heading.
std::vector<std::string> ExportedHeadings(CDaoBaseSet& set, const std::string& loadHeading) {
    std::vector<std::string> headings = set.ExportHeadings();
    for (std::string& heading : headings) {
        // The whole heading must match: "LOAD" is replaced, "Load Rate" is kept.
        if (strcasecmp(heading.c_str(), "Load") == 0) {
            heading = loadHeading;
        }
    }
    return headings;
}

// `columns` holds indexes into `headings`, and each must be within it, as there is no range check.
std::string HtmlHeadingRow(const std::vector<std::string>& headings,
                           std::span<const int32_t> columns) {
    std::string row = "<TR>\n";
    for (size_t i = 0; i < columns.size(); ++i) {
        row += i == 0 ? "<TD align=\"left\">" : "<TD align=\"right\">";
        row += "<b><u>" + HtmlEscape(headings[static_cast<size_t>(columns[i])]) + "</u></b></TD>\n";
    }
    return row + "</TR>\n";
}

// One HTML table of the records at `columns`, with its heading row.
void WriteHtmlTable(CDaoBaseSet& set, const DetailExportTable& table,
                    const std::vector<std::string>& headings, std::span<const int32_t> columns,
                    size_t skippableFrom, std::ostream& file) {
    file << kTableStart << HtmlHeadingRow(headings, columns);
    // Without skipsEmptyCells the limit lies behind the last place, so HtmlRecordRow leaves no
    // cell out.
    const size_t skipped = table.skipsEmptyCells ? skippableFrom : columns.size();
    // The row is fetched inside the callback, for the record the walk stands on. Each table makes
    // a walk of its own, so a sectioned export reads the records once per section.
    set.ForEachExportRecord(
        [&] { file << HtmlRecordRow(set.ExportRow(ExportFormat::Html), columns, skipped); });
    file << kTableEnd << (table.ruledTables ? kRule : "") << kDivisionEnd;
}

void WriteHtml(CDaoBaseSet& set, const DetailExportTable& table,
               const std::vector<std::string>& headings, std::ostream& file) {
    const auto count = static_cast<int32_t>(headings.size());
    std::vector<int32_t> columns;
    // Zero section columns means a single table of all columns, where even the first cell may be
    // left out when empty.
    if (table.sectionColumns == 0) {
        columns.resize(headings.size());
        std::iota(columns.begin(), columns.end(), 0);
        WriteHtmlTable(set, table, headings, columns, 0, file);
        return;
    }
    // With 20 headings, firstSectioned 2 and sectionColumns 8 the tables start at columns 2, 10
    // and 18, and the last holds just 18 and 19. A section width above zero is needed for the loop
    // to advance.
    for (int32_t first = table.firstSectioned; first < count; first += table.sectionColumns) {
        columns.assign(std::begin(kLeadingColumns), std::end(kLeadingColumns));
        for (int32_t c = first; c < std::min(first + table.sectionColumns, count); ++c) {
            columns.push_back(c);
        }
        // The skippable places start behind the leading columns, so these keep their cells in each
        // section even when empty.
        WriteHtmlTable(set, table, headings, columns, std::size(kLeadingColumns), file);
    }
}

// CSV has no sections: one line of headings and then one line per record with all its columns.
void WriteCsv(CDaoBaseSet& set, const std::vector<std::string>& headings, std::ostream& file) {
    file << CsvLine(headings, "\n");
    set.ForEachExportRecord([&] { file << CsvLine(set.ExportRow(ExportFormat::Csv), "\n"); });
}

bool WriteTable(CDaoBaseSet& set, const DetailExportTable& table, ExportFormat format,
                std::ostream& file, const std::string& loadHeading) {
    const ExportSizeEstimate& size = format == ExportFormat::Html ? table.html : table.csv;
    // The selection is opened before the question, as the estimate needs the number of records.
    const int32_t records = set.OpenExportSelection();
    // The count is tested first, so an empty selection ends without asking the user.
    if (records < 1 ||
        !ConfirmExportSize(records, size.fixedKB, size.kbPerTenRecords, table.name)) {
        set.close();
        return false;
    }
    const std::vector<std::string> headings = ExportedHeadings(set, loadHeading);
    if (format == ExportFormat::Html) {
        WriteHtml(set, table, headings, file);
    } else {
        WriteCsv(set, headings, file);
    }
    set.close();
    return true;
}

} // namespace

bool WriteDetailExport(CDaoBaseSet& set, ExportFormat format, std::ostream& file,
                       const std::string& loadHeading) {
    const DetailExportTable* table = set.ExportTable();
    if (table == nullptr) {
        return true;
    }
    try {
        return WriteTable(set, *table, format, file, loadHeading);
    } catch (const std::exception&) {
        // The failure may have come before the set was opened or while it was read, so it is
        // closed only if open. What was written to the stream until then remains there.
        if (set.isOpen()) {
            set.close();
        }
        tbxui::prompts().messageBox(kExportFailed, {}, tbxui::MB_ICONSTOP);
        return false;
    }
}

bool ConfirmExportSize(int32_t records, int32_t fixedKB, int32_t kbPerTenRecords,
                       const char* name) {
    // Counts half a unit for the first ten records and a tenth for each further one. 1000 records
    // at 15 KB per ten and 20 KB fixed give (99 + 0.5) * 15 + 20 = 1512.5, cut to 1512, which
    // asks; ten records give 27 and do not.
    const double estimate = ((records - 10) * 0.1 + 0.5) * kbPerTenRecords + fixedKB;
    const auto size = static_cast<int32_t>(std::trunc(estimate));
    if (size < kExportQuestionKB) {
        return true;
    }
    const std::string text =
        name == nullptr
            ? FormatText("%d records in total for detail results.\nThe resulting file could be as "
                         "large as %d KB.\n\nExport to it?",
                         records, size)
            : FormatText("%d records in total for \"%s\" detail results.\nThe resulting file could "
                         "be as large as %d KB.\n\nExport to it?",
                         records, name, size);
    // Any answer other than Yes stops the export.
    return tbxui::prompts().messageBox(text, "Warning", tbxui::MB_YESNO) == tbxui::IDYES;
}

std::string HtmlRecordRow(const std::vector<std::string>& texts, std::span<const int32_t> columns,
                          size_t skippableFrom) {
    std::string row = "<TR>\n";
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string& text = texts[static_cast<size_t>(columns[i])];
        // `i` is the place within `columns`, not the column number: with skippableFrom 2 the first
        // two cells are written whatever columns they show.
        if (i >= skippableFrom && text.empty()) {
            continue;
        }
        row += i == 0 ? "<TD align=\"left\"><b>" + HtmlEscape(text) + "</b></TD>\n"
                      : "<TD align=\"right\">" + HtmlEscape(text) + "</TD>\n";
    }
    return row + "</TR>\n";
}

} // namespace host
