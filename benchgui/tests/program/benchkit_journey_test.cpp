// The benchmark program as a user meets it, from the first start to the second: the chassis added
// by typing its address and port into the connection dialog, connected, a pair picked, the test
// configuration set, throughput and back-to-back run, the sheets read, the results saved in every
// type the dialog offers and read back as that type, the configuration saved as a ".sig", Exit,
// and a new start that opens the ".sig".
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/setup/frm_setup.h"

#include "ui/core/workbook.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/workbook_view.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QWidgetAction>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace benchgui::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kChartSetup[] = "Chart";
constexpr int kReportRows = 40; // the lines of the report looked at
constexpr int kWorkbookSheets = 6;
constexpr int kSaveTypes = 5;

// GUI thread: what of rows 1 to `rows` of the sheet on show the user cannot read: the sheet
// scrolled away from its top, or cells whose text is wider than their column.
std::string outOfSight(int rows) {
    const QTableView* table = ResultsBook()->table();
    std::string faults;
    if (table->verticalScrollBar()->value() != 0) {
        faults += "scrolled to row " + std::to_string(table->rowAt(0) + 1) + "; ";
    }
    const QAbstractItemModel* model = table->model();
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex at = model->index(r, c);
            const QString text = model->data(at).toString();
            const QVariant font = model->data(at, Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : table->font());
            if (!text.isEmpty() &&
                metrics.horizontalAdvance(text) + margins > table->columnWidth(c)) {
                faults += "\"" + text.toStdString() + "\" cut; ";
            }
        }
    }
    return faults;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between `open` and `close` from `at` on; `at` moves past the close. Nothing when
// there is none.
std::optional<std::string> between(const std::string& text, const std::string& open,
                                   const std::string& close, size_t& at) {
    const size_t start = text.find(open, at);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const size_t end = text.find(close, start + open.size());
    if (end == std::string::npos) {
        return std::nullopt;
    }
    at = end + close.size();
    return text.substr(start + open.size(), end - start - open.size());
}

// The HTML tables of a page, by caption: their rows, the cells up to the last one in use joined
// by " | ".
std::map<std::string, std::vector<std::string>> htmlTables(const std::string& page) {
    std::map<std::string, std::vector<std::string>> tables;
    size_t at = 0;
    while (const auto table = between(page, "<table", "</table>", at)) {
        size_t inTable = 0;
        const std::string caption =
            between(*table, "<caption>", "</caption>", inTable).value_or("");
        std::vector<std::string>& rows = tables[caption];
        while (const auto row = between(*table, "<tr>", "</tr>", inTable)) {
            std::vector<std::string> texts;
            size_t inRow = 0;
            while (const auto cell = between(*row, "<td>", "</td>", inRow)) {
                texts.push_back(*cell);
            }
            while (!texts.empty() && texts.back().empty()) {
                texts.pop_back();
            }
            std::string line;
            for (size_t i = 0; i < texts.size(); ++i) {
                line += (i > 0 ? " | " : "") + texts[i];
            }
            rows.push_back(line);
        }
    }
    return tables;
}

// A row of a workbook sheet read from a file, as the view shows it.
std::string bookRow(tbxui::Workbook& book, int sheet, int row) {
    book.setCurrentSheet(sheet);
    int last = 0;
    for (int c = 1; c <= book.lastCol(); ++c) {
        if (!book.textAt(row, c).empty()) {
            last = c;
        }
    }
    std::string line;
    for (int c = 1; c <= last; ++c) {
        line += (c > 1 ? " | " : "") + book.textAt(row, c);
    }
    return line;
}

TEST_F(BenchkitProgramTest, AddConnectRunSaveQuitAndReopen) {
    const fs::path out = dir_ / "out";
    const fs::path sig = out / "journey.sig";
    std::array<std::string, kWorkbookSheets + 1> row10; // by sheet number
    std::vector<std::string> report;
    int connectionWindows = 0;
    std::string toolButtonsWithoutPicture = "?";
    bool chartInSight = false;
    bool mainWindowMoved = true;

    const int firstStatus = runProgram([&](GuiDriver& d) {
        connectionWindows = AddAndConnect(d, emulatorPort());

        PickFirstPair(d);

        // The test configuration: 64-byte frames, one one-second trial, the reports' names.
        const auto mainGeometry = [] { return GuiDriver::window(kMainWindow)->geometry(); };
        const QRect before = d.ask(mainGeometry);
        OpenOneTrialOf64Bytes(d, {kThroughput, kBack2Back});
        d.clickTab(kSetupDialog, IDC_SETUP_SSTAB1, 1);
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTFILENAME0,
                   QString::fromStdString((dir_ / "reports" / "Throughp").string()));
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTFILENAME3, "Back2Bk"); // with the reports
        d.click(kSetupDialog, IDC_SETUP_COMMAND1);
        d.waitWindowGone(kSetupDialog);
        mainWindowMoved = d.ask(mainGeometry) != before;

        // Throughput from the main window's button, back-to-back from the results window.
        d.click(kMainWindow, IDC_MAIN_COMMANDTHROUGHPUT);
        d.waitForWindow(kResultsWindow);
        toolButtonsWithoutPicture = d.ask([] {
            QStringList keys;
            for (QToolBar* bar : GuiDriver::window(kResultsWindow)->findChildren<QToolBar*>()) {
                for (QAction* a : bar->actions()) {
                    if (qobject_cast<QWidgetAction*>(a) == nullptr && a->icon().isNull()) {
                        keys << a->objectName();
                    }
                }
            }
            return keys.join(' ').toStdString();
        });
        d.waitUntil("the throughput results",
                    [] { return RunEnded() && !ShownRow(kSheetRow).empty(); });
        // A chart of rows 10 to 12 through its set-up; it shows where the user looks.
        d.post([] {
            QTableView* table = ResultsBook()->table();
            const auto centre = [table](int row, int col) {
                return table->visualRect(table->model()->index(row - 1, col - 1)).center();
            };
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(kSheetRow, 1));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              centre(kSheetRow + 2, 3));
        });
        d.pressToolButton(kResultsWindow, "Chart");
        d.waitForWindow(kChartSetup);
        d.post([] {
            QTest::mouseClick(GuiDriver::window(kChartSetup)->findChild<QPushButton*>("IDOK"),
                              Qt::LeftButton);
        });
        d.waitWindowGone(kChartSetup);
        d.waitUntil("the chart in sight", [] {
            const std::vector<tbxui::qt::ChartWidget*> charts = ResultsBook()->charts();
            const QWidget* viewport = ResultsBook()->table()->viewport();
            return charts.size() == 1 && charts[0]->isVisible() &&
                   viewport->rect().intersects(charts[0]->geometry());
        });
        chartInSight = true;

        d.chooseMenu(kResultsWindow, "mnuback2back");
        d.answerMessage("No"); // the throughput results are not kept apart
        d.waitUntil("the back-to-back results", [] {
            tbxui::qt::WorkbookView* book = ResultsBook();
            return RunEnded() && book != nullptr &&
                   book->sheetTabs()->currentIndex() == kBack2Back - 1 &&
                   !ShownRow(kSheetRow).empty();
        });
        for (int sheet = 1; sheet <= kWorkbookSheets; ++sheet) {
            d.post([sheet] {
                QTabBar* tabs = ResultsBook()->sheetTabs();
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet - 1).center());
            });
            d.waitUntil("sheet " + std::to_string(sheet), [sheet] {
                return ResultsBook()->sheetTabs()->currentIndex() == sheet - 1;
            });
            row10[size_t(sheet)] = d.ask([] { return ShownRow(kSheetRow); });
            const std::string unreadable = d.ask([] { return outOfSight(kSheetRow); });
            if (!unreadable.empty()) {
                ADD_FAILURE() << "sheet " << sheet << ": " << unreadable;
            }
            if (sheet == kReportSheet) {
                const std::string reportOut = d.ask([] { return outOfSight(kReportRows); });
                if (!reportOut.empty()) {
                    ADD_FAILURE() << "Reports: " << reportOut;
                }
                report = d.ask([] {
                    std::vector<std::string> lines;
                    for (int r = 1; !ShownRow(r).empty() || r < 3; ++r) {
                        lines.push_back(ShownRow(r));
                    }
                    return lines;
                });
            }
        }

        // Save As in every type the dialog offers.
        for (int type = 0; type < kSaveTypes; ++type) {
            d.chooseMenu(kResultsWindow, "IDD_SHEET_SAVEAS");
            const QStringList types = d.fileTypes();
            EXPECT_EQ(types.size(), kSaveTypes);
            static constexpr const char* kNames[] = {"book.tbw", "values.txt", "shown.txt",
                                                     "page.htm", "table.htm"};
            const fs::path file = out / kNames[type];
            d.chooseFile(QString::fromStdString(file.string()), type);
            d.waitUntil("the saved " + file.string(), [file] { return fs::exists(file); });
            d.waitUntil("the caption", [file] {
                QWidget* w = GuiDriver::window(kResultsWindow);
                return w != nullptr && w->windowTitle().endsWith(file.c_str());
            });
        }
        d.chooseMenu(kResultsWindow, "IDD_SHEET_EXIT");
        d.waitWindowGone(kResultsWindow);

        // The configuration saved as a ".sig", then Exit: nothing left to ask.
        d.chooseMenu(kMainWindow, "mnuFileSaveAs");
        d.chooseFile(QString::fromStdString(sig.string()));
        d.waitUntil("the saved configuration", [sig] {
            QWidget* w = GuiDriver::window(kMainWindow);
            return fs::exists(sig) && w != nullptr && w->windowTitle().endsWith(sig.c_str());
        });
        d.chooseMenu(kMainWindow, "mnuFileExit");
        waitForEnd(d);
    });
    EXPECT_EQ(firstStatus, 0);
    EXPECT_EQ(connectionWindows, 1) << "the connection dialog is drawn once";
    EXPECT_EQ(toolButtonsWithoutPicture, "") << "the results window's tool bar shows pictures";
    EXPECT_TRUE(chartInSight);
    EXPECT_FALSE(mainWindowMoved) << "the test configuration leaves the main window as it was";

    // What the sheets showed: the 64-byte rows of the two tests run, and the report.
    EXPECT_TRUE(row10[kThroughput].starts_with("64 | ")) << row10[kThroughput];
    EXPECT_TRUE(row10[kBack2Back].starts_with("64 | ")) << row10[kBack2Back];
    EXPECT_EQ(row10[kLatency], "");
    EXPECT_EQ(row10[kFrameLoss], "");
    ASSERT_FALSE(report.empty());
    const std::string reportText = [&] {
        std::string all;
        for (const std::string& line : report) {
            all += line + "\n";
        }
        return all;
    }();
    EXPECT_NE(reportText.find("Back"), std::string::npos) << reportText;

    // Each file reads back as its own type, with every sheet in it.
    tbxui::Workbook book;
    int32_t type = 0;
    ASSERT_EQ(book.read((out / "book.tbw").string(), type), tbxui::kWbOk);
    EXPECT_EQ(type, tbxui::kFileWorkbook);
    EXPECT_EQ(book.sheetCount(), kWorkbookSheets);
    EXPECT_EQ(bookRow(book, kThroughput, kSheetRow), row10[kThroughput]);
    EXPECT_EQ(bookRow(book, kBack2Back, kSheetRow), row10[kBack2Back]);
    for (const char* text : {"values.txt", "shown.txt"}) {
        SCOPED_TRACE(text);
        tbxui::Workbook tab;
        ASSERT_EQ(tab.read((out / text).string(), type), tbxui::kWbOk);
        EXPECT_EQ(type, tbxui::kFileTabValues);
        // The sheets follow one another, each up to its last row and ended by an empty line.
        std::vector<int32_t> starts;
        int32_t next = 1;
        for (int32_t sheet = 1; sheet <= book.sheetCount(); ++sheet) {
            starts.push_back(next);
            book.setCurrentSheet(sheet);
            int32_t rows = book.lastRow();
            while (rows > 0 && bookRow(book, sheet, rows).empty()) {
                --rows;
            }
            next += rows + 1;
        }
        EXPECT_EQ(tab.lastRow(), next - 1); // the last empty line is a row of its own
        for (int sheet : {kThroughput, kBack2Back}) {
            const std::string line = bookRow(tab, 1, starts[size_t(sheet - 1)] + kSheetRow - 1);
            EXPECT_TRUE(line.starts_with("64 | ")) << line;
        }
    }
    // Values as stored, or as the sheets show them.
    EXPECT_NE(fileText(out / "values.txt").find("64\t67.1997"), std::string::npos);
    EXPECT_NE(fileText(out / "shown.txt").find("64\t67.20\t"), std::string::npos);
    for (const char* html : {"page.htm", "table.htm"}) {
        SCOPED_TRACE(html);
        const std::string text = fileText(out / html);
        EXPECT_EQ(text.starts_with("<html>"), std::string(html) == "page.htm");
        const auto tables = htmlTables(text);
        ASSERT_EQ(tables.size(), size_t(kWorkbookSheets));
        for (int sheet : {kThroughput, kBack2Back}) {
            const std::vector<std::string>& rows = tables.at(book.sheetName(sheet));
            ASSERT_GE(rows.size(), size_t(kSheetRow));
            EXPECT_EQ(rows[kSheetRow - 1], row10[size_t(sheet)]);
        }
    }

    // The library wrote its pages and dumps into the HTML folder beside the program, a report of
    // a relative name beside the program too (the folder the user may write), nothing into the
    // working folder.
    EXPECT_TRUE(fs::is_empty(dir_ / "work"));
    const fs::path html = dir_ / "bin" / "html";
    EXPECT_TRUE(fs::exists(html / "index.html"));
    EXPECT_TRUE(fs::exists(html / "dump42.txt"));
    EXPECT_TRUE(fs::exists(html / "Dump.Txt"));
    EXPECT_TRUE(fs::exists(dir_ / "bin" / "Back2Bk"));
    EXPECT_TRUE(fs::exists(dir_ / "bin" / "Back2Bk.ndtl"));
    EXPECT_TRUE(fs::exists(dir_ / "reports" / "Throughp"));

    // The program let go of the chassis: the chassis library it loaded holds no link.
    const auto totalLinks =
        reinterpret_cast<int32_t (*)()>(tbx::com::symbol(chassisLibrary(), "QVGetTotalLinks"));
    ASSERT_NE(totalLinks, nullptr);
    EXPECT_EQ(totalLinks(), 0);

    // Started again: it connects at start-up as stored, and the ".sig" opens.
    int pairs = -1;
    std::string caption;
    const int secondStatus = runProgram([&](GuiDriver& d) {
        d.waitForWindow(kMainWindow);
        d.waitUntil("the connection", [] { return PanelText(kMainWindow, 1) == "Connected"; });
        d.chooseMenu(kMainWindow, "mnuFileOpen");
        d.chooseFile(QString::fromStdString(sig.string()));
        d.waitUntil("the opened configuration",
                    [] { return ListCount(kMainWindow, IDC_MAIN_LISTPAIRS) == 1; });
        pairs = d.ask([] { return ListCount(kMainWindow, IDC_MAIN_LISTPAIRS); });
        caption = d.ask([] { return GuiDriver::window(kMainWindow)->windowTitle().toStdString(); });
        d.chooseMenu(kMainWindow, "mnuFileExit");
        waitForEnd(d);
    });
    EXPECT_EQ(secondStatus, 0);
    EXPECT_EQ(pairs, 1);
    EXPECT_EQ(caption, std::string(kMainWindow) + sig.string());
}

} // namespace
} // namespace benchgui::testing
