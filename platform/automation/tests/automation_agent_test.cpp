/*
 * Drives an automation agent in-process with lambdas as its registered functions and checks what
 * Invoke answers, along with window input and the splitting of key text. A lambda takes its
 * arguments and window from the Call and leaves results and errors there, which the test then
 * reads from the Answer. Initialize with kAgentMode has to succeed before functions are
 * registered. A scripted window takes the place of a real one, so input can be checked without a
 * user interface.
 */
#include "automation/automation_agent.h"

#include <gtest/gtest.h>

namespace {

using namespace tbx::automation;

// A window that records the input it receives and keeps a drop-down's current item.
class ScriptedDropDown final : public InputTarget {
public:
    bool Click(Point point, int32_t button, int32_t count) override {
        clicks.push_back({point.x, point.y, button, count});
        return true;
    }
    // The choice stops at either end instead of wrapping, and keys other than the two arrows are
    // ignored. The result is true even when nothing moved.
    bool Keys(const std::string& keys, Point) override {
        for (const std::string& key : SplitKeys(keys)) {
            if (key == "<Down>" && item + 1 < static_cast<int>(items.size())) {
                ++item;
            } else if (key == "<Up>" && item > 0) {
                --item;
            }
        }
        return true;
    }
    // One entry per click: x, y, button, count.
    std::vector<std::vector<int32_t>> clicks;
    std::vector<std::string> items = {"Off", "On", "Auto"};
    int item = 0;
};

TEST(AutomationAgent, RegistersOnlyWhenInitialisedAndAccepted) {
    // An agent built with false refuses even the right mode, and registering a function then fails
    // too.
    Agent product(false);
    EXPECT_FALSE(product.Initialize(kAgentMode));
    EXPECT_FALSE(
        product.RegisterClassFunction("GridWnd", "GetRowCount", [](Call&) {}, kTypeInteger, {}));
    Agent agent(true);
    // A refused mode does not spoil the agent: the next call, with the right mode, succeeds.
    EXPECT_FALSE(agent.Initialize(1));
    ASSERT_TRUE(agent.Initialize(kAgentMode));
    EXPECT_TRUE(agent.RegisterClassFunction("GridWnd", "GetRowCount",
                                            [](Call& c) { c.ReturnInteger(7); }, kTypeInteger, {}));
    // A second registration of the same class and function is refused and the first lambda stays,
    // as the 7 returned below shows.
    EXPECT_FALSE(
        agent.RegisterClassFunction("GridWnd", "GetRowCount", [](Call&) {}, kTypeInteger, {}));
    EXPECT_FALSE(agent.RegisterClassFunction("GridWnd", "Bad", [](Call&) {}, kTypeInteger, {99}));
    const Answer answer = agent.Invoke("GridWnd", "GetRowCount", 1, {});
    ASSERT_TRUE(answer.found);
    ASSERT_EQ(answer.values.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(answer.values[0]), 7);
    agent.Terminate();
    EXPECT_FALSE(agent.Invoke("GridWnd", "GetRowCount", 1, {}).found);
}

TEST(AutomationAgent, ArgumentsMustMatchTheRegisteredTypes) {
    Agent agent(true);
    agent.Initialize(kAgentMode);
    std::vector<int32_t> seenCell;
    std::string seenTitle;
    agent.RegisterClassFunction("GridWnd", "GetCellRect",
                                [&](Call& c) {
                                    seenCell = c.IntegerList(0);
                                    // The integers between open and close arrive as separate
                                    // values in the Answer; listOpened and listClosed tell that
                                    // they form a list.
                                    c.ReturnListOpen();
                                    for (int32_t v : {10, 20, 30, 40}) {
                                        c.ReturnInteger(v);
                                    }
                                    c.ReturnListClose();
                                },
                                kTypeList, {kArgIntegerList});
    agent.RegisterClassFunction(
        "GridWnd", "ScrollCellInView",
        [&](Call& c) { seenTitle = c.Text(0) + "/" + std::to_string(c.Integer(1)); }, kTypeNone,
        {kArgText, kArgInteger});

    // An integer in place of a list, a missing argument and an unknown class all give found as
    // false, so a caller cannot tell a type mismatch from an unknown function.
    EXPECT_FALSE(agent.Invoke("GridWnd", "GetCellRect", 5, {Argument{3}}).found);
    EXPECT_FALSE(agent.Invoke("GridWnd", "GetCellRect", 5, {}).found);
    EXPECT_FALSE(agent.Invoke("Other", "GetCellRect", 5, {std::vector<int32_t>{1, 2}}).found);

    const Answer rect = agent.Invoke("GridWnd", "GetCellRect", 5, {std::vector<int32_t>{2, 3}});
    ASSERT_TRUE(rect.found);
    EXPECT_EQ(seenCell, (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(rect.listOpened && rect.listClosed);
    EXPECT_EQ(rect.values.size(), 4u);

    EXPECT_TRUE(agent.Invoke("GridWnd", "ScrollCellInView", 5, {std::string("Port"), 4}).found);
    EXPECT_EQ(seenTitle, "Port/4");
}

TEST(AutomationAgent, AFunctionMayRaiseAndStillAnswer) {
    Agent agent(true);
    agent.Initialize(kAgentMode);
    agent.RegisterClassFunction("GridWnd", "SearchColNo",
                                [](Call& c) {
                                    // Raising does not leave the lambda: the return below still
                                    // runs, so the Answer carries both the error and the -1.
                                    c.RaiseError(6, "Can not find the column");
                                    c.ReturnInteger(-1);
                                },
                                kTypeInteger, {kArgText});
    const Answer answer = agent.Invoke("GridWnd", "SearchColNo", 9, {std::string("Nope")});
    ASSERT_EQ(answer.errors.size(), 1u);
    EXPECT_EQ(answer.errors[0].code, 6);
    EXPECT_EQ(answer.errors[0].text, "Can not find the column");
    EXPECT_EQ(std::get<int32_t>(answer.values.at(0)), -1);
}

TEST(AutomationAgent, InputReachesOnlyRegisteredWindows) {
    Agent agent(true);
    agent.Initialize(kAgentMode);
    ScriptedDropDown dropDown;
    agent.RegisterWindow(42, &dropDown);
    // Starts as true so that the false expected below can only come from the click on window 7,
    // which is not registered.
    bool foreignClicked = true;
    agent.RegisterClassFunction(
        "DataGrid", "SelectDropDown",
        [&](Call& c) {
            c.ClickMouse(c.Window(), {15, 8}, 1, 1);
            // From Off (0) two Downs reach Auto (2), the third has nowhere to go, and Up steps
            // back to On (1). If the third Down wrapped to Off, the result would not be On.
            c.TypeKeys(c.Window(), "<Down><Down><Down><Up>", {15, 8}, kKeysFlags);
            foreignClicked = c.ClickMouse(7, {0, 0}, 1, 1);
        },
        kTypeNone, {kArgText, kArgInteger, kArgText});
    ASSERT_TRUE(
        agent.Invoke("DataGrid", "SelectDropDown", 42, {std::string("Mode"), 1, std::string("On")})
            .found);
    EXPECT_EQ(dropDown.clicks, (std::vector<std::vector<int32_t>>{{15, 8, 1, 1}}));
    EXPECT_EQ(dropDown.items[dropDown.item], "On");
    EXPECT_FALSE(foreignClicked);
    agent.UnregisterWindow(42);
    EXPECT_EQ(agent.Target(42), nullptr);
}

TEST(AutomationAgent, KeyNamesSplit) {
    EXPECT_EQ(SplitKeys("<Down>ab<Enter>"),
              (std::vector<std::string>{"<Down>", "a", "b", "<Enter>"}));
    // Without a closing bracket the "<" counts as an ordinary character, giving nine keys.
    EXPECT_EQ(SplitKeys("<unclosed"),
              (std::vector<std::string>{"<", "u", "n", "c", "l", "o", "s", "e", "d"}));
    EXPECT_TRUE(SplitKeys("").empty());
}

} // namespace
