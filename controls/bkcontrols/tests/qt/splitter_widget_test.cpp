// The splitter on Qt (offscreen): drags through the window's own mouse routing, the panes'
// geometry and the notifications. The offscreen screen has 96 dots per inch: 15 twips a pixel.
#include "../../qt/splitter_widget.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace bk = bkcontrols;

// A 200 × 100 pixel splitter (3000 × 1500 twips) with two placed controls: control 0 takes the
// right (lower) pane, control 1 the left (upper) one.
class QtSplitter : public ::testing::Test {
protected:
    void SetUp() override {
        splitter.initProperties();
        splitter.onPropertyChanged = [this](std::string_view name) { notified.emplace_back(name); };
        splitter.onSplitting = [this](int16_t pos) { splits.push_back(pos); };
        widget.setContained({&second, &first});
        widget.resize(200, 100);
        widget.show();
        ASSERT_EQ(widget.logicalDpiX(), 96);
        ASSERT_EQ(widget.logicalDpiY(), 96);
    }

    QWidget* bar(const char* name) { return widget.findChild<QWidget*>(QString::fromLatin1(name)); }
    QWindow* window() { return widget.windowHandle(); }

    bk::BKSplitter splitter;
    bk::qt::SplitterWidget widget{splitter};
    QWidget second;
    QWidget first;
    std::vector<std::string> notified;
    std::vector<int16_t> splits;
};

TEST_F(QtSplitter, ShowingLaysOutTheBarAndPanes) {
    EXPECT_EQ(bar("lblVSplitter")->geometry(), QRect(0, 0, 6, 100));
    EXPECT_TRUE(bar("lblVSplitter")->isVisible());
    EXPECT_FALSE(bar("lblHSplitter")->isVisible());
    EXPECT_EQ(bar("lblVSplitter")->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(bar("lblHSplitter")->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(first.geometry(), QRect(0, 0, 0, 100));
    EXPECT_EQ(second.geometry(), QRect(6, 0, 194, 100));
    EXPECT_FALSE(splits.empty());
    EXPECT_TRUE(notified.empty());
}

struct DragCase {
    bk::Orientation direction;
    const char* bar;
    QPoint press; // on the bar, window coordinates
    QPoint to;    // the mouse is captured: beyond the bar and the window still drags
    int16_t pos;
    QRect barAt;
    QRect firstAt;
    QRect secondAt;
};

constexpr DragCase kDrags[] = {
    {bk::Vertical,
     "lblVSplitter",
     {3, 50},
     {63, 50},
     900,
     {60, 0, 6, 100},
     {0, 0, 60, 100},
     {66, 0, 134, 100}},
    {bk::Vertical,
     "lblVSplitter",
     {3, 50},
     {400, 20},
     2910,
     {194, 0, 6, 100},
     {0, 0, 194, 100},
     {200, 0, 0, 100}},
    {bk::Horizontal,
     "lblHSplitter",
     {100, 3},
     {100, 33},
     450,
     {0, 30, 200, 6},
     {0, 0, 200, 30},
     {0, 36, 200, 64}},
    {bk::Horizontal,
     "lblHSplitter",
     {100, 3},
     {-40, 300},
     1410,
     {0, 94, 200, 6},
     {0, 0, 200, 94},
     {0, 100, 200, 0}},
};

TEST_F(QtSplitter, DraggingABarMovesItAndThePanesWithoutPropertyNotification) {
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.pos);
        splitter.setSplitDirection(c.direction);
        splitter.setVSplitterPos(0);
        splitter.setHSplitterPos(0);
        notified.clear();
        splits.clear();
        EXPECT_FALSE(
            bar(c.direction == bk::Vertical ? "lblHSplitter" : "lblVSplitter")->isVisible());

        QTest::mousePress(window(), Qt::LeftButton, {}, c.press);
        EXPECT_TRUE(splitter.dragging());
        QTest::mouseMove(window(), c.to);
        const int16_t pos =
            c.direction == bk::Vertical ? splitter.vSplitterPos() : splitter.hSplitterPos();
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(bar(c.bar)->geometry(), c.barAt);
        EXPECT_EQ(first.geometry(), c.firstAt);
        EXPECT_EQ(second.geometry(), c.secondAt);
        EXPECT_EQ(splits, std::vector<int16_t>{c.pos});

        QTest::mouseRelease(window(), Qt::LeftButton, {}, c.to);
        EXPECT_FALSE(splitter.dragging());
        EXPECT_EQ(splits.back(), c.pos);
        EXPECT_TRUE(notified.empty());
    }
}

TEST_F(QtSplitter, ADragStartsOnlyOnTheBarWithAnyButtonAndEachMoveAppliesItsOwnChange) {
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(100, 50)); // on the right pane
    QTest::mouseMove(window(), QPoint(150, 50));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_EQ(splitter.vSplitterPos(), 0);

    QTest::mousePress(window(), Qt::RightButton, {}, QPoint(3, 50));
    QTest::mouseMove(window(), QPoint(63, 50));
    QTest::mouseRelease(window(), Qt::RightButton, {}, QPoint(63, 50));
    QTest::mouseMove(window(), QPoint(150, 50)); // no button: nothing drags
    EXPECT_EQ(splitter.vSplitterPos(), 900);

    // Grabbed 2 pixels into the bar at 60..66 and moved left twice by 15 pixels: each move
    // applies only its own change.
    splits.clear();
    QTest::mousePress(window(), Qt::LeftButton, {}, QPoint(62, 50));
    QTest::mouseMove(window(), QPoint(47, 50));
    QTest::mouseMove(window(), QPoint(32, 50));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(32, 50));
    EXPECT_EQ(splits, (std::vector<int16_t>{675, 450, 450}));
    EXPECT_EQ(first.geometry(), QRect(0, 0, 30, 100));
    EXPECT_TRUE(notified.empty());
}

TEST_F(QtSplitter, AssignmentsNotifyAndShowAtOnce) {
    splitter.setVSplitterPos(1500);
    EXPECT_EQ(bar("lblVSplitter")->geometry(), QRect(100, 0, 6, 100));
    EXPECT_EQ(first.geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(second.geometry(), QRect(106, 0, 94, 100));

    const QColor buttonFace = widget.palette().color(QPalette::Button);
    EXPECT_EQ(bar("lblVSplitter")->grab().toImage().pixelColor(2, 50), buttonFace);
    splitter.setBackColor(0x0000FF); // red, stored as 0x00BBGGRR
    EXPECT_EQ(bar("lblVSplitter")->grab().toImage().pixelColor(2, 50), QColor(255, 0, 0));
    EXPECT_EQ(widget.grab().toImage().pixelColor(150, 50), QColor(255, 0, 0)); // behind a pane
    EXPECT_EQ(notified, (std::vector<std::string>{"VSplitterPos", "BackColor"}));
}

TEST_F(QtSplitter, APaneTheContainerRefusesKeepsItsPlace) {
    splitter.setVSplitterPos(900);
    widget.resize(3, 100); // 45 twips: the 90-twip bar goes to -45, the left pane would be negative
    splitter.setVSplitterPos(10);
    EXPECT_EQ(splitter.vSplitterPos(), -45);
    EXPECT_EQ(first.geometry(), QRect(0, 0, 60, 100));
    EXPECT_EQ(second.geometry(), QRect(3, 0, 0, 100));
}

} // namespace
