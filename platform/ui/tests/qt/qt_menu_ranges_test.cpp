/*
 * Checks menus whose items are produced at run time from a command range, and popup menus placed
 * under a button. The range tests change the captured data, emit aboutToShow by hand and read the
 * QMenu back, so no menu has to open on screen. The last test opens a real popup and drives it
 * from a timer.
 */
#include "qt_probes.h"
#include "ui/qt/menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tbxui;
using tbxui::test::actionOf;
using namespace tbxui::qt;

namespace {

// The visible items' texts, greyed or not, separators as "-".
QStringList shownTexts(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isVisible()) {
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
    }
    return out;
}

} // namespace

TEST(QtMenuRanges, TheRunMenuIsFilledAfreshBeforeEachShowingAndRoutesTheChosenId) {
    CommandTable table;
    std::vector<std::string> tests;
    int32_t running = -1;
    std::vector<CommandId> ran;
    bool connecting = false;
    table.setGuard([&](CommandId) { return connecting; });
    // The range covers ids 1001 to 1032 with one handler, which gets the chosen id. The second
    // callback reads the captured list and running state at each call, so changes made between
    // showings are picked up.
    table.addRange({1001, 1032, [&](CommandId id) { ran.push_back(id); },
                    [&] {
                        MenuTemplate out;
                        for (size_t i = 0; i < tests.size(); ++i) {
                            // The id carries the index: entry 0 becomes 1001 and entry 1 becomes
                            // 1002.
                            MenuItem item = menuCommand(1001 + CommandId(i),
                                                        numberedMenuText(int32_t(i), tests[i]));
                            item.greyed = running >= 0;
                            out.push_back(std::move(item));
                        }
                        return out;
                    }});
    table.add({32790, "&Stop Test", "", [] {}, [&] { return running >= 0; }, nullptr, nullptr});
    QMenu run;
    // The item with id 1001 only marks where the range goes; its text "(tests)" appears in none of
    // the lists expected below.
    fillMenu(run, {menuCommand(1001, "(tests)"), menuSeparator(), menuCommand(32790, "&Stop Test")},
             table);

    emit run.aboutToShow();
    // With no tests the range yields nothing and its place stays hidden, leaving the separator and
    // the fixed item.
    EXPECT_EQ(shownTexts(run), (QStringList{"-", "&Stop Test"}));

    tests = {"Throughput", "Latency"};
    emit run.aboutToShow();
    EXPECT_EQ(shownTexts(run), (QStringList{"&1 Throughput", "&2 Latency", "-", "&Stop Test"}));
    // 1002 is 1001 + 1, the second entry, "Latency".
    actionOf(run, 1002)->trigger();
    EXPECT_EQ(ran, (std::vector<CommandId>{1002}));

    // Going from two entries to one shows that items of the previous filling are removed as well
    // as new ones added.
    tests = {"Frame Loss"};
    running = 0;
    emit run.aboutToShow();
    EXPECT_EQ(shownTexts(run), (QStringList{"&1 Frame Loss", "-", "&Stop Test"}));
    EXPECT_FALSE(actionOf(run, 1001)->isEnabled());
    // Stop Test has the opposite condition to the tests: it is enabled while running is 0 or more,
    // which is when they are greyed.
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
    // The signal comes from the outer menu, not from the submenu holding the range, so the refill
    // has to reach down into nested menus.
    emit view.aboutToShow();
    EXPECT_EQ(shownTexts(*results), (QStringList{"a", "b", "c"}));
    names = {"d"};
    emit view.aboutToShow();
    EXPECT_EQ(shownTexts(*results), (QStringList{"d"}));
    EXPECT_EQ(results->actions().size(), 2); // the hidden place and one item, nothing left over
}

TEST(QtMenuRanges, AFindMenuDropsTwoPixelsBelowItsButtonAndAnswersTheChosenCommand) {
    QWidget band;
    band.move(40, 30);
    auto* iteration = new QPushButton(QStringLiteral("&Next"), &band);
    iteration->setGeometry(10, 5, 60, 22);
    auto* hidden = new QPushButton(&band);
    hidden->hide();
    band.show();
    // Maps an id to its widget, with null for an unknown one. The hidden button and the null
    // result must both give no rectangle.
    const WidgetPlaces places([&](ControlId id) -> QWidget* {
        return id == 1044 ? iteration : id == 1045 ? hidden : nullptr;
    });
    const auto rect = places.screenRect(1044);
    ASSERT_TRUE(rect.has_value());
    EXPECT_FALSE(places.screenRect(1045).has_value()); // hidden
    EXPECT_FALSE(places.screenRect(9999).has_value());
    const ScreenPoint at = belowLeftOf(*rect, 2);
    const QPoint bottomLeft = iteration->mapToGlobal(QPoint(0, iteration->height()));
    EXPECT_EQ(at, (ScreenPoint{bottomLeft.x(), bottomLeft.y() + 2}));

    CommandTable table;
    // Only 33290 is in the table, with a state callback that returns false, so it should be
    // greyed. The other two ids have no entry, and 33291 can still be chosen.
    table.add({33290, "", "", [] {}, [] { return false; }, nullptr, nullptr});
    QtPopupMenus popups(table);
    QPoint shownAt;
    bool previousGreyed = false;
    // popupAt returns only once a choice is made, so the code that makes the choice must be queued
    // beforehand; it runs in the event loop while the popup is open.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(shown, nullptr);
        shownAt = shown->pos();
        for (QAction* a : shown->actions()) {
            if (a->data().toUInt() == 33290) {
                previousGreyed = !a->isEnabled();
            }
            if (a->data().toUInt() == 33291) {
                // Return triggers the active action, so 33291 is made active before the key is
                // sent.
                shown->setActiveAction(a);
            }
        }
        QTest::keyClick(shown, Qt::Key_Return);
    });
    const CommandId chosen = popups.popupAt({menuCommand(33290, "Go to &Previous Iteration"),
                                             menuCommand(33289, "Go to &Next Iteration"),
                                             menuCommand(33291, "Go to P&age #")},
                                            at);
    EXPECT_EQ(chosen, 33291u);
    // The popup's top left corner must be exactly the point computed from the button, two pixels
    // under its bottom left.
    EXPECT_EQ(shownAt, QPoint(at.x, at.y));
    EXPECT_TRUE(previousGreyed); // the table's states apply as at the cursor
}
