#include "controls/tab_controls.h"
#include "sheet/vanta_wizard.h"

#include "snapin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace wickmere_test {
namespace {

using namespace wickmere;

struct Message {
    int32_t message;
    int64_t wParam;
    int64_t lParam;
    friend bool operator==(const Message&, const Message&) = default;
};

// A sheet of three pages whose tabs lie side by side, 50 pixels wide and 20 high.
struct DragFixture {
    DragFixture() {
        for (tbxui::Page& p : pages) {
            sheet.addPage(p);
        }
        sheet.setActivePage(0);
    }
    std::vector<tbxui::TabRect> Tabs() const {
        std::vector<tbxui::TabRect> rects;
        for (size_t i = 0; i < sheet.tabOrder().size(); ++i) {
            rects.push_back({int32_t(i) * 50, 0, int32_t(i) * 50 + 50, 20});
        }
        return rects;
    }
    std::array<tbxui::Page, 3> pages{tbxui::Page("first"), tbxui::Page("second"),
                                     tbxui::Page("third")};
    tbxui::Sheet sheet;
    tbxui::ImmediateDispatcher ui;
    std::vector<Message> messages;
    CDragDropTabCtrl bar{sheet, ui, [this](int32_t m, int64_t w, int64_t l) {
                             messages.push_back({m, w, l});
                         }};
};

TEST(TabBarTest, ADragOfTwoPixelsReleasedOnItselfChangesNothing) {
    DragFixture f;
    f.bar.OnLButtonDown(60, 10, f.Tabs()); // not the selected tab: no drag
    EXPECT_FALSE(f.bar.Dragging());
    f.bar.OnLButtonDown(10, 10, f.Tabs());
    EXPECT_TRUE(f.bar.Dragging());
    f.bar.OnMouseMove(12, 10);
    EXPECT_EQ(f.bar.Cursor(), 0);
    f.bar.OnLButtonUp(12, 10, f.Tabs());
    EXPECT_EQ(f.sheet.tabOrder(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(f.messages.empty());
}

TEST(TabBarTest, TheThirdTabDroppedOnTheFirstComesFirstAndStaysSelected) {
    DragFixture f;
    f.sheet.setActivePage(2);
    f.bar.OnLButtonDown(110, 10, f.Tabs());
    f.bar.OnMouseMove(60, 10);
    EXPECT_EQ(f.bar.Cursor(), CDragDropTabCtrl::kDragCursor);
    f.bar.OnLButtonUp(10, 10, f.Tabs());
    EXPECT_EQ(f.bar.Cursor(), 0);
    EXPECT_EQ(f.sheet.tabOrder(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(f.sheet.activePage(), 2);
    EXPECT_EQ(f.messages,
              (std::vector<Message>{{kTabMovingMessage, 0, 2}, {kTabMovedMessage, 0, 0}}));
}

TEST(TabBarTest, ADropRightOfTheLastTabMovesToTheEndAndNoTabMeansNoMove) {
    DragFixture f;
    f.bar.OnLButtonDown(10, 10, f.Tabs());
    f.bar.OnLButtonUp(200, 10, f.Tabs());
    EXPECT_EQ(f.sheet.tabOrder(), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_EQ(f.messages.front(), (Message{kTabMovingMessage, 3, 0}));
    f.messages.clear();
    f.bar.OnLButtonDown(110, 10, f.Tabs());
    f.bar.OnLButtonUp(60, 40, f.Tabs()); // below the tabs
    EXPECT_EQ(f.sheet.tabOrder(), (std::vector<int32_t>{1, 2, 0}));
    EXPECT_TRUE(f.messages.empty());
}

// The set-up sheet with a store of the test's own.
class SetupSheetTest : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        store_ = std::make_unique<tbx::settings::Store>(dir_ / "tabs.store");
        wizard_ = std::make_unique<CVantaWizard>(*store_);
        wizard_->CreateWindow(host_);
    }
    void TearDown() override {
        wizard_.reset();
        store_.reset();
        SnapInTest::TearDown();
    }
    std::vector<std::string> Texts(const CCustomizeTabs& dialog, tbxui::ControlId list) const {
        std::vector<std::string> out;
        out.reserve(size_t(std::max(dialog.controls().itemCount(list), 0)));
        for (int32_t i = 0; i < dialog.controls().itemCount(list); ++i) {
            out.push_back(dialog.controls().itemText(list, i));
        }
        return out;
    }
    std::unique_ptr<tbx::settings::Store> store_;
    std::unique_ptr<CVantaWizard> wizard_;
    tbxui::SetupHost host_;
};

TEST_F(SetupSheetTest, CustomizeTabsListsOnlyThePagesThatCanBeHidden) {
    wizard_->Sheet().hideTab(kBgpPage);
    wizard_->Sheet().hideTab(kWanPage);
    CCustomizeTabs dialog(wizard_->Sheet(), CVantaWizard::HideablePages());
    dialog.begin();
    EXPECT_EQ(Texts(dialog, CCustomizeTabs::IDC_CURRENT),
              (std::vector<std::string>{"ATM", "IPv6", "MPLS LSP", "Multicast", "Options"}));
    // "User Info" has no tab in the default order.
    EXPECT_EQ(Texts(dialog, CCustomizeTabs::IDC_AVAILABLE),
              (std::vector<std::string>{"BGP", "User Info", "WAN"}));
    std::vector<int32_t> pages = dialog.Pages(CCustomizeTabs::IDC_CURRENT);
    const std::vector<int32_t> available = dialog.Pages(CCustomizeTabs::IDC_AVAILABLE);
    pages.insert(pages.end(), available.begin(), available.end());
    std::ranges::sort(pages);
    EXPECT_EQ(pages, (std::vector<int32_t>{2, 3, 4, 5, 9, 10, 11, 12}));
}

TEST_F(SetupSheetTest, ApplyHidesAndAppendsShownTabsAndCancelChangesNothing) {
    wizard_->Sheet().hideTab(kBgpPage);
    wizard_->Sheet().setActivePage(kFlowsPage);
    const std::vector<int32_t> before = wizard_->TabOrder();
    {
        CCustomizeTabs dialog(wizard_->Sheet(), CVantaWizard::HideablePages());
        dialog.begin();
        tbxui::ControlSet& c = dialog.controls();
        c.userSelectItems(CCustomizeTabs::IDC_CURRENT, {0, 1}); // ATM, IPv6
        c.userClick(CCustomizeTabs::IDC_HIDE);
        dialog.pressCancel();
    }
    EXPECT_EQ(wizard_->TabOrder(), before);

    CCustomizeTabs dialog(wizard_->Sheet(), CVantaWizard::HideablePages());
    dialog.begin();
    tbxui::ControlSet& c = dialog.controls();
    c.userSelectItems(CCustomizeTabs::IDC_CURRENT, {0, 1}); // ATM, IPv6
    c.userClick(CCustomizeTabs::IDC_HIDE);
    c.userSelectItems(CCustomizeTabs::IDC_AVAILABLE, {1}); // BGP, between ATM and IPv6
    c.userClick(CCustomizeTabs::IDC_SHOW);
    EXPECT_EQ(Texts(dialog, CCustomizeTabs::IDC_AVAILABLE),
              (std::vector<std::string>{"ATM", "IPv6", "User Info"}));
    dialog.pressOk();
    EXPECT_FALSE(dialog.isOpen());
    std::vector<int32_t> expected = before;
    std::erase(expected, int32_t(kAtmPage));
    std::erase(expected, int32_t(kIpv6Page));
    expected.push_back(kBgpPage);
    EXPECT_EQ(wizard_->TabOrder(), expected);
    EXPECT_EQ(wizard_->Sheet().activePage(), expected.front());
}

TEST_F(SetupSheetTest, TheCommandRunsTheDialogAndAHiddenTabKeeps260CharactersOfItsText) {
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) { d.pressOk(); });
    wizard_->SetDialogRunner(&runner);
    EXPECT_TRUE(wizard_->OnCommand(CVantaWizard::kCmdCustomizeTabs));
    EXPECT_EQ(runner.titlesShown, (std::vector<std::string>{"Customize Tabs"}));

    tbxui::TabItem item = wizard_->Sheet().tabItem(kMplsPage);
    item.text = std::string(300, 'm');
    wizard_->Sheet().setTabItem(kMplsPage, item);
    wizard_->Sheet().hideTab(kMplsPage);
    EXPECT_EQ(wizard_->Sheet().tabItem(kMplsPage).text, std::string(260, 'm'));
}

TEST_F(SetupSheetTest, AMovedTabKeepsItsPageSelected) {
    wizard_->Sheet().setActivePage(kTestSetupPage);
    const int32_t source = wizard_->Sheet().tabOfPage(kTestSetupPage);
    wizard_->MoveTab(source, 0);
    EXPECT_EQ(wizard_->TabOrder().front(), int32_t(kTestSetupPage));
    EXPECT_EQ(wizard_->Sheet().activePage(), int32_t(kTestSetupPage));
}

TEST(QuestionBoxTest, TheMessageKeepsItsFirst200Characters) {
    customMsgBox box(std::string(250, 'q').c_str(), nullptr);
    EXPECT_EQ(box.Message(), std::string(200, 'q'));
    box.SetMessage(std::string(199, 'r'));
    EXPECT_EQ(box.Message(), std::string(199, 'r'));
    customMsgBox empty(nullptr, "Delete");
    EXPECT_EQ(empty.Message(), "");
}

TEST(QuestionBoxTest, HiddenButtonsAndAnswers) {
    struct Case {
        uint32_t hideBefore;
        std::vector<tbxui::ControlId> hidden;
    };
    const Case cases[] = {
        {customMsgBox::kYesToAll, {customMsgBox::IDC_YES_TO_ALL}},
        {customMsgBox::kNo | customMsgBox::kYesToAll, {customMsgBox::IDC_NO}}, // the first only
        {0, {}},
    };
    for (const Case& c : cases) {
        customMsgBox box("Apply to every flow?", nullptr);
        box.HideButton(c.hideBefore);
        box.begin();
        EXPECT_EQ(box.title(), "Rillway");
        EXPECT_EQ(box.controls().text(customMsgBox::IDC_MESSAGE), "Apply to every flow?");
        for (tbxui::ControlId id :
             {customMsgBox::IDC_YES, customMsgBox::IDC_NO, customMsgBox::IDC_YES_TO_ALL}) {
            EXPECT_EQ(box.controls().isVisible(id),
                      std::ranges::find(c.hidden, id) == c.hidden.end())
                << c.hideBefore << " " << id;
        }
    }
    // While shown, a button hides at once.
    customMsgBox shown("m", "c");
    shown.begin();
    shown.HideButton(customMsgBox::kYes | customMsgBox::kNo);
    EXPECT_FALSE(shown.controls().isVisible(customMsgBox::IDC_YES));
    EXPECT_FALSE(shown.controls().isVisible(customMsgBox::IDC_NO));

    const std::pair<tbxui::ControlId, int32_t> answers[] = {
        {customMsgBox::IDC_YES, 1}, {customMsgBox::IDC_NO, 2}, {customMsgBox::IDC_YES_TO_ALL, 4}};
    for (const auto& [id, answer] : answers) {
        customMsgBox box("m", nullptr);
        tbxui::MemoryDialogRunner runner;
        const tbxui::ControlId button = id;
        runner.then([button](tbxui::Dialog& d) { d.controls().userClick(button); });
        EXPECT_EQ(box.DoModal(runner), answer);
    }
}

} // namespace
} // namespace wickmere_test

#include "core/snapin_views.h"

namespace wickmere_test {
namespace {

// Views that run the set-up screen's dialogs from a script.
class ScriptedViews final : public wickmere::SnapInViews {
public:
    tbxui::TimerService& Timers() override { return clock; }
    std::shared_ptr<void> ShowSplash(tbxui::SplashScreen&) override { return nullptr; }
    tbxui::IDialogRunner* Dialogs() override { return &runner; }
    tbxui::FakeClock clock;
    tbxui::MemoryDialogRunner runner;
};

class SetupScreenTest : public SnapInTest {};

TEST_F(SetupScreenTest, TheHostsCustomizeTabsCommandRunsTheDialogOnTheSnapInsViews) {
    ScriptedViews views;
    wickmere::installSnapInViews(&views);
    views.runner.then([](tbxui::Dialog& d) {
        d.controls().userSelectItems(CCustomizeTabs::IDC_CURRENT, {0}); // ATM
        d.controls().userClick(CCustomizeTabs::IDC_HIDE);
        d.pressOk();
    });
    {
        auto object = MakeObject();
        tbxui::SetupHost host;
        object->CreateSetupScreen(ibenchkit::WindowRef(reinterpret_cast<std::uintptr_t>(&host)));
        EXPECT_TRUE(host.sendCommand(CVantaWizard::kCmdCustomizeTabs));
        EXPECT_EQ(views.runner.titlesShown, (std::vector<std::string>{"Customize Tabs"}));
        EXPECT_LT(object->Sheet().Sheet().tabOfPage(kAtmPage), 0);
        object->DestroySetupScreen();
    }
    wickmere::installSnapInViews(nullptr);
}

} // namespace
} // namespace wickmere_test
