// The splitter's limits, layout and drag, and the seconds timer on a fake clock.
#include "bkcontrols/any_sec_timer.h"
#include "bkcontrols/mod_util.h"
#include "bkcontrols/splitter.h"

#include "tbx/ck/error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace bk = bkcontrols;

namespace {

// Fake contained control that records the last rectangle it accepted. Sizes start at -1, which no
// accepted move can store, so a later 0 proves that a move was accepted.
struct Pane : bk::IContainedControl {
    double left = -1, top = -1, width = -1, height = -1;
    int moves = 0;
    void move(double l, double t, double w, double h) override {
        // Refused moves count too, so moves == 0 means the splitter never tried to place this
        // control.
        ++moves;
        // The throw comes before the assignments, so a refused move leaves the earlier rectangle
        // as it was.
        if (w < 0 || h < 0) {
            throw std::invalid_argument("negative size");
        }
        left = l;
        top = t;
        width = w;
        height = h;
    }
};

TEST(ModUtil, LimitIntTakesTheUpperLimitWhenTheRangeIsEmpty) {
    EXPECT_EQ(bk::LimitInt(50, 0, 100), 50);
    EXPECT_EQ(bk::LimitInt(-5, 0, 100), 0);
    EXPECT_EQ(bk::LimitInt(500, 0, 100), 100);
    // The range 0 to -20 is empty, and the upper limit wins over the lower one. The splitter shows
    // the same outcome when its bar does not fit.
    EXPECT_EQ(bk::LimitInt(5, 0, -20), -20);
}

class Splitter : public ::testing::Test {
protected:
    void SetUp() override {
        s.onSplitting = [this](int16_t pos) { splits.push_back(pos); };
        s.resize(3000, 2500);
        s.initProperties();
        // The handler is attached before the resize and the property setup, so the list is emptied
        // last and each test sees only the events of its own steps.
        splits.clear();
    }
    bk::BKSplitter s;
    std::vector<int16_t> splits;
};

TEST_F(Splitter, PositionAndSizeAssignmentsAreLimitedToTheControl) {
    s.setVSplitterPos(5000);
    // The bar must stay inside the control: 3000 wide less the 90-twip bar leaves 2910 as the last
    // position.
    EXPECT_EQ(s.vSplitterPos(), 2910);
    s.setVSplitterPos(-10);
    EXPECT_EQ(s.vSplitterPos(), 0);
    s.setVSplitterPos(2800);
    s.setVSplitterWidth(500);
    // With the bar at 2800 only 3000 - 2800 = 200 twips remain for its width.
    EXPECT_EQ(s.vSplitterWidth(), 200);
    s.setHSplitterPos(2000);
    s.setHSplitterHeight(900);
    // The same rule downwards: 2500 - 2000 = 500.
    EXPECT_EQ(s.hSplitterHeight(), 500);
}

TEST_F(Splitter, VerticalPanesPutTheSecondControlLeftAndLeaveTheThird) {
    Pane a, b, c;
    s.setContained({&a, &b, &c});
    s.setVSplitterPos(1000);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.width, 1000);
    EXPECT_EQ(b.height, 2500);
    // The first control starts behind the bar, at 1000 + 90, and takes the 1910 twips that remain.
    EXPECT_EQ(a.left, 1090);
    EXPECT_EQ(a.width, 3000 - 1090);
    EXPECT_EQ(c.moves, 0);
    EXPECT_EQ(splits.back(), 1000);
}

TEST_F(Splitter, OneControlTakesOnlyTheFirstPane) {
    Pane a;
    s.setContained({&a});
    s.setSplitDirection(bk::Horizontal);
    s.setHSplitterPos(700);
    EXPECT_FALSE(s.vBar().visible);
    EXPECT_TRUE(s.hBar().visible);
    // In the horizontal split the first control gets the pane above the bar, from 0 down to the
    // bar's position.
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(a.width, 3000);
    EXPECT_EQ(a.height, 700);
    EXPECT_EQ(splits.back(), 700);
}

TEST_F(Splitter, AnUnknownDirectionOnlySizesTheBars) {
    Pane a;
    s.setContained({&a});
    s.setSplitDirection(2);
    // The value 2 is taken without an error, but it neither raises Splitting nor moves a pane. The
    // resize below still stretches both bars.
    EXPECT_TRUE(splits.empty());
    EXPECT_EQ(a.moves, 0);
    s.resize(4000, 1000);
    EXPECT_EQ(s.vBar().height, 1000);
    EXPECT_EQ(s.hBar().width, 4000);
}

TEST_F(Splitter, DragMovesTheBarByTheMouseWithoutPropertyNotification) {
    int notified = 0;
    s.onPropertyChanged = [&](std::string_view) { ++notified; };
    // The point where the bar is grabbed counts as the drag's origin: 145 - 45 moves the bar by
    // 100 instead of jumping to the mouse.
    s.vBarMouseDown(45);
    s.vBarMouseMove(145); // 100 to the right
    EXPECT_EQ(s.vSplitterPos(), 100);
    s.vBarMouseMove(45 + 5000); // far beyond the right edge
    EXPECT_EQ(s.vSplitterPos(), 2910);
    s.barMouseUp();
    EXPECT_FALSE(s.dragging());
    s.vBarMouseMove(0); // no drag: nothing moves
    EXPECT_EQ(s.vSplitterPos(), 2910);
    EXPECT_EQ(notified, 0);
}

TEST_F(Splitter, ABarWiderThanTheControlGoesNegativeAndRefusedMovesAreIgnored) {
    Pane a, b;
    s.setContained({&a, &b});
    s.resize(50, 2500); // the 90-twip bar no longer fits
    s.setVSplitterPos(10);
    // The limit becomes 50 - 90 = -40. It lies below the lower limit of 0 and still wins.
    EXPECT_EQ(s.vSplitterPos(), -40);
    // The left pane would get a negative width: the container refuses it, the layout goes on.
    EXPECT_EQ(b.width, 0);
    // The bar ends at -40 + 90 = 50, the control's right edge, so the first pane is accepted with
    // a width of 0.
    EXPECT_EQ(a.left, 50);
    EXPECT_EQ(a.width, 0);
}

TEST_F(Splitter, PropertyBagAppliesThroughTheAssignments) {
    tbx::ck::PropertyBag bag;
    bag.writeProperty("SplitDirection", int32_t{1});
    bag.writeProperty("HSplitterPos", int16_t{9000});
    bag.writeProperty("BackColor", int32_t{0xFF});
    bk::BKSplitter loaded;
    // The size is set before the read, so that the stored 9000 is limited against a height of
    // 2500.
    loaded.resize(3000, 2500);
    loaded.readProperties(bag);
    EXPECT_EQ(loaded.splitDirection(), bk::Horizontal);
    EXPECT_EQ(loaded.hSplitterPos(), 2500 - 90);
    EXPECT_EQ(loaded.hBar().backColor, 0xFFu);
    tbx::ck::PropertyBag out;
    loaded.writeProperties(out);
    EXPECT_EQ(out.readProperty("HSplitterPos").toInt32(), 2410);
    // The width was not in the bag that was read, and the writer leaves it out instead of storing
    // it.
    EXPECT_TRUE(out.readProperty("VSplitterWidth").isEmpty());
}

// Seconds between Timer events over `minutes` of fake time.
std::vector<int64_t> firings(int32_t seconds, int64_t minutes) {
    tbxui::FakeClock clock;
    bk::AnySecTimer timer(clock, 7);
    std::vector<int64_t> at;
    // The clock is read inside each event, so a single advance over all the minutes still yields
    // separate times.
    timer.onTimer = [&] { at.push_back(clock.nowMs() / 1000); };
    timer.setIntervalInSec(seconds);
    clock.advance(minutes * 60000);
    return at;
}

TEST(AnySecTimer, RaisesTimerEveryIntervalAndBeyondAMinuteOnWholeMinutes) {
    EXPECT_EQ(firings(5, 1).size(), 12u);
    EXPECT_EQ(firings(60, 3), (std::vector<int64_t>{60, 120, 180}));
    // Long intervals are counted in one-minute ticks, and the event comes one tick after the count
    // has reached the interval: 90 is passed at 120 and raised at 180, 121 is passed at 180 and
    // raised at 240.
    EXPECT_EQ(firings(90, 9), (std::vector<int64_t>{180, 360, 540}));
    EXPECT_EQ(firings(121, 8), (std::vector<int64_t>{240, 480}));
    EXPECT_TRUE(firings(0, 5).empty());
}

TEST(AnySecTimer, EnablingRestartsTheCountDisablingKeepsIt) {
    tbxui::FakeClock clock;
    bk::AnySecTimer timer(clock, 7);
    timer.setIntervalInSec(150);
    clock.advance(120000);
    // Two of the one-minute ticks have been counted, which is still short of 150.
    EXPECT_EQ(timer.elapsed(), 120);
    timer.setEnabled(false);
    EXPECT_EQ(timer.elapsed(), 120);
    clock.advance(600000);
    EXPECT_EQ(timer.elapsed(), 120);
    timer.setEnabled(true);
    EXPECT_EQ(timer.elapsed(), 0);
}

TEST(AnySecTimer, ANegativeIntervalIsRefusedButKept) {
    tbxui::FakeClock clock;
    bk::AnySecTimer timer(clock, 7);
    EXPECT_THROW(timer.setIntervalInSec(-1), tbx::ck::Error);
    // The value is stored although the call throws, and no clock timer runs for it.
    EXPECT_EQ(timer.intervalInSec(), -1);
    EXPECT_FALSE(clock.isActive(7));
}

TEST(AnySecTimer, PropertyBagRoundTrip) {
    tbxui::FakeClock clock;
    tbx::ck::PropertyBag bag;
    bag.writeProperty("IntervalInSec", int32_t{90});
    bag.writeProperty("Enabled", false);
    bk::AnySecTimer timer(clock, 3);
    timer.readProperties(bag);
    // The clock timer itself runs at one minute at most; the 90 seconds are counted on top of it.
    EXPECT_EQ(timer.timerIntervalMs(), 60000);
    EXPECT_FALSE(timer.enabled());
    EXPECT_FALSE(clock.isActive(3));
    tbx::ck::PropertyBag out;
    timer.writeProperties(out);
    EXPECT_EQ(out.readProperty("IntervalInSec").toInt32(), 90);
    // The default of true matters: had the writer left Enabled out, this read would give true and
    // the test would fail.
    EXPECT_FALSE(out.readProperty("Enabled", true).toBool());
}

} // namespace
