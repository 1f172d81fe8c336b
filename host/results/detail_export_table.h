// DetailExportTable: how a record set's detail export lays its columns out. The set names its
// columns' headings and each record's texts; the export writer of the views walks them into an
// HTML page or a CSV file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace host {

enum class ExportFormat { Html, Csv };

// The estimated size of an export, in KB: a fixed part and a part for every ten records.
struct ExportSizeEstimate {
    int32_t fixedKB = 1;
    int32_t kbPerTenRecords = 1;
};
static_assert(sizeof(ExportSizeEstimate) == 2 * sizeof(int32_t));

struct DetailExportTable {
    // The table's name in the question of a large export.
    const char* name = nullptr;
    // The headings of its columns (none: the set names them itself) and how many there are.
    std::span<const std::string> (*headings)() = nullptr;
    int32_t columns = 0;
    ExportSizeEstimate html;
    ExportSizeEstimate csv;
    // 0: one HTML table of every column, the first (the name) left and bold. Else HTML tables
    // of this many columns each, from `firstSectioned` on, each after the name and time columns.
    int32_t sectionColumns = 0;
    int32_t firstSectioned = 0;
    // An HTML cell without text is left out of its row (of the sectioned columns only, when the
    // table is sectioned).
    bool skipsEmptyCells = false;
    // Each HTML table is followed by a rule.
    bool ruledTables = false;
};
static_assert(offsetof(DetailExportTable, name) == 0);
static_assert(offsetof(DetailExportTable, html) == 2 * sizeof(void*) + sizeof(int32_t));

// The column of the name and of the time, which every sectioned table repeats.
inline constexpr int32_t kExportNameColumn = 0;
inline constexpr int32_t kExportTimeColumn = 1;

} // namespace host
