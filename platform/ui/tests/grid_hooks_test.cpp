#include "ui/core/application.h"
#include "ui/core/grid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace tbxui;

namespace {

// A grid whose hooks the tests set.
struct HookedGrid : GridModel {
    std::function<bool(int32_t, bool)> keyHook;
    std::vector<int32_t> keysSeen;
    std::vector<std::vector<CellRange>> selectionAtButton;
    bool pasteAllowed = true;
    int32_t printMargin = 0;
    bool shade = false;

    HookedGrid() {
        setRowCount(5);
        setColCount(4);
    }

protected:
    bool onKeyDown(int32_t vk, bool shift) override {
        keysSeen.push_back(vk);
        return keyHook ? keyHook(vk, shift) : false;
    }
    void onButtonClicked(int32_t, int32_t) override { selectionAtButton.push_back(selection()); }
    bool onCanPaste() override { return pasteAllowed; }
    void onPrintRect(HiRect& rect) const override {
        rect.left += printMargin;
        rect.right -= printMargin;
    }
    void composeStyle(int32_t r, int32_t, CellStyle& s) const override {
        if (shade && r > 0) {
            s.interior = Rgb{100, 255, 255};
        }
    }
    // Negative numbers are stored as "N/A"; a cell styled as a warning is stored in capitals.
    void storeStyle(int32_t, int32_t, CellStyle& style, std::string& value) override {
        if (!value.empty() && std::atof(value.c_str()) < 0.0) {
            value = "N/A";
            style.textColour = Rgb{255, 0, 0};
        }
        if (style.toolTip == "warning") {
            std::transform(value.begin(), value.end(), value.begin(),
                           [](char ch) { return char(std::toupper(ch)); });
        }
    }
};

template <auto Field, typename T> CellStyle styled(T v) {
    CellStyle s;
    s.*Field = v;
    return s;
}

struct ScrollRecorder : IGridObserver {
    int tops = 0;
    void cellsChanged(const CellRange&) override {}
    void structureChanged() override {}
    void currentChanged() override {}
    void selectionChanged() override {}
    void scrolledToTop() override { ++tops; }
};

} // namespace

TEST(GridHooks, EveryKeyReachesTheHookBeforeTheGridActs) {
    HookedGrid grid;
    grid.setValue(2, 2, "a");
    grid.setValue(3, 2, "b");
    // The hook ignores Delete while cells are selected.
    grid.keyHook = [&](int32_t vk, bool) { return vk == VK_DELETE && !grid.selection().empty(); };
    grid.select({2, 2, 3, 2});
    EXPECT_TRUE(grid.keyDown(VK_DELETE, false));
    EXPECT_EQ(grid.value(2, 2), "a");
    EXPECT_FALSE(grid.keyDown('A', true)); // seen, not taken: the view goes on with it
    EXPECT_FALSE(grid.keyDown(VK_RETURN, false));
    EXPECT_EQ(grid.keysSeen, (std::vector<int32_t>{VK_DELETE, 'A', VK_RETURN}));

    grid.clearSelection();
    grid.setCurrentCell(3, 2);
    EXPECT_TRUE(grid.keyDown(VK_DELETE, false)); // the grid's own Delete
    EXPECT_EQ(grid.value(3, 2), "");
    EXPECT_EQ(grid.value(2, 2), "a");
}

TEST(GridHooks, ShiftClickCompletesARangeFromTheCurrentCell) {
    HookedGrid grid;
    grid.setColStyle(3, styled<&CellStyle::control>(kCellPushButton));
    grid.clickCell(4, 3);
    EXPECT_EQ(grid.currentRow(), 4);
    // Towards the top left: the range runs from the click to the current cell, which stays,
    // and the button's hook already sees it.
    grid.clickCell(2, 3, true);
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{2, 3, 4, 3}}));
    EXPECT_EQ(grid.currentRow(), 4);
    ASSERT_EQ(grid.selectionAtButton.size(), 2u);
    EXPECT_EQ(grid.selectionAtButton[1], grid.selection());
    grid.clickCell(4, 1, true); // an edit cell: only the range
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{4, 1, 4, 3}}));
    EXPECT_EQ(grid.selectionAtButton.size(), 2u);
    grid.clickCell(9, 1, true); // beyond the counts: nothing
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{4, 1, 4, 3}}));
    grid.clickCell(2, 3); // a plain click ends the range before the button acts
    EXPECT_TRUE(grid.selection().empty());
    ASSERT_EQ(grid.selectionAtButton.size(), 3u);
    EXPECT_TRUE(grid.selectionAtButton[2].empty());
}

TEST(GridHooks, StoredValuesAndStylesPassTheStoreHook) {
    HookedGrid grid;
    grid.beginTransaction("Fill");
    grid.setValue(1, 1, "-1.5");
    grid.commitTransaction();
    EXPECT_EQ(grid.value(1, 1), "N/A");
    EXPECT_EQ(grid.style(1, 1).textColour, (Rgb{255, 0, 0})); // the hook's style is kept
    grid.setValue(1, 2, "12");
    EXPECT_EQ(grid.value(1, 2), "12");
    EXPECT_FALSE(grid.style(1, 2).textColour);
    // A style stored later may rewrite the value already there.
    grid.setValue(2, 1, "down");
    grid.setCellStyle(2, 1, styled<&CellStyle::toolTip>(std::string("warning")));
    EXPECT_EQ(grid.value(2, 1), "DOWN");
    EXPECT_EQ(grid.pasteText(3, 1, "-4\tok"), 2);
    EXPECT_EQ(grid.value(3, 1), "N/A");
    // Undo gives back what was there before the stored value, and redo the stored one.
    grid.setValue(1, 1, "7");
    grid.undo();
    EXPECT_EQ(grid.value(3, 1), "");
    grid.undo();
    EXPECT_EQ(grid.value(1, 1), "");
    grid.redo();
    EXPECT_EQ(grid.value(1, 1), "N/A");
}

TEST(GridHooks, PasteNeedsTextNoOpenEditorAndTheGridsConsent) {
    HookedGrid grid;
    EXPECT_TRUE(grid.canPaste(true));
    EXPECT_FALSE(grid.canPaste(false));
    grid.setCurrentCell(1, 1);
    ASSERT_TRUE(grid.startEdit());
    EXPECT_FALSE(grid.canPaste(true));
    grid.cancelEdit();
    grid.pasteAllowed = false;
    EXPECT_FALSE(grid.canPaste(true));
}

TEST(GridHooks, EachPrintedPageTakesTheRectangleTheGridMakes) {
    HookedGrid grid;
    const HiRect page{100, -50, 1100, -800};
    EXPECT_EQ(grid.printRect(page), page);
    grid.printMargin = 10;
    EXPECT_EQ(grid.printRect(page), (HiRect{110, -50, 1090, -800}));
}

TEST(GridStyles, HighlightedCellsShowTheHighlightOverAnyShading) {
    HookedGrid grid;
    grid.shade = true;
    grid.setCellStyle(2, 2, styled<&CellStyle::styleType>(kStyleHighlight));
    EXPECT_EQ(grid.style(2, 2).interior, (Rgb{255, 128, 64}));
    EXPECT_EQ(grid.style(2, 3).interior, (Rgb{100, 255, 255}));
    grid.setCellStyle(2, 2, styled<&CellStyle::styleType>(0));
    EXPECT_EQ(grid.style(2, 2).interior, (Rgb{100, 255, 255}));
}

TEST(GridLayout, WidthsAreNotFittedWhenTheSystemLanguageIsCjk) {
    HookedGrid grid;
    grid.setValue(1, 1, std::string(40, 'x'));
    const PlatformFacts facts = platformFacts();
    PlatformFacts cjk = facts;
    cjk.cjkLanguage = true;
    setPlatformFacts(cjk);
    grid.fitColWidths({0, 0, 5, 4});
    const int32_t kept = grid.colWidth(1);
    setPlatformFacts(facts);
    EXPECT_EQ(kept, 64);
    grid.fitColWidths({0, 0, 5, 4});
    EXPECT_GT(grid.colWidth(1), 64);
}

TEST(GridCells, PasswordCellsAreShownMaskedAndKeepTheirValue) {
    HookedGrid grid;
    grid.setColStyle(2, styled<&CellStyle::control>(kCellPassword));
    grid.setValue(1, 2, "secret");
    EXPECT_EQ(grid.kindOf(1, 2), CellKind::Password);
    EXPECT_EQ(grid.value(1, 2), "secret");
    EXPECT_EQ(grid.displayText(1, 2), "******");
    EXPECT_EQ(grid.copyText({1, 2, 1, 2}), "******\r\n");
    EXPECT_FALSE(grid.find("secret", 1, 0, false));
    grid.setCurrentCell(1, 2);
    ASSERT_TRUE(grid.startEdit()); // typed in plain
    EXPECT_EQ(grid.editorText(), "secret");
}

TEST(GridScroll, ScrollToTopClearsTheSelectionAndKeepsTheCurrentCell) {
    HookedGrid grid;
    ScrollRecorder seen;
    grid.addObserver(&seen);
    grid.setCurrentCell(4, 3);
    grid.select({2, 1, 4, 3});
    grid.scrollToTop();
    EXPECT_TRUE(grid.selection().empty());
    EXPECT_EQ(seen.tops, 1);
    EXPECT_EQ(grid.currentRow(), 4);
    grid.removeObserver(&seen);
}

TEST(GridLayout, CellRectanglesComeFromTheView) {
    HookedGrid grid;
    EXPECT_FALSE(grid.cellRect(1, 1));
    grid.setCellRectQuery([](int32_t r, int32_t c) {
        return std::optional<PixelRect>(PixelRect{c * 10, r * 5, c * 10 + 9, r * 5 + 4});
    });
    EXPECT_EQ(grid.cellRect(2, 3), (PixelRect{30, 10, 39, 14}));
    EXPECT_FALSE(grid.cellRect(6, 1)); // beyond the counts
}

TEST(GridCells, AButtonEditCellsButtonEndsTheEditFirst) {
    HookedGrid grid;
    grid.setColStyle(1, styled<&CellStyle::control>(kCellButtonEdit));
    EXPECT_EQ(grid.kindOf(2, 1), CellKind::ButtonEdit);
    grid.setCurrentCell(2, 1);
    ASSERT_TRUE(grid.startEdit()); // its text is edited like any other
    grid.editorTyped("port 7");
    grid.clickCellButton(3, 1);
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(grid.value(2, 1), "port 7");
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.selectionAtButton.size(), 1u);
    grid.clickCellButton(3, 2); // an ordinary edit cell has no button
    grid.setCellStyle(4, 1, styled<&CellStyle::enabled>(false));
    grid.clickCellButton(4, 1);
    EXPECT_EQ(grid.selectionAtButton.size(), 1u);
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST(GridCells, ExpandEditButtonsHideAndShowTheRowsOfTheirBlock) {
    struct Blocks : HookedGrid {
        std::vector<int32_t> striped;
        void onExpandButton(int32_t r, int32_t c) override {
            toggleRowsBelow(r, c);
            striped.push_back(r + 1); // a grid adds its own step after the rows moved
        }
    } grid;
    grid.setColStyle(0, styled<&CellStyle::control>(kCellExpandEdit));
    grid.setValue(1, 0, "group A"); // rows 2 and 3 belong to it
    grid.setValue(4, 0, "group B"); // row 5, the last, belongs to it
    grid.setValue(5, 0, "");
    grid.setCurrentCell(1, 0);
    EXPECT_FALSE(grid.startEdit()); // a static text
    EXPECT_EQ(grid.expandButtonOf(1, 0), ExpandButton::Expanded);
    EXPECT_EQ(grid.expandButtonOf(3, 0), ExpandButton::None); // the next cell below is filled
    EXPECT_EQ(grid.expandButtonOf(5, 0), ExpandButton::None); // nothing below the last row
    EXPECT_EQ(grid.expandButtonOf(2, 0), ExpandButton::None); // an empty cell
    grid.clickExpandButton(1, 0);
    EXPECT_TRUE(grid.isRowHidden(2));
    EXPECT_TRUE(grid.isRowHidden(3));
    EXPECT_FALSE(grid.isRowHidden(4));
    EXPECT_EQ(grid.expandButtonOf(1, 0), ExpandButton::Collapsed);
    grid.setRowHidden(5, true); // the next row hidden: collapsed, and a click shows the block
    EXPECT_EQ(grid.expandButtonOf(4, 0), ExpandButton::Collapsed);
    grid.clickExpandButton(4, 0);
    EXPECT_FALSE(grid.isRowHidden(5));
    grid.clickExpandButton(1, 0);
    EXPECT_FALSE(grid.isRowHidden(2));
    grid.setRowHidden(3, true); // only the next row decides
    EXPECT_EQ(grid.expandButtonOf(1, 0), ExpandButton::Expanded);
    grid.clickExpandButton(1, 0);
    EXPECT_TRUE(grid.isRowHidden(2));
    EXPECT_TRUE(grid.isRowHidden(3));
    grid.clickExpandButton(3, 0); // no button: nothing
    grid.clickExpandButton(1, 2); // not an expand-edit cell
    EXPECT_EQ(grid.striped, (std::vector<int32_t>{2, 5, 2, 2}));
}

TEST(GridCells, ExpandButtonsShowOnePicturePerState) {
    EXPECT_EQ(expandButtonPicture(ExpandButton::None), 287);
    EXPECT_EQ(expandButtonPicture(ExpandButton::Collapsed), 284);
    EXPECT_EQ(expandButtonPicture(ExpandButton::Expanded), 285);
}

TEST(GridCells, BitmapTextButtonsWidenTheCellAndReachTheButtonHook) {
    HookedGrid grid;
    grid.setColStyle(1, styled<&CellStyle::control>(kCellBitmapText));
    grid.setColStyle(2, styled<&CellStyle::control>(kCellExpandEdit));
    grid.setBitmapTextPictures(301, 0, 303); // a missing second picture is left out
    EXPECT_EQ(grid.bitmapTextPictures(), (std::vector<int32_t>{301, 303}));
    EXPECT_EQ(grid.kindOf(2, 1), CellKind::BitmapText);
    grid.setCurrentCell(2, 1);
    EXPECT_FALSE(grid.startEdit()); // a static text

    grid.setBitmapTextPictures(301);
    for (int32_t c = 1; c <= 3; ++c) {
        grid.setValue(1, c, "abcd");
    }
    grid.fitColWidths({1, 1, 1, 3}, false);
    EXPECT_EQ(grid.colWidth(1), grid.colWidth(3) + 19); // one picture button
    EXPECT_EQ(grid.colWidth(2), grid.colWidth(3) + 14); // the expand button

    grid.clickBitmapButton(3, 1, 0);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.selectionAtButton.size(), 1u);
    grid.clickBitmapButton(4, 1, 1); // the cell has one button only
    grid.clickBitmapButton(4, 1, -1);
    grid.clickBitmapButton(4, 3, 0); // not a bitmap-text cell
    grid.setCellStyle(4, 1, styled<&CellStyle::enabled>(false));
    grid.clickBitmapButton(4, 1, 0);
    EXPECT_EQ(grid.selectionAtButton.size(), 1u);
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST(GridCells, CellButtonsSitSideBySideCentredAndClippedToTheCell) {
    struct Case {
        PixelRect cell;
        int32_t count;
        int32_t size;
        std::vector<PixelRect> rects;
    };
    const Case cases[] = {
        {{10, 20, 100, 40}, 2, 16, {{13, 22, 29, 38}, {29, 22, 45, 38}}},
        {{10, 20, 100, 31}, 1, 11, {{13, 20, 24, 31}}}, // exactly as high: top stays
        {{10, 20, 100, 30}, 1, 16, {{13, 20, 29, 30}}}, // lower than the button: clipped
        {{0, 0, 30, 20}, 2, 16, {{3, 2, 19, 18}, {19, 2, 30, 18}}}, // narrow: clipped
    };
    for (const Case& k : cases) {
        EXPECT_EQ(cellButtonRects(k.cell, k.count, k.size), k.rects);
    }
}

TEST(GridFind, FindRepeatAndReplaceWalkTheCellsAfterTheCurrentOne) {
    HookedGrid grid;
    grid.setValue(1, 2, "eth1");
    grid.setValue(2, 1, "ETH2");
    grid.setValue(3, 3, "pos1");
    grid.setValue(4, 4, "eth3 eth4");
    grid.setCellStyle(4, 4, styled<&CellStyle::readOnly>(true));
    EXPECT_FALSE(grid.repeatFind()); // nothing searched yet
    grid.setCurrentCell(1, 1);
    ASSERT_TRUE(grid.findNext({"eth", "", false}));
    EXPECT_EQ(std::pair(grid.currentRow(), grid.currentCol()), std::pair(1, 2));
    ASSERT_TRUE(grid.repeatFind());
    EXPECT_EQ(std::pair(grid.currentRow(), grid.currentCol()), std::pair(2, 1));
    ASSERT_TRUE(grid.repeatFind());
    EXPECT_EQ(std::pair(grid.currentRow(), grid.currentCol()), std::pair(4, 4));
    EXPECT_FALSE(grid.repeatFind());                // no wrap
    EXPECT_FALSE(grid.findNext({"eth", "", true})); // nothing after with that case

    // Replace changes the current cell's match, then goes to the next one.
    grid.setCurrentCell(2, 1);
    EXPECT_TRUE(grid.replaceNext({"eth", "ge", false}));
    EXPECT_EQ(grid.value(2, 1), "ge2");
    EXPECT_EQ(std::pair(grid.currentRow(), grid.currentCol()), std::pair(4, 4));
    EXPECT_FALSE(grid.replaceNext({"eth", "ge", false}));
    EXPECT_EQ(grid.value(4, 4), "eth3 eth4"); // read-only

    grid.setValue(5, 1, "eth5eth");
    EXPECT_EQ(grid.replaceAll({"eth", "ethernet", false}), 2);
    EXPECT_EQ(grid.value(1, 2), "ethernet1");
    EXPECT_EQ(grid.value(5, 1), "ethernet5ethernet");
    EXPECT_EQ(grid.undoName(), "Replace");
    grid.undo(); // one step for all of them
    EXPECT_EQ(grid.value(1, 2), "eth1");
    EXPECT_EQ(grid.value(5, 1), "eth5eth");
}
