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

TEST(ShortcutBar, GeometryComesFromTheViewForNumbersInRangeOnly) {
    struct FakeGeometry : IShortcutGeometry {
        std::vector<int32_t> scrolled;
        std::optional<BarRect> itemRect(int32_t i) const override {
            return BarRect{0, 40 * i, 150, 40};
        }
        std::optional<BarRect> groupButtonRect(int32_t g) const override {
            return BarRect{0, -24 * (2 - g), 150, 24};
        }
        bool scrollItemIntoView(int32_t i) override {
            scrolled.push_back(i);
            return true;
        }
        void focusList() override { ++focused; }
        int focused = 0;
    };
    ShortcutBar bar;
    bar.addGroup("Setup and Run");
    bar.addGroup("Results");
    bar.addItem(0, "Throughput", 1);
    bar.addItem(0, "Latency", 1);
    bar.setGroupBackground(1, Rgb::fromPacked(0x808040));
    EXPECT_EQ(bar.groupBackground(1), (Rgb{0x40, 0x80, 0x80}));
    EXPECT_EQ(bar.itemRect(0), std::nullopt); // no view yet
    FakeGeometry view;
    bar.setGeometry(&view);
    EXPECT_EQ(bar.itemRect(1), (BarRect{0, 40, 150, 40}));
    EXPECT_EQ(bar.itemRect(2), std::nullopt);
    EXPECT_EQ(bar.groupButtonRect(1), (BarRect{0, -24, 150, 24}));
    EXPECT_EQ(bar.groupButtonRect(2), std::nullopt);
    EXPECT_TRUE(bar.scrollItemIntoView(1));
    EXPECT_FALSE(bar.scrollItemIntoView(-1));
    EXPECT_EQ(view.scrolled, std::vector<int32_t>{1});
    bar.focusList();
    EXPECT_EQ(view.focused, 1);
}
