#include "ui/core/tab_window.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

struct ResultView : ITabView {
    std::string name;
    std::vector<std::string>* log;
    CommandTable table;
    ResultView(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(&l) {
        table.add({57634, "Copy", "", [this] { log->push_back("copy " + name); }, {}, {}, {}});
    }
    void onActivate(bool active) override { log->push_back((active ? "on " : "off ") + name); }
    CommandTable* commands() override { return &table; }
};

struct NoCommands : ITabView {};

} // namespace

TEST(TabWindow, TabsActivateByPositionAndTheActiveViewTakesCommands) {
    std::vector<std::string> log;
    ResultView summary("Summary", log), chart("Chart", log);
    NoCommands detail;
    TabWindow tabs;
    EXPECT_FALSE(tabs.dispatch(57634));
    EXPECT_EQ(tabs.addTab("Summary", 0, summary), 0);
    EXPECT_EQ(tabs.addTab("Chart", 1, chart), 1);
    EXPECT_EQ(tabs.addTab("Detail", 2, detail), 2);
    EXPECT_EQ(tabs.active(), 0); // the first tab
    EXPECT_TRUE(tabs.dispatch(57634));
    EXPECT_TRUE(tabs.activate(1));
    EXPECT_TRUE(tabs.activate(1));
    EXPECT_FALSE(tabs.activate(3));
    EXPECT_TRUE(tabs.dispatch(57634));
    EXPECT_FALSE(tabs.dispatch(99));
    EXPECT_EQ(tabs.positionOf(detail), 2);
    tabs.activate(2);
    EXPECT_FALSE(tabs.dispatch(57634)); // a view without commands
    EXPECT_EQ(log, (std::vector<std::string>{"on Summary", "copy Summary", "off Summary",
                                             "on Chart", "copy Chart", "off Chart"}));
    tabs.removeAll();
    EXPECT_EQ(tabs.activeView(), nullptr);
    EXPECT_EQ(tabs.positionOf(detail), -1);
}
