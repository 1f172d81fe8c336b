// The detail exports of a record set: the records of the view's filter (all without one) written
// as HTML tables or as CSV lines, walking the set's export table. An export estimated large asks
// first; a read that fails while it writes is shown as a failed export.
#pragma once

#include "host/results/detail_export_table.h"

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace host {

class CDaoBaseSet;

// An export estimated at this many KB or more asks first.
inline constexpr int32_t kExportQuestionKB = 1000;

// Writes the set's export in `format` to `file`, the heading "Load" (in any case) read as
// `loadHeading`. False when there is nothing to write, the user declined, or a read failed; a set
// without an export table writes nothing and answers true.
bool WriteDetailExport(CDaoBaseSet& set, ExportFormat format, std::ostream& file,
                       const std::string& loadHeading);

// Whether an export of `records` records of about fixedKB + kbPerTenRecords per ten records may
// go on: below kExportQuestionKB it may, else the user is asked (`name` the table's name, or
// none).
bool ConfirmExportSize(int32_t records, int32_t fixedKB, int32_t kbPerTenRecords, const char* name);

// An HTML table row of the texts at `columns`: the first (the name) left and bold, the others
// right; from place `skippableFrom` of `columns` on, a cell without text is left out.
std::string HtmlRecordRow(const std::vector<std::string>& texts, std::span<const int32_t> columns,
                          size_t skippableFrom);

} // namespace host
