#include "ui/core/clipboard.h"
#include "ui/core/command_table.h"
#include "ui/core/dispatch.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tbxui;

TEST(Dispatcher, SendBlockingRunsInlineOnTheUiThread) {
    QueueDispatcher d;
    int ran = 0;
    d.sendBlocking([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(d.pending(), 0u);
}

TEST(Dispatcher, WorkerCallsRunOnTheUiThreadInOrder) {
    QueueDispatcher d;
    std::vector<int> order;
    std::vector<bool> onUi;
    std::thread worker([&] {
        d.post([&] { order.push_back(1); });
        d.sendBlocking([&] {
            order.push_back(2);
            onUi.push_back(d.isUiThread());
        });
        order.push_back(3); // only after the UI thread ran the blocking call
    });
    while (order.size() < 2) {
        d.waitForWork();
        d.runPending();
    }
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(onUi, std::vector<bool>{true});
}

TEST(FakeClock, TimersFireInDueOrderAndRestartResetsThePeriod) {
    FakeClock clock;
    std::vector<std::pair<int, int64_t>> fired;
    auto note = [&](int id) { return [&, id] { fired.emplace_back(id, clock.nowMs()); }; };
    clock.start(1002, 10000, true, note(1002));
    clock.start(1003, 1000, false, note(1003));
    clock.start(235, 200, true, note(235));
    clock.advance(500);
    clock.start(235, 200, true, note(235)); // restarted at 500: next at 700
    clock.advance(1500);
    clock.stop(235);
    clock.advance(18000);
    const std::vector<std::pair<int, int64_t>> expected{
        {235, 200},  {235, 400},  {235, 700},  {235, 900},  {1003, 1000},  {235, 1100},
        {235, 1300}, {235, 1500}, {235, 1700}, {235, 1900}, {1002, 10000}, {1002, 20000}};
    EXPECT_EQ(fired, expected);
    EXPECT_FALSE(clock.isActive(1003));
    EXPECT_TRUE(clock.isActive(1002));
}

TEST(FakeClock, CallbackMayStopOrRestartItsOwnTimer) {
    FakeClock clock;
    int ticks = 0;
    int again = 0;
    clock.start(7, 1000, true, [&] {
        if (++ticks == 3) {
            clock.stop(7);
        }
    });
    clock.start(8, 100, false, [&] { clock.start(8, 100, false, [&] { ++again; }); });
    clock.advance(60000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(clock.nowMs(), 60000);
}

TEST(FakeClock, PumpedWaitLastsItsTimeOnTheClock) {
    FakeClock clock;
    int pumps = 0;
    pumpedWait(clock, 2000, [&] {
        ++pumps;
        clock.advance(300);
    });
    EXPECT_EQ(clock.nowMs(), 2100);
    EXPECT_EQ(pumps, 7);
}

TEST(CommandTable, GuardPredicatesAndForwarding) {
    CommandTable frame;
    CommandTable view;
    frame.forwardTo(&view);
    bool connecting = false;
    bool running = false;
    int saved = 0;
    int copied = 0;
    frame.setGuard([&](CommandId) { return connecting; });
    frame.add({57603, "&Save", "", [&] { ++saved; }, [&] { return !running; }, nullptr, nullptr});
    view.add({57634, "&Copy", "", [&] { ++copied; }, nullptr, [] { return true; }, nullptr});

    EXPECT_TRUE(frame.dispatch(57603));
    EXPECT_TRUE(frame.dispatch(57634)); // reaches the view
    running = true;
    EXPECT_FALSE(frame.dispatch(57603));
    connecting = true;
    EXPECT_FALSE(frame.dispatch(57634));
    EXPECT_FALSE(frame.state(57634).enabled);
    EXPECT_TRUE(frame.state(57634).checked);
    EXPECT_FALSE(frame.dispatch(12345)); // unknown
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(copied, 1);
}

TEST(CommandTable, MenuTemplatesArePrunedAndGivenTheirStates) {
    CommandTable t;
    bool canPaste = false;
    t.add({1, "Cut", "", [] {}, nullptr, nullptr, nullptr});
    t.add({2, "Paste", "", [] {}, [&] { return canPaste; }, nullptr, nullptr});
    t.add({3, "Hidden", "", [] {}, nullptr, nullptr, [] { return false; }});
    MenuTemplate menu{
        menuCommand(1, "Cut"),
        menuSeparator(),
        menuCommand(2, "Paste"),
        menuSeparator(),
        menuCommand(3, "Hidden"),
        menuPopup("More", {menuCommand(4, "Sort"), menuSeparator(), menuCommand(5, "Find")})};
    EXPECT_TRUE(removeMenuItem(menu, 5));
    EXPECT_FALSE(removeMenuItem(menu, 99));
    applyCommandStates(menu, t);
    ASSERT_EQ(menu.size(), 5u); // Cut, sep, Paste, sep, More
    EXPECT_TRUE(menu[2].greyed);
    EXPECT_FALSE(menu[0].greyed);
    EXPECT_EQ(menu[4].text, "More");
    EXPECT_EQ(menu[4].submenu.size(), 1u); // trailing separator dropped
}

TEST(Clipboard, FormatsByNameAndPasteDoesNotConsume) {
    MemoryClipboard a;
    MemoryClipboard b;
    const uint32_t rates = a.registerFormat("Utilization Rate Data");
    EXPECT_EQ(b.registerFormat("Utilization Rate Data"), rates); // one id for the process
    EXPECT_NE(a.registerFormat("Frame Table cell List"), rates);
    EXPECT_EQ(a.formatName(rates), "Utilization Rate Data");

    a.set({{rates, Bytes{1, 2, 3}}}, std::string("1\t2\r\n"));
    EXPECT_TRUE(a.has(rates));
    EXPECT_EQ(a.get(rates), (Bytes{1, 2, 3}));
    EXPECT_EQ(a.get(rates), (Bytes{1, 2, 3}));
    EXPECT_EQ(a.text(), "1\t2\r\n");
    a.setText("plain"); // a new transaction empties the private formats
    EXPECT_FALSE(a.has(rates));
    EXPECT_EQ(a.text(), "plain");
}
