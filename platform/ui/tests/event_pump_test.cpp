/*
 * Checks event pumping over a QueueDispatcher and a FakeClock, so queued work and timers run in a
 * known order without real waiting. pumpOne runs a single event, processEvents empties the queue,
 * and waitPumping moves the clock on while timers and the work they post run.
 */
#include "ui/core/dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <thread>
#include <vector>

using namespace tbxui;

TEST(EventPump, PumpOneRunsOnlyTheOldestPendingEvent) {
    QueueDispatcher dispatcher;
    FakeClock clock;
    QueueEventPump pump(dispatcher, clock);
    std::vector<std::string> ran;
    EXPECT_FALSE(pump.pumpOne());
    dispatcher.post([&] {
        ran.push_back("cancel click");
        dispatcher.post([&] { ran.push_back("queued by the click"); });
    });
    dispatcher.post([&] { ran.push_back("repaint"); });

    EXPECT_TRUE(pump.pumpOne());
    EXPECT_EQ(ran, std::vector<std::string>{"cancel click"});
    // The click left the queue but added an event behind the repaint: 2 - 1 + 1 = 2.
    EXPECT_EQ(dispatcher.pending(), 2u);
    pump.processEvents(); // the rest, work queued meanwhile included
    EXPECT_EQ(ran, (std::vector<std::string>{"cancel click", "repaint", "queued by the click"}));
    EXPECT_FALSE(pump.pumpOne());
}

TEST(EventPump, PumpingOffTheUiThreadIsRefused) {
    QueueDispatcher dispatcher;
    dispatcher.post([] {});
    // A plain bool is enough because it is read only after join.
    bool refused = false;
    std::thread worker([&] {
        try {
            dispatcher.pumpOne();
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    worker.join();
    EXPECT_TRUE(refused);
    // The refused call must leave the event in the queue.
    EXPECT_EQ(dispatcher.pending(), 1u);
}

TEST(EventPump, AWaitLetsTimersAndTheWorkTheyPostRunAsTheClockMoves) {
    QueueDispatcher dispatcher;
    FakeClock clock;
    QueueEventPump pump(dispatcher, clock);
    std::vector<int64_t> seen; // when the posted work ran
    // The repeating timer fires at 1000 and 2000; its next turn at 3000 lies beyond the wait of
    // 2500.
    clock.start(1003, 1000, true, [&] { dispatcher.post([&] { seen.push_back(clock.nowMs()); }); });
    dispatcher.post([&] { seen.push_back(-1); }); // pending before the wait: runs at once

    pump.waitPumping(2500);
    EXPECT_EQ(clock.nowMs(), 2500);
    // Work posted by a timer runs within the slice the timer fired in, not after the wait.
    EXPECT_EQ(seen, (std::vector<int64_t>{-1, 1000, 2000}));

    // A wait of zero or less leaves the clock where it is.
    pump.waitPumping(0);
    pump.waitPumping(-5);
    EXPECT_EQ(clock.nowMs(), 2500);
}
