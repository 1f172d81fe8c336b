// The calculator component in a Qt program on the offscreen platform: ActiveWindow shows the
// "Flow Rate Calculator" window, Exit hides it, the last release destroys it; the portion marks
// take clicks on screen.
#include "ratecalc/calculator_window.h"
#include "ratecalc/icalculator.h"

#include "../installed_server.h"

#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "ui/qt/application.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/gallery.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Qt lists hidden top-level widgets too, so a null answer means that no such window exists, not
// merely that it is out of sight.
QWidget* calculatorWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == QStringLiteral("Flow Rate Calculator")) {
            return w;
        }
    }
    return nullptr;
}

// A Qt program with the calculator server installed in a folder of its own.
struct QtHost {
    // QApplication keeps a reference to argc and uses argv for as long as it lives. These members
    // stand before app, so they are set up earlier and destroyed later than it.
    int argc = 1;
    char name[18] = "ratecalc_qt_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Tests within one program share the path one after the other, as each host removes it at its
    // end.
    fs::path dir = fs::temp_directory_path() / ("ratecalc-qt-" + std::to_string(getpid()));
    tbx::com::Library lib;

    QtHost() {
        // Qt picks its platform plugin while the application object is built, so the variable has
        // to be set before that.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = tbxui::qt::makeApplication(argc, argv);
        fs::create_directories(dir);
        lib = ratecalc::test::installServer(dir);
    }
    // The body runs before the members are destroyed: the library is unloaded while the
    // application still exists, then the folder goes with the server copy and its settings. After
    // a failed installation the handle is null and there is nothing to unload.
    ~QtHost() {
        if (lib) {
            tbx::com::freeLibrary(lib);
        }
        fs::remove_all(dir);
    }
    // A second owner would free the same library handle and remove the same folder again.
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;
};

TEST(CalculatorView, ActiveWindowShowsTheWindowAndReleaseDestroysIt) {
    QtHost host;
    ASSERT_TRUE(host.lib);
    {
        // The inner block releases the calculator while the host, and with it the server's code,
        // is still loaded. The check after the block can then see what the release did.
        tbx::com::Ref<ratecalc::ICalculator> calc;
        ASSERT_EQ(tbx::com::createInstance<ratecalc::ICalculator>("ratecalc.Calculator", calc),
                  tbx::com::S_OK);
        EXPECT_EQ(calculatorWindow(), nullptr); // hidden until asked
        EXPECT_EQ(calc->ActiveWindow(1), tbx::com::S_OK);
        QWidget* window = calculatorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        // The same pointer is used again below, which works only because closing leaves the widget
        // alive.
        window->close(); // hides only
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(calc->ActiveWindow(1), tbx::com::S_OK);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->grab().isNull());
    }
    EXPECT_EQ(calculatorWindow(), nullptr);
}

// The calculator's window shown, with the server's model of it.
class ShownCalculator : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use model and window
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(host.lib);
        ASSERT_EQ(tbx::com::createInstance<ratecalc::ICalculator>("ratecalc.Calculator", calc),
                  tbx::com::S_OK);
        ASSERT_EQ(calc->ActiveWindow(1), tbx::com::S_OK);
        // The server exports a plain function that hands out the model behind the window. The cast
        // has to match that function's signature, since nothing checks it. It is called after the
        // calculator has been created and shown.
        model = reinterpret_cast<ratecalc::CalculatorWindow* (*)()>(
            tbx::com::symbol(host.lib, "RateCalcWindow"))();
        ASSERT_NE(model, nullptr);
        window = calculatorWindow();
        ASSERT_NE(window, nullptr);
    }

    // Members are destroyed in reverse order, so calc is released before host unloads the library
    // that holds the code of that release.
    QtHost host;
    tbx::com::Ref<ratecalc::ICalculator> calc;
    ratecalc::CalculatorWindow* model = nullptr;
    QWidget* window = nullptr;
};

TEST_F(ShownCalculator, AClickOnAPortionMarkTogglesItsPortionAndItsColour) {
    auto mark = [this](tbxui::ControlId id) {
        return window->findChild<QLabel*>(QStringLiteral("ctl%1").arg(id));
    };
    // One pixel at the label's top left corner is taken from a picture of the whole window, so a
    // widget lying over the label would show up here. The mask drops the alpha byte: 0xFF64FF64
    // becomes 0x64FF64.
    auto fill = [this, &mark](tbxui::ControlId id) { // as the window shows it
        const QPoint corner = mark(id)->mapTo(window, QPoint(0, 0));
        return window->grab(QRect(corner, QSize(1, 1))).toImage().pixel(0, 0) & 0xFFFFFFu;
    };
    constexpr QRgb selected = 0x64FF64;
    constexpr QRgb notSelected = 0xA0A0A0;

    // The fill helper uses the label without a check, so its presence is settled first.
    ASSERT_NE(mark(ratecalc::IDC_CRC), nullptr);
    EXPECT_EQ(fill(ratecalc::IDC_CRC), selected);
    QTest::mouseClick(mark(ratecalc::IDC_CRC), Qt::LeftButton);
    EXPECT_FALSE(model->ethernetPortions().crc);
    EXPECT_EQ(fill(ratecalc::IDC_CRC), notSelected);
    QTest::mouseClick(mark(ratecalc::IDC_CRC), Qt::LeftButton);
    EXPECT_TRUE(model->ethernetPortions().crc);
    EXPECT_EQ(fill(ratecalc::IDC_CRC), selected);

    QTest::mouseClick(mark(ratecalc::IDC_PAYLOAD), Qt::LeftButton); // always counted
    EXPECT_TRUE(model->ethernetPortions().payload);
    EXPECT_EQ(fill(ratecalc::IDC_PAYLOAD), selected);
}

TEST_F(ShownCalculator, EditKeysOnTheTableRunTheTablesCommands) {
    auto* table = window->findChild<tbxui::qt::GridView*>();
    ASSERT_NE(table, nullptr);
    using Grid = ratecalc::UtilizationGrid;
    Grid& grid = model->grid();
    grid.setValue(1, Grid::kFrameSize, "64");
    grid.setValue(2, Grid::kFrameSize, "128");
    grid.select({1, Grid::kFrameSize, 2, Grid::kFrameSize});
    table->setFocus();

    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier); // the table's copy: with its data
    // The clipboard owns this object and may drop it at the next change, so both checks on it come
    // before the cut.
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    EXPECT_TRUE(copied->hasFormat(QStringLiteral("application/x-tbx-Utilization Rate Data")));
    // Each row ends with a line break, the last one included.
    EXPECT_EQ(copied->text(), QStringLiteral("64\r\n128\r\n"));
    QTest::keyClick(table, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(grid.value(1, Grid::kFrameSize), "");
    EXPECT_EQ(grid.value(2, Grid::kFrameSize), "");
    // One undo brings the cut cells back and one redo empties them again, so the cut counts as a
    // single step.
    QTest::keyClick(table, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.value(1, Grid::kFrameSize), "64");
    QTest::keyClick(table, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid.value(2, Grid::kFrameSize), "");
}

// In both media the labels stand in their group boxes, each spin against its edit, every column
// of the table shows without a sideways scroll bar, and the ATM note wraps whole inside the
// window's fixed width.
TEST_F(ShownCalculator, BothMediaShowTheirLabelsGroupsSpinsColumnsAndNote) {
    auto* table = window->findChild<tbxui::qt::GridView*>();
    ASSERT_NE(table, nullptr);
    auto control = [this](tbxui::ControlId id) {
        return window->findChild<QWidget*>(tbxui::qt::controlName(id));
    };
    auto group = [this](const QString& title) -> QGroupBox* {
        for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
            if (box->title() == title) {
                return box;
            }
        }
        return nullptr;
    };
    // Taken before the first switch of medium, as the measure for both rounds.
    const int width = window->width();
    // Entry 2 of the port speed list is an Ethernet speed and entry 4 an ATM line, as the cells
    // column and the note below show.
    for (const int speed : {2, 4}) {
        SCOPED_TRACE(speed);
        model->controls().userSelect(ratecalc::IDC_PORTSPEED, speed);
        // Showing and hiding controls posts layout requests. They have to be worked off before any
        // geometry is read, or the old positions would be measured.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (const std::string& fault : tbxui::qt::layoutFaults(*window, &model->controls())) {
            ADD_FAILURE() << fault;
        }
        EXPECT_EQ(window->width(), width); // fixed for both media
        ASSERT_NE(group(QStringLiteral("Global Setting")), nullptr);
        EXPECT_TRUE(group(QStringLiteral("Global Setting"))
                        ->isAncestorOf(control(ratecalc::IDC_PORTSPEED)));
        EXPECT_TRUE(
            group(QStringLiteral("Table Size"))->isAncestorOf(control(ratecalc::IDC_TABLESIZE)));
        EXPECT_TRUE(group(QStringLiteral("Frame Portion Selections"))
                        ->isAncestorOf(control(ratecalc::IDC_PREAMBLE)));
        for (const auto& [edit, spin] :
             {std::pair{ratecalc::IDC_IFG, ratecalc::IDC_IFG_SPIN},
              std::pair{ratecalc::IDC_TABLESIZE, ratecalc::IDC_TABLESIZE_SPIN}}) {
            // Positions are relative to the parent widget, so the comparison relies on edit and
            // spin having the same parent.
            const QRect e = control(edit)->geometry();
            const QRect s = control(spin)->geometry();
            // QRect::right() is the last pixel inside: an edit at 10 that is 50 wide ends at 59,
            // and a spin touching it starts at 60.
            EXPECT_EQ(s.left(), e.right() + 1) << edit;
            EXPECT_LE(std::abs(s.center().y() - e.center().y()), 2) << edit;
        }
        // Finds the rightmost column on show. The cells column comes after the frames column and
        // is hidden for Ethernet.
        int last = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            if (!table->isColumnHidden(c)) {
                last = c;
            }
        }
        EXPECT_EQ(last, speed == 4 ? ratecalc::UtilizationGrid::kCells
                                   : ratecalc::UtilizationGrid::kFrames);
        // The right edge of the last column must lie inside the visible part of the table.
        EXPECT_LE(table->columnViewportPosition(last) + table->columnWidth(last),
                  table->viewport()->width());
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        // Null both when the control is absent and when it is no label, so the one assertion
        // covers both.
        auto* note = qobject_cast<QLabel*>(control(ratecalc::IDC_NOTE));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->isVisible(), speed == 4);
        if (speed == 4) {
            // heightForWidth tells how tall the wrapped text is at the present width; a lower
            // label would cut off its last lines.
            EXPECT_GE(note->height(), note->heightForWidth(note->width()));
            EXPECT_LE(note->mapTo(window, QPoint(note->width(), 0)).x(), window->width());
            EXPECT_GE(table->width(), table->minimumWidth()); // not squeezed by the note
        }
    }
}

} // namespace
