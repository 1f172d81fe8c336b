// The snap-in's windows in the real program, as the module builds them: a dialog whose grid is
// a slot of its layout opens with the grid and its rows, and a right click in that grid opens
// its menu whose entries run (copy a cell, paste it into another); the Groups page's
// "IMIX Editor..." opens the editor with its grid; Tools > Flow Rate Calculator opens the
// calculator the build put beside the program.
#include "journey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using journey::Driver;
using journey::Place;

constexpr const char* kLoadsTitle = "Custom Test Loads Per Port (% Utilization)";
const QString kLoadsGrid = QStringLiteral("ctl552");

TEST(SnapInViews, TheLoadsTableOpensWithItsGridAndItsCellMenuCopiesAndPastes) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    int rows = 0;
    std::vector<QString> entries;
    QString first;
    QString pasted;
    const int status = journey.Run([&](Driver& user) {
        user.tabTo(QStringLiteral("Test Setup"));
        user.tabTo(QStringLiteral("Test Iterations"));
        user.setChecked({{}, QStringLiteral("Custom (per port)")}, true);
        user.click({{}, QStringLiteral("Custom Loads Per Port Table")});
        user.findWindow(kLoadsTitle);
        const Place grid{kLoadsTitle, kLoadsGrid};
        rows = user.rowCount(grid);
        first = user.cellText(grid, 1, 1);
        user.rightClickCell(grid, 1, 1);
        entries = user.popupEntries();
        user.choosePopupEntry(QStringLiteral("Copy"));
        user.rightClickCell(grid, 2, 1);
        user.choosePopupEntry(QStringLiteral("Paste"));
        pasted = user.cellText(grid, 2, 1);
        user.click({kLoadsTitle, QStringLiteral("Cancel")});
        user.waitWindowGone(kLoadsTitle);
        user.chooseMenuEntry({"File", "Exit"});
        user.answerMessageBox(QStringLiteral("No")); // the set-up changed: not saved
    });
    EXPECT_EQ(status, 0);
    EXPECT_GT(rows, 1) << "the grid stands in its slot with its rows";
    EXPECT_FALSE(entries.empty()) << "the cell's menu opens";
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(pasted, first) << "Copy and Paste of the cell menu ran";
}

TEST(SnapInViews, ARightClickOnTheLspGridsLabelHeadingAddsAPath) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    const Place grid{{}, QStringLiteral("ctl201")};
    std::vector<QString> entries;
    int before = 0;
    int after = 0;
    const int status = journey.Run([&](Driver& user) {
        user.tabTo(QStringLiteral("MPLS LSP"));
        before = user.rowCount(grid);
        user.rightClickCell(grid, 0, 1);
        entries = user.popupEntries();
        user.choosePopupEntry(QStringLiteral("Add LSP"));
        after = user.rowCount(grid);
        user.chooseMenuEntry({"File", "Exit"});
        user.answerMessageBox(QStringLiteral("No"));
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entries,
              (std::vector<QString>{QStringLiteral("Add LSP"), QStringLiteral("Delete LSP")}));
    EXPECT_EQ(after, before + 1);
}

TEST(SnapInViews, ARightClickOnSeveralFlowsOpensTheFlowMenu) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    const Place list{{}, QStringLiteral("ctl479")};
    std::vector<QString> flows;
    std::vector<QString> entries;
    const int status = journey.Run([&](Driver& user) {
        user.tabTo(QStringLiteral("Rillways"));
        for (int i = 0; i < 2; ++i) {
            user.click({{}, QStringLiteral("Add")});
            // The new flow keeps the name its rename edit offers.
            user.key({{}, QStringLiteral("ctl451")}, Qt::Key_Return);
        }
        flows = user.listRows(list);
        user.clickCell(list, 0, 0); // the first flow, then Shift+Down takes the second too
        user.key(list, Qt::Key_Down, Qt::ShiftModifier);
        user.rightClickCell(list, 1, 0); // on the second flow
        entries = user.popupEntries();
        user.choosePopupEntry(entries.front()); // a sub-menu: opening it runs nothing
        user.chooseMenuEntry({"File", "Exit"});
        if (user.messageBoxText()) {
            user.answerMessageBox(QStringLiteral("No"));
        }
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(flows.size(), 2u);
    // Menu 232's "Flow" entries, its DHCP sub-menu among them.
    EXPECT_NE(std::ranges::find(entries, QStringLiteral("DHCP")), entries.end());
}

TEST(SnapInViews, TheGroupsPagesImixEditorOpensWithItsGrid) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    const QString editor = QStringLiteral("IMIX Editor");
    const int status = journey.Run([&](Driver& user) {
        user.tabTo(QStringLiteral("Groups"));
        user.click({{}, QStringLiteral("IMIX Editor...")});
        user.findWindow(editor);
        user.waitFor({editor, QStringLiteral("ctl1238")}); // the grid in its slot
        user.key({editor, {}}, Qt::Key_Escape);
        user.waitWindowGone(editor);
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(status, 0);
}

// Whether a shown widget of this name is a button with a picture or a label showing one.
bool ShowsPicture(const QString& name) {
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != name || !w->isVisible()) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            return !button->icon().isNull();
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return !label->pixmap().isNull();
        }
    }
    return false;
}

TEST(SnapInViews, TheListPagesButtonsAndTheDeleteGroupQuestionShowTheirPictures) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    const QString question = QStringLiteral("Delete Group(s)");
    const int status = journey.Run([&](Driver& user) {
        user.tabTo(QStringLiteral("Rillways"));
        for (const char* button : {"ctl675", "ctl674", "ctl677"}) { // Add, Copy, Delete
            const QString name = QString::fromLatin1(button);
            user.waitUntil(name + " shows its bitmap", [name] { return ShowsPicture(name); });
        }
        user.tabTo(QStringLiteral("Groups"));
        user.click({{}, QStringLiteral("Add")});
        user.click({{}, QStringLiteral("Del")});
        user.findWindow(question);
        user.waitUntil(QStringLiteral("the question icon"),
                       [] { return ShowsPicture(QStringLiteral("ctl386")); });
        user.click({question, QStringLiteral("No")});
        user.waitWindowGone(question);
        user.chooseMenuEntry({"File", "Exit"});
        if (user.messageBoxText()) {
            user.answerMessageBox(QStringLiteral("No"));
        }
    });
    EXPECT_EQ(status, 0);
}

TEST(SnapInViews, ToolsFlowRateCalculatorOpensTheCalculator) {
    const journey::Installation installation;
    journey::Journey journey(installation);
    std::optional<QString> message;
    const int status = journey.Run([&](Driver& user) {
        user.chooseMenuEntry({"Tools", "Flow Rate Calculator"});
        user.findWindow(QStringLiteral("Flow Rate Calculator"));
        message = user.messageBoxText();
        user.chooseMenuEntry({"File", "Exit"});
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(message.has_value()) << message->toStdString();
}

} // namespace
