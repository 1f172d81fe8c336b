// The off-screen grid dialog: its template, the text load that fills the grid from (0, 0) and
// the archive load that reads nothing.
#include "host/views/dummy_grid.h"
#include "ui/core/window_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh dialog that has already begun, plus a folder named after the process id.
// Test processes running side by side therefore use different folders, while tests within one
// process reuse the same name, which works because TearDown removes the folder between them.
class DummyGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("dummy-grid-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        dialog_.begin();
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed when this statement ends, before
        // the loader opens the path.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
    host::CDummyGrid dialog_;
};

TEST_F(DummyGridTest, TemplateHoldsTheGridWithOkAndCancel) {
    const tbxui::WindowLayout& layout = dialog_.controls().layout();
    EXPECT_EQ(layout.size, (tbxui::DialogUnits{186, 95}));
    EXPECT_EQ(dialog_.title(), "DummyGrid");
    EXPECT_NE(tbxui::findControl(layout.root, host::IDC_DUMMY_GRID), nullptr);
    // The grid is looked up by its id above, while this list has to hold exactly OK and Cancel, in
    // that order.
    EXPECT_EQ(tbxui::placedControls(layout.root),
              (std::vector<tbxui::ControlId>{tbxui::IDOK, tbxui::IDCANCEL}));
}

TEST_F(DummyGridTest, TextFileFillsTheGridFromTheFirstCell) {
    // The two adjacent tabs in the last line enclose an empty field, so 7 lands in column 2 and
    // column 1 stays empty.
    ASSERT_TRUE(dialog_.LoadTextFile(Write("rogue.txt", "Port\tFrames\n1\t120\n2\t\t7\n")));
    const tbxui::GridModel& grid = dialog_.Grid();
    EXPECT_GE(grid.rowCount(), 2);
    EXPECT_GE(grid.colCount(), 2);
    EXPECT_EQ(grid.value(0, 0), "Port");
    EXPECT_EQ(grid.value(0, 1), "Frames");
    EXPECT_EQ(grid.value(1, 1), "120");
    EXPECT_EQ(grid.value(2, 1), "");
    EXPECT_EQ(grid.value(2, 2), "7");

    EXPECT_FALSE(dialog_.LoadTextFile((dir_ / "missing.txt").string()));
}

TEST_F(DummyGridTest, GridArchivesAreNotRead) {
    for (const std::string& path : {Write("Verbatim.bin", std::string("\x01\x02\x03", 3)),
                                    Write("empty.bin", ""), (dir_ / "missing.bin").string()}) {
        EXPECT_FALSE(dialog_.LoadGridArchive(path)) << path;
    }
    // The refused loads must leave the grid without rows.
    EXPECT_EQ(dialog_.Grid().rowCount(), 0);
}

} // namespace
