// The main window's menu bar: the commands in their menus with their texts, the recent files
// under File and the tests under Run, and the states a run gives the items.
#include "document_fixture.h"

#include "host/frame/main_frame.h"
#include "host/frame/main_menu.h"
#include "host/frame/run_view.h"
#include "ui/core/frame.h"
#include "ui/core/recent_files.h"

namespace host_test {
namespace {

// The item of a command in a menu and its submenus; nullptr when absent.
const tbxui::MenuItem* FindItem(const tbxui::MenuTemplate& menu, tbxui::CommandId id) {
    for (const tbxui::MenuItem& item : menu) {
        // An item that opens a submenu is not taken even if its identifier matches; the search
        // goes on inside it. The first match in depth-first order wins.
        if (item.id == id && item.submenu.empty()) {
            return &item;
        }
        // The pointer leads into the menu passed in, so it is valid no longer than that menu.
        if (const tbxui::MenuItem* inner = FindItem(item.submenu, id)) {
            return inner;
        }
    }
    return nullptr;
}

const tbxui::MenuTemplate& TopMenu(const tbxui::MenuTemplate& bar, const std::string& text) {
    for (const tbxui::MenuItem& item : bar) {
        if (item.text == text) {
            return item.submenu;
        }
    }
    // Static, because the function returns a reference. A missing menu is recorded as a failure
    // and the caller goes on with an empty menu, in which FindItem finds nothing.
    static const tbxui::MenuTemplate none;
    ADD_FAILURE() << "no menu " << text;
    return none;
}

// The frame, the application and the document put their commands into one table, from which the
// menu bar is built. The run state comes from the real document, while resultsShown_ stands in for
// the results view. Commands that none of the three adds, such as the mail ones, stay without a
// handler, and tests rely on that.
class MainMenu : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        app_->SetDocument(doc_.get(), [] {});
        frame_ = std::make_unique<host::CMainFrame>(*app_, commands_, dispatcher_, clock_, boxes_);
        host::CMainFrame::Document document;
        document.exists = [] { return true; };
        document.runActive = [this] { return doc_->IsRunActive(); };
        document.resultsViewShown = [this] { return resultsShown_; };
        frame_->SetDocument(document);
        frame_->OnCreate();
        app_->AddCommands(commands_);
        doc_->AddCommands(commands_);
        // Comes last, when the document is already known to the application and all the commands
        // are in the table.
        ASSERT_TRUE(doc_->OnNewDocument());
    }
    void TearDown() override {
        // The frame's callbacks use doc_, and the frame was built on *app_, so it goes before the
        // base class takes its own fixture down.
        frame_.reset();
        DocumentTest::TearDown();
    }
    // The menu bar as it shows now: ranges filled, states applied.
    tbxui::MenuTemplate Shown() const {
        // Builds a fresh copy at each call, so a bar held by a test does not follow later changes.
        // A test has to call this again after a run starts or a file is saved.
        tbxui::MenuTemplate bar = host::MainMenu(commands_);
        tbxui::applyCommandStates(bar, commands_);
        return bar;
    }

    tbxui::CommandTable commands_;
    tbxui::QueueDispatcher dispatcher_;
    tbxui::FakeClock clock_;
    tbxui::MemoryModelessDialogs boxes_;
    std::unique_ptr<host::CMainFrame> frame_;
    bool resultsShown_ = false;
};

TEST_F(MainMenu, EveryCommandSitsInItsMenuWithItsText) {
    // The bar is taken without applying the command states, as this test looks at places and texts
    // alone.
    const tbxui::MenuTemplate bar = host::MainMenu(commands_);
    std::vector<std::string> tops;
    for (const tbxui::MenuItem& item : bar) {
        tops.push_back(item.text);
    }
    // The tests' menu Run is the sixth.
    EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Edit", "&View", "&Setup", "&Action",
                                              "&Run", "&Results", "&Tools", "&Help"}));

    // The export texts occur twice under Results, once for CSV and once for HTML, so each row is
    // looked up by its identifier. Whatever follows the tab in a text is the shortcut shown beside
    // it.
    struct {
        const char* menu;
        tbxui::CommandId id;
        const char* text;
    } const cases[] = {
        {"&File", host::ID_FILE_NEW, "&New\tCtrl+N"},
        {"&File", host::ID_FILE_OPEN, "&Open...\tCtrl+O"},
        {"&File", host::ID_FILE_SAVE, "&Save"},
        {"&File", host::ID_FILE_SAVE_AS, "Save &As..."},
        {"&File", host::ID_FILE_PRINT, "&Print...\tCtrl+P"},
        {"&File", host::ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
        {"&File", host::ID_MAIL_PROFILE, "FLO File"},
        {"&File", host::ID_MAIL_RAW_VIEW, "Raw Data View"},
        {"&File", host::ID_MAIL_RAW_TEST, "Raw Data Test"},
        {"&File", host::ID_MAIL_RAW_ALL_TESTS, "Raw Data All Tests"},
        {"&File", host::ID_MAIL_HTML_TEST, "HTML Test Report"},
        {"&File", host::ID_MAIL_HTML_ALL_TESTS, "HTML All Tests Report"},
        {"&File", host::ID_EXPORT_TO_KSC, "Export To KSC..."},
        {"&File", host::ID_APP_EXIT, "E&xit"},
        {"&Edit", host::ID_COPY_RESULTS, "&Copy Results\tCtrl+C"},
        {"&View", host::ID_SETUP_AND_RUN, "Setup and Run"},
        {"&View", tbxui::kCmdShortcutBar, "Short&cut Bar"},
        {"&View", host::ID_VIEW_MARQUEE, "&Status Bar As Marquee"},
        {"&View", tbxui::kCmdFullScreen, "&Full Screen"},
        {"&View", host::ID_VIEW_DHCP_LOG, "View &DHCP log file..."},
        {"&Setup", host::ID_CHASSIS_CONNECTIONS, "C&hassis Connections...\tCtrl+F8"},
        {"&Setup", host::ID_CONNECT_ON_STARTUP, "&Connect on Startup"},
        {"&Setup", host::ID_CUSTOMIZE_TABS, "Customize Tabs..."},
        {"&Action", host::ID_CONNECT, "&Connect\tF8"},
        {"&Action", host::ID_DISCONNECT, "&Disconnect\tShift+F8"},
        {"&Run", host::ID_STOP_TEST, "Stop Test\tShift+F5"},
        {"&Results", host::ID_EXPORT_ALL_CSV, "Detail Results on Display Only"},
        {"&Results", host::ID_EXPORT_ALL_CSV_FULL, "All Detail Results"},
        {"&Results", host::ID_EXPORT_ALL_HTML, "Detail Results on Display Only"},
        {"&Results", host::ID_EXPORT_ALL_HTML_FULL, "All Detail Results"},
        {"&Tools", host::ID_FLOW_RATE_CALCULATOR, "&Flow Rate Calculator"},
        {"&Help", host::ID_PRODUCT_ON_THE_WEB, "Rillway on the &Web"},
        {"&Help", host::ID_APP_ABOUT, "&About Rillway..."},
    };
    for (const auto& c : cases) {
        const tbxui::MenuItem* item = FindItem(TopMenu(bar, c.menu), c.id);
        // Stops the test at a missing item, since the next line reads through the pointer.
        ASSERT_NE(item, nullptr) << c.menu << " " << c.id;
        EXPECT_EQ(item->text, c.text) << c.id;
    }
    // Exit ends the File menu; the mail commands sit under "&Email".
    EXPECT_EQ(TopMenu(bar, "&File").back().id, host::ID_APP_EXIT);
    // The search compares the text of the items directly under File, so it finds the popup itself,
    // which FindItem would pass over because it has a submenu.
    const auto email =
        std::ranges::find(TopMenu(bar, "&File"), std::string("&Email"), &tbxui::MenuItem::text);
    ASSERT_NE(email, TopMenu(bar, "&File").end());
    EXPECT_NE(FindItem(email->submenu, host::ID_MAIL_PROFILE), nullptr);
    // The exports sit in their own submenus of Results.
    const tbxui::MenuTemplate& results = TopMenu(bar, "&Results");
    // The rows above accept an item at any depth under its top menu; from here on the nesting
    // itself is checked, starting with exactly two entries under Results.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].text, "3. Export All Tests to Files...");
    EXPECT_NE(FindItem(results[0].submenu, host::ID_EXPORT_ALL_CSV_FULL), nullptr);
    EXPECT_EQ(results[1].text, "6. Export All Tests to HTML...");
    EXPECT_NE(FindItem(results[1].submenu, host::ID_EXPORT_ALL_HTML_FULL), nullptr);
}

TEST_F(MainMenu, ItemsWithoutAHandlerAreGreyedTheOthersFollowTheirRules) {
    // Kept in a variable because several pointers into the bar are read from it.
    const tbxui::MenuTemplate bar = Shown();
    // No window handles the mail commands here: their items cannot be chosen.
    EXPECT_TRUE(FindItem(bar, host::ID_MAIL_PROFILE)->greyed);
    // With no connection made, Connect can be chosen and Disconnect cannot.
    EXPECT_FALSE(FindItem(bar, host::ID_CONNECT)->greyed);
    EXPECT_TRUE(FindItem(bar, host::ID_DISCONNECT)->greyed); // not connected
    EXPECT_FALSE(FindItem(bar, host::ID_FILE_NEW)->greyed);
    EXPECT_TRUE(FindItem(bar, host::ID_SETUP_AND_RUN)->checked);
}

TEST_F(MainMenu, FileShowsTheRecentFilesAndRunTheTests) {
    // No file yet: one greyed placeholder.
    const tbxui::MenuTemplate empty = Shown();
    // The placeholder uses the identifier of the first recent file, so the same lookup finds it
    // before and after a file is saved.
    const tbxui::MenuItem* none = FindItem(empty, tbxui::ID_FILE_MRU_FIRST);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->greyed);

    const std::string first = (dir_ / "first.flo").string();
    const std::string second = (dir_ / "second.flo").string();
    ASSERT_TRUE(doc_->OnFileSaveAs(first));
    // Saving second after first makes it the newest: it takes the first identifier and the text
    // "&1 ", and first moves on to the next identifier with "&2 ".
    ASSERT_TRUE(doc_->OnFileSaveAs(second));
    const tbxui::MenuTemplate bar = Shown();
    const tbxui::MenuTemplate& file = TopMenu(bar, "&File");
    const tbxui::MenuItem* newest = FindItem(file, tbxui::ID_FILE_MRU_FIRST);
    const tbxui::MenuItem* older = FindItem(file, tbxui::ID_FILE_MRU_FIRST + 1);
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(newest->text, "&1 " + second);
    EXPECT_EQ(older->text, "&2 " + first);
    EXPECT_FALSE(newest->greyed);

    // The tests of the snap-in, numbered, under Run before Stop Test.
    const tbxui::MenuTemplate& run = TopMenu(bar, "&Run");
    ASSERT_GE(run.size(), 3u);
    // The tests' identifiers begin at kRunTestFirst, which is also the value the run test below
    // passes to RunTest.
    EXPECT_EQ(run.front().id, tbxui::CommandId(host::kRunTestFirst));
    EXPECT_TRUE(run.front().text.starts_with("&1 ")) << run.front().text;
    EXPECT_EQ(run.back().id, host::ID_STOP_TEST);
}

TEST_F(MainMenu, ARunGreysTheFileCommandsAndEnablesStopTest) {
    // Puts a file in the recent list first. The placeholder of an empty list is greyed without any
    // run, so the check on the first recent file would otherwise prove nothing.
    ASSERT_TRUE(doc_->OnFileSaveAs((dir_ / "run.flo").string()));
    // The pointer leads into a temporary bar, which lives to the end of the full expression; it
    // may be read here but not kept.
    EXPECT_TRUE(FindItem(Shown(), host::ID_STOP_TEST)->greyed);
    doc_->RunTest(host::kRunTestFirst);
    // RunTest returns with the run still active, and it ends when RunPendingWork runs. The bar for
    // the middle state has to be built between the two.
    ASSERT_TRUE(doc_->IsRunActive());
    const tbxui::MenuTemplate bar = Shown();
    for (const tbxui::CommandId id : {host::ID_FILE_NEW, host::ID_FILE_OPEN, host::ID_FILE_SAVE,
                                      host::ID_FILE_SAVE_AS, tbxui::ID_FILE_MRU_FIRST}) {
        const tbxui::MenuItem* item = FindItem(bar, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_TRUE(item->greyed) << id;
    }
    EXPECT_FALSE(FindItem(bar, host::ID_STOP_TEST)->greyed);
    RunPendingWork();
    EXPECT_FALSE(FindItem(Shown(), tbxui::ID_FILE_MRU_FIRST)->greyed);
}

TEST_F(MainMenu, CopyResultsHandsCopyToTheResultsViewOnly) {
    int32_t copies = 0;
    // Stands in for the window that copies: Copy Results is expected to pass the choice on to this
    // command, and the counter shows when it arrives.
    commands_.add({tbxui::kCmdEditCopy, {}, {}, [&copies] { ++copies; }, {}, {}, {}});
    EXPECT_TRUE(FindItem(Shown(), host::ID_COPY_RESULTS)->greyed); // the set-up view shows
    // A disabled command is refused by dispatch as well as greyed in the menu, so a shortcut key
    // cannot get round the state.
    EXPECT_FALSE(commands_.dispatch(host::ID_COPY_RESULTS));

    resultsShown_ = true;
    EXPECT_FALSE(FindItem(Shown(), host::ID_COPY_RESULTS)->greyed);
    ASSERT_TRUE(commands_.dispatch(host::ID_COPY_RESULTS));
    EXPECT_EQ(copies, 0); // posted, not run inside the menu's choice
    dispatcher_.runPending();
    EXPECT_EQ(copies, 1);
}

// Keeps each target in order and answers that it was opened, so the help command can be checked
// without a browser.
class RecordingOpener final : public tbx::help::UrlLauncher {
public:
    int Open(const std::string& target) override {
        opened.push_back(target);
        return tbx::help::kOpened;
    }
    std::vector<std::string> opened;
};

TEST_F(MainMenu, HelpTopicsOpensTheDefaultTopicOfTheProgramsHelp) {
    RecordingOpener opener;
    frame_->SetLogViewers([](const std::vector<std::string>&) { return true; }, &opener);
    const std::filesystem::path pages = dir_ / "bin" / "rillwy";
    // The folder is created but no index.htm is written into it; the command still opens that
    // page's address.
    std::filesystem::create_directories(pages);
    ASSERT_TRUE(commands_.dispatch(host::ID_HELP_FINDER));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "file://" + pages.string() + "/index.htm");
}

} // namespace
} // namespace host_test
