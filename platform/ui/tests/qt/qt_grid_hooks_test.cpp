/*
 * Sends keys, clicks and context menus to a grid view and checks both the view and a model whose
 * hooks record their calls. A hook's answer decides whether the view goes on with its own
 * handling, so the tests set the answer first and then send the event. Other tests read the view's
 * roles or painted pixels, or edit a cell and check when its text is stored. Pictures are
 * registered by number outside the grid, so they are still there for later tests unless they are
 * taken back.
 */
#include "ui/core/clipboard.h"
#include "ui/core/grid_print.h"
#include "ui/core/splash.h"
#include "ui/qt/grid_find_dialog.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/print_canvas_qt.h"
#include "ui/qt/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// A grid whose hooks the tests watch and steer.
struct WatchedGrid : GridModel {
    std::vector<int32_t> keysSeen;
    // Virtual key codes for which the key hook answers true, which keeps the key from the view.
    std::set<int32_t> swallowed;
    bool pasteAllowed = true;
    // Taken off both the left and the right of the print rectangle, in hundredths of a millimetre.
    int32_t printMargin = 0;
    std::vector<std::pair<int32_t, int32_t>> endedEdits;
    // The cell's value at the moment the end hook runs, which shows whether the text was stored
    // before the call.
    std::vector<std::string> valueAtEnd;
    struct Click {
        int32_t r, c;
        bool fromEditor;
        friend bool operator==(const Click&, const Click&) = default;
    };
    std::vector<Click> rightClicks;
    bool swallowRightClick = true;
    std::vector<std::pair<int32_t, int32_t>> doubleClicks;
    bool upperCase = false;
    std::optional<std::string> refused; // an editor text validateCell refuses

    // Row 0 and column 0 hold the headings, so the data cells count from 1 to 30 and from 1 to 8.
    WatchedGrid() {
        setRowCount(30);
        setColCount(8);
        for (int32_t c = 1; c <= 8; ++c) {
            setValue(0, c, "Col " + std::to_string(c));
        }
        for (int32_t r = 1; r <= 30; ++r) {
            setValue(r, 0, std::to_string(r));
        }
    }

protected:
    bool onKeyDown(int32_t vk, bool) override {
        keysSeen.push_back(vk);
        return swallowed.contains(vk);
    }
    bool onCanPaste() override { return pasteAllowed; }
    void onPrintRect(HiRect& rect) const override {
        rect.left += printMargin;
        rect.right -= printMargin;
    }
    void onEndEditing(int32_t r, int32_t c) override {
        endedEdits.emplace_back(r, c);
        valueAtEnd.push_back(value(r, c));
    }
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override {
        rightClicks.push_back({r, c, fromEditor});
        return swallowRightClick;
    }
    void onDoubleClick(int32_t r, int32_t c) override { doubleClicks.emplace_back(r, c); }
    // An empty optional is unequal to every string, so all texts pass until a test sets one.
    bool validateCell(int32_t, int32_t) override { return editorText() != refused; }
    // The text is passed by reference, so a change made here replaces what the user typed.
    void onModifyCell(int32_t, int32_t, std::string& text) override {
        if (upperCase) {
            std::ranges::transform(text, text.begin(),
                                   [](char ch) { return char(std::toupper(ch)); });
        }
    }
};

CellStyle withControl(int32_t control) {
    CellStyle s;
    s.control = control;
    return s;
}

struct QtGridHooksTest : ::testing::Test {
    WatchedGrid grid;
    MemoryClipboard clipboard;
    // Declared last so that it is destroyed before the grid and the clipboard it works on.
    GridView view{grid, &clipboard};

    void SetUp() override {
        view.resize(500, 300);
        view.show();
        view.setFocus();
        QApplication::setActiveWindow(&view);
    }
    // The point is in the viewport's coordinates, so mouse events must be sent to the viewport and
    // not to the view.
    QPoint centre(int32_t r, int32_t c) {
        return view.visualRect(view.model()->index(r, c)).center();
    }
};

} // namespace

TEST_F(QtGridHooksTest, EveryKeyReachesTheHookFirstAndTheHookMaySwallowIt) {
    grid.setCurrentCell(2, 2);
    // With these two swallowed, Delete must not empty the cell and Down must not move, yet both
    // are recorded.
    grid.swallowed = {VK_DELETE, 40 /* down */};
    grid.setValue(2, 2, "kept");
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(grid.value(2, 2), "kept");
    EXPECT_EQ(grid.currentRow(), 2);
    QTest::keyClick(&view, Qt::Key_Right); // seen, then moved by the view
    EXPECT_EQ(grid.currentCol(), 3);
    EXPECT_EQ(grid.keysSeen, (std::vector<int32_t>{VK_DELETE, 40, 39}));

    // The same paste is tried three times: stopped at the key hook, then by the paste hook, then
    // let through. Only the last may change the cell.
    grid.swallowed = {'V'};
    clipboard.setText("pasted");
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.value(2, 3), "");
    grid.swallowed.clear();
    grid.pasteAllowed = false; // the grid forbids the paste
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.value(2, 3), "");
    grid.pasteAllowed = true;
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.value(2, 3), "pasted");
}

TEST_F(QtGridHooksTest, HeadingClicksSelectTheColumnOrTheWholeRow) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(0, 3));
    // The range starts in heading row 0, so 30 data rows give 31 selected indexes. In the same way
    // a whole row has 9, the heading and 8 columns.
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{0, 3, 30, 3}}));
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 31);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(4, 0));
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{4, 0, 4, 8}}));
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 9);
    // Over frozen rows the heading lies in their own view.
    grid.setFrozenRows(1);
    // Scrolls the main view to its end, so the heading must be found in the view of the frozen
    // rows.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QTableView* frozen = view.frozenView();
    ASSERT_NE(frozen, nullptr);
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->visualRect(frozen->model()->index(0, 5)).center());
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{0, 5, 30, 5}}));
}

TEST_F(QtGridHooksTest, ShiftClickCompletesTheRangeFromTheCurrentCell) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(3, 4));
    EXPECT_EQ(grid.currentRow(), 3);
    // The second corner lies above and to the left of the first. The range is still put in order,
    // 3 by 3 cells, and the current cell stays where the first click set it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(1, 2));
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{1, 2, 3, 4}}));
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.currentCol(), 4);
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 9);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(2, 2));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_TRUE(grid.selection().empty()); // the current cell stands for the selection
}

TEST_F(QtGridHooksTest, HighlightedAndPasswordCellsAsTheViewShowsThem) {
    CellStyle highlight;
    highlight.styleType = kStyleHighlight;
    grid.setCellStyle(2, 2, highlight);
    // The style sets no colour of its own; the highlight type alone must bring this background.
    EXPECT_EQ(view.model()->data(view.model()->index(2, 2), Qt::BackgroundRole).value<QColor>(),
              QColor(255, 128, 64));

    grid.setColStyle(3, withControl(kCellPassword));
    grid.setValue(1, 3, "abc");
    EXPECT_EQ(view.model()->data(view.model()->index(1, 3)).toString(), QStringLiteral("***"));
    grid.setCurrentCell(1, 3);
    view.edit(view.model()->index(1, 3));
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password); // typed masked as well
    // The editor holds the real text and only its display is masked, unlike the display role
    // above, which gives the stars themselves.
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
}

TEST_F(QtGridHooksTest, AUnitComboCommitsOnAChoiceAndThenEndsTheEdit) {
    CellStyle unit = withControl(kCellUnitCombo);
    unit.choices = "Tx Mbps\nTx Kbps\nTx bps\n";
    // The cell lies in heading row 0, so this also covers editing a heading.
    grid.setCellStyle(0, 4, unit);
    grid.setValue(0, 4, "Tx Mbps");
    grid.setCellStyle(0, 5, withControl(kCellComboBox));
    grid.setCurrentCell(0, 4);
    view.edit(view.model()->index(0, 4));
    auto* combo = view.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1);
    // Setting the index from code does not send activated, which stands for a choice by the user,
    // so the test sends it itself.
    emit combo->activated(1);
    QApplication::processEvents();
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(grid.value(0, 4), "Tx Kbps");
    EXPECT_EQ(grid.endedEdits, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}}));
    EXPECT_EQ(grid.valueAtEnd, (std::vector<std::string>{"Tx Kbps"})); // stored before

    // Other combo cells wait for Enter, Tab or the focus to leave.
    CellStyle other = withControl(kCellComboBox);
    other.choices = "a\nb\n";
    grid.setCellStyle(1, 5, other);
    grid.setCurrentCell(1, 5);
    view.edit(view.model()->index(1, 5));
    QComboBox* plain = nullptr;
    // The earlier combo may still be a child of the view, so the visible one is taken.
    for (QComboBox* c : view.findChildren<QComboBox*>()) {
        plain = c->isVisible() ? c : plain;
    }
    ASSERT_NE(plain, nullptr);
    plain->setCurrentIndex(1);
    emit plain->activated(1);
    QApplication::processEvents();
    EXPECT_TRUE(grid.editorActive());
    // Only the unit cell's edit has ended; the plain combo's choice has not added a second entry.
    EXPECT_EQ(grid.endedEdits.size(), 1u);
}

TEST_F(QtGridHooksTest, CellRectanglesAndScrollingToTheTop) {
    const auto rect = grid.cellRect(2, 3);
    ASSERT_TRUE(rect);
    const QRect shown = view.visualRect(view.model()->index(2, 3));
    EXPECT_EQ(rect->left, shown.left());
    EXPECT_EQ(rect->top, shown.top());
    EXPECT_EQ(rect->right - rect->left, grid.shownColWidth(3) - 1); // inside the grid lines
    EXPECT_EQ(rect->bottom - rect->top, grid.shownRowHeight(2) - 1);
    grid.setRowHidden(5, true);
    // A hidden row takes no room, so its cells have no rectangle.
    EXPECT_FALSE(grid.cellRect(5, 1));

    grid.select({3, 3, 6, 6});
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    // Makes sure the view really was scrolled; otherwise the zeros checked below would prove
    // nothing.
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
    grid.scrollToTop();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    // Scrolling to the top also clears the selection made before it.
    EXPECT_TRUE(view.selectionModel()->selectedIndexes().isEmpty());
}

TEST(QtGridPrintRect, APagePrintsIntoTheRectangleTheGridMakes) {
    WatchedGrid grid;
    grid.printMargin = 500; // 5 mm: 50 pixels of a page at 10 pixels a millimetre
    QImage page(400, 300, QImage::Format_RGB32);
    // 10000 dots a metre are 10 a millimetre, so the 400 by 300 pixel image stands for a page of
    // 40 by 30 mm.
    page.setDotsPerMeterX(10000);
    page.setDotsPerMeterY(10000);
    page.fill(Qt::white);
    {
        // The canvas has a block of its own, so it is gone before the pixels of the page are read.
        QtPrintCanvas canvas(page);
        canvas.startPage();
        printGridPage(canvas, grid, canvas.pageRect(), 1);
        canvas.endDocument();
    }
    // Reads a whole pixel column and stops at the first pixel that is not white.
    auto columnBlank = [&](int x) {
        for (int y = 0; y < page.height(); ++y) {
            if (QColor(page.pixel(x, y)) != QColor(Qt::white)) {
                return false;
            }
        }
        return true;
    };
    // The margins leave pixels 50 to 350 for the grid, so 45 and 355 lie 5 pixels outside it on
    // either side.
    EXPECT_TRUE(columnBlank(45));
    EXPECT_TRUE(columnBlank(355));
    EXPECT_FALSE(columnBlank(50)); // the first cell's border
}

TEST_F(QtGridHooksTest, TheButtonOfAButtonEditCellIsPressedBesideItsText) {
    struct ButtonGrid : WatchedGrid {
        std::vector<std::pair<int32_t, int32_t>> pressed;
        void onButtonClicked(int32_t r, int32_t c) override { pressed.emplace_back(r, c); }
    };
    ButtonGrid buttons;
    buttons.setColStyle(1, withControl(kCellButtonEdit));
    GridView own(buttons, nullptr);
    own.resize(500, 300);
    own.show();
    QApplication::setActiveWindow(&own);
    const QRect cell = own.visualRect(own.model()->index(2, 1));
    // The press 5 pixels from the left edge lands on the text, and the later one 3 pixels from the
    // right edge on the button.
    QTest::mouseClick(own.viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 5, cell.center().y()));
    EXPECT_TRUE(buttons.pressed.empty()); // the text part
    QTest::mouseClick(own.viewport(), Qt::LeftButton, {},
                      QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(buttons.pressed, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));

    // An open editor leaves room for the button and its text is stored before the press.
    buttons.setCurrentCell(3, 1);
    own.setFocus();
    own.edit(own.model()->index(3, 1));
    auto* editor = own.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    const QRect row3 = own.visualRect(own.model()->index(3, 1));
    // The editor must end more than 10 pixels before the cell does, or it would cover the button.
    EXPECT_LT(editor->geometry().right(), row3.right() - 10);
    editor->setFocus();
    QTest::keyClicks(editor, "eth0");
    // Pressing the button while the editor is open must first end the edit, so that the hook finds
    // "eth0" in the cell.
    QTest::mouseClick(own.viewport(), Qt::LeftButton, {},
                      QPoint(row3.right() - 3, row3.center().y()));
    QApplication::processEvents();
    EXPECT_FALSE(buttons.editorActive());
    EXPECT_EQ(buttons.value(3, 1), "eth0");
    EXPECT_EQ(buttons.pressed.size(), 2u);
}

TEST_F(QtGridHooksTest, ExpandEditButtonsDrawTheirStateAndFoldTheirBlock) {
    CellStyle expand = withControl(kCellExpandEdit);
    grid.setColStyle(1, expand);
    // Texts in rows 4 and 7 mark the starts of two blocks, so the empty rows 5 and 6 belong to row
    // 4 and fold with it.
    grid.setValue(4, 1, "block");
    grid.setValue(7, 1, "next");
    const QModelIndex head = view.model()->index(4, 1);
    EXPECT_TRUE(view.model()->data(head, Qt::DecorationRole).isValid());
    // Row 6 has no block of its own, and with no picture registered it gets no decoration.
    EXPECT_FALSE(view.model()->data(view.model()->index(6, 1), Qt::DecorationRole).isValid());
    EXPECT_FALSE(view.model()->flags(head) & Qt::ItemIsEditable);
    const QRect cell = view.visualRect(head);
    // 6 pixels from the left edge is on the button; the click near the right edge further down is
    // not.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 6, cell.center().y()));
    EXPECT_TRUE(view.isRowHidden(5));
    EXPECT_TRUE(view.isRowHidden(6));
    EXPECT_FALSE(view.isRowHidden(7));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_TRUE(view.isRowHidden(5)); // beside the button: only a click on the text
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 6, cell.center().y()));
    EXPECT_FALSE(view.isRowHidden(5));
}

namespace {

// Registers a picture of one colour, or of two halves (upper, lower) one above the other.
void registerPicture(const QTemporaryDir& dir, int32_t id, QSize size, QColor upper, QColor lower) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(upper);
    // The temporary painter ends with this statement, so the picture is finished before it is
    // saved. The rectangle reaches past the lower edge, where the painter clips it.
    QPainter(&picture).fillRect(0, size.height() / 2, size.width(), size.height(), lower);
    const QString file = dir.filePath(QString::number(id) + QStringLiteral(".png"));
    // A failed assertion returns from this helper only; the picture is then not registered, but
    // the calling test goes on.
    ASSERT_TRUE(picture.save(file));
    registerImage(id, fromQt(file));
}

} // namespace

TEST_F(QtGridHooksTest, BitmapTextCellsDrawTheirPicturesAndPressTheButtonUnderTheMouse) {
    struct ButtonGrid : WatchedGrid {
        std::vector<std::pair<int32_t, int32_t>> pressed;
        void onButtonClicked(int32_t r, int32_t c) override { pressed.emplace_back(r, c); }
    };
    // The directory and its files are removed at the end of the test, so it has to outlive the
    // drawing.
    QTemporaryDir dir;
    registerPicture(dir, 3101, {16, 16}, Qt::red, Qt::red);
    // Blue is the picture buttons' transparent colour: the upper half shows the cell through.
    registerPicture(dir, 3102, {16, 16}, Qt::blue, Qt::green);
    ButtonGrid buttons;
    buttons.setColStyle(1, withControl(kCellBitmapText));
    buttons.setBitmapTextPictures(3101, 3102);
    buttons.setValue(2, 1, "rate");
    GridView own(buttons, nullptr);
    own.resize(500, 300);
    own.show();
    QApplication::setActiveWindow(&own);
    const QModelIndex at = own.model()->index(2, 1);
    EXPECT_FALSE(own.model()->flags(at) & Qt::ItemIsEditable);
    const QRect cell = own.visualRect(at);
    const QImage shown = own.viewport()->grab().toImage();
    // The first picture starts 3 pixels inside the cell and is 16 wide, so its middle is 8 further
    // on. The second follows directly, its middle 16 pixels to the right.
    const QPoint first(cell.left() + 3 + 8, cell.center().y());
    const QPoint second = first + QPoint(16, 0);
    EXPECT_EQ(QColor(shown.pixel(first)), QColor(Qt::red));
    // 4 pixels below the middle lies in the green half. 4 above lies in the blue half, which must
    // not appear as blue.
    EXPECT_EQ(QColor(shown.pixel(second + QPoint(0, 4))), QColor(Qt::green));
    EXPECT_NE(QColor(shown.pixel(second - QPoint(0, 4))), QColor(Qt::blue));

    QTest::mouseClick(own.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(buttons.pressed, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
    // A press on a picture also makes its cell the current one.
    EXPECT_EQ(buttons.currentRow(), 2);
    QTest::mouseClick(own.viewport(), Qt::LeftButton, {},
                      QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(buttons.pressed.size(), 1u); // the text has no button
}

TEST_F(QtGridHooksTest, ExpandEditButtonsShowTheProgramsPicturesLowerPartFirst) {
    QTemporaryDir dir;
    registerPicture(dir, 284, {11, 11}, Qt::blue, Qt::blue);
    // The unfolded block of row 4 shows this picture, and 284 replaces it once the block is
    // folded. 287 is for a row with no block below it.
    registerPicture(dir, 285, {11, 60}, Qt::green, Qt::yellow); // taller than the row
    registerPicture(dir, 287, {11, 11}, Qt::gray, Qt::gray);
    grid.setColStyle(1, withControl(kCellExpandEdit));
    grid.setValue(4, 1, "block");
    grid.setValue(7, 1, "next");
    auto picture = [&](int32_t r) {
        return view.model()->data(view.model()->index(r, 1), Qt::DecorationRole).value<QPixmap>();
    };
    const QImage shown = picture(4).toImage();
    // The 60 pixel picture is cut to the row's height and its lower part is kept. The topmost
    // pixel is therefore yellow already, not green.
    EXPECT_EQ(shown.size(), QSize(11, grid.shownRowHeight(4)));
    EXPECT_EQ(QColor(shown.pixel(5, 0)), QColor(Qt::yellow));
    EXPECT_EQ(QColor(picture(6).toImage().pixel(5, 5)), QColor(Qt::gray)); // no block below
    grid.clickExpandButton(4, 1);
    EXPECT_EQ(QColor(picture(4).toImage().pixel(5, 5)), QColor(Qt::blue));
    for (int32_t id : {284, 285, 287}) {
        registerImage(id, ""); // the other tests draw the plain button
    }
}

TEST_F(QtGridHooksTest, TheFindDialogSearchesAndReplacesThroughTheGrid) {
    grid.setValue(2, 3, "eth1");
    grid.setValue(5, 2, "eth2");
    grid.setCurrentCell(1, 1);
    GridFindDialog* find = view.showFind(false);
    EXPECT_FALSE(find->replaceButton()->isVisible());
    // Capitals find "eth1" because the case does not count until its box is checked.
    find->findField()->setText(QStringLiteral("ETH"));
    find->findNextButton()->click();
    EXPECT_EQ(std::pair(grid.currentRow(), grid.currentCol()), std::pair(2, 3));
    EXPECT_EQ(view.currentIndex(), view.model()->index(2, 3));
    EXPECT_TRUE(grid.repeatFind()); // the dialog's search is the one repeated
    // The search goes on from (2, 3) row by row and reaches (5, 2) next.
    EXPECT_EQ(grid.currentRow(), 5);

    GridFindDialog* replace = view.showFind(true); // the find dialog makes way
    EXPECT_TRUE(replace->replaceAllButton()->isVisible());
    replace->findField()->setText(QStringLiteral("eth"));
    replace->replaceField()->setText(QStringLiteral("ge"));
    replace->matchCaseBox()->setChecked(true);
    replace->replaceAllButton()->click();
    EXPECT_EQ(grid.value(2, 3), "ge1");
    EXPECT_EQ(grid.value(5, 2), "ge2");
    // Opening the replace dialog must not leave the find dialog behind, so the view has only one
    // such child.
    EXPECT_EQ(view.findChildren<GridFindDialog*>().size(), 1);
}

TEST_F(QtGridHooksTest, RightClicksReachTheHookFromTheCellsAndFromAnOpenEditor) {
    // The event carries the point twice, in the viewport's coordinates and on the screen, where a
    // menu would open.
    QContextMenuEvent onCell(QContextMenuEvent::Mouse, centre(3, 2),
                             view.viewport()->mapToGlobal(centre(3, 2)));
    QApplication::sendEvent(view.viewport(), &onCell);

    grid.setCurrentCell(2, 5);
    view.edit(view.model()->index(2, 5));
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The hook swallows the editor's own menu...
    QContextMenuEvent inEditor(QContextMenuEvent::Mouse, QPoint(2, 2),
                               editor->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(editor, &inEditor);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(grid.editorActive());
    // ...or leaves it to the editor, whose menu then opens.
    grid.swallowRightClick = false;
    QApplication::sendEvent(editor, &inEditor);
    QWidget* menu = QApplication::activePopupWidget();
    EXPECT_NE(menu, nullptr);
    // An open popup would take the mouse events that follow, so it is closed before the double
    // click.
    if (menu != nullptr) {
        menu->close();
    }
    using Click = WatchedGrid::Click;
    // The editor's two events are recorded with the cell being edited and the flag set, whether or
    // not the hook swallowed them.
    EXPECT_EQ(grid.rightClicks, (std::vector<Click>{{3, 2, false}, {2, 5, true}, {2, 5, true}}));

    // Ends the edit first, so the double click meets a grid without an open editor.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, centre(4, 1));
    EXPECT_EQ(grid.doubleClicks, (std::vector<std::pair<int32_t, int32_t>>{{4, 1}}));
}

TEST_F(QtGridHooksTest, ARightButtonPressLeavesTheCurrentCellAndTheSelectionToTheHook) {
    grid.setCurrentCell(1, 2);
    grid.select({1, 2, 3, 2});
    // Press, menu event and release are all sent, as for a real right click; the hook must be
    // called once for the three.
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, centre(5, 4));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, centre(5, 4),
                           view.viewport()->mapToGlobal(centre(5, 4)));
    QApplication::sendEvent(view.viewport(), &menu);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, centre(5, 4));
    using Click = WatchedGrid::Click;
    EXPECT_EQ(grid.rightClicks, (std::vector<Click>{{5, 4, false}}));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentCol(), 2);
    EXPECT_EQ(grid.selection(), (std::vector<CellRange>{{1, 2, 3, 2}}));
}

TEST_F(QtGridHooksTest, TheModifyHookRewritesTheEditorAtEveryKeystroke) {
    grid.upperCase = true;
    grid.setCurrentCell(1, 2);
    view.edit(view.model()->index(1, 2));
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("ab"));
    EXPECT_EQ(editor->text(), QStringLiteral("AB"));
    // Replacing the text must leave the cursor behind the last letter, or the next key would land
    // in the wrong place.
    EXPECT_EQ(editor->cursorPosition(), 2);
    EXPECT_EQ(grid.editorText(), "AB");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid.value(1, 2), "AB");
}

TEST_F(QtGridHooksTest, AnOpenEditorFollowsWhatCodeDoesToTheEdit) {
    grid.setCurrentCell(1, 2);
    view.edit(view.model()->index(1, 2));
    auto* editor = view.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Changes the edit through the model, so the open editor has to take over a text that was not
    // typed into it.
    grid.editorTyped("from code");
    QApplication::processEvents();
    EXPECT_EQ(editor->text(), QStringLiteral("from code"));
    QTest::keyClick(editor, Qt::Key_X); // the user goes on from there
    EXPECT_EQ(grid.editorText(), "from codex");

    // Ending the edit from code must store the text and also remove the editor's widget.
    ASSERT_TRUE(grid.endEdit());
    QApplication::processEvents();
    EXPECT_EQ(view.indexWidget(view.model()->index(1, 2)), nullptr); // the editor closed
    EXPECT_EQ(view.model()->data(view.model()->index(1, 2)).toString(),
              QStringLiteral("from codex"));

    // A user's Tab still moves the edit on to the next cell.
    view.edit(view.model()->index(1, 2));
    QApplication::processEvents();
    // The key goes to whatever has the focus, which is the editor just opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid.currentCol(), 3);
    EXPECT_NE(view.indexWidget(view.model()->index(1, 3)), nullptr);
    EXPECT_TRUE(grid.editorActive());
}

TEST_F(QtGridHooksTest, ADropListWhoseValueIsNoChoiceShowsNoneUntilOneIsPicked) {
    CellStyle list = withControl(kCellDropList);
    list.choices = "10 Mb\n100 Mb\n";
    grid.setCellStyle(2, 6, list);
    grid.setCurrentCell(2, 6);
    view.edit(view.model()->index(2, 6));
    auto* combo = view.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // The empty value is not among the choices, so no entry is selected. Showing the first one
    // instead would let Return store "10 Mb" without a choice.
    EXPECT_EQ(combo->currentIndex(), -1);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(grid.value(2, 6), ""); // nothing picked, nothing stored

    grid.setValue(2, 6, "100 Mb");
    view.edit(view.model()->index(2, 6));
    combo = nullptr;
    for (QComboBox* c : view.findChildren<QComboBox*>()) {
        combo = c->isVisible() ? c : combo;
    }
    ASSERT_NE(combo, nullptr);
    // Choices count from 0, so "100 Mb", the second line, is entry 1.
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(QtGridHooksTest, ARefusedTextTypedIntoAComboKeepsItsEditorOpen) {
    CellStyle combo = withControl(kCellComboBox);
    combo.choices = "a\nb\n";
    grid.setCellStyle(3, 3, combo);
    grid.refused = "bad";
    grid.setCurrentCell(3, 3);
    view.edit(view.model()->index(3, 3));
    auto* editor = view.findChild<QComboBox*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->lineEdit(), nullptr);
    editor->lineEdit()->selectAll();
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("bad"));
    EXPECT_EQ(grid.editorText(), "bad");
    // Both keys would normally end the edit, and Tab would also move on. While the text is
    // refused, the editor stays open and the current cell stays put.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        QTest::keyClick(editor->lineEdit(), key);
        EXPECT_TRUE(grid.editorActive()) << key;
        EXPECT_EQ(grid.currentRow(), 3);
        EXPECT_EQ(grid.currentCol(), 3);
    }
    // Leaving by a click on another cell is refused too, and the editor has the focus again.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, centre(6, 1));
    QApplication::processEvents();
    EXPECT_TRUE(grid.editorActive());
    EXPECT_EQ(grid.currentRow(), 3);
    // The focus may be on the combo itself or on the line edit inside it; either counts.
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == editor);
    // The key is added to the text that was kept, giving "bad!". This is no longer the refused
    // text, so Return now stores it.
    QTest::keyClicks(editor->lineEdit(), QStringLiteral("!"));
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(grid.editorActive());
    EXPECT_EQ(grid.value(3, 3), "bad!");
}
