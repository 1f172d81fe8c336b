// The setup-and-run view and the shortcut bar: filling the groups, switching to "Results",
// clicks during a run and the set-up screen's size.
#include "document_fixture.h"

#include "host/frame/run_view.h"
#include "host/frame/shortcut_bar.h"
#include "ui/core/sheet.h"

namespace host_test {
namespace {

using host::CShortcutListDockBar;
using host::kResultsGroup;
using host::kSetupGroup;

// Holds the bar and the document that points to it. Each test starts from a new "Untitled"
// document with both groups filled and the "Setup and Run" group active.
class ShortcutBar : public DocumentTest {
protected:
    // The bar comes first because the document's services carry a raw pointer to it. The view is a
    // local that is gone when SetUp returns, so what the tests look at afterwards has to live in
    // the bar, the document or setupScreen_. If OnNewDocument fails, the assertion leaves SetUp
    // early and gtest skips the test body but still calls TearDown.
    void SetUp() override {
        DocumentTest::SetUp();
        bar_ = std::make_unique<CShortcutListDockBar>(*app_);
        bar_->OnCreate();
        host::DocumentServices services;
        services.shortcutBar = bar_.get();
        MakeDocument(std::move(services));
        ASSERT_TRUE(doc_->OnNewDocument());
        host::CRunView view;
        view.OnInitialUpdate(*doc_, *bar_, setupScreen_);
    }
    // Pending work runs while the document and the bar still exist. The document then goes before
    // the bar, whose raw pointer it was given.
    void TearDown() override {
        RunPendingWork();
        doc_.reset();
        bar_.reset();
        DocumentTest::TearDown();
    }
    // Takes a run from start to shown results. The script has to be set before RunTest, and the
    // pending work has to run before CommitPosted so that the run's blocks are there to commit.
    void RunAndCommit(int32_t iterations) {
        Fixture().SetRunScript(iterations, false);
        doc_->RunTest(host::kRunTestFirst);
        RunPendingWork();
        CommitPosted();
    }

    tbxui::CommandTable commands_;
    std::unique_ptr<CShortcutListDockBar> bar_;
    tbxui::SetupHost setupScreen_; // the set-up view's screen host
};

TEST_F(ShortcutBar, InitialUpdateFillsBothGroupsAndNamesTheFrame) {
    tbxui::ShortcutBar& bar = bar_->Bar();
    ASSERT_EQ(bar.groupCount(), 2);
    EXPECT_EQ(bar.groupName(kSetupGroup), "Setup and Run");
    EXPECT_EQ(bar.groupName(kResultsGroup), "Results");
    // Both groups list the same tests in the same order, so an item's index is also the test's
    // index: item 1 is "Latency" in either group.
    for (const int32_t group : {kSetupGroup, kResultsGroup}) {
        ASSERT_EQ(bar.items(group).size(), std::size(host_fixture::kTestNames));
        EXPECT_EQ(bar.items(group)[1].text, "Latency");
        EXPECT_EQ(bar.items(group)[1].image, 1);
    }
    EXPECT_EQ(bar.groupBackground(kResultsGroup), tbxui::Rgb::fromPacked(0x808040));
    EXPECT_EQ(bar.activeGroup(), kSetupGroup);
    EXPECT_EQ(frame_.title, std::string("Untitled - ") + host_fixture::kEditionName);
    EXPECT_EQ(tbxui::prompts().defaultCaption(), host_fixture::kEditionName);
}

TEST_F(ShortcutBar, ResultsBeforeAnyRunIsRefusedWithItsMessage) {
    // The answer is scripted before the call because the message box is asked from inside
    // setActiveGroup.
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(bar_->Bar().setActiveGroup(kResultsGroup));
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "No results created yet!");
    EXPECT_EQ(prompt_.asked[0].type, tbxui::MB_ICONEXCLAMATION);
    EXPECT_EQ(bar_->Bar().activeGroup(), kSetupGroup);
    EXPECT_EQ(doc_->CurrentView(), host::kSetupViewIndex);
}

TEST_F(ShortcutBar, ARunShowsItsResultsAndTheGroupsSwitchViews) {
    RunAndCommit(2);
    // Committing the results switches the group without a click. The remembered results, here
    // those of test 0, are what the bar goes back to when "Results" is chosen again below.
    EXPECT_EQ(bar_->Bar().activeGroup(), kResultsGroup);
    EXPECT_EQ(bar_->RememberedResults(), 0);
    EXPECT_EQ(doc_->CurrentView(), 0);

    EXPECT_TRUE(bar_->Bar().setActiveGroup(kSetupGroup));
    EXPECT_EQ(doc_->CurrentView(), host::kSetupViewIndex);
    EXPECT_TRUE(bar_->Bar().setActiveGroup(kResultsGroup));
    EXPECT_EQ(doc_->CurrentView(), 0);

    // "Latency" has no results: its item in "Results" says so and nothing changes.
    prompt_.answer(tbxui::IDOK);
    // The click lands in the active group, which is "Results" here, so it asks for the results of
    // test 1 and starts no run.
    bar_->Bar().clickItem(1);
    EXPECT_EQ(prompt_.asked.back().text, "No results created yet!");
    EXPECT_EQ(doc_->CurrentView(), 0);
}

TEST_F(ShortcutBar, TabCommandsGoToTheSetupScreenWhileItShows) {
    tbxui::Sheet sheet;
    tbxui::SetupHost screen;
    std::vector<tbxui::CommandId> received;
    // A separate screen is used instead of setupScreen_ so that its handler can record the command
    // ids that reach it.
    screen.attach(sheet, [&received](tbxui::CommandId id) { received.push_back(id); });
    host::CRunView::AddCommands(commands_, screen, *doc_);
    EXPECT_TRUE(commands_.dispatch(host::ID_CUSTOMIZE_TABS));
    EXPECT_TRUE(commands_.dispatch(host::ID_RESET_TAB_ORDER));
    // The ids arrive in dispatch order: 61449 for customizing the tabs, then 33280 for resetting
    // their order.
    EXPECT_EQ(received, (std::vector<tbxui::CommandId>{61449, 33280}));

    RunAndCommit(2); // a results view shows: the commands rest
    EXPECT_FALSE(commands_.dispatch(host::ID_CUSTOMIZE_TABS));
    // Still two entries: the refused dispatch returned false and did not reach the screen's
    // handler either.
    EXPECT_EQ(received.size(), 2u);
}

// A click in "Setup and Run" starts a test, so a second click during a run has to be refused
// before the second test is prepared. The pending work is left alone in the body, which keeps the
// run active until TearDown.
TEST_F(ShortcutBar, SetupClickDuringARunStartsNothing) {
    Fixture().SetRunScript(0, false);
    bar_->Bar().clickItem(0); // starts the frame-loss run
    ASSERT_TRUE(doc_->IsRunActive());
    // Makes sure that the next click counts as a request to run test 1 and not as one to show its
    // results.
    ASSERT_TRUE(bar_->Bar().setActiveGroup(kSetupGroup));
    prompt_.answer(tbxui::IDOK);
    bar_->Bar().clickItem(1);
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "Please stop active test before running new tests!");
    EXPECT_EQ(prompt_.asked[0].type, tbxui::MB_ICONINFORMATION);
    // Only test 0 was prepared; a 1 in this list would mean that the refused click had got as far
    // as the snap-in.
    EXPECT_EQ(Fixture().PrepareCalls(), std::vector<int16_t>{0});
}

// The layout and the command check are static, so this test needs no document or bar. In the
// second case the width of 800 is kept, the height of 300 is raised to 480, and the current size
// of 0 x 0 plays no part.
TEST(RunView, SetupScreenIsNeverSmallerThanSixForty) {
    using Size = tbxui::SetupHost::Size;
    struct {
        int32_t w, h;
        Size current, placed;
    } const cases[] = {
        {500, 400, {700, 500}, {700, 500}},   // smaller both ways: the screen keeps its size
        {800, 300, {0, 0}, {800, 480}},       // one side below the minimum
        {1000, 700, {640, 480}, {1000, 700}}, // fills a larger view
    };
    for (const auto& c : cases) {
        // The width is printed on failure to tell which case broke, so it should differ from case
        // to case.
        EXPECT_EQ(host::CRunView::LayoutSetupScreen(c.w, c.h, c.current), c.placed) << c.w;
    }
    EXPECT_TRUE(host::CRunView::IsSetupScreenCommand(33280));
    EXPECT_TRUE(host::CRunView::IsSetupScreenCommand(61449));
}

} // namespace
} // namespace host_test
