// The sheet's enable flag on Qt: pages shown already follow it, pages made later take it.
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct EditPage : Page {
    explicit EditPage(std::string caption) : Page(std::move(caption)) {
        controls().add(1, ControlKind::Edit, "text");
    }
};

QLineEdit* editOf(const SheetView& view, int32_t page) {
    QWidget* w = view.pageWidget(page);
    return w == nullptr ? nullptr : w->findChild<QLineEdit*>(controlName(1));
}

} // namespace

TEST(QtSheetEnable, PagesFollowTheFlagAndPagesMadeLaterTakeIt) {
    EditPage first("Ports");
    EditPage second("Flows");
    Sheet sheet;
    sheet.addPage(first);
    sheet.addPage(second);
    sheet.setActivePage(0);
    SheetView view(sheet);
    view.show();
    ASSERT_NE(editOf(view, 0), nullptr);
    EXPECT_EQ(editOf(view, 1), nullptr); // not shown yet, so not made

    sheet.enableAll(false);
    EXPECT_FALSE(editOf(view, 0)->isEnabled());
    QTest::mouseClick(view.tabBar(), Qt::LeftButton, {}, view.tabBar()->tabRect(1).center());
    ASSERT_EQ(sheet.activePage(), 1);
    ASSERT_NE(editOf(view, 1), nullptr);
    EXPECT_FALSE(editOf(view, 1)->isEnabled());
    QTest::keyClicks(editOf(view, 1), "x");
    EXPECT_EQ(second.controls().text(1), "text");

    sheet.enableAll(true);
    EXPECT_TRUE(editOf(view, 0)->isEnabled());
    EXPECT_TRUE(editOf(view, 1)->isEnabled());
}
