// The snap-in's windows as the module puts them on the screen: the set-up sheet made through the
// host's screen host and shown in the host's sheet view, and the dialogs run by the module's own
// dialog runner. A right click in the grids and lists opens the menus their presenters own, a
// chosen entry runs, and every dialog with a grid opens with the grid and its rows.
#include "cards/card_page.h"
#include "cards/card_tables.h"
#include "core/flow_data.h"
#include "core/snapin_views.h"
#include "flow_editor/vlan_stack_dlg.h"
#include "flows/flows_page.h"
#include "flows/groups_page.h"
#include "networks/lsp_grid.h"
#include "networks/mpls_setup_page.h"
#include "networks/network_setup_page.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/imix_editor.h"
#include "test_setup/loads_dialog.h"
#include "test_setup/rate_per_flow.h"
#include "ui/core/prompt.h"
#include "ui/core/sheet.h"
#include "wizards/group_wizard_rate_grids.h"

// The Qt views after the snap-in's headers, which name members as Qt's keywords.
#include "qt/check_list_view.h"
#include "qt/gallery_sample.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace wickmere_test {
namespace {

using namespace wickmere;
using wickmere::qt::SampleFolder;
using wickmere::qt::SamplePorts;

constexpr int32_t kEthernetCard = 40; // Delta-310A/110A: 10 and 100 Mbit/s, half and full duplex

// What a right click showed: the texts of the menu's items (empty: no menu opened).
struct MenuSeen {
    QStringList items;
    bool chosen = false;
};

QStringList ItemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* a : menu.actions()) {
        if (!a->isSeparator()) {
            texts << a->text();
        }
    }
    return texts;
}

// Right-clicks `at` in `receiver` (a grid's or list's viewport) as the user does, and clicks the
// item `choose` of the menu that opens (an empty text closes the menu choosing nothing).
MenuSeen RightClick(QWidget& receiver, QPoint at, const QString& choose) {
    MenuSeen seen;
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, [&seen, &choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        seen.items = ItemTexts(*menu);
        for (QAction* a : menu->actions()) {
            if (!choose.isEmpty() && a->text() == choose) {
                seen.chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        }
        menu->close();
    });
    watch.start(0);
    QTest::mouseClick(&receiver, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, receiver.mapToGlobal(at));
    if (!seen.chosen && seen.items.isEmpty()) {
        // The platform sends no context-menu event for a click: the one the window system
        // would send.
        QCoreApplication::sendEvent(&receiver, &event);
    }
    watch.stop();
    return seen;
}

MenuSeen RightClickCell(tbxui::qt::GridView& view, int32_t r, int32_t c, const QString& choose) {
    const auto* model = static_cast<const tbxui::qt::GridTableModel*>(view.model());
    const QModelIndex at = model->cellIndex(r, c);
    view.scrollTo(at);
    return RightClick(*view.viewport(), view.visualRect(at).center(), choose);
}

// A snap-in object of the host program in a folder of its own, with two Ethernet ports and two
// UDP flows between them, its set-up sheet made for the host's set-up view and shown in the
// host's sheet view.
class SnapInOnScreen : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_NE(viewPopupMenus(), nullptr) << "the module's screen views are installed";
        tbxui::installPrompts(&prompts);
        object = folder.MakeObject();
        for (int32_t p = 0; p < 2; ++p) {
            ports.Add(*object, p, std::make_unique<CPortData>(kEthernetCard),
                      object->GetSetup().Ports().state);
            object->GetSetup().Ports().active.push_back(1);
        }
        object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("Up", kFlowUdp, 0, 1));
        object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("Down", kFlowUdp, 1, 0));
    }
    void TearDown() override {
        view.reset();
        object->GetSetup().Flows().flows.clear();
        object->GetSetup().Ports().records.clear();
        object = {};
        tbxui::installPrompts(nullptr);
    }
    // The sheet on the screen as the host shows it, `page` in front (by its tab).
    tbxui::qt::SheetView& Show(int32_t page) {
        object->CreateSetupScreen(
            ibenchkit::WindowRef(reinterpret_cast<std::uintptr_t>(&setupHost)));
        // As the connect pass leaves it with ports: the Cards grid loaded with them and the
        // set-up open to edit.
        dynamic_cast<CCard&>(*object->Sheet().GetPage(kCardsPage)).Grid().LoadPortInfo();
        object->Sheet().EnableSetup(1);
        tbxui::Sheet* sheet = setupHost.sheet();
        EXPECT_NE(sheet, nullptr);
        view = std::make_unique<tbxui::qt::SheetView>(*sheet);
        view->resize(1100, 750);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        const int32_t tab = sheet->tabOfPage(page);
        QTest::mouseClick(view->tabBar(), Qt::LeftButton, {},
                          view->tabBar()->tabRect(tab).center());
        EXPECT_EQ(sheet->activePage(), page);
        return *view;
    }
    template <typename W> W* Find(int32_t page, tbxui::ControlId id) {
        return view->pageWidget(page)->findChild<W*>(QStringLiteral("ctl%1").arg(id));
    }

    SampleFolder folder{"wickmere-views-test"};
    SamplePorts ports{kEthernetCard, 4};
    tbx::com::Ref<CWickmereIn> object;
    tbxui::SetupHost setupHost;
    std::unique_ptr<tbxui::qt::SheetView> view;
    tbxui::PolicyPrompt prompts;
};

// A grid of the sheet, the cell right-clicked (after the one made current), the entries its
// menu must show and the entry chosen, and what the chosen entry did.
struct GridMenuCase {
    const char* name;
    int32_t page;
    tbxui::ControlId grid;
    int32_t currentRow, currentCol; // -1: no cell made current first
    int32_t row, col;
    QStringList entries;
    QString choose;
    std::function<void(SnapInOnScreen&, tbxui::GridModel&)> check;
};

class GridMenus : public SnapInOnScreen, public ::testing::WithParamInterface<GridMenuCase> {};

TEST_P(GridMenus, ARightClickOpensTheGridsMenuAndItsEntryRuns) {
    const GridMenuCase& c = GetParam();
    Show(c.page);
    auto* grid = Find<tbxui::qt::GridView>(c.page, c.grid);
    ASSERT_NE(grid, nullptr) << "the grid stands in its slot";
    ASSERT_GE(grid->grid().rowCount(), c.row);
    if (c.currentRow >= 0) {
        const auto* model = static_cast<const tbxui::qt::GridTableModel*>(grid->model());
        const QRect cell = grid->visualRect(model->cellIndex(c.currentRow, c.currentCol));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    const MenuSeen seen = RightClickCell(*grid, c.row, c.col, c.choose);
    ASSERT_FALSE(seen.items.isEmpty()) << "no menu opened";
    for (const QString& entry : c.entries) {
        EXPECT_TRUE(seen.items.contains(entry))
            << entry.toStdString() << " in " << seen.items.join(", ").toStdString();
    }
    ASSERT_TRUE(seen.chosen);
    c.check(*this, grid->grid());
}

INSTANTIATE_TEST_SUITE_P(
    SetupSheet, GridMenus,
    ::testing::Values(GridMenuCase{"CardsDuplex", kCardsPage, IDC_CARDS_GRID, 1, cards::kColDuplex,
                                   1, cards::kColDuplex, QStringList{"&Half", "&Full"}, "&Half",
                                   [](SnapInOnScreen&, tbxui::GridModel& grid) {
                                       EXPECT_EQ(grid.value(1, cards::kColDuplex), "Half");
                                   }},
                      GridMenuCase{"NetworksPort", kIpv4Page, CNetworkSetup::IDC_NETWORK_GRID, -1,
                                   0, 1, 1,
                                   QStringList{"Network &Wizard ...", "&Delete Networks",
                                               "&Expand All", "&Collapse All"},
                                   "&Collapse All",
                                   [](SnapInOnScreen&, tbxui::GridModel& grid) {
                                       EXPECT_FALSE(grid.isRowHidden(1)); // the port rows stay
                                   }},
                      GridMenuCase{"LspLabel", kMplsPage, CMPLSSetup::IDC_LSP_GRID, -1, 0, 0,
                                   CMGrid::kColName, QStringList{"&Add LSP", "&Delete LSP"},
                                   "&Add LSP",
                                   [](SnapInOnScreen& screen, tbxui::GridModel&) {
                                       EXPECT_EQ(screen.object->GetSetup().Paths().size(),
                                                 2u); // the default and the new
                                   }}),
    [](const ::testing::TestParamInfo<GridMenuCase>& shown) { return shown.param.name; });

TEST_F(SnapInOnScreen, TheFlowsListIsDrawnItsWayAndSeveralSelectedFlowsOpenTheFlowMenu) {
    Show(kFlowsPage);
    auto* list = Find<QListWidget>(kFlowsPage, IDC_FLOW_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_NE(dynamic_cast<wickmere::qt::CheckListDelegate*>(list->itemDelegate()), nullptr)
        << "the flows list is drawn as the snap-in draws it";
    const QRect first = list->visualItemRect(list->item(0));
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, second.center());
    ASSERT_EQ(list->selectedItems().size(), 2);
    const MenuSeen one = RightClick(*list->viewport(), second.center(), QString());
    EXPECT_FALSE(one.items.isEmpty()) << "menu 232 opens for several flows";
}

TEST_F(SnapInOnScreen, TheGroupsPagesImixEditorButtonOpensTheEditorWithItsGrid) {
    Show(kGroupsPage);
    auto* button = Find<QPushButton>(kGroupsPage, IDC_GROUP_IMIX);
    ASSERT_NE(button, nullptr);
    QString title;
    bool grid = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        title = window->windowTitle();
        grid = window->findChild<tbxui::qt::GridView*>(
                   QStringLiteral("ctl%1").arg(IDC_IMIX_GRID)) != nullptr;
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(title, QString::fromLatin1(CIMIXEditor::kCaption));
    EXPECT_TRUE(grid);
}

// A dialog the module's runner shows: what it is, its grid's slot and the least rows it holds.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<tbxui::Dialog>(CWickmereIn&)> make;
    tbxui::ControlId grid;
    int32_t rows;
};

class DialogGrids : public SnapInOnScreen, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogGrids, TheDialogOpensWithItsGridAndRows) {
    const DialogCase& c = GetParam();
    std::unique_ptr<tbxui::Dialog> dialog = c.make(*object);
    tbxui::IDialogRunner* runner = snapInViews()->Dialogs();
    ASSERT_NE(runner, nullptr);
    int32_t shownRows = -1;
    bool inSlot = false;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        auto* grid = window->findChild<tbxui::qt::GridView*>(QStringLiteral("ctl%1").arg(c.grid));
        if (grid != nullptr) {
            inSlot = grid->isVisible() && grid->height() > 0;
            shownRows = grid->model()->rowCount();
        }
        QTest::keyClick(window, Qt::Key_Escape);
    });
    runner->runModal(*dialog);
    EXPECT_TRUE(inSlot) << "the grid shows in slot " << c.grid;
    EXPECT_GE(shownRows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    ModuleRunner, DialogGrids,
    ::testing::Values(
        DialogCase{"CustomLoads",
                   [](CWickmereIn& o) {
                       return std::make_unique<LoadsDlg>(LoadsDlg::kLoadMode, o.Context(),
                                                         TableServices{}, 8, 4);
                   },
                   IDC_TABLE_GRID, 9},
        DialogCase{"CustomFrameSizes",
                   [](CWickmereIn& o) {
                       return std::make_unique<LoadsDlg>(LoadsDlg::kFrameSizeMode, o.Context(),
                                                         TableServices{}, 8, 4);
                   },
                   IDC_TABLE_GRID, 9},
        DialogCase{"RatesPerFlow",
                   [](CWickmereIn& o) {
                       return std::make_unique<CRatePerFlowMultiIters>(o.Context(), RpfServices{});
                   },
                   IDC_RPF_GRID, 3},
        DialogCase{"ImixEditor",
                   [](CWickmereIn& o) { return std::make_unique<CIMIXEditor>(o.Context()); },
                   IDC_IMIX_GRID, 1}, // its headings until an IMIX is chosen
        DialogCase{"VlanStackEditor",
                   [](CWickmereIn&) {
                       return std::make_unique<flow_editor::VlanStackDlg>(
                           0, [](const std::string&) {});
                   },
                   flow_editor::VlanStackDlg::IDC_STACK_GRID, 9},
        DialogCase{
            "GroupWizardRates",
            [](CWickmereIn& o) { return std::make_unique<CGrpWizRateToSDlg>(o.Context(), o); },
            IDC_WIZ_RATE_GRID, 1}), // its headings until the wizard names flows
    [](const ::testing::TestParamInfo<DialogCase>& shown) { return shown.param.name; });

} // namespace
} // namespace wickmere_test
