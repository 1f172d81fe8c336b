// The stray-frame text files of old profiles read into the off-screen grid, over arbitrary bytes:
// a file within the limits lands cell for cell (rows at line ends, a CR before one dropped,
// cells at tabs), one over a limit is refused and leaves the grid as it was, and every cell the
// import then reads is there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "ui/core/grid_model.h"

namespace {

using tbxui::GridModel;

// The grid's size before the paste, as the dialog makes it.
constexpr int32_t kInitialRows = 3;
constexpr int32_t kInitialColumns = 2;

std::vector<std::vector<std::string_view>> Lines(std::string_view text) {
    std::vector<std::vector<std::string_view>> rows;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::vector<std::string_view> cells;
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            cells.push_back(
                line.substr(from, tab == std::string_view::npos ? line.npos : tab - from));
            if (tab == std::string_view::npos) {
                break;
            }
            from = tab + 1;
        }
        rows.push_back(std::move(cells));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    GridModel grid;
    grid.setRowCount(kInitialRows);
    grid.setColCount(kInitialColumns);
    const bool pasted = grid.pasteTextFile(file.Path());
    const auto rows = Lines(text);
    std::size_t widest = 0;
    for (const auto& row : rows) {
        widest = std::max(widest, row.size());
    }
    if (!pasted) {
        fuzz::Check(widest > GridModel::kMaxPastedColumns, "only a file over a limit is refused");
        fuzz::Check(grid.rowCount() == kInitialRows && grid.colCount() == kInitialColumns,
                    "a refused file leaves the grid as it was");
        return 0;
    }
    fuzz::Check(grid.rowCount() == std::max<int32_t>(kInitialRows, int32_t(rows.size()) - 1),
                "a row for every line");
    fuzz::Check(grid.colCount() == std::max<int32_t>(kInitialColumns, int32_t(widest) - 1),
                "a column for every cell of the widest line");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            fuzz::Check(grid.value(int32_t(r), int32_t(c)) == rows[r][c],
                        "every cell lands where the file has it");
        }
    }
    // The import reads every cell of every row.
    for (int32_t r = 0; r <= grid.rowCount(); ++r) {
        for (int32_t c = 0; c <= grid.colCount(); ++c) {
            (void)grid.value(r, c);
        }
    }
    return 0;
}
