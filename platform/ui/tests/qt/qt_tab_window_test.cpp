/*
 * Connects a tab window to its Qt view and checks that both agree on tabs, pages, pictures and the
 * active tab, whether the user or code makes the change. The views and image list are declared
 * before the tab window and its view, so they outlive both.
 */
#include "picture_files.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/tab_window_view.h"

#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct Counted : ITabView {
    int activations = 0;
    // Only calls with true are counted; being deactivated leaves the number alone.
    void onActivate(bool active) override { activations += active ? 1 : 0; }
};

} // namespace

TEST(QtTabWindow, ViewsShowTheirWidgetsAndTheUsersTabIsTheActiveOne) {
    Counted summary, chart;
    TabWindow tabs;
    TabWindowView view(tabs);
    auto* summaryPage = new QLabel(QStringLiteral("summary grid"));
    view.setWidget(summary, summaryPage);
    tabs.addTab("Summary", -1, summary);
    tabs.addTab("Chart", -1, chart); // no widget given: an empty page
    view.resize(400, 300);
    view.show();
    ASSERT_EQ(view.count(), 2);
    EXPECT_EQ(view.tabText(1), QStringLiteral("Chart"));
    EXPECT_EQ(view.currentWidget(), summaryPage);

    QTest::mouseClick(view.tabBar(), Qt::LeftButton, {}, view.tabBar()->tabRect(1).center());
    EXPECT_EQ(tabs.active(), 1);
    EXPECT_EQ(chart.activations, 1);
    tabs.activate(0);
    EXPECT_EQ(view.currentIndex(), 0);
    // Summary was activated once as the first tab and again by the call above, which makes two.
    EXPECT_EQ(summary.activations, 2);
}

TEST(QtTabWindow, TabsShowThePicturesOfTheWindowsImageList) {
    QTemporaryDir dir;
    ImageList images(16, Rgb{192, 192, 192});
    ASSERT_EQ(test::addPictureFile(images, dir, test::solidPicture(16, Qt::blue)), 0);

    Counted summary, chart;
    TabWindow tabs;
    tabs.setImages(&images);
    TabWindowView view(tabs);
    tabs.addTab("Summary", -1, summary);
    tabs.addTab("Chart", 0, chart);
    ASSERT_EQ(view.count(), 2);
    EXPECT_TRUE(view.tabIcon(0).isNull());
    // The centre pixel is compared, away from the icon's edges.
    EXPECT_EQ(view.tabIcon(1).pixmap(16, 16).toImage().pixel(8, 8), qRgb(0, 0, 255));
}
