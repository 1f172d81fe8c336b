// The CSV set of a test: what files it has, under which names, and the names of the files that
// stand for one combination of the test's variable values. The set itself is written by the
// results view (CResultsView::ExportCsvFiles).
#pragma once

#include "host/views/csv_export_dialog.h"

#include <cstdint>
#include <string>

namespace host {

// The set's default paths: `folder` + `test` + the suffix of each kind of file; a kind the test
// type does not have stays empty (the chart and summary for the tracking test; its port detail,
// pie and rate pictures for every other test; the bandwidth picture but for the jumbo test).
CsvSetPaths DefaultCsvSetPaths(const std::string& folder, const std::string& test, int32_t testType,
                               bool byFrameSize);

// Whether the set steps through the values of the test's first variable: not for frame loss,
// latency and jumbo tests whose summary is arranged by frame size, nor for a throughput test
// shown per frame size.
bool IteratesFirstVariable(int32_t testType, bool byFrameSize, bool perFrameSize);

// A path taken apart at the dot of its file name: the extension keeps its dot; a file name
// without one is all stem (a dot of a folder name never splits).
struct PathStem {
    std::string stem;
    std::string extension;
};
PathStem SplitFileExtension(const std::string& path);

// The file of one combination: stem, "_" + first value, "_" + second value (each when given),
// extension.
std::string CombinationPath(const PathStem& path, const std::string* first,
                            const std::string* second);

} // namespace host
