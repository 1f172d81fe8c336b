/*
 * Checks how a command tool bar mirrors a command table, and how a plain tool bar treats text
 * boxes and buttons differently. The table's callbacks decide whether a command is enabled or
 * checked; the bar keeps a copy of those answers in its buttons and refreshes it in updateStates.
 * A click asks the table again, so a stale copy cannot run a command.
 */
#include "ui/core/bars.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

struct CountingObserver : IBarObserver {
    int changes = 0;
    void barChanged() override { ++changes; }
};

} // namespace

TEST(CommandToolBar, ButtonsFollowTheTableAndRunTheirCommands) {
    CommandTable table;
    bool connected = false;
    bool fullScreen = false;
    std::vector<CommandId> ran;
    table.add({32771, "Connect", "", [&] { ran.push_back(32771); }, [&] { return !connected; },
               nullptr, nullptr});
    table.add({32772, "Disconnect", "", [&] { ran.push_back(32772); }, [&] { return connected; },
               nullptr, nullptr});
    // A null enabled callback leaves the command enabled, so this one can be clicked throughout;
    // its checked state follows fullScreen.
    table.add({32781, "Full Screen", "", [&] { ran.push_back(32781); }, nullptr,
               [&] { return fullScreen; }, nullptr});
    CommandToolBar tools(table);
    tools.addButton(32771, "Connect", 3);
    tools.addButton(32772, "Disconnect", 4);
    tools.addSeparator();
    tools.addButton(32781, "Full Screen", 14);
    tools.addButton(40000, "Unknown", 15); // no command: greyed, as the table answers

    ASSERT_EQ(tools.buttons().size(), 5u);
    EXPECT_TRUE(tools.buttons()[2].isSeparator());
    EXPECT_TRUE(tools.button(32771)->state.enabled);
    EXPECT_FALSE(tools.button(32772)->state.enabled);
    EXPECT_FALSE(tools.button(40000)->state.enabled);
    EXPECT_EQ(tools.button(0), nullptr); // a separator is no button

    CountingObserver seen;
    tools.addObserver(&seen);
    tools.updateStates();
    EXPECT_EQ(seen.changes, 0); // nothing changed, nothing repainted

    connected = true;
    fullScreen = true;
    EXPECT_FALSE(tools.click(32771)); // the shown state still says enabled, the table refuses
    EXPECT_TRUE(ran.empty());
    tools.updateStates();
    // Three buttons changed, two in enabled and one in checked, yet the observer hears once per
    // refresh, not once per button.
    EXPECT_EQ(seen.changes, 1);
    EXPECT_FALSE(tools.button(32771)->state.enabled);
    EXPECT_TRUE(tools.button(32772)->state.enabled);
    EXPECT_TRUE(tools.button(32781)->state.checked);
    EXPECT_FALSE(tools.click(32771)); // greyed
    EXPECT_TRUE(tools.click(32772));
    EXPECT_TRUE(tools.click(32781));
    EXPECT_FALSE(tools.click(40000));
    EXPECT_EQ(ran, (std::vector<CommandId>{32772, 32781}));
    // The observer is declared after the bar and so is destroyed first; it has to be taken off
    // while both exist.
    tools.removeObserver(&seen);
}

TEST(CommandToolBar, TheConnectGuardGreysEveryButton) {
    CommandTable table;
    bool connecting = false;
    table.add({32771, "Connect", "", [] {}, nullptr, nullptr, nullptr});
    table.setGuard([&](CommandId) { return connecting; });
    CommandToolBar tools(table);
    tools.addButton(32771, "Connect", 3);
    connecting = true;
    // The guard's answer reaches the shown state only through a refresh; the button was added
    // while the guard still let commands through.
    tools.updateStates();
    EXPECT_FALSE(tools.button(32771)->state.enabled);
    EXPECT_FALSE(tools.click(32771));
}

TEST(ToolBar, ATextBoxShowsTheCodesTextAndNeverClicks) {
    ToolBar tools;
    tools.addButton("Connect", "Connect");
    tools.addTextBox("TextIPConnections");
    std::vector<std::string> pressed;
    tools.onClick = [&](const std::string& k) { pressed.push_back(k); };
    tools.setText("TextIPConnections", "10.0.0.5 10.0.0.6");
    // The text is dropped rather than stored, so reading it back gives an empty string, the same
    // answer as for an unknown key.
    tools.setText("Connect", "not a text box"); // buttons keep no text
    tools.click("TextIPConnections");
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(tools.text("TextIPConnections"), "10.0.0.5 10.0.0.6");
    EXPECT_EQ(tools.text("Connect"), "");
    EXPECT_EQ(tools.text("Nothing"), "");
}
