// The "Test Setup" tab and its nested sheet: six tabs, the commit order of leaving the tab and
// of a save, unopened pages, the stop at the first refusal and the change code 20003.
#include "flows/groups_page.h"
#include "setup_pages_fixture.h"
#include "sheet/vanta_wizard.h"
#include "test_setup/individual_tests_page.h"
#include "test_setup/learning_page.h"
#include "test_setup/parameters_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;

// Logs each commit it is asked for; refuses when told to, once its window exists.
class SpyPage final : public SetupSheetPage {
public:
    // The log is held by reference and must outlive the page; all spies share one, which makes the
    // order between pages visible.
    SpyPage(PageContext context, std::string caption, std::vector<std::string>& log)
        : SetupSheetPage(context, std::move(caption), 0), log_(log) {}
    int32_t CommitToSetup() override {
        log_.push_back(caption());
        // The call is logged in either case, but `answer` counts once the page has a window.
        // Before that the base class decides, as it would for a real page that was never opened.
        return realised() ? answer : SetupSheetPage::CommitToSetup();
    }
    int32_t answer = 1;

private:
    std::vector<std::string>& log_;
};

class TestSetupTab : public SetupPagesTest {
protected:
    void SetUp() override {
        SetupPagesTest::SetUp();
        parameters = dynamic_cast<CParameters*>(object->Sheet().GetPage(kTestSetupPage));
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use
        // `parameters` without checking it again.
        ASSERT_NE(parameters, nullptr);
    }
    // Spies in every nested page's place, then the set-up screen made.
    void WithSpies() {
        const char* captions[] = {"Test Iterations", "Learning",         "Individual Tests",
                                  "Pathfinch",       "Sample Iteration", "DHCP"};
        for (int32_t n = 0; n < kSetupSheetPageCount; ++n) {
            auto spy = std::make_unique<SpyPage>(object->Context(), captions[n], log);
            // The plain pointer is taken before the move. The nested sheet owns the spy from then
            // on, so the pointer is valid as long as the page stays in the sheet.
            spies[size_t(n)] = spy.get();
            parameters->NestedSheet().ReplacePage(SetupSheetPageNumber(n), std::move(spy));
        }
        // The spies have to be in place before the window is made, because making it already opens
        // the first nested page.
        Create();
        log.clear(); // making the window passes through the tab once
    }
    void Create() { object->Sheet().CreateWindow(screen); }
    void TearDown() override {
        // The window goes first, while the object and its host are still bound; the base class
        // then takes those down.
        object->Sheet().DestroyWindow();
        SetupPagesTest::TearDown();
    }

    CParameters* parameters = nullptr;
    std::array<SpyPage*, kSetupSheetPageCount> spies{};
    std::vector<std::string> log;
    tbxui::SetupHost screen;
};

TEST_F(TestSetupTab, TheNestedSheetHasSixTabsAndItsFirstPageOpen) {
    Create();
    tbxui::Sheet* nested = parameters->NestedSheet().Sheet();
    ASSERT_NE(nested, nullptr);
    std::vector<std::string> tabs;
    for (const int32_t page : nested->tabOrder()) {
        tabs.push_back(nested->tabItem(page).text);
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"Test Iterations", "Learning", "Individual Tests",
                                              "Pathfinch", "Sample Iteration", "DHCP"}));
    EXPECT_EQ(nested->activePage(), 0);
    EXPECT_TRUE(nested->pageRealised(0));
    // A nested page gets its window when it is first made active. Tests that need a page's
    // controls or a spy's `answer` must therefore activate it first.
    for (int32_t page = 1; page < kSetupSheetPageCount; ++page) {
        EXPECT_FALSE(nested->pageRealised(page)) << page;
    }
    EXPECT_EQ(object->Sheet().GetPage(kUserInfoPage)->caption(), "User Info");
}

TEST_F(TestSetupTab, ASaveRunsTheExchangeThenFiveCommitsWithoutSampleIteration) {
    WithSpies();
    ASSERT_EQ(object->Sheet().SaveAllPages(), 1);
    // The first six entries are the exchange, where Sample Iteration comes before Pathfinch,
    // unlike the order of the tabs. The last five are the commits of the save itself, which leave
    // Sample Iteration out.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Test Iterations", "Learning", "Individual Tests",
                                        "Sample Iteration", "Pathfinch", "DHCP", "Test Iterations",
                                        "Learning", "Individual Tests", "Pathfinch", "DHCP"}));
}

TEST_F(TestSetupTab, TheFirstRefusalStopsTheSequenceAndKeepsTheTab) {
    WithSpies();
    tbxui::Sheet* nested = parameters->NestedSheet().Sheet();
    // Without a window the spy would ignore `answer` and the refusal below would not happen.
    ASSERT_TRUE(nested->setActivePage(kLearningPage));
    spies[kLearningPage]->answer = 0;
    EXPECT_EQ(object->Sheet().SaveAllPages(), 0);
    // Nothing after Learning is asked, and the second round of commits never starts.
    EXPECT_EQ(log, (std::vector<std::string>{"Test Iterations", "Learning"}));

    log.clear();
    tbxui::Sheet& main = object->Sheet().Sheet();
    // The check runs on leaving the tab, so the main sheet has to be on it first.
    ASSERT_TRUE(main.setActivePage(kTestSetupPage));
    EXPECT_FALSE(main.setActivePage(kFlowsPage));
    EXPECT_EQ(main.activePage(), kTestSetupPage);
    spies[kLearningPage]->answer = 1;
    EXPECT_TRUE(main.setActivePage(kFlowsPage));
    // Two entries come from the refused attempt and six from the accepted one. Leaving the tab
    // runs the exchange alone, without the five further commits of a save.
    EXPECT_EQ(log.size(), 2u + 6u); // the refused exchange, then the whole one
}

TEST_F(TestSetupTab, AnUnopenedPageCommitsAndLeavesTheSetUpAlone) {
    Create();
    object->GetSetup().Parameters().learning.mode = 1;
    object->GetSetup().Parameters().learning.preLearningDelay =
        99; // outside the page's range, never checked
    object->GetSetup().Parameters().dhcpTimeout = 12345;
    // Neither page was opened, so neither has controls to read from. Their commits succeed without
    // checking or writing, and 99 and 12345 survive the save.
    ASSERT_EQ(object->Sheet().SaveAllPages(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.mode, 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.preLearningDelay, 99u);
    EXPECT_EQ(object->GetSetup().Parameters().dhcpTimeout, 12345);
}

TEST_F(TestSetupTab, TheChangeCodeIsPostedOncePerChange) {
    Create();
    parameters->SetChanged();
    ASSERT_EQ(object->Sheet().SaveAllPages(), 1);
    // The first save posts the code and clears the change, so the second has nothing to post.
    ASSERT_EQ(object->Sheet().SaveAllPages(), 1);
    EXPECT_EQ(codes, (std::vector<int32_t>{CParameters::kChangeCode}));
    parameters->SetChanged();
    tbxui::Sheet& main = object->Sheet().Sheet();
    ASSERT_TRUE(main.setActivePage(kTestSetupPage));
    ASSERT_TRUE(main.setActivePage(kFlowsPage)); // leaving the tab publishes too
    EXPECT_EQ(codes, (std::vector<int32_t>{CParameters::kChangeCode, CParameters::kChangeCode}));
}

TEST_F(TestSetupTab, TheLockedSheetDisablesTheNestedPages) {
    // The lock is set before any window exists, so it has to be remembered and applied when the
    // nested sheet is made.
    object->Sheet().EnableSetup(0);
    Create();
    tbxui::Sheet* nested = parameters->NestedSheet().Sheet();
    ASSERT_NE(nested, nullptr);
    EXPECT_FALSE(nested->allEnabled());
    // Unlocking reaches a nested sheet that is already open, with no need to make it again.
    object->Sheet().EnableSetup(1);
    EXPECT_TRUE(nested->allEnabled());
}

TEST_F(TestSetupTab, ARealLearningPageRefusingAWaitOf11KeepsTheTab) {
    Create();
    tbxui::Sheet* nested = parameters->NestedSheet().Sheet();
    // The page must be open for its edit to exist and for the commit to check it.
    ASSERT_TRUE(nested->setActivePage(kLearningPage));
    tbxui::ControlSet& learning = nested->page(kLearningPage).controls();
    learning.userType(IDC_LEARN_WAIT, "11");
    tbxui::Sheet& main = object->Sheet().Sheet();
    ASSERT_TRUE(main.setActivePage(kTestSetupPage));
    EXPECT_FALSE(main.setActivePage(kGroupsPage));
    EXPECT_EQ(main.activePage(), kTestSetupPage);
    // One refusal shows one message box, and the focus moves to the field at fault so that the
    // user can correct it.
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(learning.focus(), IDC_LEARN_WAIT);
    // 10 is accepted where 11 was not, and leaving the tab is enough to store it, without a save.
    learning.userType(IDC_LEARN_WAIT, "10");
    EXPECT_TRUE(main.setActivePage(kGroupsPage));
    EXPECT_EQ(object->GetSetup().Parameters().learning.preLearningDelay, 10u);
}

// A group added or renamed on the Groups tab shows in the asymmetric test's group lists at once.
TEST_F(TestSetupTab, TheGroupsTabRefillsTheAsymmetricTestsGroupLists) {
    Create();
    tbxui::Sheet* nested = parameters->NestedSheet().Sheet();
    // The page is opened first so that its list exists; it then stays behind the Groups tab, and
    // the checks read it there without activating it again.
    ASSERT_TRUE(nested->setActivePage(kIndividualTestsPage));
    tbxui::ControlSet& individual = nested->page(kIndividualTestsPage).controls();
    tbxui::Sheet& main = object->Sheet().Sheet();
    ASSERT_TRUE(main.setActivePage(kGroupsPage));
    auto* groups = dynamic_cast<CGroup*>(object->Sheet().GetPage(kGroupsPage));
    ASSERT_NE(groups, nullptr);
    // The list is read afresh from the control on each call, so the same helper serves before and
    // after the rename.
    const auto listed = [&individual] {
        std::vector<std::string> names;
        names.reserve(size_t(individual.itemCount(IDC_IT_UP_GROUP)));
        for (int32_t i = 0; i < individual.itemCount(IDC_IT_UP_GROUP); ++i) {
            names.push_back(individual.itemText(IDC_IT_UP_GROUP, i));
        }
        return names;
    };
    groups->OnAdd();
    // Adding a group leaves its name to be given by the end of the label edit, so the list is
    // checked after this call.
    groups->OnEndLabelEdit("Upstream");
    ASSERT_EQ(object->GetSetup().Groups().size(), 1u);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Upstream"}));
    groups->OnEndLabelEdit("Uplink");
    // A single entry shows that the list is rebuilt and not added to: the old name is gone after
    // the rename.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Uplink"}));
    object->GetSetup().Groups().clear();
}

} // namespace
} // namespace wickmere_test
