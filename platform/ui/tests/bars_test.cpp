#include "ui/core/bars.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(ShortcutBar, GroupSwitchCanBeRefusedAndItemsAnswerTheirText) {
    ShortcutBar bar;
    const int32_t setup = bar.addGroup("Setup and Run");
    const int32_t results = bar.addGroup("Results");
    bar.addItem(setup, "Ports", 1);
    bar.addItem(results, "Throughput", 2);
    bool haveResults = false;
    bar.canSwitch = [&](int32_t group) { return group != results || haveResults; };
    std::vector<std::string> clicked;
    bar.onItemClick = [&](const std::string& t) { clicked.push_back(t); };

    EXPECT_EQ(bar.activeGroup(), setup);
    EXPECT_FALSE(bar.setActiveGroup(results));
    EXPECT_EQ(bar.activeGroup(), setup);
    bar.clickItem(0);
    haveResults = true;
    EXPECT_TRUE(bar.setActiveGroup(results));
    bar.clickItem(0);
    bar.clickItem(5); // no such item
    EXPECT_EQ(clicked, (std::vector<std::string>{"Ports", "Throughput"}));
    EXPECT_FALSE(bar.setActiveGroup(7));
}

TEST(ToolAndStatusBars, DisabledButtonsDoNotClickAndPanelsKeepTheirParts) {
    ToolBar tools;
    tools.addButton("Connect", "Connect to the chassis");
    tools.addButton("Disconnect", "Disconnect");
    std::vector<std::string> pressed;
    tools.onClick = [&](const std::string& k) { pressed.push_back(k); };
    tools.setEnabled("Disconnect", false);
    tools.click("Disconnect");
    tools.click("Connect");
    tools.click("Nothing");
    EXPECT_EQ(pressed, std::vector<std::string>{"Connect"});
    EXPECT_FALSE(tools.isEnabled("Disconnect"));

    StatusBar status(6);
    status.setText(1, "Connections = 2");
    status.setPicture(0, 151);
    status.setToolTip(0, "Connected");
    EXPECT_EQ(status.panel(1).text, "Connections = 2");
    EXPECT_EQ(status.panel(0).picture, 151);
    EXPECT_THROW(status.setText(6, "x"), std::out_of_range);
}
