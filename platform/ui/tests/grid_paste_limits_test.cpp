// Crafted stray-frame text files pasted into a grid: each is answered within a budget of time
// and memory; a file over a limit is refused whole and leaves the grid as it was.
#include "tbx/testkit/resource_budget.h"
#include "temp_dir.h"
#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace std::chrono_literals;
using tbx::testkit::kMiB;
using tbxui::GridModel;

struct CraftedText {
    const char* what;
    std::function<void(std::ofstream&)> write;
    // The result expected of pasteTextFile; the budgets below go by the result it actually gives.
    bool pasted;
};

// Builds identical rows of numbered cells, with tabs between the cells and CR LF after each row:
// rowsOfCells(2, 3) gives "0\t1\t2\r\n" twice.
std::string rowsOfCells(size_t rows, size_t cells) {
    std::string row;
    for (size_t c = 0; c < cells; ++c) {
        row += (c == 0 ? "" : "\t") + std::to_string(c);
    }
    row += "\r\n";
    std::string text;
    // Every row has the same length, so this is the exact final size and the appends never regrow
    // the text.
    text.reserve(row.size() * rows);
    for (size_t r = 0; r < rows; ++r) {
        text += row;
    }
    return text;
}

TEST(GridPasteLimits, CraftedFilesArePastedOrRefusedWithinTheirBudget) {
    const CraftedText cases[] = {
        {"two million line ends", [](auto& out) { out << std::string(2000000, '\n'); }, false},
        {"ten million tabs", [](auto& out) { out << std::string(10000000, '\t'); }, false},
        {"a hundred tabs on one line", [](auto& out) { out << std::string(100, '\t'); }, false},
        {"cells over the limit in rows and columns within it",
         [](auto& out) { out << rowsOfCells(GridModel::kMaxPastedRows, 9); }, false},
        {"rows and cells at their limits",
         [](auto& out) { out << rowsOfCells(GridModel::kMaxPastedRows, 8); }, true},
        {"CR only", [](auto& out) { out << std::string(kMiB, '\r'); }, true},
        {"binary bytes without line ends or tabs",
         [](auto& out) {
             for (int i = 0; i < 1 << 20; ++i) {
                 // 7 is odd, so the low byte runs through all 256 values (1, 8, 15, ...) before it
                 // repeats. Line feeds and tabs among them become 'x', which keeps the data free
                 // of separators.
                 const char c = static_cast<char>(i * 7 + 1);
                 out << (c == '\n' || c == '\t' ? 'x' : c);
             }
         },
         true},
        {"NUL bytes", [](auto& out) { out << std::string(1000, '\0'); }, true},
    };
    uitest::TempDir dir;
    for (const CraftedText& c : cases) {
        const std::string path = dir.file("Rogue.txt");
        {
            // The inner scope closes the stream, so all bytes are written before the grid reads
            // the file. Binary mode keeps line ends as given, and trunc drops the previous case's
            // content under the same name.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            c.write(out);
        }
        GridModel grid;
        // Counts other than zero, so that a refusal that cleared or resized the grid would show.
        grid.setRowCount(3);
        grid.setColCount(2);
        bool pasted = false;
        const auto spent = tbx::testkit::measure([&] { pasted = grid.pasteTextFile(path); });
        EXPECT_EQ(pasted, c.pasted) << c.what;
        if (!pasted) {
            EXPECT_EQ(grid.rowCount(), 3) << c.what;
            EXPECT_EQ(grid.colCount(), 2) << c.what;
        }
        // Refusals are answered at once; the biggest file pasted takes longer.
        EXPECT_LE(spent.time, tbx::testkit::timeBudget(pasted ? 2000ms : 100ms)) << c.what;
        if (tbx::testkit::kMemoryMeasured) {
            EXPECT_LE(spent.memory, (pasted ? 200 : 30) * kMiB) << c.what;
        }
    }
}

TEST(GridPasteLimits, AFileOverTheSizeLimitIsNotRead) {
    uitest::TempDir dir;
    const std::string path = dir.file("Rogue.txt");
    // The temporary stream closes at the end of this statement; resize_file needs the file to
    // exist already.
    std::ofstream(path, std::ios::binary) << "x";
    std::filesystem::resize_file(path, 100 * kMiB); // one line of NUL bytes, a hole on disk
    GridModel grid;
    const auto spent = tbx::testkit::measure([&] { EXPECT_FALSE(grid.pasteTextFile(path)); });
    EXPECT_LE(spent.time, tbx::testkit::timeBudget(100ms));
    if (tbx::testkit::kMemoryMeasured) {
        // A tenth of the file's size, so loading it whole before refusing it would fail here.
        EXPECT_LE(spent.memory, 10 * kMiB);
    }
    EXPECT_EQ(grid.rowCount(), 0);
}

} // namespace
