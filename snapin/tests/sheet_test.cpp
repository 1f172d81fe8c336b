// The set-up sheet: the stored tab order and its faults, the reset, moves of a tab, locking the
// pages from any thread, and the commit of every page in its order.
#include "sheet/grid_access.h"
#include "sheet/vanta_wizard.h"
#include "snapin_fixture.h"
#include "ui/core/dispatch.h"

#include <thread>

namespace wickmere_test {
namespace {

using wickmere::CVantaWizard;
using wickmere::PageNumber;
using wickmere::SetupPage;

// Reads and writes the same settings entry as the sheet, so that a test can plant a tab order
// before the window opens and see what was stored after it closes.
class SetupSheet : public SnapInTest {
protected:
    tbx::settings::AppProfile Profile() const {
        return tbx::settings::AppProfile(CVantaWizard::kProfileApp);
    }
    void Store(const char* sequence) {
        Profile().writeString(CVantaWizard::kSettingSection, CVantaWizard::kPageSeqEntry, sequence);
    }
    std::string Stored() const {
        // The fallback text tells an entry that was never written from one that is empty.
        return Profile().getString(CVantaWizard::kSettingSection, CVantaWizard::kPageSeqEntry,
                                   "<missing>");
    }
    static std::vector<std::string> Tabs(CVantaWizard& sheet) {
        std::vector<std::string> texts;
        for (const int32_t page : sheet.TabOrder()) {
            // TabOrder lists page numbers from left to right, and the tab item is looked up by
            // page number, not by position.
            texts.push_back(sheet.Sheet().tabItem(page).text);
        }
        return texts;
    }
    // A member of the fixture, so it outlives the sheets that the tests create in their own scope.
    tbxui::SetupHost host_;
};

// The default order: Range(3) gives 0, 1, 2.
std::vector<int32_t> Range(int32_t count) {
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        order[size_t(i)] = i;
    }
    return order;
}

TEST_F(SetupSheet, WithoutAStoredOrderUserInfoStartsHidden) {
    {
        CVantaWizard sheet;
        // The count is known before there is a window: 12 of the 13 pages, with page 12, User
        // Info, left out.
        EXPECT_EQ(sheet.StoredTabCount(), 12);
        sheet.CreateWindow(host_);
        EXPECT_EQ(host_.sheet(), &sheet.Sheet());
        EXPECT_EQ(sheet.TabOrder(), Range(12));
        EXPECT_EQ(sheet.Sheet().activePage(), 0);
        for (int32_t page = 0; page < wickmere::kPageCount; ++page) {
            // The loop covers the hidden page too, since a page without a tab is still built.
            EXPECT_TRUE(sheet.Sheet().pageRealised(page)) << page;
        }
        sheet.DestroyWindow();
        EXPECT_EQ(host_.sheet(), nullptr);
        // Closing the window stores the order, with a comma after every number, the last one
        // included.
        EXPECT_EQ(Stored(), "0,1,2,3,4,5,6,7,8,9,10,11,");
        // A planted value that differs from the sheet's own order. It would be overwritten if the
        // second DestroyWindow or the destructor stored anything again.
        Store("7,");
        sheet.DestroyWindow(); // a second time: nothing happens
    }
    EXPECT_EQ(Stored(), "7,");
}

TEST_F(SetupSheet, StoredOrdersAndTheirFaults) {
    struct Case {
        const char* stored;
        std::vector<int32_t> tabs;
    };
    const Case cases[] = {
        {"7,6,0,", {7, 6, 0}},
        {"3,3,", {0, 1}},     // a repeated number: default order, as many tabs as were read
        {"5,99,", Range(13)}, // a number outside the pages: every tab
        {"2,4,junk", {2, 4}}, // only numbers followed by a comma count
    };
    for (const Case& c : cases) {
        Store(c.stored);
        CVantaWizard sheet;
        sheet.CreateWindow(host_);
        EXPECT_EQ(sheet.TabOrder(), c.tabs) << c.stored;
        // The reset shows all 13 tabs, so User Info appears as well, even when the stored order
        // had left it out.
        sheet.ResetTabOrder();
        EXPECT_EQ(sheet.TabOrder(), Range(13)) << c.stored;
        EXPECT_EQ(sheet.Sheet().activePage(), 0) << c.stored;
        sheet.DestroyWindow();
    }
    Store("7,6,0,");
    CVantaWizard sheet;
    sheet.CreateWindow(host_);
    EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"Rillways", "Groups", "Cards"}));
    // The host's command takes the same way as ResetTabOrder: three tabs grow to thirteen.
    EXPECT_TRUE(host_.sendCommand(CVantaWizard::kCmdResetTabOrder));
    EXPECT_EQ(Tabs(sheet).size(), 13u);
    EXPECT_EQ(Tabs(sheet).back(), "User Info");
}

TEST_F(SetupSheet, AMovedTabLandsBeforeItsDestinationWhenItMovedRight) {
    CVantaWizard sheet;
    sheet.CreateWindow(host_);
    struct Case {
        int32_t source;
        int32_t destination;
        int32_t landed;
        std::vector<int32_t> head;
    };
    // The arguments and the answer are tab positions, not page numbers. They coincide here because
    // the order is still the default one.
    EXPECT_EQ(sheet.MoveTab(2, 0), 0); // the third tab dragged to the front
    EXPECT_EQ((std::vector<int32_t>(sheet.TabOrder().begin(), sheet.TabOrder().begin() + 3)),
              (std::vector<int32_t>{2, 0, 1}));
    // The moved page becomes the active one.
    EXPECT_EQ(sheet.Sheet().activePage(), 2);
    // The order is now 2, 0, 1, 3 and so on. Taking page 2 out of position 0 shifts the rest left,
    // so destination 3 becomes position 2.
    EXPECT_EQ(sheet.MoveTab(0, 3), 2); // s < d: at d - 1
    EXPECT_EQ((std::vector<int32_t>(sheet.TabOrder().begin(), sheet.TabOrder().begin() + 3)),
              (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(sheet.MoveTab(4, 4), -1); // s = d: nothing changes
}

TEST_F(SetupSheet, PagesAndFixedPages) {
    CVantaWizard sheet;
    // Pages are numbered 0 to 12 and exist before the window does; a number outside that range
    // gives null.
    EXPECT_EQ(sheet.GetPage(13), nullptr);
    EXPECT_EQ(sheet.GetPage(-1), nullptr);
    ASSERT_NE(sheet.GetPage(12), nullptr);
    EXPECT_EQ(sheet.GetPage(7)->caption(), "Rillways");
    std::vector<int32_t> fixed;
    // Runs one step past both ends, to show that numbers outside the pages do not count as fixed.
    for (int32_t page = -1; page <= wickmere::kPageCount; ++page) {
        if (CVantaWizard::IsFixedPage(page)) {
            fixed.push_back(page);
        }
    }
    EXPECT_EQ(fixed, (std::vector<int32_t>{0, 1, 6, 7, 8}));
}

TEST_F(SetupSheet, LockedBeforeTheWindowMakesEveryPageDisabled) {
    CVantaWizard sheet;
    // The answer is 0 because no page can be changed yet, but the lock is remembered and applied
    // when the window is created.
    EXPECT_EQ(sheet.EnableSetup(0), 0); // no window yet
    sheet.CreateWindow(host_);
    for (int32_t page = 0; page < wickmere::kPageCount; ++page) {
        EXPECT_FALSE(sheet.GetPage(page)->enabled()) << page;
    }
    EXPECT_EQ(sheet.EnableSetup(1), 1);
    EXPECT_TRUE(sheet.GetPage(5)->enabled());
}

TEST_F(SetupSheet, LockingFromAnotherThreadIsPostedToTheUiThread) {
    tbxui::QueueDispatcher ui;
    tbxui::installUiDispatcher(&ui);
    CVantaWizard sheet;
    sheet.CreateWindow(host_);
    int32_t answer = 0;
    // The thread writes answer and the test reads it after the join, so the two never touch it at
    // the same time.
    std::thread run([&] { answer = sheet.EnableSetup(0); });
    run.join(); // never waits for the UI thread
    EXPECT_EQ(answer, 1);
    // The state changes at once in the calling thread. The pages follow when the queue runs, which
    // is why page 3 is still enabled on the next line.
    EXPECT_EQ(sheet.SetupEnabled(), 0);
    EXPECT_TRUE(sheet.GetPage(3)->enabled());
    EXPECT_EQ(ui.runPending(), 1u);
    EXPECT_FALSE(sheet.GetPage(3)->enabled());
    // The dispatcher is a local object, so it must be uninstalled before it goes out of scope.
    tbxui::installUiDispatcher(nullptr);
}

// The run check brings a page forward from the UI thread at once, from the host's run thread
// through the UI thread; without a window nothing happens.
TEST_F(SetupSheet, APageComesForwardOnTheUiThread) {
    tbxui::QueueDispatcher ui;
    tbxui::installUiDispatcher(&ui);
    CVantaWizard sheet;
    sheet.ShowPage(wickmere::kGroupsPage); // no window yet
    sheet.CreateWindow(host_);
    // The earlier request was dropped and not kept for later, unlike a lock set before the window.
    EXPECT_EQ(sheet.Sheet().activePage(), 0);
    sheet.ShowPage(wickmere::kGroupsPage);
    EXPECT_EQ(sheet.Sheet().activePage(), wickmere::kGroupsPage);
    std::thread run([&] { sheet.ShowPage(wickmere::kFlowsPage); });
    run.join();
    // The call from the other thread has returned, but the page changes when the UI thread runs
    // its queue.
    EXPECT_EQ(sheet.Sheet().activePage(), wickmere::kGroupsPage);
    EXPECT_EQ(ui.runPending(), 1u);
    EXPECT_EQ(sheet.Sheet().activePage(), wickmere::kFlowsPage);
    tbxui::installUiDispatcher(nullptr);
}

// A page that records its publish and commit steps into one journal.
class JournalPage final : public SetupPage {
public:
    // The journal is held by reference, so it must be declared before the sheet that owns the
    // pages.
    JournalPage(PageNumber number, std::vector<std::string>& journal, int32_t answer)
        : SetupPage(number), number_(number), journal_(journal), answer_(answer) {}
    void PublishChanges() override { journal_.push_back("P" + std::to_string(number_)); }
    int32_t SaveSettings() override {
        journal_.push_back("S" + std::to_string(number_));
        // 0 refuses the commit and stops the pages after it; 1 lets it go on.
        return answer_;
    }

private:
    int32_t number_;
    std::vector<std::string>& journal_;
    int32_t answer_;
};

TEST_F(SetupSheet, SaveAllPagesPublishesThenCommitsInOrderUpToTheFirstRefusal) {
    std::vector<std::string> journal;
    CVantaWizard sheet;
    for (int32_t page = 0; page < wickmere::kPageCount; ++page) {
        const int32_t answer = page == wickmere::kMplsPage ? 0 : 1;
        // Takes the place of the sheet's own page of that number, and has to happen before the
        // window is created.
        sheet.RegisterPage(PageNumber(page),
                           std::make_unique<JournalPage>(PageNumber(page), journal, answer));
    }
    // The answer is 1 although one page would refuse, since without a window no page is asked.
    EXPECT_EQ(sheet.SaveAllPages(), 1); // no window: nothing asked
    EXPECT_TRUE(journal.empty());
    sheet.CreateWindow(host_);
    EXPECT_EQ(sheet.SaveAllPages(), 0);
    // All 13 pages publish before the first one commits. The commit order is its own: page 8 comes
    // before page 6, the reverse of publishing. The refusal at S10 leaves pages 3, 5, 2 and 4
    // uncommitted.
    const std::vector<std::string> expected = {"P7",  "P0", "P1", "P12", "P9",  "P6", "P8", "P11",
                                               "P10", "P3", "P5", "P2",  "P4",  "S7", "S0", "S1",
                                               "S12", "S9", "S8", "S6",  "S11", "S10"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SetupSheet, GridFunctionsFindTheGridsThePagesList) {
    CVantaWizard sheet;
    tbxui::GridModel grid;
    grid.setColCount(4);
    // The page lists a plain pointer and does not own the grid. The search goes through these
    // lists, so a grid missing from them cannot be found.
    sheet.GetPage(wickmere::kCardsPage)->grids.push_back(&grid);
    EXPECT_EQ(wickmere::FindSetupGrid(sheet, wickmere::GridWindowOf(&grid)), &grid);
    EXPECT_EQ(wickmere::FindSetupGrid(sheet, 1), nullptr);

    tbx::automation::Agent agent(true);
    ASSERT_TRUE(agent.Initialize(tbx::automation::kAgentMode));
    // The agent gets a function that returns the sheet, not the sheet itself, so the functions can
    // ask for it when they are called.
    wickmere::RegisterGridFunctions(agent, [&sheet] { return &sheet; });
    // The grid's window number names the target of the call, and the 4 expected below is the
    // column count set above.
    const auto answer = agent.Invoke("GridWnd", "GetColCount", wickmere::GridWindowOf(&grid), {});
    EXPECT_TRUE(answer.errors.empty());
    ASSERT_EQ(answer.values.size(), 1u);
    EXPECT_EQ(std::get<int32_t>(answer.values[0]), 4);
    // Another window is none of the set-up grids.
    const auto foreign = agent.Invoke("GridWnd", "GetColCount", 1, {});
    ASSERT_EQ(foreign.errors.size(), 1u);
    EXPECT_EQ(foreign.errors[0].code, wickmere::kErrNotAGrid);
}

} // namespace
} // namespace wickmere_test
