// The shared controls on an offscreen Qt screen: a tab dragged on the sheet's tab bar, the
// Shift-reporting button clicked, the export dialog's types and the combo box cell.
#include "controls/cell_controls.h"
#include "controls/edit_controls.h"
#include "controls/file_export_dialog.h"
#include "controls/tab_controls.h"

#include "qt_probes.h"
#include "shown_form.h"
#include "ui/qt/grid_view.h"
#include "ui/qt/prompt_service.h"
#include "ui/qt/services.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;

struct Message {
    int32_t message;
    int64_t wParam;
    int64_t lParam;
    friend bool operator==(const Message&, const Message&) = default;
};

// Three pages on a shown sheet whose tab bar tells a recording parent of its moves.
struct ShownSheet {
    ShownSheet() {
        for (tbxui::Page& p : pages) {
            sheet.addPage(p);
        }
        view.resize(600, 300);
        view.show();
    }
    std::array<tbxui::Page, 3> pages{tbxui::Page("Cards"), tbxui::Page("Groups"),
                                     tbxui::Page("Test Setup")};
    tbxui::Sheet sheet;
    tbxui::qt::QtDispatcher ui;
    std::vector<Message> messages;
    CDragDropTabCtrl bar{sheet, ui, [this](int32_t m, int64_t w, int64_t l) {
                             messages.push_back({m, w, l});
                         }};
    tbxui::qt::SheetView view{sheet};
};

TEST(ControlsQtTest, TheThirdTabDraggedOntoTheFirstComesFirstWithBothNotices) {
    ShownSheet s;
    tbxui::qt::VetoTabBar& tabs = *s.view.tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
    ASSERT_EQ(s.sheet.activePage(), 2);
    const QPoint from = tabs.tabRect(2).center();
    const QPoint to = tabs.tabRect(0).center();
    QTest::mousePress(&tabs, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), tabs.mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tabs, &move);
    EXPECT_EQ(tabs.cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, to);
    EXPECT_EQ(tabs.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(s.sheet.tabOrder(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(s.sheet.activePage(), 2);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Test Setup"));
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(s.messages, (std::vector<Message>{{kTabMovingMessage, 0, 2}}));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.messages.back(), (Message{kTabMovedMessage, 0, 0}));
}

TEST(ControlsQtTest, ATwoPixelDragReleasedOnItselfChangesNothing) {
    ShownSheet s;
    tbxui::qt::VetoTabBar& tabs = *s.view.tabBar();
    const QPoint from = tabs.tabRect(0).center();
    tbxui::test::dragTab(tabs, from, from + QPoint(2, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.sheet.tabOrder(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(s.messages.empty());
}

TEST(ControlsQtTest, AShiftClickOnTheButtonReachesTheSelectionHandlerWithOne) {
    tbxui::ControlSet controls;
    controls.add(1, tbxui::ControlKind::Button, "Code Point");
    std::vector<int32_t> calls;
    CButtonEx::SubclassDlgItem(controls, 1, [&](int32_t shift) { calls.push_back(shift); });
    ShownForm form(controls);
    auto* button = find<QPushButton>(form.host, 1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<int32_t>{1, 0}));
}

TEST(ControlsQtTest, TheExportDialogShowsItsTypesOnceAndTheNameFollowsTheType) {
    const CFileExportDialog dialog("/tmp", "Text (*.txt)|KSC File (*.ksc)", "test.old.ksc");
    const std::unique_ptr<QFileDialog> shown =
        tbxui::qt::fileDialogFor(dialog.Request(), true, nullptr);
    EXPECT_EQ(shown->nameFilters(),
              (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("KSC File (*.ksc)")}));
    EXPECT_EQ(shown->selectedNameFilter(), QStringLiteral("Text (*.txt)"));

    tbxui::qt::QtPromptService prompts;
    std::optional<std::string> named;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        QTest::keyClick(types, Qt::Key_Down); // the user picks "KSC File"
        named = tbxui::qt::pathFromQt(name->text());
        box->reject();
    });
    CFileExportDialog asked("/tmp", "Text (*.txt)|KSC File (*.ksc)", "test.old.ksc");
    EXPECT_FALSE(asked.DoModal(prompts));
    EXPECT_EQ(named, "test.ksc");
}

TEST(ControlsQtTest, AComboCellTakesItsChoiceWhileTheBoxIsOpen) {
    tbxui::GridModel grid;
    grid.setRowCount(1);
    grid.setColCount(1);
    grid.setCellStyle(1, 1, CGXComboBoxEx::Style("1\n2\n5\n"));
    tbxui::qt::GridView view(grid, nullptr);
    view.resize(300, 200);
    view.show();
    const QModelIndex cell = static_cast<tbxui::qt::GridTableModel*>(view.model())->cellIndex(1, 1);
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* combo = view.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(2);
    EXPECT_TRUE(grid.editorActive());
    EXPECT_EQ(grid.value(1, 1), "5");
}

} // namespace
} // namespace wickmere_test
