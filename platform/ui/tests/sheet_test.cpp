#include "samples/sample_sheet.h"
#include "ui/core/dialog.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <array>

using namespace tbxui;
using namespace samples;

namespace {

struct SheetTest : ::testing::Test {
    ScriptedPrompt prompt;
    GeneralPage general;
    TimingPage timing;
    Page extra{"Extra"};
    Sheet sheet;
    void SetUp() override {
        installPrompts(&prompt);
        sheet.addPage(general);
        sheet.addPage(timing);
        sheet.addPage(extra);
    }
    void TearDown() override { installPrompts(nullptr); }
};

} // namespace

TEST_F(SheetTest, RefusedPageChangeKeepsThePageAndTellsWhy) {
    prompt.answer(IDOK);
    EXPECT_FALSE(sheet.setActivePage(1));
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_FALSE(sheet.pageRealised(1));
    EXPECT_EQ(prompt.asked.at(0).text, "Enter a test name first.");
    EXPECT_EQ(general.controls().focus(), IDC_TEST_NAME);

    general.controls().userType(IDC_TEST_NAME, "RFC test");
    EXPECT_TRUE(sheet.setActivePage(1));
    EXPECT_TRUE(sheet.pageRealised(1));
    EXPECT_EQ(timing.activations, 1);
    EXPECT_EQ(timing.controls().value(IDC_DURATION), 60);
}

TEST_F(SheetTest, OnlyRealisedPagesCommit) {
    general.controls().userType(IDC_TEST_NAME, "x");
    EXPECT_TRUE(sheet.apply());
    EXPECT_EQ(general.storedName, "x");
    EXPECT_EQ(timing.storedRuns, 0u); // never shown: nothing stored
    sheet.realiseAll();
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_EQ(timing.activations, 1);
    timing.controls().userType(IDC_RUNS, "4294967295");
    EXPECT_TRUE(sheet.apply());
    EXPECT_EQ(timing.storedRuns, 4294967295u);
}

TEST_F(SheetTest, EnableFlagReachesPagesMadeLater) {
    sheet.enableAll(false);
    EXPECT_FALSE(general.controls().windowEnabled());
    EXPECT_TRUE(general.controls().isEnabled(IDC_TEST_NAME)); // its own flag stays
    general.controls().userType(IDC_TEST_NAME, "typed");
    EXPECT_EQ(general.controls().text(IDC_TEST_NAME), ""); // the user cannot reach it
    general.controls().setText(IDC_TEST_NAME, "x");        // the code can
    sheet.setActivePage(1);                                // made while the sheet is disabled
    EXPECT_FALSE(timing.enabled());
    EXPECT_FALSE(timing.controls().windowEnabled());
    timing.controls().userType(IDC_RUNS, "7");
    EXPECT_EQ(timing.controls().text(IDC_RUNS), "1");
    timing.controls().setEnabled(IDC_DURATION, false); // the page's own rule, run while locked
    sheet.enableAll(true);
    EXPECT_TRUE(timing.controls().windowEnabled());
    EXPECT_FALSE(timing.controls().isEnabled(IDC_DURATION)); // back as the page left it
    timing.controls().userType(IDC_RUNS, "7");
    EXPECT_EQ(timing.controls().text(IDC_RUNS), "7");
}

TEST_F(SheetTest, HiddenTabComesBackAtTheEnd) {
    general.controls().setText(IDC_TEST_NAME, "x");
    sheet.setActivePage(1);
    sheet.hideTab(1);
    EXPECT_EQ(sheet.tabOrder(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(sheet.activePage(), 0);
    EXPECT_FALSE(sheet.setActivePage(1)); // no tab, no page
    sheet.showTab(1);
    EXPECT_EQ(sheet.tabOrder(), (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(SheetTest, HiddenTabKeepsItsItem) {
    EXPECT_EQ(sheet.tabItem(2), (TabItem{"Extra", -1, 0})); // a new tab shows the caption
    const std::string longText(300, 'L');
    const struct {
        std::string text;
        std::string kept;
    } rows[] = {{"Multicast", "Multicast"},
                {std::string(260, 'M'), std::string(260, 'M')},
                {longText, longText.substr(0, 260)}};
    for (const auto& row : rows) {
        sheet.setTabItem(2, {row.text, 5, 0x1234'5678'9ALL});
        sheet.hideTab(2);
        sheet.showTab(2);
        EXPECT_EQ(sheet.tabOrder().back(), 2);
        EXPECT_EQ(sheet.tabItem(2), (TabItem{row.kept, 5, 0x1234'5678'9ALL})) << row.text.size();
    }
}

TEST_F(SheetTest, MovedTabFollowsTheDragRuleAndIsSelected) {
    general.controls().setText(IDC_TEST_NAME, "x");
    std::vector<std::string> hooks;
    sheet.onPreMove([&](int32_t t, int32_t s) {
        hooks.push_back("pre " + std::to_string(t) + "," + std::to_string(s));
    });
    QueueDispatcher ui;
    sheet.onPostMove(ui, [&](int32_t t, int32_t s) {
        hooks.push_back("post " + std::to_string(t) + "," + std::to_string(s));
    });
    struct Row {
        int32_t source;
        int32_t target;
        int32_t landed;
        std::vector<int32_t> order;
    };
    for (const Row& r : {Row{2, 0, 0, {2, 0, 1}}, Row{0, 3, 2, {0, 1, 2}}, Row{1, 1, -1, {0, 1, 2}},
                         Row{0, 2, 1, {1, 0, 2}}}) {
        EXPECT_EQ(sheet.moveTab(r.source, r.target), r.landed);
        EXPECT_EQ(sheet.tabOrder(), r.order);
        if (r.landed >= 0) {
            EXPECT_EQ(sheet.tabOfPage(sheet.activePage()), r.landed);
        }
    }
    EXPECT_EQ(hooks.front(), "pre 0,2");
    // The post-move notices wait until the moves have returned, then come in order.
    EXPECT_EQ(hooks.size(), 3u);
    EXPECT_EQ(ui.runPending(), 3u);
    EXPECT_EQ(hooks, (std::vector<std::string>{"pre 0,2", "pre 3,0", "pre 2,0", "post 0,2",
                                               "post 3,0", "post 2,0"}));
}

TEST(TabDrag, DropTargetAndThreshold) {
    const std::vector<TabRect> tabs{{0, 0, 50, 20}, {50, 0, 120, 20}, {120, 0, 160, 20}};
    struct Row {
        int32_t x;
        int32_t y;
        int32_t target;
    };
    for (const Row& r : {Row{10, 5, 0}, Row{60, 5, 1}, Row{159, 19, 2}, Row{170, 5, 3},
                         Row{-5, 40, 0}, Row{0, 30, 0}, Row{100, 30, -1}}) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(tabDropTarget(tabs, r.x, r.y), r.target);
    }
    EXPECT_FALSE(tabDragStarted(10, 10, 12, 8));
    EXPECT_TRUE(tabDragStarted(10, 10, 13, 10));
}

namespace {

// A page that hosts one of two panels in a slot, and the second in another slot only while
// asked to.
struct PanelPage : Page {
    static constexpr ControlId kMain = 500;
    static constexpr ControlId kExtra = 501;
    PanelPage() : Page("Panels") {}
    std::vector<HostedPanel> hostedPanels() override {
        return {{kMain, second ? &b : &a}, {kExtra, extra ? &b : nullptr}};
    }
    Dialog a;
    Dialog b;
    bool second = false;
    bool extra = false;
};

} // namespace

TEST(HostedPanels, ThePageNamesEachSlotsPanelAndTellsItsListenersOfAChange) {
    PanelPage page;
    EXPECT_EQ(page.hostedPanel(PanelPage::kMain), &page.a);
    EXPECT_EQ(page.hostedPanel(PanelPage::kExtra), nullptr);
    EXPECT_EQ(page.hostedPanel(0), nullptr);

    std::vector<std::string> heard;
    const std::array<int, 2> owners{}; // listeners are called in owner order
    const int& first = owners[0];
    const int& second = owners[1];
    page.addPanelListener(&first, [&](ControlId slot) {
        heard.push_back("first " + std::to_string(slot));
        page.removePanelListener(&second); // removed while the round runs: not called
    });
    page.addPanelListener(
        &second, [&](ControlId slot) { heard.push_back("second " + std::to_string(slot)); });
    page.second = true;
    page.extra = true;
    page.hostedPanelChanged(PanelPage::kMain);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 500"}));
    EXPECT_EQ(page.hostedPanel(PanelPage::kMain), &page.b);
    EXPECT_EQ(page.hostedPanel(PanelPage::kExtra), &page.b);

    page.removePanelListener(&first);
    page.hostedPanelChanged(PanelPage::kExtra);
    EXPECT_EQ(heard.size(), 1u);
}
