#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QGroupBox>
#include <QLayout>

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
        view.setPageInset(inset);
        view.resize(400, 300);
        view.show();
        view.layout()->activate();
        const QRect page(view.pageWidget(0)->mapTo(&view, QPoint(0, 0)),
                         view.pageWidget(0)->size());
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
    frame->hide();
    SheetView nested(options);
    placeInFrame(nested, *frame);
    EXPECT_EQ(nested.parentWidget(), &page);
    EXPECT_EQ(nested.geometry(), QRect(20, 30, 250, nested.sizeHint().height()));
}
