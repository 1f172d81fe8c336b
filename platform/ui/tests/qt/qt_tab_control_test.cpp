/*
 * Builds tab controls from a control set, shows them in a form and compares the model's selection
 * with the widgets after mouse, key and wheel input. A tab control with tabsPerRow set is found as
 * TabRows, one without it as VetoTabBar, so both widgets are covered. Click handlers count the
 * user's choices. Disabled and hidden tabs are set up in the model before the input is sent, since
 * the model decides what may be chosen.
 */
#include "picture_files.h"
#include "shown_form.h"
#include "ui/core/image_list.h"
#include "ui/qt/tab_rows.h"
#include "ui/qt/widgets.h"

#include <QImage>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

constexpr ControlId kTabs = 1;

} // namespace

TEST(QtTabControl, SixteenTabsInTwoRowsOfEightWithTheUnusedOnesDisabled) {
    ControlSet c(Regime::Forms);
    // Eight a row puts tabs 0 to 7 in the first row and 8 to 15 in the second, so tab 8 starts
    // again at the left.
    c.add(kTabs, ControlKind::Tab).tabsPerRow = 8;
    for (int i = 1; i <= 16; ++i) {
        c.addItem(kTabs, std::to_string(i));
    }
    c.setSelection(kTabs, 0);
    for (int i = 2; i < 16; ++i) { // two connections: tabs 2 to 15 cannot be chosen
        c.setItemEnabled(kTabs, i, false);
    }
    std::vector<int32_t> clicks;
    // The handler reads the selection itself, so the recorded 1 also shows that the model had
    // changed before the notice was sent.
    c.on(kTabs, Notify::Click, [&](const ControlEvent&) { clicks.push_back(c.selection(kTabs)); });
    ShownForm form(c);
    auto* tabs = find<TabRows>(form.host, kTabs);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 16);
    EXPECT_EQ(tabs->tabButton(7)->y(), tabs->tabButton(0)->y());
    EXPECT_GT(tabs->tabButton(8)->y(), tabs->tabButton(0)->y());
    EXPECT_EQ(tabs->tabButton(8)->x(), tabs->tabButton(0)->x());
    EXPECT_EQ(tabs->tabButton(15)->text(), QStringLiteral("16"));
    // Indexes start at 0 and captions at 1, so this is the tab captioned 10.
    EXPECT_FALSE(tabs->tabButton(9)->isEnabled());

    QTest::mouseClick(tabs->tabButton(9), Qt::LeftButton);
    EXPECT_EQ(c.selection(kTabs), 0);
    QTest::mouseClick(tabs->tabButton(1), Qt::LeftButton);
    EXPECT_EQ(c.selection(kTabs), 1);
    EXPECT_EQ(clicks, std::vector<int32_t>{1});
    EXPECT_TRUE(tabs->tabButton(1)->isChecked());
    EXPECT_FALSE(tabs->tabButton(0)->isChecked());
    EXPECT_TRUE(tabs->page(1)->isVisible());
    EXPECT_FALSE(tabs->page(0)->isVisible());
    QTest::mouseClick(tabs->tabButton(1), Qt::LeftButton); // the current tab: nothing new
    EXPECT_TRUE(tabs->tabButton(1)->isChecked());
    EXPECT_EQ(clicks.size(), 1u);

    c.setSelection(kTabs, 0); // code selects: the strip follows
    EXPECT_TRUE(tabs->tabButton(0)->isChecked());
    EXPECT_TRUE(tabs->page(0)->isVisible());
}

TEST(QtTabControl, TabsShowTheirPicturesAndMaySitBelowThePages) {
    QTemporaryDir dir;
    ImageList images(16, Rgb{192, 192, 192});
    // The first picture added gets index 0, which setItemImage uses below.
    ASSERT_EQ(test::addPictureFile(images, dir, test::solidPicture(16, Qt::red)), 0);

    ControlSet c(Regime::Forms);
    ControlState& strip = c.add(2, ControlKind::Tab);
    strip.tabsBelow = true;
    strip.tabsPerRow = 2;
    c.add(kTabs, ControlKind::Tab).tabsBelow = true;
    // The same items go to both kinds of tab control; tab 1 has no picture at first.
    for (ControlId id : {ControlId(2), kTabs}) {
        c.setImages(id, &images);
        c.addItem(id, "GigaBit");
        c.addItem(id, " ");
        c.setItemImage(id, 0, 0);
        c.setSelection(id, 0);
    }
    ShownForm form(c);
    auto* bar = find<VetoTabBar>(form.host, kTabs);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->shape(), QTabBar::RoundedSouth);
    EXPECT_FALSE(bar->tabIcon(0).isNull());
    EXPECT_TRUE(bar->tabIcon(1).isNull());
    c.setItemImage(kTabs, 1, 0); // pictures changed later reach the bar
    EXPECT_FALSE(bar->tabIcon(1).isNull());

    auto* rows = find<TabRows>(form.host, 2);
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(rows->tabButton(0)->icon().isNull());
    rows->resize(200, 150); // room for the pages
    rows->layout()->activate();
    // The page's origin is mapped to the strip's widget because the two y values must share one
    // coordinate system.
    EXPECT_GT(rows->tabButton(0)->y(), rows->page(0)->mapTo(rows, QPoint(0, 0)).y());
}

TEST(QtTabControl, ArrowKeysAndTheWheelPassOverHiddenAndDisabledTabs) {
    ControlSet c(Regime::Forms);
    c.add(kTabs, ControlKind::Tab);
    for (const char* caption : {"General", "&EIA Leads", "L&MP", "Options"}) {
        c.addItem(kTabs, caption);
    }
    c.setSelection(kTabs, 0);
    // With tab 1 hidden and tab 2 disabled, only 0 and 3 can be reached, so one step right from 0
    // must land on 3.
    c.setItemVisible(kTabs, 1, false);
    c.setItemEnabled(kTabs, 2, false);
    int clicks = 0;
    c.on(kTabs, Notify::Click, [&](const ControlEvent&) { ++clicks; });
    ShownForm form(c);
    auto* bar = find<VetoTabBar>(form.host, kTabs);
    ASSERT_NE(bar, nullptr);
    bar->setFocus();

    QTest::keyClick(bar, Qt::Key_Right);
    EXPECT_EQ(c.selection(kTabs), 3);
    EXPECT_EQ(bar->currentIndex(), 3);
    QTest::keyClick(bar, Qt::Key_Right); // the last tab: nowhere to go
    EXPECT_EQ(c.selection(kTabs), 3);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(c.selection(kTabs), 0);
    // Three keys were pressed but only two changed the tab; the one at the end sends no click.
    EXPECT_EQ(clicks, 2);

    const QPointF at = bar->tabRect(0).center();
    // A negative vertical angle moves forward through the tabs, and 120 is one notch of an
    // ordinary wheel.
    QWheelEvent down(at, bar->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &down);
    EXPECT_EQ(c.selection(kTabs), 3);
    EXPECT_EQ(clicks, 3);
}

// A tab's mnemonic chooses it the way a click does: the tab control's own rules decide.
TEST(QtTabControl, AMnemonicChoosesItsTabThroughTheControl) {
    ControlSet c(Regime::Forms);
    c.add(kTabs, ControlKind::Tab);
    for (const char* caption : {"General", "&EIA Leads", "L&MP"}) {
        c.addItem(kTabs, caption);
    }
    c.setSelection(kTabs, 0);
    c.setItemEnabled(kTabs, 2, false);
    int clicks = 0;
    c.on(kTabs, Notify::Click, [&](const ControlEvent&) { ++clicks; });
    ShownForm form(c);
    auto* bar = find<VetoTabBar>(form.host, kTabs);
    ASSERT_NE(bar, nullptr);
    bar->setFocus();

    QTest::keyClick(bar, Qt::Key_M, Qt::AltModifier); // a disabled tab
    // The ampersand in L&MP makes M its key, but the tab is disabled, so the selection stays.
    EXPECT_EQ(c.selection(kTabs), 0);
    EXPECT_EQ(bar->currentIndex(), 0);
    QTest::keyClick(bar, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(c.selection(kTabs), 1);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(clicks, 1);

    c.setItemVisible(kTabs, 1, false); // hidden while current: its mnemonic does nothing
    c.setSelection(kTabs, 0);
    // The count starts again after the selection made by code, so the zero below speaks of the key
    // press alone.
    clicks = 0;
    QTest::keyClick(bar, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(c.selection(kTabs), 0);
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(clicks, 0);
}
