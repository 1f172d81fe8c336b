/*
 * Lays out sheets in real widgets at fixed sizes and compares the resulting rectangles, then drags
 * a tab to see when the move notice arrives. Where a page's rectangle is measured, the layout is
 * activated first, since Qt may otherwise put the work off until the event loop runs. Pages and
 * sheets are declared before the views built on them, so the views are destroyed first.
 */
#include "qt_probes.h"
#include "ui/qt/services.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtSheetSizing, PagesEndTheInsetShortOfTheEdgesAndTheTabsReachThem) {
    Page flow("Flow");
    Page traffic("Traffic");
    Sheet sheet;
    sheet.addPage(flow);
    sheet.addPage(traffic);
    SheetView view(sheet);
    for (int inset : {10, 5}) {
        SCOPED_TRACE(inset);
        // The second pass reuses the shown view, so a changed inset has to reach a layout already
        // made. With 10 the page must end at 390 and 290, with 5 at 395 and 295.
        view.setPageInset(inset);
        view.resize(400, 300);
        view.show();
        view.layout()->activate();
        const QRect page(view.pageWidget(0)->mapTo(&view, QPoint(0, 0)),
                         view.pageWidget(0)->size());
        // The sum is the true edge; QRect::right() would give one less.
        EXPECT_EQ(page.x() + page.width(), 400 - inset);
        EXPECT_EQ(page.y() + page.height(), 300 - inset);
        EXPECT_EQ(view.tabBar()->geometry().left(), 0);
    }
}

TEST(QtSheetSizing, ANestedSheetSitsOnItsFrameBox) {
    Page general("General");
    Sheet options;
    options.addPage(general);
    QWidget page;
    auto* frame = new QGroupBox(&page);
    frame->setGeometry(20, 30, 250, 90);
    // The hidden box still lends its geometry and its parent.
    frame->hide();
    SheetView nested(options);
    placeInFrame(nested, *frame);
    EXPECT_EQ(nested.parentWidget(), &page);
    // Position and width come from the box, the height from the sheet's own hint, not from the
    // box's 90.
    EXPECT_EQ(nested.geometry(), QRect(20, 30, 250, nested.sizeHint().height()));
}

TEST(QtSheetSizing, APageHoldingASheetShowsItInItsSlotWithPagesFiveInside) {
    constexpr ControlId kFrame = 209;
    struct Holder : Page {
        explicit Holder(Sheet& held) : Page("Test Setup"), inner(held) {
            controls().setLayout(WindowLayout{column({slot(kFrame)}), DialogUnits{200, 150}});
        }
        // The number returned here must match the slot in the layout; it pairs the sheet with its
        // place.
        Nested nestedSheet() override { return {&inner, kFrame}; }
        Sheet& inner;
    };
    Page up("UpStream");
    Page down("DownStream");
    Sheet inner;
    inner.addPage(up);
    inner.addPage(down);
    Holder holder(inner);
    Page other("Options");
    Sheet outer;
    outer.addPage(holder);
    outer.addPage(other);
    SheetView view(outer);
    view.resize(500, 400);
    view.show();
    auto* nested = view.pageWidget(0)->findChild<SheetView*>();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->tabBar()->count(), 2);
    nested->layout()->activate();
    const QRect page(nested->pageWidget(0)->mapTo(nested, QPoint(0, 0)),
                     nested->pageWidget(0)->size());
    EXPECT_EQ(page.x() + page.width(), nested->width() - 5);
    EXPECT_EQ(page.y() + page.height(), nested->height() - 5);
    ASSERT_TRUE(outer.setActivePage(1));
    ASSERT_NE(view.pageWidget(1), nullptr);
    EXPECT_EQ(view.pageWidget(1)->findChild<SheetView*>(), nullptr);
}

TEST(QtSheetMove, TheNoticeAfterADragComesOnceTheDropIsDone) {
    Page first("First"), second("Second"), third("Third");
    Sheet sheet;
    for (Page* p : {&first, &second, &third}) {
        sheet.addPage(*p);
    }
    QtDispatcher ui;
    std::vector<int> shownWhenNoticed;
    SheetView view(sheet);
    sheet.onPostMove(
        ui, [&](int32_t, int32_t) { shownWhenNoticed.push_back(view.tabBar()->currentIndex()); });
    view.resize(600, 300);
    view.show();
    VetoTabBar* bar = view.tabBar();
    const QPoint from = bar->tabRect(0).center();
    const QPoint to(bar->tabRect(2).right() + 20, from.y());
    test::dragTab(*bar, from, to);
    // The notice goes through the dispatcher, so it waits for the posted events below.
    EXPECT_TRUE(shownWhenNoticed.empty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // The dragged tab lands last, so the handler must already see index 2.
    EXPECT_EQ(shownWhenNoticed, std::vector<int>{2});
}
