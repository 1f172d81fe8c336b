// Sheets on Qt: the enable flag reaches pages shown already and pages made later; the wheel
// over the tabs asks the current page before it changes the page.
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <optional>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct EditPage : Page {
    explicit EditPage(std::string caption) : Page(std::move(caption)) {
        controls().add(1, ControlKind::Edit, "text");
    }
    bool onKillActive() override {
        ++asked;
        return mayLeave;
    }
    bool mayLeave = true;
    int asked = 0;
};

void wheel(QTabBar& bar, int delta) {
    const QPointF at = bar.tabRect(0).center();
    QWheelEvent event(at, bar.mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &event);
}

QLineEdit* editOf(const SheetView& view, int32_t page) {
    QWidget* w = view.pageWidget(page);
    return w == nullptr ? nullptr : w->findChild<QLineEdit*>(controlName(1));
}

// A sheet of two edit pages shown, the first active.
struct ShownTwoPages : ::testing::Test {
    EditPage first{"Ports"};
    EditPage second{"Flows"};
    Sheet sheet;
    std::optional<SheetView> shown; // made once the sheet holds its pages

    void SetUp() override {
        sheet.addPage(first);
        sheet.addPage(second);
        sheet.setActivePage(0);
        shown.emplace(sheet);
        shown->show();
    }
    SheetView& view() { return *shown; }
};

} // namespace

TEST_F(ShownTwoPages, PagesFollowTheFlagAndPagesMadeLaterTakeIt) {
    ASSERT_NE(editOf(view(), 0), nullptr);
    EXPECT_EQ(editOf(view(), 1), nullptr); // not shown yet, so not made

    sheet.enableAll(false);
    EXPECT_FALSE(editOf(view(), 0)->isEnabled());
    QTest::mouseClick(view().tabBar(), Qt::LeftButton, {}, view().tabBar()->tabRect(1).center());
    ASSERT_EQ(sheet.activePage(), 1);
    ASSERT_NE(editOf(view(), 1), nullptr);
    EXPECT_FALSE(editOf(view(), 1)->isEnabled());
    QTest::keyClicks(editOf(view(), 1), "x");
    EXPECT_EQ(second.controls().text(1), "text");

    first.controls().setEnabled(1, false); // the page's own rule, run while locked
    sheet.enableAll(true);
    EXPECT_FALSE(editOf(view(), 0)->isEnabled()); // back as the page left it
    EXPECT_TRUE(editOf(view(), 1)->isEnabled());
}

TEST_F(ShownTwoPages, TheWheelAsksTheCurrentPageBeforeItTurns) {

    first.mayLeave = false;
    wheel(*view().tabBar(), -120);
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_EQ(view().tabBar()->currentIndex(), 0);
    EXPECT_EQ(view().pageWidget(1), nullptr);

    first.mayLeave = true;
    wheel(*view().tabBar(), -120);
    EXPECT_EQ(sheet.activePage(), 1);
    EXPECT_EQ(view().tabBar()->currentIndex(), 1);
    wheel(*view().tabBar(), 120); // back up
    EXPECT_EQ(second.asked, 1);
    EXPECT_EQ(sheet.activePage(), 0);
}
