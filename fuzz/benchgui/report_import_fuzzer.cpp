// The benchmark program's import of a step report into the results workbook's report sheet
// over arbitrary bytes: the first byte picks the test type and whether the step merges, the
// next two the report sheet's row counter, the rest is the report. Lines split without loss,
// and the counter never leaves the sheet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "benchgui/results/report_import.h"
#include "fuzz_support.h"

namespace {

using namespace benchgui;

constexpr size_t kHeaderBytes = 3;
constexpr int32_t kTestKinds = 6; // none, the four classic tests, one beyond
constexpr int32_t kSheets = 6;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderBytes) {
        return 0;
    }
    const std::string_view report(reinterpret_cast<const char*>(data + kHeaderBytes),
                                  size - kHeaderBytes);
    const ReportLines lines = SplitReportLines(report);
    fuzz::Check(lines.lines.size() == lines.more.size(), "each line says whether more follow");
    size_t characters = 0;
    for (const std::string& line : lines.lines) {
        characters += line.size();
    }
    fuzz::Check(characters <= report.size(), "no line holds more than the report");

    static fuzz::InputFile file;
    file.Write(data + kHeaderBytes, size - kHeaderBytes);
    static ModuleData model;
    model.TestType = int16_t(data[0] % kTestKinds);
    const bool merge = (data[0] & 0x80) != 0;
    const bool printHeader = (data[0] & 0x40) != 0;
    model.ReportRowCount = int16_t((data[1] | (data[2] << 8)) % (tbxui::kWorkbookMaxRow + 1));
    tbxui::Workbook book;
    book.setSheetCount(kSheets);
    ReadReport(model.run(), model.setup(), book, file.Path(), merge, printHeader);
    fuzz::Check(model.ReportRowCount >= 0 && model.ReportRowCount <= tbxui::kWorkbookMaxRow,
                "the row counter stays within the sheet");
    fuzz::Check(book.lastRow() <= tbxui::kWorkbookMaxRow, "the sheet keeps its bounds");
    return 0;
}
