/*
 * Exercises sheets, grids and charts through real Qt widgets with simulated mouse and keyboard
 * input, and checks the toolkit-independent models and the views against each other. Input goes to
 * a widget, the model decides, and the view must show that decision, including a refusal. Code may
 * also change the model, and the view must follow. Message prompts are answered by a script
 * installed in a fixture, so a refusal needs its answer queued before the input that causes it.
 * Models are declared before their views and outlive them.
 */
#include "picture_files.h"
#include "qt_probes.h"
#include "samples/sample_chart.h"
#include "samples/sample_grid.h"
#include "samples/sample_hierarchy.h"
#include "samples/sample_sheet.h"
#include "ui/core/grid_print.h"
#include "ui/core/prompt.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/print_canvas_qt.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/services.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// The prompt is installed by address for the whole program, so TearDown has to take it out before
// the fixture is destroyed. A derived fixture that overrides SetUp must call this one, or its
// tests would run without the scripted answers.
struct PromptFixture : ::testing::Test {
    ScriptedPrompt prompt;
    void SetUp() override { installPrompts(&prompt); }
    void TearDown() override { installPrompts(nullptr); }
};

struct QtSheetTest : PromptFixture {
    samples::GeneralPage general;
    samples::TimingPage timing;
    Sheet sheet;
    void SetUp() override {
        PromptFixture::SetUp();
        sheet.addPage(general);
        sheet.addPage(timing);
    }
};

// Asks the stacked widget what is on screen, so a test can compare that with the page the view
// reports for an index.
QWidget* shownPage(SheetView& view) { return view.findChild<QStackedWidget*>()->currentWidget(); }

} // namespace

TEST_F(QtSheetTest, RefusedPageChangeKeepsTheTabForClickAndKeyboard) {
    SheetView view(sheet);
    view.show();
    VetoTabBar* bar = view.tabBar();
    ASSERT_EQ(bar->count(), 2);

    // The first page refuses to be left while its test name is empty and shows a prompt each time.
    // One answer is queued for the click and one for the key.
    prompt.answer(IDOK).answer(IDOK);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(bar->currentIndex(), 0);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_EQ(shownPage(view), view.pageWidget(0));
    // Two prompts prove that the click and the key each asked the page, rather than the tab simply
    // staying put.
    EXPECT_EQ(prompt.asked.size(), 2u);

    auto* name = view.pageWidget(0)->findChild<QLineEdit*>(controlName(samples::IDC_TEST_NAME));
    name->setFocus();
    // With a name typed in, the same click that was refused above goes through.
    QTest::keyClicks(name, "Back to back");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(sheet.activePage(), 1);
    ASSERT_NE(view.pageWidget(1), nullptr); // made on first showing
    EXPECT_EQ(shownPage(view), view.pageWidget(1));
    auto* spin = view.pageWidget(1)->findChild<WideSpinBox*>(controlName(samples::IDC_DURATION));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 60);
}

TEST_F(QtSheetTest, PageKeysAskThePageAndGoRound) {
    // A third page is needed to tell the directions apart: with two pages, going back from the
    // first and going forward both end on the second.
    Page third("Third");
    sheet.addPage(third);
    SheetView view(sheet);
    view.show();
    QApplication::setActiveWindow(&view);
    VetoTabBar* bar = view.tabBar();
    auto* name = view.pageWidget(0)->findChild<QLineEdit*>(controlName(samples::IDC_TEST_NAME));
    ASSERT_NE(name, nullptr);
    name->setFocus();

    // Qt reports Tab with Shift as Key_Backtab, so the backward form needs its own key code as
    // well as the modifier.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } refused[] = {{Qt::Key_Tab, Qt::ControlModifier},
                   {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
                   {Qt::Key_PageDown, Qt::ControlModifier},
                   {Qt::Key_PageUp, Qt::ControlModifier}};
    for (const auto& k : refused) {
        // One answer for each key, queued just before it, because the test name is still empty.
        prompt.answer(IDOK);
        QTest::keyClick(name, k.key, k.modifiers);
        EXPECT_EQ(bar->currentIndex(), 0) << k.key;
        EXPECT_EQ(sheet.activePage(), 0) << k.key;
        EXPECT_EQ(shownPage(view), view.pageWidget(0)) << k.key;
    }
    EXPECT_EQ(prompt.asked.size(), std::size(refused)); // every key asked the page

    QTest::keyClicks(name, "Back to back");
    QTest::keyClick(name, Qt::Key_PageUp, Qt::ControlModifier); // from the first to the last
    EXPECT_EQ(sheet.activePage(), 2);
    EXPECT_EQ(bar->currentIndex(), 2);
    // This key goes to the bar, since the name field belongs to a page no longer shown.
    QTest::keyClick(bar, Qt::Key_Tab, Qt::ControlModifier); // from the last to the first
    EXPECT_EQ(sheet.activePage(), 0);
    QTest::keyClick(bar, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(sheet.activePage(), 1);
    EXPECT_EQ(shownPage(view), view.pageWidget(1));
}

TEST_F(QtSheetTest, ShownAgainTabBringsItsTextAndDataToTheEnd) {
    Page third("Third");
    sheet.addPage(third);
    SheetView view(sheet);
    // Text, picture number and data are set before the tab is hidden, so the tab shown again must
    // get them back from the sheet. The order goes from 0, 1, 2 to 1, 2, 0, which is why bar index
    // 2 is checked.
    sheet.setTabItem(0, {"Setup", 2, 77});
    sheet.hideTab(0);
    sheet.showTab(0);
    VetoTabBar* bar = view.tabBar();
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(2), QStringLiteral("Setup"));
    EXPECT_EQ(bar->tabData(2).toLongLong(), 77);
}

namespace {

// Pixels of a colour inside a tab as the bar draws it.
int pixelsOf(QTabBar& bar, int tab, QRgb colour) {
    // Tab coordinates are used directly as image coordinates, which holds when one widget unit is
    // one pixel. Colours must match exactly, so blended edge pixels are not counted.
    const QImage shown = bar.grab().toImage();
    const QRect r = bar.tabRect(tab);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += shown.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace

TEST_F(QtSheetTest, TabsDrawTheirPicturesThroughChangesAndHiding) {
    QTemporaryDir dir;
    ImageList images(16, Rgb{192, 192, 192});
    // Red is added first and becomes picture 0; blue becomes picture 1.
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        ASSERT_GE(test::addPictureFile(images, dir, test::solidPicture(16, colour)), 0);
    }
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    Page third("Third");
    sheet.addPage(third);
    SheetView view(sheet);
    view.resize(600, 300);
    view.show();
    VetoTabBar* bar = view.tabBar();
    sheet.setTabItem(0, {"General", 0, 10});
    EXPECT_TRUE(bar->tabIcon(0).isNull()); // no list yet
    sheet.setImages(&images);              // the list reaches tabs already shown
    EXPECT_FALSE(bar->tabIcon(0).isNull());
    EXPECT_GT(pixelsOf(*bar, 0, red), 0);
    EXPECT_TRUE(bar->tabIcon(1).isNull()); // a tab without a picture

    sheet.setTabItem(0, {"General", 1, 10});
    // The red count must drop to zero, which shows that the new picture replaced the old one.
    EXPECT_EQ(pixelsOf(*bar, 0, red), 0);
    EXPECT_GT(pixelsOf(*bar, 0, blue), 0);

    sheet.setTabItem(2, {"Third", 0, 30});
    // Hiding 2 and 0 leaves only the second page's tab. Each tab shown again goes to the end, so
    // the bar reads second page, General, Third, and General keeps the blue picture at index 1.
    sheet.hideTab(2);
    sheet.hideTab(0);
    sheet.showTab(0);
    sheet.showTab(2);
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(1), QStringLiteral("General"));
    EXPECT_GT(pixelsOf(*bar, 1, blue), 0);
    EXPECT_EQ(bar->tabText(2), QStringLiteral("Third"));
    EXPECT_GT(pixelsOf(*bar, 2, red), 0);
    EXPECT_TRUE(bar->tabIcon(0).isNull());
}

TEST_F(QtSheetTest, DraggingTheSelectedTabMovesIt) {
    Page third("Third");
    sheet.addPage(third);
    // A test name is set so that the first page has no reason to refuse.
    general.controls().setText(samples::IDC_TEST_NAME, "x");
    SheetView view(sheet);
    view.resize(600, 300);
    view.show();
    VetoTabBar* bar = view.tabBar();
    const QPoint from = bar->tabRect(0).center();
    // The drop point lies 20 pixels past the right edge of the last tab, so the dragged tab must
    // end up behind it.
    const QPoint to(bar->tabRect(2).right() + 20, from.y());
    test::dragTab(*bar, from, to);
    // The order lists page numbers by tab position: page 0 now stands last, and the current index
    // is 2 although the page itself is unchanged.
    EXPECT_EQ(sheet.tabOrder(), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(bar->tabText(2), QStringLiteral("General"));
    EXPECT_EQ(bar->currentIndex(), 2);
}

TEST_F(QtSheetTest, APressSelectsItsTabAndDragsItUnlessThePageRefuses) {
    Page third("Third");
    sheet.addPage(third);
    SheetView view(sheet);
    view.resize(600, 300);
    view.show();
    VetoTabBar* bar = view.tabBar();
    auto drag = [bar](int from, int to) {
        test::dragTab(*bar, bar->tabRect(from).center(), bar->tabRect(to).center());
    };
    prompt.answer(IDOK); // the first page refuses to be left without a test name
    // The press on tab 2 first asks page 0 whether it may be left. As it refuses, the tab is not
    // selected and the drag that follows must not move it.
    drag(2, 0);
    EXPECT_EQ(sheet.tabOrder(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(bar->currentIndex(), 0);

    general.controls().setText(samples::IDC_TEST_NAME, "x");
    drag(2, 0);
    // Page 2 moves to the front. The current index is 0 as after the refused drag, but it now
    // means Third, not General.
    EXPECT_EQ(sheet.tabOrder(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(bar->tabText(0), QStringLiteral("Third"));
    EXPECT_EQ(bar->currentIndex(), 0);
}

namespace {

// The order of the members matters. The window must exist before the two references are bound,
// because both widgets take it as their parent, and the grid and clipboard must be declared ahead
// of it so that they are still alive when it deletes the view.
struct QtGridTest : PromptFixture {
    samples::PortGrid grid{4};
    MemoryClipboard clipboard;
    QWidget window; // owns the view and the other field; the grid outlives them
    GridView& view = *new GridView(grid, &clipboard, &window);
    QLineEdit& elsewhere = *new QLineEdit(&window);

    void SetUp() override {
        PromptFixture::SetUp();
        elsewhere.move(0, 400);
        window.resize(600, 500);
        view.resize(600, 380);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Makes the cell current in the grid, gives the view the focus and then opens the view's own
    // editor. Returns the first line edit found under the view, or null when no editor was opened,
    // so callers check it first.
    QLineEdit* openEditor(int32_t r, int32_t c) {
        grid.setCurrentCell(r, c);
        view.setFocus();
        view.edit(view.model()->index(r, c));
        return view.findChild<QLineEdit*>();
    }
};

} // namespace

TEST_F(QtGridTest, RefusedCellEditKeepsTheEditorAfterEnterTabAndFocusOut) {
    QLineEdit* editor = openEditor(2, samples::kColRate);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, "5000");
    // The typed text reaches the grid as it is entered, before anything is committed.
    EXPECT_EQ(grid.editorText(), "5000");

    // One answer for each way of leaving the cell: Enter, Tab and moving the focus to the other
    // field. Each attempt runs the check, is refused and uses up one prompt.
    prompt.answer(IDOK).answer(IDOK).answer(IDOK);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(grid.editorActive());
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(grid.editorActive());
    elsewhere.setFocus();
    // Lets work posted by the focus change run, so the checks see where the focus finally rests.
    QApplication::processEvents();
    EXPECT_TRUE(grid.editorActive());
    EXPECT_TRUE(editor->hasFocus()); // given back to the editor
    EXPECT_EQ(prompt.asked.size(), 3u);
    // The stored value stays at 100 while the editor still holds the refused 5000.
    EXPECT_EQ(grid.value(2, samples::kColRate), "100");
    // A click on another cell cannot leave either: the editor's focus-out asks once more.
    prompt.answer(IDOK);
    const QModelIndex other = view.model()->index(3, samples::kColName);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(other).center());
    QApplication::processEvents();
    EXPECT_EQ(grid.currentRow(), 2);
    // The script being used up shows that the click really caused a fourth question.
    EXPECT_TRUE(prompt.scriptDone());

    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, "250");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(grid.editorActive());
    // The grid stores the text as typed, 250; the two decimals are added only in what the view's
    // model returns.
    EXPECT_EQ(grid.value(2, samples::kColRate), "250");
    EXPECT_EQ(view.model()->data(view.model()->index(2, samples::kColRate)).toString(),
              QStringLiteral("250.00"));
}

TEST_F(QtGridTest, PasteAndCopyGoThroughTheModel) {
    grid.setCurrentCell(1, samples::kColName);
    view.setFocus();
    view.setCurrentIndex(view.model()->index(1, samples::kColName));
    // A tab moves one column right and a line end moves one row down. Starting at the name in row
    // 1, alpha lands there, 7 beside it, beta in row 2 and 8 beside that. The final line end adds
    // no further row.
    clipboard.setText("alpha\t7\r\nbeta\t8\r\n");
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.value(1, samples::kColName), "alpha");
    EXPECT_EQ(grid.value(2, samples::kColRate), "8");
    EXPECT_EQ(view.model()->data(view.model()->index(2, samples::kColRate)).toString(),
              QStringLiteral("8.00"));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // A single copied cell also ends with a line end, the same form that paste reads.
    EXPECT_EQ(clipboard.text(), "alpha\r\n");
}

TEST_F(QtGridTest, CheckBoxCellsToggleOnClickAndStylesReachTheView) {
    const QModelIndex check = view.model()->index(2, samples::kColEnabled);
    EXPECT_EQ(view.model()->data(check, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(check).center());
    EXPECT_EQ(grid.value(2, samples::kColEnabled), "0");
    // A check box cell has no display text of its own until its style gives it a label.
    EXPECT_FALSE(view.model()->data(check).isValid());
    CellStyle labelled;
    labelled.label = "Enabled";
    grid.setCellStyle(2, samples::kColEnabled, labelled);
    EXPECT_EQ(view.model()->data(check).toString(), QStringLiteral("Enabled"));
    const QModelIndex address = view.model()->index(2, samples::kColAddress);
    EXPECT_FALSE(view.model()->flags(address) & Qt::ItemIsEditable);
    // Row 0 is the heading row, and its navy background comes through the model's background role.
    EXPECT_EQ(view.model()->data(view.model()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
              QColor(0, 0, 128));
}

TEST(QtChart, ExportedImagesHaveTheAskedSizeWhateverTheView) {
    GridModel grid;
    grid.setRowCount(1);
    grid.setColCount(3);
    // Row 0 and column 0 hold the headings and are not counted in the sizes set above. A grid of 1
    // row and 3 columns therefore takes 2 by 4 values.
    const char* cells[2][4] = {{"", "64", "128", "256"}, {"Port 1", "80", "40", "90"}};
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            grid.setValue(r, c, cells[r][c]);
        }
    }
    ChartModel chart;
    QtChartImageWriter writer;
    samples::ResultChart presenter(chart, writer);
    presenter.chooseStyle(kGraphBar);
    presenter.build(grid, "Rate");
    ChartWidget widget(chart);
    widget.resize(300, 200);
    widget.show();

    QTemporaryDir dir;
    const std::string png = fromQt(dir.filePath(QStringLiteral("chart.png")));
    const std::string jpg = fromQt(dir.filePath(QStringLiteral("chart.jpg")));
    ASSERT_TRUE(presenter.exportImage(png, ImageFormat::Png));
    ASSERT_TRUE(presenter.exportImage(jpg, ImageFormat::Jpeg));
    // Exporting at 500 by 400 must not resize the widget on screen.
    EXPECT_EQ(widget.size(), QSize(300, 200));

    const QImage image(toQt(png));
    ASSERT_EQ(image.size(), QSize(500, 400));
    EXPECT_EQ(image.format() == QImage::Format_Invalid, false);
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white));
    // The first bar (80 of 100) is drawn in the first series colour.
    const auto ops = layoutChart(chart, 500, 400);
    // The chart is laid out at the same 500 by 400 as the image, so its coordinates can be used as
    // pixel positions. Points 0 and 2 are taken as opposite corners, and their mean gives the
    // middle of the bar.
    const auto bar = std::find_if(ops.begin(), ops.end(),
                                  [](const DrawOp& op) { return op.series == 0 && op.x == 0; });
    ASSERT_NE(bar, ops.end());
    const double cx = (bar->points[0].x + bar->points[2].x) / 2;
    const double cy = (bar->points[0].y + bar->points[2].y) / 2;
    EXPECT_EQ(QColor(image.pixel(int(cx), int(cy))), toQColor(seriesColour(0)));
    const QImage jpeg(toQt(jpg));
    // Only the size is compared here, as JPEG compression does not keep exact colours.
    EXPECT_EQ(jpeg.size(), QSize(500, 400));
    // A file that cannot be created is reported by the return value.
    EXPECT_FALSE(writer.writeImage(chart, "/nonexistent-dir/x.png", 500, 400, ImageFormat::Png));
}

TEST_F(QtGridTest, SelectionsTravelBothWays) {
    // A range is given as top, left, bottom, right, so this covers rows 1 to 2 and columns 1 to 2,
    // four cells.
    grid.select({1, 1, 2, 2});
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 4);
    view.selectionModel()->select(
        QItemSelection(view.model()->index(3, 1), view.model()->index(3, 3)),
        QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(grid.selection().size(), 1u);
    // Three separate cells chosen in the view must arrive as one range: row 3, columns 1 to 3.
    EXPECT_EQ(grid.selection()[0], (CellRange{3, 1, 3, 3}));
}

TEST(QtGridPrint, PagesFollowEachOtherUntilEveryRowIsPrinted) {
    samples::PortGrid grid(60);
    QImage page(400, 300, QImage::Format_RGB32); // 10 pixels a millimetre
    page.setDotsPerMeterX(10000);
    page.setDotsPerMeterY(10000);
    page.fill(Qt::white);
    QtPrintCanvas canvas(page);
    // Printing starts at row 1 because row 0 is the heading. Each call returns the first row it
    // did not print, which becomes the start of the next page.
    int32_t next = 1;
    int32_t pages = 0;
    while (next <= grid.rowCount()) {
        canvas.startPage(); // every page is drawn onto the one image
        const int32_t after = printGridPage(canvas, grid, {100, -100, 3900, -2900}, next);
        // A page that made no progress would keep the loop running for ever, so the test stops
        // there.
        ASSERT_GT(after, next);
        next = after;
        ++pages;
    }
    canvas.endDocument();
    EXPECT_GT(pages, 1);
    // The heading row is navy on every page.
    EXPECT_EQ(QColor(page.pixel(100, 15)), QColor(0, 0, 128));
}

TEST(QtGridLayout, FittedWidthsFollowTheViewsFont) {
    GridModel grid;
    grid.setRowCount(2);
    grid.setColCount(2);
    grid.setValue(1, 1, "short");
    grid.setValue(1, 2, "a much longer text in the cell");
    {
        // The view lives only inside this block. While it exists, the grid measures text with the
        // view's font; after the block the grid has to manage without it.
        GridView view(grid, nullptr);
        grid.fitColWidths({0, 1, 2, 2}, false);
        const QFontMetrics metrics(view.font());
        EXPECT_GE(grid.colWidth(2),
                  metrics.horizontalAdvance(QStringLiteral("a much longer text in the cell")));
        EXPECT_LT(grid.colWidth(1), grid.colWidth(2));
        view.show();
        EXPECT_EQ(view.columnWidth(2), grid.colWidth(2));
        // The line break makes two lines, so the fitted heading row must be at least two line
        // spacings high.
        grid.setValue(0, 2, "Tx\nFrames");
        grid.fitRowHeights({0, 0, 0, 2}, false);
        EXPECT_GE(grid.rowHeight(0), 2 * metrics.lineSpacing());
        EXPECT_EQ(view.rowHeight(0), grid.rowHeight(0));
    }
    grid.fitColWidths({0, 1, 2, 1}, false); // the view is gone: the plain measure again
    // The five characters of short count 7 each, plus 6, which makes 41.
    EXPECT_EQ(grid.colWidth(1), 5 * 7 + 6);
}

TEST(QtGridCells, NumericCellsTakeDigitsAndMaskedCellsShowTheirMask) {
    GridModel grid;
    grid.setRowCount(1);
    grid.setColCount(3);
    CellStyle numeric;
    numeric.control = kCellNumeric;
    grid.setColStyle(1, numeric);
    grid.setColStyle(2, numeric);
    CellStyle mac;
    mac.control = kCellMacMask;
    mac.mask = "AA-AA-AA-AA-AA-AA";
    mac.maskPrompt = ' ';
    grid.setColStyle(3, mac);
    QWidget window;
    GridView view(grid, nullptr, &window);
    view.resize(500, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    // Opens the editor of a cell in row 1 and gets it through the view's index. The cast gives
    // null if the widget there is not a line edit.
    auto editorAt = [&](int32_t c) {
        grid.setCurrentCell(1, c);
        view.setFocus();
        view.edit(view.model()->index(1, c));
        return qobject_cast<QLineEdit*>(view.indexWidget(view.model()->index(1, c)));
    };
    QLineEdit* rate = editorAt(1);
    ASSERT_NE(rate, nullptr);
    QTest::keyClicks(rate, "12a.5.");
    // The letter is dropped, the first point is kept and the second one is refused, so 12a.5.
    // leaves 12.5.
    EXPECT_EQ(rate->text(), QStringLiteral("12.5"));
    EXPECT_EQ(grid.editorText(), "12.5");
    EXPECT_TRUE(grid.endEdit());
    // Lets events left over from closing this editor run before the next cell is opened.
    QApplication::processEvents();

    // This setting belongs to the whole grid, not to a column, so it is switched on only after the
    // decimal case is done. Columns 1 and 2 share the same style.
    grid.setNumericIntegerOnly(true);
    QLineEdit* count = editorAt(2);
    ASSERT_NE(count, nullptr);
    QTest::keyClicks(count, "4.2");
    // Only the point is refused; the digits on both sides of it stay and join up.
    EXPECT_EQ(count->text(), QStringLiteral("42"));
    EXPECT_TRUE(grid.endEdit());
    QApplication::processEvents();

    QLineEdit* address = editorAt(3);
    ASSERT_NE(address, nullptr);
    // The grid's mask is translated into Qt's own form: h allows a hexadecimal digit but does not
    // demand one, the leading sign turns letters into capitals, and the hyphens are escaped to
    // stand for themselves.
    EXPECT_EQ(address->inputMask(), QStringLiteral(">hh\\-hh\\-hh\\-hh\\-hh\\-hh"));
    EXPECT_EQ(address->displayText(), QStringLiteral("  -  -  -  -  -  "));
}

TEST(QtGridLayout, FrozenRowsStayOnTopWhileTheRestScrolls) {
    GridModel grid;
    grid.setRowCount(60);
    grid.setColCount(12);
    for (int32_t r = 0; r <= 60; ++r) {
        grid.setValue(r, 1, "row " + std::to_string(r));
    }
    GridView view(grid, nullptr);
    view.resize(300, 200);
    view.show();
    EXPECT_EQ(view.frozenView(), nullptr);
    // The heading row is included in the count, so two frozen rows are rows 0 and 1. The overlay
    // is as high as those two and hides row 2.
    grid.setFrozenRows(2);
    QTableView* frozen = view.frozenView();
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->height(), grid.rowHeight(0) + grid.rowHeight(1));
    EXPECT_TRUE(frozen->isRowHidden(2));

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    EXPECT_LT(view.rowViewportPosition(1), 0); // scrolled away below the overlay
    EXPECT_EQ(frozen->rowViewportPosition(0), 0);
    // The overlay stays still vertically but must follow sideways, or its columns would no longer
    // stand over those below.
    EXPECT_EQ(frozen->horizontalScrollBar()->value(), view.horizontalScrollBar()->value());
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {},
                      frozen->visualRect(frozen->model()->index(1, 11)).center());
    // A click on the overlay goes to the same grid cell as a click in the main view would.
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentCol(), 11);
    grid.setFrozenRows(0);
    // The pointer is still used here: with no frozen rows left, the overlay is hidden but not
    // deleted.
    EXPECT_FALSE(frozen->isVisible());
}

TEST(QtGridLayout, TheCurrentCellNeverHidesUnderTheFrozenRows) {
    GridModel grid;
    grid.setRowCount(60);
    grid.setColCount(3);
    grid.setFrozenRows(2);
    GridView view(grid, nullptr);
    view.resize(300, 200);
    view.show();
    // The overlay covers this much of the top of the main view, so a row is in clear sight only
    // from this position down.
    const int band = view.frozenView()->height();
    QScrollBar* bar = view.verticalScrollBar();

    // Row 20 sits at the very top of the view, under the frozen rows: made current by code,
    // it comes down just below them.
    bar->setValue(bar->value() + view.rowViewportPosition(20));
    // The bar counts in pixels here, so adding the row's own position to its value brings that row
    // exactly to the top.
    ASSERT_EQ(view.rowViewportPosition(20), 0);
    grid.setCurrentCell(20, 1);
    EXPECT_EQ(view.rowViewportPosition(20), band);
    // Moving up by keyboard keeps each row clear of them too.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(grid.currentRow(), 19);
    EXPECT_EQ(view.rowViewportPosition(19), band);
    // Scrolling from code: a row below the view comes up to its bottom edge; a frozen row
    // needs no scrolling.
    EXPECT_TRUE(grid.scrollCellIntoView(50, 1));
    // The bottom of row 50 meets the bottom of the viewport, so the view scrolled no further than
    // it had to.
    EXPECT_EQ(view.rowViewportPosition(50) + view.rowHeight(50), view.viewport()->height());
    const int offset = bar->value();
    grid.scrollCellIntoView(1, 1);
    // Row 1 can be seen in the overlay wherever the view stands, so the scroll position must not
    // change.
    EXPECT_EQ(bar->value(), offset);
    grid.setCurrentCell(2, 1);
    EXPECT_EQ(view.rowViewportPosition(2), band);
    // Row 2 is the first row below the frozen ones, and it can stand just under them only when the
    // view is scrolled right back to the start.
    EXPECT_EQ(bar->value(), 0);
}

TEST(QtGridLayout, TheLastColumnAndRowFillTheViewAsItsSizeChanges) {
    GridModel grid;
    grid.setRowCount(3);
    grid.setColCount(3);
    grid.setFrozenRows(1);
    GridView view(grid, nullptr);
    view.resize(400, 200);
    view.show();
    EXPECT_EQ(grid.clientSize().width, view.viewport()->width());
    grid.setFillLastColumn(true);
    // Read again at each check, because the viewport changes with the view. Columns 0 to 2 have
    // equal widths, so three times the first is the space already taken.
    auto filled = [&] { return view.viewport()->width() - 3 * grid.colWidth(0); };
    EXPECT_EQ(view.columnWidth(3), filled());
    view.resize(520, 200);
    EXPECT_EQ(view.columnWidth(3), filled());
    EXPECT_EQ(view.frozenView()->columnWidth(3), filled()); // the frozen rows line up
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    // Filling changes the width in the view only; the grid's own width for the column is still 64.
    EXPECT_EQ(grid.colWidth(3), 64);

    grid.setFillLastRow(true);
    // The same sum for rows: rows 0 to 2 are equally high and the last one gets what remains.
    auto taller = [&] { return view.viewport()->height() - 3 * grid.rowHeight(0); };
    EXPECT_EQ(view.rowHeight(3), taller());
    view.resize(520, 260);
    EXPECT_EQ(view.rowHeight(3), taller());
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST(QtGridHierarchy, ChildGridsAreViewsInSpanningRowsMadeOnExpand) {
    using samples::LinkKind;
    std::vector<samples::LineRecord> lines{
        {{{LinkKind::Framed, 3}, {LinkKind::Plain, 0}}},
        {{{LinkKind::Framed, 2}}},
    };
    samples::LineGrid grid(lines);
    GridView view(grid, nullptr);
    view.resize(500, 400);
    view.show();
    // An open child grid takes a table row of its own, so table rows and grid rows drift apart.
    // The model's cellIndex turns a grid cell into the right table index.
    auto* table = static_cast<GridTableModel*>(view.model());
    // The expand button sits in the top left corner of the heading cell, so the click goes 5
    // pixels in from there rather than to the centre.
    auto clickButton = [](GridView& in, const QModelIndex& heading) {
        QTest::mouseClick(in.viewport(), Qt::LeftButton, {},
                          in.visualRect(heading).topLeft() + QPoint(5, 5));
    };

    // The expand button of line 1 makes its channel grid, shown in a row below it.
    clickButton(view, table->cellIndex(1, 0));
    ASSERT_TRUE(grid.isRowExpanded(1));
    GridView* channels = view.childView(1);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(&channels->grid(), grid.childGrid(1));
    // The child of grid row 1 fills table row 2 and pushes the second line to table row 3. Its
    // span is one more than the column count because it covers the heading column too.
    EXPECT_EQ(view.indexWidget(table->index(2, 0)), channels);
    EXPECT_EQ(view.columnSpan(2, 0), grid.colCount() + 1);
    EXPECT_EQ(view.rowHeight(2), channels->contentHeight());
    EXPECT_EQ(table->index(3, 0).data().toString(), QStringLiteral("Line 2"));

    // A plain channel's button does nothing; a circuit grid made by code grows the line's row.
    auto* channelTable = static_cast<GridTableModel*>(channels->model());
    clickButton(*channels, channelTable->cellIndex(2, 0));
    EXPECT_FALSE(grid.childGrid(1)->isRowExpanded(2));
    const int before = view.rowHeight(2);
    grid.childGrid(1)->expandRow(1);
    ASSERT_NE(channels->childView(1), nullptr);
    // These are the 3 circuits of the framed channel. The new grid lies two levels down, so its
    // height must pass through the channel view before it reaches the line's row.
    EXPECT_EQ(channels->childView(1)->grid().rowCount(), 3);
    EXPECT_GT(view.rowHeight(2), before);
    EXPECT_EQ(view.rowHeight(2), channels->contentHeight());

    // A change of the line grid's structure keeps the child views where they are.
    grid.setColWidth(1, 90);
    EXPECT_EQ(view.childView(1), channels);
    EXPECT_TRUE(channels->isVisible());
    EXPECT_EQ(view.indexWidget(table->index(2, 0)), channels);

    // The keyboard steps over the child grid's row.
    grid.setCurrentCell(1, 1);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    // The grid row is 2 although the view moved from table row 1 to 3; the child's row between
    // them is no stop.
    EXPECT_EQ(grid.currentRow(), 2);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(grid.currentRow(), 1);

    // Collapsing, or removing the row, takes the views away with their grids.
    const QPointer<GridView> first(channels);
    // The guarded pointer taken above turns null when its view is deleted, so the test can look at
    // it without touching a dead object.
    clickButton(view, table->cellIndex(1, 0));
    EXPECT_FALSE(grid.isRowExpanded(1));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(samples::CircuitGrid::alive(), 0);
    // Back to the heading and two lines, with no child row left over.
    EXPECT_EQ(table->rowCount(), 3);
    grid.expandRow(2);
    const QPointer<GridView> second(view.childView(2));
    ASSERT_FALSE(second.isNull());
    grid.removeRows(2, 2);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(table->rowCount(), 2);

    // A view that goes first leaves its grids whole.
    grid.expandAll(true);
    {
        // A second view of the same grid, closed at the end of this block. The child grids must
        // survive that, so the collapse after it still has grids to remove.
        GridView other(grid, nullptr);
        other.show();
        ASSERT_NE(other.childView(1), nullptr);
    }
    grid.collapseAll();
    EXPECT_EQ(samples::CircuitGrid::alive(), 0);
}

TEST(QtNestedSheet, ASheetInsideAPageSitsInItsBoxAndKeepsItsOwnRefusal) {
    struct Refusing : Page {
        using Page::Page;
        // Starts out refusing, so the first click on the inner tab has to fail until the test
        // changes this.
        bool allow = false;
        bool onKillActive() override { return allow; }
    };
    Page outerFirst("Parameters");
    Page outerSecond("Options");
    Refusing innerUp("UpStream");
    Page innerDown("DownStream");
    Sheet outer;
    outer.addPage(outerFirst);
    outer.addPage(outerSecond);
    Sheet inner;
    inner.addPage(innerUp);
    inner.addPage(innerDown);
    inner.setActivePage(0);

    const QRect box(10, 40, 300, 200); // the group box the inner sheet fills
    // The view calls this function to build a page's widget. The nested sheet view is made a child
    // of that widget and so is deleted with it, while the inner sheet is only referred to and must
    // outlive the view.
    SheetView view(outer, nullptr, [&](Page& page, ControlBinder& binder) -> QWidget* {
        auto* w = binder.buildForm(nullptr);
        if (&page == &outerFirst) {
            auto* nested = new SheetView(inner, w);
            nested->setObjectName(QStringLiteral("nested"));
            nested->setGeometry(box);
        }
        return w;
    });
    view.resize(400, 320);
    view.show();
    outer.setActivePage(0);
    auto* nested = view.pageWidget(0)->findChild<SheetView*>(QStringLiteral("nested"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->geometry(), box);
    QTest::mouseClick(nested->tabBar(), Qt::LeftButton, {}, nested->tabBar()->tabRect(1).center());
    EXPECT_EQ(inner.activePage(), 0); // the inner page refused
    innerUp.allow = true;
    QTest::mouseClick(nested->tabBar(), Qt::LeftButton, {}, nested->tabBar()->tabRect(1).center());
    EXPECT_EQ(inner.activePage(), 1);
    // The inner change must leave the outer sheet on its own page.
    EXPECT_EQ(outer.activePage(), 0);
}

TEST(QtSheetPages, APagesGridsShowInTheirSlots) {
    constexpr ControlId kNote = 1131;
    constexpr ControlId kGrid = 201;
    struct GridPage : Page {
        explicit GridPage(GridModel& g) : Page("Networks"), grid(g) {
            controls().add(kNote, ControlKind::Static, "Right-click for the wizard.");
            controls().setLayout(WindowLayout{column({control(kNote), slot(kGrid)}), {}});
        }
        // Pairs the slot's number with the grid to show there. The page holds only a reference, so
        // the grid has to live longer than the page.
        std::vector<SlotGrid> slotGrids() override { return {{kGrid, &grid}}; }
        GridModel& grid;
    };
    GridModel grid;
    grid.setRowCount(3);
    grid.setColCount(2);
    grid.setValue(2, 1, "010.001.002.000");
    GridPage page(grid);
    Sheet sheet;
    sheet.addPage(page);
    SheetView view(sheet);
    view.resize(400, 300);
    view.show();
    sheet.setActivePage(0);
    // The view made for slot 201 is found by an object name built from that number.
    auto* shown = view.pageWidget(0)->findChild<GridView*>(QStringLiteral("ctl201"));
    ASSERT_NE(shown, nullptr);
    const QModelIndex cell = static_cast<GridTableModel*>(shown->model())->cellIndex(2, 1);
    EXPECT_EQ(shown->model()->data(cell).toString(), QStringLiteral("010.001.002.000"));
}

namespace {

// A grid that hears of the user's scrolling, and shows or hides its view's bars itself.
struct ScrollingGrid : GridModel {
    struct Scroll {
        ScrollDirection direction;
        ScrollStep step;
        int offset; // what the view showed when told
        friend bool operator==(const Scroll&, const Scroll&) = default;
    };
    // Set by a test once the view exists, because it reads that view's scroll bars. While it is
    // empty, the recorded offset is 0.
    std::function<int(ScrollDirection)> offsetOf;
    std::vector<Scroll> scrolls;
    std::vector<std::pair<ScrollBars, bool>> asked;

    // Notes the view's position at the moment of the call. Comparing it later with the bar's final
    // value shows whether the grid was told after the scrolling or before it.
    void onScroll(ScrollDirection direction, ScrollStep step) override {
        scrolls.push_back({direction, step, offsetOf ? offsetOf(direction) : 0});
    }
    // Records the request and then passes it on; without the second call the view's bars would not
    // change.
    void showScrollBars(ScrollBars which, bool show) override {
        asked.emplace_back(which, show);
        showViewScrollBars(which, show);
    }
};

void fillRows(GridModel& grid, int32_t rows, int32_t cols) {
    grid.setRowCount(rows);
    grid.setColCount(cols);
    // Runs up to and including the last row because row 0 is the heading: 60 rows take 61 texts.
    for (int32_t r = 0; r <= rows; ++r) {
        grid.setValue(r, 1, "row " + std::to_string(r));
    }
}

} // namespace

TEST(QtGridScroll, ScrollBarActionsAndKeyboardScrollingReachTheGrid) {
    ScrollingGrid grid;
    fillRows(grid, 60, 12);
    GridView view(grid, nullptr);
    view.resize(300, 200);
    view.show();
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    grid.offsetOf = [&](ScrollDirection d) {
        const bool sideways = d == ScrollDirection::Left || d == ScrollDirection::Right;
        return sideways ? across->value() : down->value();
    };
    using A = QAbstractSlider::SliderAction;
    struct Case {
        QScrollBar* bar;
        A action;
        ScrollDirection direction;
        ScrollStep step;
    };
    // The cases build on each other, as each starts where the last one left the bar. Going to the
    // right end first gives the steps to the left room to move.
    for (const Case& k : {
             Case{across, A::SliderToMaximum, ScrollDirection::Right, ScrollStep::End},
             Case{across, A::SliderSingleStepSub, ScrollDirection::Left, ScrollStep::Line},
             Case{across, A::SliderPageStepSub, ScrollDirection::Left, ScrollStep::Page},
             Case{across, A::SliderToMinimum, ScrollDirection::Left, ScrollStep::End},
             Case{across, A::SliderSingleStepAdd, ScrollDirection::Right, ScrollStep::Line},
             Case{down, A::SliderPageStepAdd, ScrollDirection::Down, ScrollStep::Page},
             Case{down, A::SliderSingleStepAdd, ScrollDirection::Down, ScrollStep::Line},
             Case{down, A::SliderSingleStepSub, ScrollDirection::Up, ScrollStep::Line},
             Case{down, A::SliderToMaximum, ScrollDirection::Down, ScrollStep::End},
         }) {
        grid.scrolls.clear();
        k.bar->triggerAction(k.action);
        // Told once, with the view already at its new place.
        EXPECT_EQ(grid.scrolls,
                  std::vector<ScrollingGrid::Scroll>({{k.direction, k.step, k.bar->value()}}))
            << int(k.action);
    }
    grid.scrolls.clear();
    down->triggerAction(A::SliderMove); // a drag
    // A drag sends no scroll notice to the grid at all.
    EXPECT_TRUE(grid.scrolls.empty());

    // Keys that move the current cell tell the grid only when the view scrolls.
    down->setValue(0);
    across->setValue(0);
    grid.setCurrentCell(1, 1);
    view.setFocus();
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::pair<ScrollDirection, ScrollStep>> want;
    };
    // These also run in order from cell 1, 1. Down and Left reach cells already in view, so
    // nothing is expected; Control with End moves both ways and tells of the sideways scroll
    // first.
    for (const KeyCase& k : {
             KeyCase{Qt::Key_Down, {}, {}},
             KeyCase{Qt::Key_PageDown, {}, {{ScrollDirection::Down, ScrollStep::Page}}},
             KeyCase{Qt::Key_End, {}, {{ScrollDirection::Right, ScrollStep::End}}},
             KeyCase{Qt::Key_Left, {}, {}},
             KeyCase{Qt::Key_Home, {}, {{ScrollDirection::Left, ScrollStep::End}}},
             KeyCase{Qt::Key_End,
                     Qt::ControlModifier,
                     {{ScrollDirection::Right, ScrollStep::End},
                      {ScrollDirection::Down, ScrollStep::End}}},
         }) {
        grid.scrolls.clear();
        QTest::keyClick(&view, k.key, k.modifiers);
        std::vector<std::pair<ScrollDirection, ScrollStep>> seen;
        for (const ScrollingGrid::Scroll& s : grid.scrolls) {
            seen.emplace_back(s.direction, s.step);
        }
        EXPECT_EQ(seen, k.want) << k.key;
    }
}

TEST(QtGridScroll, AGridWhoseRowsAllFitHidesTheVerticalBarUntilItGrows) {
    ScrollingGrid grid;
    fillRows(grid, 3, 2);
    GridView view(grid, nullptr);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    // The grid itself asked for this, as three rows fit in the height; Qt's default would be to
    // show the bar as needed.
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

    // Forgets the requests made so far, so the check below sees only what the growth to 40 rows
    // caused.
    grid.asked.clear();
    fillRows(grid, 40, 2);
    QApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    // Exactly one request, for the vertical bar: two narrow columns still fit beside it, so the
    // horizontal one is left alone.
    EXPECT_EQ(grid.asked, (std::vector<std::pair<ScrollBars, bool>>{{ScrollBars::Vertical, true}}));
    grid.setCurrentCell(40, 1); // the bar scrolls as usual
    EXPECT_GT(bar->value(), 0);

    fillRows(grid, 5, 2);
    QApplication::processEvents();
    EXPECT_FALSE(bar->isVisible());

    // Columns that just fill the view: the vertical bar, once shown, makes them need the
    // horizontal one too.
    grid.setColWidth(2, view.viewport()->width() - 2 * grid.colWidth(0));
    // Columns 0 and 1 have equal widths, and column 2 now takes the rest, so the three together
    // are exactly as wide as the viewport without a vertical bar.
    QApplication::processEvents();
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    grid.asked.clear();
    fillRows(grid, 40, 2); // settled at once, without waiting for the view's own relayout
    // The vertical bar takes some of that width, which is why its request comes first and the
    // horizontal one follows from it.
    EXPECT_EQ(grid.asked, (std::vector<std::pair<ScrollBars, bool>>{
                              {ScrollBars::Vertical, true}, {ScrollBars::Horizontal, true}}));
    EXPECT_TRUE(view.horizontalScrollBar()->isVisible());

    // The plain grid leaves the bars to the view, shown as the content needs them.
    GridModel plain;
    fillRows(plain, 40, 2);
    GridView plainView(plain, nullptr);
    plainView.resize(400, 300);
    plainView.show();
    QApplication::processEvents();
    // The plain grid has the same 40 rows, but here Qt's own policy is untouched and shows the
    // bar.
    EXPECT_EQ(plainView.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(plainView.verticalScrollBar()->isVisible());
}

TEST(QtChart, ARightButtonPressReachesTheChartAndALeftOneDoesNot) {
    ChartModel chart;
    int pressed = 0;
    ScreenPoint where;
    chart.onRightButton = [&](ScreenPoint at) {
        ++pressed;
        where = at;
    };
    ChartWidget widget(chart);
    widget.resize(300, 200);
    widget.show();
    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    // A full click with the left button, press and release, must not call the handler.
    EXPECT_EQ(pressed, 0);
    QTest::mousePress(&widget, Qt::RightButton, {}, QPoint(60, 40));
    EXPECT_EQ(pressed, 1); // on the press, before any release
    // The handler is given screen coordinates, so the widget's point 60, 40 is converted before
    // the two are compared.
    const QPoint at = widget.mapToGlobal(QPoint(60, 40));
    EXPECT_EQ(where, (ScreenPoint{at.x(), at.y()}));
    QTest::mouseRelease(&widget, Qt::RightButton, {}, QPoint(60, 40));
    EXPECT_EQ(pressed, 1);
}
