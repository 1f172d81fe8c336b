#include "ui/qt/menus.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

QStringList shownTexts(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isVisible()) {
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
    }
    return out;
}

QAction* actionOf(const QMenu& menu, CommandId id) {
    for (QAction* a : menu.actions()) {
        if (a->isVisible() && a->data().toUInt() == id) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

TEST(QtMenuRanges, TheRunMenuIsFilledAfreshBeforeEachShowingAndRoutesTheChosenId) {
    CommandTable table;
    std::vector<std::string> tests;
    int32_t running = -1;
    std::vector<CommandId> ran;
    bool connecting = false;
    table.setGuard([&](CommandId) { return connecting; });
    table.addRange({1001, 1032, [&](CommandId id) { ran.push_back(id); },
                    [&] {
                        MenuTemplate out;
                        for (size_t i = 0; i < tests.size(); ++i) {
                            MenuItem item = menuCommand(1001 + CommandId(i),
                                                        numberedMenuText(int32_t(i), tests[i]));
                            item.greyed = running >= 0;
                            out.push_back(std::move(item));
                        }
                        return out;
                    }});
    table.add({32790, "&Stop Test", "", [] {}, [&] { return running >= 0; }, nullptr, nullptr});
    QMenu run;
    fillMenu(run, {menuCommand(1001, "(tests)"), menuSeparator(), menuCommand(32790, "&Stop Test")},
             table);

    emit run.aboutToShow();
    EXPECT_EQ(shownTexts(run), (QStringList{"-", "&Stop Test"}));

    tests = {"Throughput", "Latency"};
    emit run.aboutToShow();
    EXPECT_EQ(shownTexts(run), (QStringList{"&1 Throughput", "&2 Latency", "-", "&Stop Test"}));
    actionOf(run, 1002)->trigger();
    EXPECT_EQ(ran, (std::vector<CommandId>{1002}));

    tests = {"Frame Loss"};
    running = 0;
    emit run.aboutToShow();
    EXPECT_EQ(shownTexts(run), (QStringList{"&1 Frame Loss", "-", "&Stop Test"}));
    EXPECT_FALSE(actionOf(run, 1001)->isEnabled());
    EXPECT_TRUE(actionOf(run, 32790)->isEnabled());

    running = -1;
    connecting = true; // the guard greys the run-time items as well
    emit run.aboutToShow();
    EXPECT_FALSE(actionOf(run, 1001)->isEnabled());
}

TEST(QtMenuRanges, ARangeInsideASubmenuIsRefilledWhenItsMenuShows) {
    CommandTable table;
    std::vector<std::string> names{"a", "b", "c"};
    table.addRange({45500, 45999, [](CommandId) {},
                    [&] {
                        MenuTemplate out;
                        for (size_t i = 0; i < names.size(); ++i) {
                            out.push_back(menuCommand(45500 + CommandId(i), names[i]));
                        }
                        return out;
                    }});
    QMenu view;
    fillMenu(view, {menuPopup("&Results", {menuCommand(45500, "")})}, table);
    QMenu* results = view.actions().at(0)->menu();
    ASSERT_NE(results, nullptr);
    emit view.aboutToShow();
    EXPECT_EQ(shownTexts(*results), (QStringList{"a", "b", "c"}));
    names = {"d"};
    emit view.aboutToShow();
    EXPECT_EQ(shownTexts(*results), (QStringList{"d"}));
    EXPECT_EQ(results->actions().size(), 2); // the hidden place and one item, nothing left over
}
