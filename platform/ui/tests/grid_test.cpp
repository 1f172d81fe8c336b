#include "samples/sample_grid.h"
#include "temp_dir.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tbxui;
using namespace samples;

namespace {

struct Recorder : IGridObserver {
    int cells = 0;
    int structure = 0;
    int current = 0;
    void cellsChanged(const CellRange&) override { ++cells; }
    void structureChanged() override { ++structure; }
    void currentChanged() override { ++current; }
    void selectionChanged() override {}
};

struct GridTest : ::testing::Test {
    ScriptedPrompt prompt;
    PortGrid grid{4};
    void SetUp() override { installPrompts(&prompt); }
    void TearDown() override { installPrompts(nullptr); }
};

} // namespace

TEST_F(GridTest, RefusedCellEditKeepsTheEditorAndTheCurrentCell) {
    ASSERT_TRUE(grid.setCurrentCell(2, kColRate));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("5000");
    prompt.answer(IDOK).answer(IDOK);
    EXPECT_FALSE(grid.setCurrentCell(3, kColRate)); // leaving the cell asks validateCell
    EXPECT_TRUE(grid.editorActive());
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_FALSE(grid.endEdit());
    EXPECT_EQ(grid.value(2, kColRate), "100");
    EXPECT_EQ(prompt.asked.at(0).text, "Rate of row 2 must be from 0 to 1000.");
    EXPECT_EQ(prompt.asked.size(), 2u);

    grid.editorTyped("12.5");
    EXPECT_TRUE(grid.setCurrentCell(3, kColRate));
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(grid.value(2, kColRate), "12.5");
    EXPECT_EQ(grid.displayText(2, kColRate), "12.50");
    EXPECT_EQ(grid.endedEdits(), 1);
}

TEST_F(GridTest, PasteGoesThroughStoreValueAndSkipsWhatItMayNotTouch) {
    // Two rows of name, rate, enabled, address; the second address is refused, row 0 and the
    // row-heading column are read-only, and the third row falls beyond the row count.
    grid.setCurrentCell(3, kColName);
    const int32_t stored = grid.pasteText(3, kColName,
                                          "  alpha \t7\t1\t10.1.1.1\r\n"
                                          "beta\t8\t1\t999.1.1.1\r\n"
                                          "gamma\t9\r\n");
    EXPECT_EQ(stored, 7);
    EXPECT_EQ(grid.value(3, kColName), "alpha"); // storeValue trimmed it
    EXPECT_EQ(grid.value(3, kColAddress), "10.1.1.1");
    EXPECT_EQ(grid.value(4, kColAddress), "10.0.0.4");
    EXPECT_EQ(grid.refusedStores(), 1);
    EXPECT_EQ(grid.pasteText(0, 1, "x\ty"), 0); // heading row is read-only
    // A pasted "0" disables the port, so the rest of its row is no longer writable.
    EXPECT_EQ(grid.pasteText(1, kColEnabled, "0\t10.9.9.9"), 1);
    EXPECT_EQ(grid.value(1, kColAddress), "10.0.0.1");
    EXPECT_EQ(grid.value(0, 1), "Name");
}

TEST_F(GridTest, CopyIsTabSeparatedTextOfTheShownValues) {
    grid.setValue(1, kColRate, "3.14159");
    EXPECT_EQ(grid.copyText({1, kColName, 2, kColRate}), "Port 1\t3.14\r\nPort 2\t100.00\r\n");
    // What is copied pastes back into another place unchanged.
    const std::string text = grid.copyText({1, kColName, 1, kColName});
    grid.pasteText(4, kColName, text);
    EXPECT_EQ(grid.value(4, kColName), "Port 1");
}

TEST_F(GridTest, ComposedStyleAndCheckBoxClicks) {
    EXPECT_EQ(grid.kindOf(1, kColEnabled), CellKind::Check);
    EXPECT_EQ(grid.kindOf(1, kColSpeed), CellKind::DropList);
    EXPECT_EQ(grid.style(1, kColSpeed).choiceList(),
              (std::vector<std::string>{"10 Mb", "100 Mb", "1000 Mb"}));
    EXPECT_EQ(grid.style(0, 2).interior, (Rgb{0, 0, 128}));
    grid.clickCell(2, kColEnabled);
    EXPECT_EQ(grid.value(2, kColEnabled), "0");
    EXPECT_TRUE(grid.style(2, kColAddress).isReadOnly()); // composed by the hook
    grid.setCurrentCell(2, kColAddress);
    EXPECT_FALSE(grid.startEdit());
    grid.setCurrentCell(1, kColEnabled);
    EXPECT_FALSE(grid.startEdit()); // check boxes are clicked, not edited
}

TEST_F(GridTest, DeleteClearsTheSelectionOrTheCurrentCell) {
    grid.setCurrentCell(1, kColName);
    grid.keyDown(VK_DELETE, false);
    EXPECT_EQ(grid.value(1, kColName), "");
    grid.select({0, kColName, 4, kColName}); // heading click: rows 0..N
    grid.keyDown(VK_DELETE, false);
    EXPECT_EQ(grid.value(0, kColName), "Name"); // read-only heading kept
    EXPECT_EQ(grid.value(4, kColName), "");
    EXPECT_EQ(grid.effectiveSelection().size(), 1u);
    EXPECT_EQ(grid.clipToData(grid.selection()[0]), (CellRange{1, kColName, 4, kColName}));
}

TEST(GridModel, RowsInsertRemoveAndMoveCarryTheirCells) {
    GridModel g;
    g.setRowCount(4);
    g.setColCount(1);
    for (int32_t r = 1; r <= 4; ++r) {
        g.setValue(r, 1, std::string(1, char('a' + r - 1)));
    }
    g.setRowHidden(3, true);
    g.setRowHeight(4, 40);
    CellStyle grey;
    grey.interior = Rgb{192, 192, 192};
    g.setRowStyle(4, grey);
    g.insertRows(2, 2);
    EXPECT_EQ(g.rowCount(), 6);
    EXPECT_EQ(g.value(4, 1), "b");
    EXPECT_TRUE(g.isRowHidden(5));
    EXPECT_EQ(g.rowHeight(6), 40);
    EXPECT_EQ(g.rowHeight(4), g.rowHeight(1));
    EXPECT_EQ(g.nearestVisibleRowAbove(6), 4);
    g.removeRows(2, 3);
    EXPECT_EQ(g.value(2, 1), "b");
    EXPECT_EQ(g.rowHeight(4), 40);
    g.moveRows(3, 4, 1); // c, d before a: the hidden row and the tall grey row go with them
    std::string order;
    for (int32_t r = 1; r <= g.rowCount(); ++r) {
        order += g.value(r, 1) + (g.isRowHidden(r) ? "-" : "");
    }
    EXPECT_EQ(order, "c-dab");
    EXPECT_EQ(g.rowHeight(2), 40);
    EXPECT_EQ(g.style(2, 1).interior, grey.interior);
    EXPECT_FALSE(g.style(4, 1).interior);
    g.setRowHidden(4, true);
    g.setRowHeight(3, 35);
    g.setColWidth(1, 90);
    g.setRowCount(2);
    g.setColCount(0);
    EXPECT_EQ(g.value(3, 1), "");
    g.setRowCount(4);
    g.setColCount(1);
    EXPECT_EQ(g.value(3, 1), ""); // dropped rows and columns come back new
    EXPECT_FALSE(g.isRowHidden(4));
    EXPECT_EQ(g.rowHeight(3), g.rowHeight(1));
    EXPECT_EQ(g.colWidth(1), g.colWidth(0));
}

// The shown rows counted up to a row are counted again after every change of the rows, whatever
// was asked before it.
TEST(GridModel, ShownRowsThroughFollowEveryChangeOfTheRows) {
    GridModel g;
    g.setRowCount(5);
    g.setColCount(1);
    g.setRowHidden(2, true);
    const auto counts = [&g] {
        std::string out;
        for (int32_t r = 0; r <= g.rowCount() + 1; ++r) {
            out += std::to_string(g.shownRowsThrough(r));
        }
        return out;
    };
    EXPECT_EQ(counts(), "0112344"); // row 0 and rows past the count add nothing
    g.setRowHidden(4, true);
    EXPECT_EQ(counts(), "0112233");
    g.insertRows(1, 1);
    EXPECT_EQ(counts(), "01223344");
    g.removeRows(1, 2);
    EXPECT_EQ(counts(), "001122");
    g.moveRows(2, 2, 1); // a shown row to the top
    EXPECT_EQ(counts(), "011122");
    g.setRowCount(2);
    EXPECT_EQ(counts(), "0111");
    {
        const GridUpdateLock lock(g); // a change while the views are not told
        g.setRowHidden(2, false);
        EXPECT_EQ(counts(), "0122");
    }
}

TEST(GridModel, RowsNothingWasStoredForMoveLikeTheOthers) {
    GridModel g;
    g.setColCount(2);
    g.setRowCount(6);
    g.setValue(1, 1, "a"); // rows 2 to 6 hold nothing yet
    g.insertRows(7, 2);    // appended past every stored row
    g.setValue(8, 2, "h");
    g.moveRows(1, 1, 9); // the only stored upper row goes to the end
    EXPECT_EQ(g.value(8, 1), "a");
    EXPECT_EQ(g.value(7, 2), "h");
    EXPECT_EQ(g.value(1, 1), "");
    g.sortRows(1, 8, {2});
    EXPECT_EQ(g.value(8, 2), "h");
    EXPECT_EQ(g.value(7, 1), "a");
    g.insertRows(1, 1);
    g.removeRows(9, 9);
    EXPECT_EQ(g.value(8, 1), "a");
    EXPECT_EQ(g.rowCount(), 8);
}

// Inserts, removals and moves at places far apart and near each other, with the count growing
// and shrinking between them, keep every row's cells where a plain list of the rows has them.
TEST(GridModel, RowsKeepTheirPlacesThroughChangesAllOverTheGrid) {
    GridModel grid;
    grid.setColCount(1);
    std::vector<std::string> expected(1); // row 0, the headings
    const auto check = [&](int step) {
        ASSERT_EQ(grid.rowCount() + 1, int32_t(expected.size())) << step;
        for (size_t r = 1; r < expected.size(); ++r) {
            ASSERT_EQ(grid.value(int32_t(r), 1), expected[r]) << "row " << r << ", step " << step;
        }
    };
    uint32_t seed = 7;
    const auto next = [&](int32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 8) % uint32_t(bound));
    };
    int named = 0;
    for (int step = 0; step < 400; ++step) {
        const int32_t rows = grid.rowCount();
        switch (next(5)) {
        case 0: { // insert and fill a few rows anywhere
            const int32_t at = 1 + next(rows + 1), count = 1 + next(3);
            grid.insertRows(at, count);
            expected.insert(expected.begin() + at, size_t(count), "");
            for (int32_t k = 0; k < count; ++k) {
                const std::string text = "r" + std::to_string(named++);
                grid.setValue(at + k, 1, text);
                expected[size_t(at + k)] = text;
            }
            break;
        }
        case 1: // insert under the first row, as a list grows
            grid.insertRows(std::min(2, rows + 1), 1);
            expected.insert(expected.begin() + std::min(2, rows + 1), "");
            break;
        case 2: // remove a run
            if (rows > 0) {
                const int32_t from = 1 + next(rows), to = std::min(rows, from + next(3));
                grid.removeRows(from, to);
                expected.erase(expected.begin() + from, expected.begin() + to + 1);
            }
            break;
        case 3: // move a run
            if (rows > 2) {
                const int32_t from = 1 + next(rows - 1), to = from;
                const int32_t dest = next(2) == 0 ? 1 : rows + 1;
                if (dest < from || dest > to + 1) {
                    grid.moveRows(from, to, dest);
                    const std::string moved = expected[size_t(from)];
                    expected.erase(expected.begin() + from);
                    expected.insert(expected.begin() + (dest < from ? dest : dest - 1), moved);
                }
            }
            break;
        default: { // the count grows by a row at the end, or shrinks by one
            const bool grow = next(3) != 0 || rows == 0;
            grid.setRowCount(rows + (grow ? 1 : -1));
            expected.resize(size_t(grid.rowCount()) + 1);
            if (grow) {
                const std::string text = "e" + std::to_string(named++);
                grid.setValue(grid.rowCount(), 1, text);
                expected.back() = text;
            }
            break;
        }
        }
        check(step);
    }
}

TEST(GridModel, SortPutsEmptyCellsFirstAndComparesNumbersByValue) {
    GridModel g;
    g.setRowCount(5);
    g.setColCount(2);
    const char* keys[] = {"10", "9", "", "b", "9"};
    for (int32_t r = 1; r <= 5; ++r) {
        g.setValue(r, 1, keys[r - 1]);
        g.setValue(r, 2, std::to_string(r));
    }
    CellStyle marked;
    marked.styleType = kStyleHighlight;
    g.setCellStyle(4, 2, marked); // the row of "b"
    g.sortRows(1, 5, {1});
    std::string order;
    for (int32_t r = 1; r <= 5; ++r) {
        order += g.value(r, 2);
    }
    EXPECT_EQ(order, "32514");                             // stable: the two 9s keep their order
    EXPECT_EQ(g.style(5, 2).interior, kHighlightInterior); // the cell's style went with it
    EXPECT_FALSE(g.style(4, 2).interior);
}

TEST(GridModel, CoveredCellsAndLockedUpdates) {
    GridModel g;
    Recorder rec;
    g.addObserver(&rec);
    {
        GridUpdateLock lock(g);
        g.setRowCount(3);
        g.setColCount(3);
        g.setValue(1, 1, "x");
    }
    EXPECT_EQ(rec.cells, 0);
    EXPECT_EQ(rec.structure, 1); // one refresh on unlock
    g.setCovered({1, 1, 2, 3});
    ASSERT_TRUE(g.coveringRange(2, 2).has_value());
    g.setCurrentCell(2, 3);
    EXPECT_EQ(g.currentRow(), 1); // the covering cell becomes current
    EXPECT_EQ(g.currentCol(), 1);
    g.setCovered({2, 2, 3, 3}); // overlapping span replaces the old one
    EXPECT_EQ(g.coveredRanges().size(), 1u);
    g.removeObserver(&rec);
}

TEST(GridModel, FindSearchesShownTextAfterAGivenCell) {
    GridModel g;
    g.setRowCount(3);
    g.setColCount(2);
    g.setValue(1, 2, "Alpha");
    g.setValue(3, 1, "alphabet");
    EXPECT_EQ(g.find("ALPHA", 1, 0, false), (std::pair<int32_t, int32_t>{1, 2}));
    EXPECT_EQ(g.find("ALPHA", 1, 2, false), (std::pair<int32_t, int32_t>{3, 1}));
    EXPECT_EQ(g.find("ALPHA", 1, 0, true), std::nullopt);
}

TEST(Tsv, RowsAndCells) {
    EXPECT_EQ(splitTsv("a\tb\r\nc\n"), (std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}}));
    EXPECT_EQ(splitTsv("a\t\t"), (std::vector<std::vector<std::string>>{{"a", "", ""}}));
    EXPECT_TRUE(splitTsv("").empty());
}

TEST_F(GridTest, UndoAndRedoByNamedTransactions) {
    grid.beginTransaction("Fill");
    for (int32_t r = 1; r <= 4; ++r) {
        grid.setValue(r, samples::kColRate, "7");
    }
    grid.commitTransaction();
    grid.pasteText(1, kColName, "x\ny");
    EXPECT_EQ(grid.undoName(), "Paste");
    ASSERT_TRUE(grid.undo());
    EXPECT_EQ(grid.value(1, kColName), "Port 1");
    EXPECT_EQ(grid.redoName(), "Paste");
    EXPECT_EQ(grid.undoName(), "Fill");
    ASSERT_TRUE(grid.undo()); // "undo twice"
    EXPECT_EQ(grid.value(4, kColRate), "100");
    EXPECT_FALSE(grid.undo());
    ASSERT_TRUE(grid.redo());
    EXPECT_EQ(grid.value(4, kColRate), "7");

    // A new change clears what could be redone; suspended changes are not recorded.
    grid.setCurrentCell(2, kColName);
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("typed");
    ASSERT_TRUE(grid.endEdit());
    EXPECT_EQ(grid.undoName(), "Typing");
    EXPECT_EQ(grid.redoName(), "");
    grid.suspendUndo(true);
    grid.pasteText(3, kColName, "quiet");
    grid.suspendUndo(false);
    EXPECT_EQ(grid.undoName(), "Typing");
    grid.removeNewestUndo();
    EXPECT_EQ(grid.undoName(), "Fill");
}

TEST(GridModel, PrintedPagesTakeTheRowsThatFitAndAlwaysAdvance) {
    GridModel g;
    g.setRowCount(10);
    g.setColCount(2);
    g.setRowHidden(3, true);
    g.setRowHeight(7, 500); // taller than a page
    struct Row {
        int32_t first;
        int32_t last;
    };
    // A page of 100 at scale 1: the heading (20) and four rows of 20.
    for (const Row& r : {Row{1, 5}, Row{6, 6}, Row{7, 7}, Row{8, 10}, Row{11, 10}}) {
        const GridPageRows rows = gridPageRows(g, r.first, 100, 1.0);
        EXPECT_EQ(rows.first, r.first);
        EXPECT_EQ(rows.last, r.last) << r.first;
    }
}

TEST(GridLayout, WidthsFitTheShownTextsWithoutNarrowing) {
    GridModel g;
    g.setRowCount(40);
    g.setColCount(3);
    g.setValue(0, 1, "Port");
    g.setValue(2, 1, "Ethernet 1/1/12"); // 15 characters
    g.setValue(35, 1, "a text far beyond the fitted rows");
    g.setValue(3, 2, "12345678901234567890");
    g.setRowHidden(3, true);
    g.setColWidth(3, 200);
    g.fitColWidths({0, 0, 32, 99});
    EXPECT_EQ(g.colWidth(1), 15 * 7 + 6);
    EXPECT_EQ(g.colWidth(2), 64);  // the default stays: a hidden row's text does not count
    EXPECT_EQ(g.colWidth(3), 200); // never narrower
    g.fitColWidths({0, 3, 32, 3}, false);
    EXPECT_EQ(g.colWidth(3), 6);

    std::vector<std::string> measured;
    g.setTextMeasure([&](int32_t, int32_t, std::string_view text) {
        measured.emplace_back(text);
        return int32_t(text.size());
    });
    g.fitColWidths({0, 1, 2, 1}, false);
    EXPECT_EQ(measured, (std::vector<std::string>{"Port", "", "Ethernet 1/1/12"}));
    EXPECT_EQ(g.colWidth(1), 15);
}

TEST(GridLayout, HeightsFitTheLinesOfTheShownTextsWithoutLowering) {
    GridModel g;
    g.setRowCount(3);
    g.setColCount(3);
    g.setValue(0, 1, "Tx\nFrames");
    g.setValue(0, 2, "Rx\nL3\nMbps"); // hidden: does not count
    g.setColHidden(2, true);
    g.setRowHeight(2, 90);
    g.fitRowHeights({0, 0, 2, 3});
    EXPECT_EQ(g.rowHeight(0), 2 * 16 + 4);
    EXPECT_EQ(g.rowHeight(1), 20); // the default is never lowered
    EXPECT_EQ(g.rowHeight(2), 90);
    g.fitRowHeights({1, 0, 1, 3}, false);
    EXPECT_EQ(g.rowHeight(1), 16 + 4);

    g.setTextHeightMeasure(
        [](int32_t, int32_t, std::string_view text) { return int32_t(text.size()); });
    g.fitRowHeights({0, 0, 0, 3}, false);
    EXPECT_EQ(g.rowHeight(0), 9);
}

TEST(GridCells, NumericAndMaskedCellsAreKnownByTheirControlIds) {
    EXPECT_EQ(cellKindOf(kCellNumeric), CellKind::Numeric);
    EXPECT_EQ(cellKindOf(kCellMacMask), CellKind::Masked);
    GridModel g;
    g.setRowCount(2);
    g.setColCount(2);
    CellStyle column;
    column.control = kCellMacMask;
    column.mask = "AA-AA-AA-AA-AA-AA";
    column.maskPrompt = ' ';
    column.toolTip = "Press Insert to toggle Insert Mode";
    g.setColStyle(1, column);
    CellStyle cell;
    cell.mask = "AA:AA";
    g.setCellStyle(2, 1, cell);
    EXPECT_EQ(g.kindOf(1, 1), CellKind::Masked);
    EXPECT_EQ(g.style(1, 1).mask, "AA-AA-AA-AA-AA-AA");
    EXPECT_EQ(g.style(2, 1).mask, "AA:AA"); // the cell's own over its column's
    EXPECT_EQ(g.style(2, 1).maskPrompt, ' ');
}

TEST(GridLayout, TheLastShownColumnAndRowFillTheClientArea) {
    GridModel g;
    g.setRowCount(4);
    g.setColCount(3);
    g.setColWidth(0, 50);
    g.setColHidden(3, true); // the last shown column is 2
    g.setRowHidden(4, true);
    GridClientSize client{400, 200};
    g.setClientSizeQuery([&] { return client; });

    // Once: the stored width takes what the shown columns leave, and never narrows.
    g.widenLastColumn();
    EXPECT_EQ(g.colWidth(2), 400 - 50 - 64);
    client.width = 300;
    g.widenLastColumn();
    EXPECT_EQ(g.colWidth(2), 286);

    // Continuously: only the shown size follows the client area; the stored one stays.
    g.setColWidth(2, 64);
    g.setFillLastColumn(true);
    g.setFillLastRow(true);
    struct Case {
        GridClientSize client;
        int32_t lastCol;
        int32_t lastRow;
    };
    for (const Case& k : {Case{{400, 200}, 286, 140}, Case{{500, 90}, 386, 30},
                          Case{{100, 40}, 64, 20}, Case{{}, 64, 20}}) {
        client = k.client;
        EXPECT_EQ(g.shownColWidth(2), k.lastCol) << k.client.width;
        EXPECT_EQ(g.shownRowHeight(3), k.lastRow) << k.client.height;
        EXPECT_EQ(g.shownColWidth(1), 64);
        EXPECT_EQ(g.shownRowHeight(2), 20);
    }
    EXPECT_EQ(g.colWidth(2), 64);
    g.setClientSizeQuery({});
    EXPECT_EQ(g.clientSize(), GridClientSize{});
}

TEST(GridLayout, ComposedWidthsCountWhenTheLastColumnFills) {
    // Every column at least an equal share of the client width, the last filling the rest.
    struct ShareGrid : GridModel {
        void composeColWidth(int32_t, int32_t& width) const override {
            width = std::max(width, clientSize().width / (colCount() + 1));
        }
    } g;
    g.setRowCount(1);
    g.setColCount(2);
    g.setColWidth(0, 50);
    g.setColWidth(1, 300);
    int32_t width = 600;
    g.setClientSizeQuery([&] { return GridClientSize{width, 100}; });
    g.setFillLastColumn(true);
    EXPECT_EQ(g.shownColWidth(0), 200);
    EXPECT_EQ(g.shownColWidth(1), 300);
    EXPECT_EQ(g.shownColWidth(2), 200); // at least its share, though 100 would fill
    width = 1000; // shares of 333, and one pixel left over for the last column
    EXPECT_EQ(g.shownColWidth(1), 333);
    EXPECT_EQ(g.shownColWidth(2), 334);
    EXPECT_EQ(g.colWidth(0), 50); // what printing uses
}

TEST(GridScroll, ACellComesToRestJustBelowTheFrozenRows) {
    // A view of 200 pixels whose top 40 are covered by the frozen rows; rows of 20.
    struct Case {
        int32_t top;
        int32_t height;
        int32_t offset;
        int32_t want;
        const char* what;
    };
    for (const Case& k : {
             Case{100, 20, 0, 0, "in view"},
             Case{100, 20, 70, 60, "under the frozen rows"},
             Case{100, 20, 200, 60, "above the view"},
             Case{300, 20, 0, 120, "below the view: up to its bottom edge"},
             Case{40, 20, 500, 0, "the first row below the frozen ones"},
             Case{300, 400, 0, 260, "taller than the view: its top just below them"},
         }) {
        EXPECT_EQ(offsetShowingRow(k.top, k.height, k.offset, 40, 200), k.want) << k.what;
    }
    EXPECT_EQ(offsetShowingRow(100, 20, 90, 0, 200), 90); // no frozen rows: at the very top
}

TEST(GridScroll, ScrollingACellIntoViewIsAskedOfTheView) {
    struct Scrolls : Recorder {
        std::vector<std::pair<int32_t, int32_t>> asked;
        void scrollRequested(int32_t r, int32_t c) override { asked.emplace_back(r, c); }
    } rec;
    GridModel g;
    g.setRowCount(5);
    g.setColCount(2);
    g.addObserver(&rec);
    EXPECT_TRUE(g.scrollCellIntoView(5, 2));
    EXPECT_FALSE(g.scrollCellIntoView(6, 1));
    EXPECT_FALSE(g.scrollCellIntoView(1, -1));
    EXPECT_EQ(rec.asked, (std::vector<std::pair<int32_t, int32_t>>{{5, 2}}));
    g.removeObserver(&rec);
}

TEST(GridScroll, AGridShowsAndHidesItsViewsScrollBarsAsTheirNeedChanges) {
    using Shown = std::vector<std::pair<ScrollBars, bool>>;
    // A grid acting on its view's bars itself; the plain grid leaves them to the view.
    struct OwnBars : GridModel {
        void showScrollBars(ScrollBars which, bool show) override {
            showViewScrollBars(which, show);
        }
    } own;
    GridModel plain;
    struct Bars : Recorder {
        Shown shown;
        void scrollBarsShown(ScrollBars which, bool show) override {
            shown.emplace_back(which, show);
        }
    } ownView, plainView;
    own.addObserver(&ownView);
    plain.addObserver(&plainView);

    struct Step {
        bool horizontal;
        bool vertical;
        Shown want;
        const char* what;
    };
    for (const Step& k : {
             Step{true,
                  false,
                  {{ScrollBars::Horizontal, true}, {ScrollBars::Vertical, false}},
                  "first report: every bar is asked"},
             Step{true, false, {}, "no change: nothing asked"},
             Step{true, true, {{ScrollBars::Vertical, true}}, "the rows outgrow the view"},
             Step{false, false, {{ScrollBars::Both, false}}, "everything fits"},
             Step{true, true, {{ScrollBars::Both, true}}, "both needed again"},
             Step{true, false, {{ScrollBars::Vertical, false}}, "the rows fit again"},
         }) {
        ownView.shown.clear();
        own.scrollBarsNeeded(k.horizontal, k.vertical);
        plain.scrollBarsNeeded(k.horizontal, k.vertical);
        EXPECT_EQ(ownView.shown, k.want) << k.what;
        EXPECT_TRUE(plainView.shown.empty()) << k.what;
    }
    own.removeObserver(&ownView);
    plain.removeObserver(&plainView);
}

TEST(GridModel, ATextFileIsPastedFromTheCornerAndTheCountsGrowToHoldIt) {
    uitest::TempDir dir;
    const std::string path = dir.file("Rogue.txt");
    std::ofstream(path, std::ios::binary) << "No\tFrames\r\n1\t10\n2\t20\t7\r\n";
    GridModel off;
    ASSERT_TRUE(off.pasteTextFile(path));
    EXPECT_EQ(off.rowCount(), 2);
    EXPECT_EQ(off.colCount(), 2);
    EXPECT_EQ(off.copyText({0, 0, 2, 2}), "No\tFrames\t\r\n1\t10\t\r\n2\t20\t7\r\n");

    GridModel larger; // a grid already large enough keeps its counts
    larger.setRowCount(5);
    larger.setColCount(4);
    ASSERT_TRUE(larger.pasteTextFile(path));
    EXPECT_EQ(larger.rowCount(), 5);
    EXPECT_EQ(larger.colCount(), 4);
    EXPECT_EQ(larger.value(2, 2), "7");

    EXPECT_FALSE(off.pasteTextFile(dir.file("missing.txt")));
    EXPECT_EQ(off.rowCount(), 2);
}
