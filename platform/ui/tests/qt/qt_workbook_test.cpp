/*
 * Exercises a workbook and the view that shows it, in both directions: mouse and key events on the
 * view must reach the workbook's data and callbacks, and changes made by code must show in the
 * view. The workbook counts rows, columns and sheets from 1, while the table model and the tab bar
 * count from 0, so the checks keep shifting by one. Some effects appear at once or on refresh(),
 * while others need processEvents(), and the tests pin down which. The workbook has to outlive its
 * view, so it is declared first.
 */
#include "paint_counter.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/workbook_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtWorkbook, SheetsCellsHeadingsAndTheEndOfAnEdit) {
    Workbook book;
    book.setSheetCount(2);
    book.setSheetName(1, "Report");
    book.setSheetName(2, "Log-1");
    book.setLastRow(3);
    book.setLastCol(2);
    book.setNumberAt(1, 1, 2.5);
    book.setActiveCell(1, 1);
    // Applies to the active cell set just above, which is why 2.5 in cell (1, 1) reads as "2.50"
    // further down.
    book.setNumberFormat("####0.00");
    book.setColHeading(2, "Rate\r\nkbps");
    book.setCurrentSheet(2);
    // Cell writes go to the current sheet, so this does not touch the 2.5 at the same place on
    // sheet 1. Going back to sheet 1 afterwards makes it the one the view opens on.
    book.setTextAt(1, 1, "on the log");
    book.setCurrentSheet(1);
    // The handler gets the text by reference and may change it before it is stored: "fast" typed
    // below ends up as "fast!".
    book.onEndEdit = [](std::string& text, bool&) { text += "!"; };
    std::vector<std::pair<int32_t, int32_t>> clicks;
    book.onClick = [&](int32_t r, int32_t c) { clicks.emplace_back(r, c); };

    WorkbookView view(book);
    view.resize(400, 300);
    view.show();
    QAbstractItemModel* m = view.table()->model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("2.50"));
    // The heading's \r\n reaches the view as a single \n.
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rate\nkbps"));
    EXPECT_EQ(view.sheetTabs()->tabText(1), QStringLiteral("Log-1"));

    // Model index (1, 1) is workbook cell (2, 2), as the reported click and the stored text
    // confirm.
    const QModelIndex cell = m->index(1, 1);
    QTest::mouseClick(view.table()->viewport(), Qt::LeftButton, {},
                      view.table()->visualRect(cell).center());
    EXPECT_EQ(clicks, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));
    view.table()->edit(cell);
    auto* editor = view.table()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "fast");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the item view commits a closing editor later
    EXPECT_EQ(book.textAt(2, 2), "fast!");

    QTest::mouseClick(view.sheetTabs(), Qt::LeftButton, {}, view.sheetTabs()->tabRect(1).center());
    EXPECT_EQ(book.currentSheet(), 2);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("on the log"));
}

TEST(QtWorkbook, ChartsAreDrawnOverTheirCellsOnTheirOwnSheet) {
    Workbook book;
    book.setSheetCount(2);
    book.setLastRow(30);
    book.setLastCol(8);
    for (int32_t r = 1; r <= 4; ++r) {
        book.setNumberAt(r, 1, r * 1.5);
        book.setNumberAt(r, 2, r * 2.0);
    }
    book.setSelection(1, 1, 4, 2);
    // The bounds are left column, top row, right column and bottom row, as positions where a whole
    // number is the near edge of that column or row. Left 1.0 is thus model column 0, top 11.0 is
    // model row 10, and right 8.0 ends where column 8 begins.
    const int32_t id = book.addObject(kObjectChart, 1.0, 11.0, 8.0, 31.0);
    book.selectObject(id);

    WorkbookView view(book);
    view.resize(900, 700);
    view.show();
    ASSERT_EQ(view.charts().size(), 1u);
    ChartWidget* chart = view.charts()[0];
    QTableView& table = *view.table();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->geometry().left(), table.columnViewportPosition(0));
    EXPECT_EQ(chart->geometry().top(), table.rowViewportPosition(10));
    // QRect::right() is left + width - 1, so one is added to get the edge where the next column
    // starts.
    EXPECT_EQ(chart->geometry().right() + 1, table.columnViewportPosition(7)); // column 8.0
    // Row 31 does not exist in a 30-row sheet, so the lower edge lies beyond the last row; the
    // chart must still get a real height there.
    EXPECT_GT(chart->height(), 10 * table.rowHeight(10)); // rows 11 to 31, past the last

    book.object(id)->graphType = kGraphPie; // what the set-up leaves
    view.refresh();
    // The list is read again after the refresh instead of reusing the earlier chart pointer, so
    // the test does not rely on the widget surviving a refresh.
    ASSERT_EQ(view.charts().size(), 1u);
    QImage shot(view.charts()[0]->size(), QImage::Format_RGB32);
    view.charts()[0]->render(&shot);
    // Samples a point at half the width and 45 percent of the height, which a drawn pie should
    // cover; white there would mean that nothing was painted.
    EXPECT_NE(shot.pixel(shot.width() / 2, shot.height() * 45 / 100), QColor(Qt::white).rgb());

    view.sheetTabs()->setCurrentIndex(1);
    EXPECT_TRUE(view.charts().empty());
}

TEST(QtWorkbook, CodeStartsEditingAndTakesFocusAndHeadingsReportRowZero) {
    Workbook book;
    book.setLastRow(3);
    book.setLastCol(3);
    book.setTextAt(2, 3, "10.1.1.1");
    std::vector<std::pair<int32_t, int32_t>> rightClicks;
    book.onRightClick = [&](int32_t r, int32_t c) { rightClicks.emplace_back(r, c); };
    {
        // The inner scope destroys the view before the workbook, so that the calls after it meet a
        // workbook with no view.
        WorkbookView view(book);
        view.resize(400, 300);
        view.show();
        view.activateWindow();
        // A widget reports focus only while its window is active, so the focus check below would
        // be meaningless without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

        book.takeFocus();
        EXPECT_TRUE(view.table()->hasFocus());

        book.setActiveCell(2, 3);
        book.startEdit();
        auto* editor = view.table()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QStringLiteral("10.1.1.1")); // the content is kept
        editor->end(false);
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_Up);
        EXPECT_EQ(view.table()->indexWidget(view.table()->model()->index(1, 2)), editor);
        EXPECT_EQ(view.table()->currentIndex().row(), 1);
        QTest::keyClicks(editor, "0");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(book.textAt(2, 3), "10.1.1.01");

        // Three right clicks follow, on a column heading, a cell and a row heading. Section 1 of
        // the column headings gives {0, 2}, model cell (2, 0) gives {3, 1} and section 1 of the
        // row headings gives {2, 0}: a 0 marks the side on which a heading was hit.
        QHeaderView* heading = view.table()->horizontalHeader();
        const QPoint at(heading->sectionViewportPosition(1) + 5, heading->height() / 2);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, heading->mapToGlobal(at));
        QApplication::sendEvent(heading->viewport(), &menu);
        const QModelIndex cell = view.table()->model()->index(2, 0);
        const QPoint inCell = view.table()->visualRect(cell).center();
        QContextMenuEvent onCell(QContextMenuEvent::Mouse, inCell,
                                 view.table()->viewport()->mapToGlobal(inCell));
        QApplication::sendEvent(view.table()->viewport(), &onCell);
        QHeaderView* rowHeadings = view.table()->verticalHeader();
        const QPoint onRow(rowHeadings->width() / 2, rowHeadings->sectionViewportPosition(1) + 3);
        QContextMenuEvent rowMenu(QContextMenuEvent::Mouse, onRow, rowHeadings->mapToGlobal(onRow));
        QApplication::sendEvent(rowHeadings->viewport(), &rowMenu);
        EXPECT_EQ(rightClicks, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 1}, {2, 0}}));
    }
    book.startEdit(); // the view is gone: nothing happens
    book.takeFocus();
}

namespace {

// A shown view of a 6 x 4 sheet, every cell at hand.
struct ShownWorkbook {
    Workbook book;
    // Declared after the workbook it refers to, so it is destroyed first.
    std::unique_ptr<WorkbookView> view;
    ShownWorkbook() {
        book.setSheetCount(2);
        book.setLastRow(6);
        book.setLastCol(4);
        view = std::make_unique<WorkbookView>(book);
        view->resize(600, 400);
        view->show();
    }
    QTableView& table() { return *view->table(); }
    // Takes workbook numbers, counted from 1, and returns a point in viewport coordinates, so
    // mouse events using it must go to the table's viewport. The cell must be scrolled into view;
    // at 600 x 400 the tests rely on the whole sheet fitting.
    QPoint centre(int row, int col) {
        return table().visualRect(table().model()->index(row - 1, col - 1)).center();
    }
    std::vector<QModelIndex> selected() {
        QModelIndexList list = table().selectionModel()->selectedIndexes();
        // The selection model promises no order. Sorting puts the indexes row by row, then by
        // column, so they can be compared with a written list.
        std::sort(list.begin(), list.end());
        return {list.begin(), list.end()};
    }
};

} // namespace

TEST(QtWorkbook, KeyboardMovesAndRangeSelectionsReachTheWorkbook) {
    ShownWorkbook w;
    QWidget* cells = w.table().viewport();
    // The click sets the starting cell (2, 2); Down and Right then lead to (3, 3), and the
    // selection shrinks to that one cell as it moves.
    QTest::mouseClick(cells, Qt::LeftButton, {}, w.centre(2, 2));
    QTest::keyClick(&w.table(), Qt::Key_Down);
    QTest::keyClick(&w.table(), Qt::Key_Right);
    EXPECT_EQ(std::pair(w.book.row(), w.book.col()), std::pair(3, 3));
    EXPECT_EQ(w.book.selection(), (WbRange{3, 3, 3, 3}));

    // With Shift held, (3, 3) stays as the anchor while the active cell moves on to (4, 4), so the
    // range grows and the active cell is its far corner.
    QTest::keyClick(&w.table(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&w.table(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w.book.selection(), (WbRange{3, 3, 4, 4}));
    EXPECT_EQ(std::pair(w.book.row(), w.book.col()), std::pair(4, 4));

    QTest::mouseClick(cells, Qt::LeftButton, {}, w.centre(5, 1));
    QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, w.centre(2, 3));
    // The range is stored as top, left, bottom, right whichever way it was drawn: from (5, 1) up
    // to (2, 3) gives {2, 1, 5, 3}.
    EXPECT_EQ(w.book.selection(), (WbRange{2, 1, 5, 3}));

    QTest::mousePress(cells, Qt::LeftButton, {}, w.centre(1, 2));
    // Built by hand to state the left button as held; the first button argument is NoButton
    // because a move changes no button. Without the held button, the view would not see a drag.
    QMouseEvent move(QEvent::MouseMove, w.centre(3, 4), cells->mapToGlobal(w.centre(3, 4)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cells, &move);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, w.centre(3, 4));
    EXPECT_EQ(w.book.selection(), (WbRange{1, 2, 3, 4}));
}

TEST(QtWorkbook, ActiveCellAndSelectionPutByCodeShowInTheView) {
    ShownWorkbook w;
    // The corners are given in reverse. The workbook puts them in order as {2, 2, 4, 3}, which is
    // model rows 1 to 3 and columns 1 to 2, six cells in all. Setting the active cell afterwards
    // must not collapse that range.
    w.book.setSelection(4, 3, 2, 2);
    w.book.setActiveCell(2, 2);
    const QAbstractItemModel& m = *w.table().model();
    EXPECT_EQ(w.table().currentIndex(), m.index(1, 1));
    EXPECT_EQ(w.selected(),
              (std::vector<QModelIndex>{m.index(1, 1), m.index(1, 2), m.index(2, 1), m.index(2, 2),
                                        m.index(3, 1), m.index(3, 2)}));
    // Showing them does not echo back into the workbook.
    EXPECT_EQ(w.book.selection(), (WbRange{2, 2, 4, 3}));

    w.book.setSelection(5, 4, 9, 9); // past the extent: shown up to its edge
    // The sheet has 6 rows and 4 columns, so of rows 5 to 9 and columns 4 to 9 only (5, 4) and (6,
    // 4) can be shown. The workbook still keeps the range as it was given.
    EXPECT_EQ(w.selected(), (std::vector<QModelIndex>{m.index(4, 3), m.index(5, 3)}));
    EXPECT_EQ(w.book.selection(), (WbRange{5, 4, 9, 9}));
}

TEST(QtWorkbook, RefreshAndPuttingTheCurrentSheetFromTheWorkbookShowThem) {
    ShownWorkbook w;
    const QAbstractItemModel& m = *w.table().model();
    w.book.setTextAt(1, 1, "first");
    w.book.setSheetName(2, "Log-2");
    w.book.setLastRow(8);
    // No events are processed in this test, so refresh() itself must bring the text, the row count
    // and the tab name up to date.
    w.book.refresh();
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("first"));
    EXPECT_EQ(m.rowCount(), 8);
    EXPECT_EQ(w.view->sheetTabs()->tabText(1), QStringLiteral("Log-2"));

    w.book.setCurrentSheet(2);
    w.book.setTextAt(1, 1, "second");
    w.book.refresh();
    EXPECT_EQ(w.view->sheetTabs()->currentIndex(), 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("second"));
    // Here there is no refresh() call: changing the current sheet has to move the tab and swap the
    // cells by itself.
    w.book.setCurrentSheet(1);
    EXPECT_EQ(w.view->sheetTabs()->currentIndex(), 0);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("first"));
}

TEST(QtWorkbook, TheCornerShowsItsText) {
    ShownWorkbook w;
    // The corner button is a direct child of the table; limiting the search keeps buttons deeper
    // inside from being picked up.
    auto* corner = w.table().findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    // Taken before the text is set, so that the comparison at the end proves the text is painted
    // and not merely stored in the button.
    const QImage blank = corner->grab().toImage();
    w.book.setCornerText("Net IP");
    w.book.refresh();
    QApplication::processEvents();
    EXPECT_EQ(corner->text(), QStringLiteral("Net IP"));
    // The corner is as wide as the row headings, so these must widen to hold the text.
    EXPECT_GE(w.table().verticalHeader()->width(),
              w.table().verticalHeader()->fontMetrics().horizontalAdvance("Net IP"));
    EXPECT_NE(corner->grab().toImage(), blank);
}

TEST(QtWorkbook, AKeyTheHandlerSwallowsStartsNoEdit) {
    ShownWorkbook w;
    std::vector<std::pair<int32_t, int32_t>> keys;
    w.book.onKeyDown = [&](int32_t& key, int32_t shift) {
        // Recorded before the key may be set to 0, so swallowed keys appear in the list too.
        keys.emplace_back(key, shift);
        if (w.book.row() == 2 && w.book.col() == 2) {
            key = 0; // a locked cell
        }
    };
    QTest::mouseClick(w.table().viewport(), Qt::LeftButton, {}, w.centre(2, 2));
    // Both keys go to the locked cell (2, 2). The handler zeroes them, so no editor may open and
    // the cell stays empty.
    QTest::keyClick(&w.table(), Qt::Key_7);
    QTest::keyClick(&w.table(), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(w.table().findChild<QLineEdit*>(), nullptr); // no editor opened
    EXPECT_EQ(w.book.textAt(2, 2), "");

    QTest::mouseClick(w.table().viewport(), Qt::LeftButton, {}, w.centre(3, 3));
    QTest::keyClick(&w.table(), Qt::Key_7);
    auto* editor = w.table().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The key that opens the editor must also become its first character, not get lost.
    EXPECT_EQ(editor->text(), QStringLiteral("7"));
    // Shift held down is a key of its own, as on the platform.
    EXPECT_EQ(keys,
              (std::vector<std::pair<int32_t, int32_t>>{{'7', 0}, {16, 1}, {'A', 1}, {'7', 0}}));
}

TEST(QtWorkbook, ADoubleClickReportsItsCell) {
    ShownWorkbook w;
    std::vector<std::pair<int32_t, int32_t>> cells;
    w.book.onDoubleClick = [&](int32_t r, int32_t c) { cells.emplace_back(r, c); };
    // A double click comes after the press and release of its first click.
    QTest::mouseClick(w.table().viewport(), Qt::LeftButton, {}, w.centre(3, 2));
    QTest::mouseDClick(w.table().viewport(), Qt::LeftButton, {}, w.centre(3, 2));
    // One entry: the plain click before it must not be reported as a double click.
    EXPECT_EQ(cells, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
}

TEST(QtWorkbook, KeysTypedIntoTheCellEditorReachTheKeyHandler) {
    ShownWorkbook w;
    std::vector<int32_t> keys;
    // A number-only filter: digits, A to F, keypad digits and the decimal points.
    w.book.onKeyDown = [&](int32_t& key, int32_t) {
        keys.push_back(key);
        // The codes name keys, not characters: x arrives as 88 and is refused, g as 71 lies just
        // past F and is refused, and the point arrives as 190. The bound key < 58 also lets
        // Return, 13, through, which the edit needs in order to end.
        const bool accepted = key < 58 || (key >= 65 && key <= 70) || (key >= 96 && key <= 105) ||
                              key == 110 || key == 190;
        if (!accepted) {
            key = 0;
        }
    };
    w.book.onClick = [&](int32_t, int32_t) { w.book.startEdit(); }; // editing starts at once
    QTest::mouseClick(w.table().viewport(), Qt::LeftButton, {}, w.centre(2, 2));
    auto* editor = w.table().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // All five keys reach the handler, but only 1, the point and 5 reach the text.
    QTest::keyClicks(editor, "1x.5g");
    EXPECT_EQ(editor->text(), QStringLiteral("1.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.book.textAt(2, 2), "1.5");
    EXPECT_EQ(keys, (std::vector<int32_t>{'1', 'X', 190, '5', 'G', 13}));
}

TEST(QtWorkbook, ReturnEndsTheCellEditWithoutPressingTheDialogsDefaultButton) {
    Workbook book; // outlives its view
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    book.setLastRow(3);
    book.setLastCol(2);
    // The dialog is the parent and deletes the view and the button, so neither is deleted here.
    auto* view = new WorkbookView(book, &dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A dialog clicks its default button when Return reaches it unhandled. The cell editor must
    // therefore use up the key; otherwise ending an edit would also press OK.
    ok->setDefault(true);
    layout->addWidget(view);
    layout->addWidget(ok);
    int accepted = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++accepted; });
    dialog.show();
    dialog.activateWindow();
    // Key handling and focus depend on an active window, so the test stops here if the dialog does
    // not become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    book.setActiveCell(2, 1);
    book.startEdit();
    auto* editor = view->table()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "64");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(book.textAt(2, 1), "64");
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(QtWorkbook, WritesByCodeShowWithoutARefreshOnceTheBatchIsDone) {
    ShownWorkbook w;
    QHeaderView& rows = *w.table().verticalHeader();
    w.book.setLastRow(7);
    w.book.setTextAt(7, 1, "new row");
    w.book.setSheetName(2, "Log-1");
    // The view still has its six rows although row 7 has been written. The three changes show
    // together once events are processed.
    EXPECT_EQ(rows.count(), 6); // nothing is rebuilt in the middle of a batch
    QApplication::processEvents();
    EXPECT_EQ(rows.count(), 7);
    EXPECT_EQ(w.view->sheetTabs()->tabText(1), QStringLiteral("Log-1"));

    // A cell the user is typing into keeps its editor while code writes other cells.
    w.book.setActiveCell(2, 2);
    w.book.startEdit();
    auto* editor = w.table().findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    PaintCounter painted;
    w.table().viewport()->installEventFilter(&painted);
    w.book.setTextAt(1, 1, "beside");
    QApplication::processEvents();
    // Model index (1, 1) is the cell being edited, (2, 2). The write to (1, 1) must cause a
    // repaint, counted below, without resetting the model in a way that would drop the open
    // editor.
    EXPECT_EQ(w.table().indexWidget(w.table().model()->index(1, 1)), editor);
    EXPECT_GT(painted.paints, 0);
}
