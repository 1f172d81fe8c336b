// The main frame presenter: the scrolling status text, closing refused during a run or a
// connect pass, the connection panes, the run thread's messages and the link check timer.
#include "host/frame/about_dialogs.h"
#include "host/frame/main_frame.h"
#include "host/frame/main_menu.h"
#include "host/frame/shortcut_bar.h"
#include "host_fixture.h"

#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "test_paths.h"
#include "ui/core/splash.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace host_test {
namespace {

// Drives a real main frame over an installation without a snap-in, with the queue, clock, dialogs
// and prompts replaced by test objects. The document is a set of callbacks that read and write the
// fixture's fields, so a test sets running_ or saveAnswer_ and the frame sees it at its next
// question. Commands go in through the table, and effects are read back from panes, recorded
// prompts, opened targets and the stored profile. Answers to prompts must be queued before the
// action that asks.
class MainFrame : public HostInstallationTest {
protected:
    void SetUp() override {
        HostInstallationTest::SetUp();
        app_ = std::make_unique<host::CLoomhallApp>(
            Installation(), std::vector<std::string>{}, [] { return true; }, runner_);
        prompt_.answer(tbxui::IDOK); // no snap-in installed
        ASSERT_TRUE(app_->InitInstance());
        // Forgets the question asked during start-up, so that a test's count of prompts begins at
        // zero.
        prompt_.asked.clear();
        frame_ = std::make_unique<host::CMainFrame>(*app_, commands_, dispatcher_, clock_, boxes_);
        host::CMainFrame::Document doc;
        doc.exists = [] { return true; };
        doc.runActive = [this] { return running_; };
        doc.commitResults = [this](ibenchkit::CResultsData* b) { committed_.push_back(b); };
        // Counts each question as well as answering it, so a test can tell a close that was
        // refused earlier from one the document refused.
        doc.saveModified = [this] {
            ++saveQuestions_;
            return saveAnswer_;
        };
        frame_->SetDocument(doc);
        frame_->OnCreate();
    }
    void TearDown() override {
        // The frame was built on *app_, so it is destroyed while the application still exists.
        frame_.reset();
        app_.reset();
        HostInstallationTest::TearDown();
    }

    std::unique_ptr<host::CLoomhallApp> app_;
    tbxui::CommandTable commands_;
    tbxui::QueueDispatcher dispatcher_;
    tbxui::FakeClock clock_;
    tbxui::MemoryModelessDialogs boxes_;
    std::unique_ptr<host::CMainFrame> frame_;
    bool running_ = false;
    int32_t saveQuestions_ = 0;
    bool saveAnswer_ = true;
    std::vector<ibenchkit::CResultsData*> committed_;
};

// The ten blanks are added to whatever text is set: "abc" becomes thirteen characters, and an
// empty text still leaves ten blanks rather than an empty pane. The pane is hidden until a text is
// set while runActive answers true.
TEST_F(MainFrame, MarqueeTextScrollsWithTenBlanksWhileARunShowsIt) {
    EXPECT_EQ(frame_->MarqueePane().text(), "Running Test...          ");
    EXPECT_FALSE(frame_->MarqueePane().visible());
    running_ = true;
    frame_->SetMarqueeText("abc");
    EXPECT_EQ(frame_->MarqueePane().text(), "abc          ");
    EXPECT_EQ(frame_->MarqueePane().shownText(), "abc          ");
    EXPECT_TRUE(frame_->MarqueePane().visible());
    frame_->SetMarqueeText("");
    EXPECT_EQ(frame_->MarqueePane().text(), std::string(10, ' '));
}

TEST_F(MainFrame, ClosingIsRefusedDuringARun) {
    running_ = true;
    // One answer is enough for the whole test: the later closes go to the document's save
    // question, which does not use the prompt.
    prompt_.answer(tbxui::IDOK);
    EXPECT_FALSE(frame_->QueryClose());
    ASSERT_EQ(prompt_.asked.size(), 1u);
    // The quotation marks at both ends are part of the message itself.
    EXPECT_EQ(prompt_.asked[0].text,
              "\"Test is currently running.\nPlease stop the test before closing Rillway.\"");
    EXPECT_EQ(saveQuestions_, 0);
    running_ = false;
    EXPECT_TRUE(frame_->QueryClose());
    // Once nothing runs, the document's save question decides.
    saveAnswer_ = false;
    EXPECT_FALSE(frame_->QueryClose());
    // Two, because the refusal during the run never reached the document; the close that succeeded
    // and the one answered with false each asked once.
    EXPECT_EQ(saveQuestions_, 2);
}

TEST_F(MainFrame, PanesShowTheLinksAndTheMarqueeFlagIsKept) {
    const tbxui::StatusBar& status = frame_->Status();
    EXPECT_EQ(status.panel(host::kConnectionsPane).text, "Connections = 0");
    EXPECT_EQ(status.panel(host::kLinkPane).picture, host::IDB_LINK_DOWN);
    commands_.dispatch(32779);
    EXPECT_TRUE(frame_->MarqueeFlag());
    frame_->OnDestroy();
    // The flag is read from the profile after OnDestroy. The fallback is 0, so a 1 can come from
    // nowhere but a stored value.
    EXPECT_EQ(app_->Profile().getInt("GENERAL", "Marquee", 0), 1);
}

TEST_F(MainFrame, ChassisCommandsFollowTheLinks) {
    EXPECT_TRUE(commands_.state(host::ID_CONNECT).enabled);
    EXPECT_FALSE(commands_.state(host::ID_DISCONNECT).enabled);
    EXPECT_FALSE(commands_.state(host::ID_CONNECT_ON_STARTUP).checked);
    commands_.dispatch(host::ID_CONNECT_ON_STARTUP);
    EXPECT_TRUE(commands_.state(host::ID_CONNECT_ON_STARTUP).checked);
    // The connect-on-start choice is looked up in the profile after the application's exit,
    // whereas the marquee flag is looked up after the frame's OnDestroy.
    app_->ExitInstance();
    EXPECT_EQ(app_->Profile().getInt("GENERAL", "ConnectOnStart", 0), 1);
}

// SendMessageBox returns the prompt's answer to the run thread, so that thread waits until the
// main thread has run its queue. Joining before runPending would therefore leave both threads
// waiting for each other.
TEST_F(MainFrame, TheRunThreadsMessagesReachTheMainThread) {
    ibenchkit::CResultsData block(0, ibenchkit::ResultKind::Results);
    int32_t answer = 0;
    prompt_.answer(tbxui::IDRETRY);
    std::thread run([&] {
        answer = frame_->SendMessageBox("Retry?", 2);
        frame_->PostResults(&block);
    });
    dispatcher_.waitForWork();
    dispatcher_.runPending();
    run.join();
    // PostResults does not wait for an answer, and its work may be queued after the first
    // runPending has finished. This second pass, made once the thread has ended, delivers the
    // block in either case.
    dispatcher_.runPending();
    EXPECT_EQ(answer, tbxui::IDRETRY);
    EXPECT_EQ(committed_, std::vector<ibenchkit::CResultsData*>{&block});
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].type, 2u);
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

class RecordingOpener final : public tbx::help::UrlLauncher {
public:
    // Reports success without starting anything, so the code under test carries on as if the
    // desktop had opened the target.
    int Open(const std::string& target) override {
        opened.push_back(target);
        return tbx::help::kOpened;
    }
    std::vector<std::string> opened;
};

// The log is requested first while the file is missing, which gives a message, and then once for
// each editor setting. With no key, an empty value or "notepad" the log goes to the opener;
// another value is started as a program with the log as its argument.
TEST_F(MainFrame, DhcpLogOpensInTheEditorOfTheSettingsAsOneArgument) {
    RecordingOpener opener;
    std::vector<std::vector<std::string>> started;
    frame_->SetLogViewers(
        [&started](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        },
        &opener);
    const std::string log = (dir_ / "bin" / "DHCPLog.txt").string();
    prompt_.answer(tbxui::IDOK);
    frame_->OnViewDhcpLog();
    ASSERT_EQ(prompt_.asked.size(), 1u);
    EXPECT_EQ(prompt_.asked[0].text, "File " + log + " not found");

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command looks for it.
    std::ofstream(log) << "lease\n";
    struct Case {
        const char* editor; // nullptr: no key
        bool viewer;        // opened with the desktop's viewer
    };
    // The order matters: a written key stays in the settings file for the later cases, so the case
    // without a key has to come first.
    for (const Case c : {Case{nullptr, true}, Case{"", true}, Case{"notepad", true},
                         Case{"my editor; rm -rf x", false}}) {
        if (c.editor != nullptr) {
            tbx::settings::profile::writeString(SettingsFile(), "DHCP", "DHCPEditor", c.editor);
        }
        opener.opened.clear();
        started.clear();
        frame_->OnViewDhcpLog();
        if (c.viewer) {
            EXPECT_EQ(opener.opened, std::vector<std::string>{log});
            EXPECT_TRUE(started.empty());
        } else {
            ASSERT_EQ(started.size(), 1u);
            // The setting stays whole as the first element, with its blanks and semicolon, and the
            // path is the second. Nothing is split or handed to a shell as one command line.
            EXPECT_EQ(started[0], (std::vector<std::string>{c.editor, log}));
        }
    }
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

TEST_F(MainFrame, TheDefaultToolBarHoldsItsButtonsInGroupsWithTheirPictures) {
    using namespace host;
    // A 0 stands for a separator. There are 22 entries with 6 separators, which leaves the 16
    // buttons whose pictures are counted below.
    const std::vector<tbxui::CommandId> expected = {ID_FILE_NEW,
                                                    ID_FILE_OPEN,
                                                    ID_FILE_SAVE,
                                                    0,
                                                    ID_CONNECT,
                                                    ID_DISCONNECT,
                                                    ID_CHASSIS_CONNECTIONS,
                                                    0,
                                                    ID_DHCP_REQUEST,
                                                    ID_DHCP_RELEASE,
                                                    ID_DHCP_STATUS,
                                                    0,
                                                    ID_COPY_RESULTS,
                                                    ID_EXPORT_RESULTS_ON_DISPLAY,
                                                    ID_FILE_PRINT,
                                                    0,
                                                    ID_STOP_TEST,
                                                    0,
                                                    ID_FLOW_RATE_CALCULATOR,
                                                    tbxui::kCmdFullScreen,
                                                    0,
                                                    ID_HELP_FINDER};
    std::vector<tbxui::CommandId> ids;
    // A set, so two buttons sharing a picture would count once and bring the total below 16.
    std::set<std::string> pictures;
    const tbxui::CommandToolBar& tools = frame_->ToolBar();
    for (const tbxui::CommandButton& b : tools.buttons()) {
        ids.push_back(b.id);
        if (!b.isSeparator()) {
            pictures.insert(tools.images()->path(b.image));
        }
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(pictures.size(), 16u); // a picture of its own for every button
    // Index 4 is the first entry after the separator that ends the file group, so the position
    // counts separators too.
    EXPECT_EQ(tools.buttons()[4].toolTip, "Connect");
    EXPECT_TRUE(tools.button(ID_CONNECT)->state.enabled);
    EXPECT_FALSE(tools.button(ID_DISCONNECT)->state.enabled);
    // Creating the frame again defines the bar once.
    frame_->OnCreate();
    // SetUp has already called OnCreate once; a bar filled twice would hold 44 entries instead of
    // 22.
    EXPECT_EQ(tools.buttons().size(), expected.size());
}

// Two things are checked for each picture: that its identifier resolves to a path under the
// program's folder, and that a file of that name exists in HOST_PICTURES_DIR. The resolved path
// itself is not opened.
TEST_F(MainFrame, TheLinkPicturesAreTheProgramsOwn) {
    const std::string up = tbxui::imagePath(host::IDB_LINK_UP);
    const std::string down = tbxui::imagePath(host::IDB_LINK_DOWN);
    EXPECT_NE(up, down);
    const std::string pictures = Installation().programDir + "/" + host::kPicturesDir + "/";
    EXPECT_EQ(up, pictures + "link_up.png");
    EXPECT_EQ(down, pictures + "link_down.png");
    EXPECT_TRUE(std::filesystem::exists(std::string(HOST_PICTURES_DIR) + "/link_up.png"));
    EXPECT_TRUE(std::filesystem::exists(std::string(HOST_PICTURES_DIR) + "/link_down.png"));
    // The small picture of every shortcut-bar item.
    EXPECT_EQ(tbxui::imagePath(host::IDB_SHORTCUT_SMALL), pictures + "shortcut_test.png");
    EXPECT_TRUE(std::filesystem::exists(std::string(HOST_PICTURES_DIR) + "/shortcut_test.png"));
}

} // namespace
} // namespace host_test

namespace host_test {
namespace {

// The position passes through the profile from one frame to the next: a normal close at 120, 80
// stores it, and a second frame reads it back. The second argument of requestClose says whether
// the window is minimised; closing that way at 5, 5 leaves the stored 120 as it was.
TEST_F(MainFrame, ThePlaceOnTheScreenIsKeptUnlessMinimised) {
    EXPECT_EQ(frame_->Placement(), (tbxui::WindowPos{0, 0})); // nothing stored yet
    ASSERT_TRUE(frame_->Frame().requestClose({120, 80}, false));
    EXPECT_EQ(app_->Profile().getInt("Setting", "PosX", -1), 120);
    EXPECT_EQ(app_->Profile().getInt("Setting", "PosY", -1), 80);

    // The second frame gets a command table of its own, which keeps its commands apart from those
    // of frame_, still alive here.
    tbxui::CommandTable commands;
    host::CMainFrame next(*app_, commands, dispatcher_, clock_, boxes_);
    next.OnCreate();
    EXPECT_EQ(next.Placement(), (tbxui::WindowPos{120, 80}));
    ASSERT_TRUE(next.Frame().requestClose({5, 5}, true));
    EXPECT_EQ(app_->Profile().getInt("Setting", "PosX", -1), 120);
    next.OnDestroy();
}

TEST_F(MainFrame, TheWebPageAndAMissingCalculatorAndLogAnswerTheirCommands) {
    RecordingOpener opener;
    frame_->SetLogViewers([](const std::vector<std::string>&) { return true; }, &opener);
    commands_.dispatch(host::ID_PRODUCT_ON_THE_WEB);
    EXPECT_EQ(opener.opened, std::vector<std::string>{host::kProductWebPage});

    // No calculator component is registered in the test's settings store.
    prompt_.answer(tbxui::IDOK);
    // One answer for each of the two messages below; the calculator's comes first because its
    // command is dispatched first.
    prompt_.answer(tbxui::IDOK);
    commands_.dispatch(host::ID_FLOW_RATE_CALCULATOR);
    commands_.dispatch(host::ID_VIEW_DHCP_LOG);
    ASSERT_EQ(prompt_.asked.size(), 2u);
    EXPECT_EQ(prompt_.asked[0].text, "Flow Rate Calculator is not installed !");
    EXPECT_EQ(prompt_.asked[0].type, uint32_t(tbxui::MB_ICONSTOP));
    EXPECT_EQ(prompt_.asked[1].text,
              "File " + Installation().programDir + "/DHCPLog.txt not found");
}

TEST_F(MainFrame, ACalculatorInstalledBesideTheProgramRegistersItselfAndOpens) {
    InstallModule(RATECALC_SERVER, "libratecalc.so");
    commands_.dispatch(host::ID_FLOW_RATE_CALCULATOR);
    // The text of the first prompt is streamed only if the expectation fails, which is when the
    // list has an entry to read.
    EXPECT_TRUE(prompt_.asked.empty()) << prompt_.asked.front().text;
    // The class store now knows the calculator: any program finds it by its class.
    tbx::com::Ref<ratecalc::ICalculator> found;
    // Creating the object by its class alone, without going through the frame, shows that the
    // registration reached the class store.
    EXPECT_TRUE(
        tbx::com::succeeded(tbx::com::createInstance(ratecalc::CLSID_Calculator, found)));
    // Opened again it is the same window: no second registration, no message.
    commands_.dispatch(host::ID_FLOW_RATE_CALCULATOR);
    EXPECT_TRUE(prompt_.asked.empty());
}

TEST_F(MainFrame, AboutOpensTheAboutBoxWithTheLibraryVersion) {
    RecordingOpener opener;
    frame_->SetLogViewers([](const std::vector<std::string>&) { return true; }, &opener);
    std::string library;
    // The step has to be queued before the command is dispatched, as the runner calls it with the
    // open dialog. The version is copied out there, and pressOk then ends the dialog.
    runner_.then([&library](tbxui::Dialog& dialog) {
        library = dialog.controls().text(host::IDC_LIBRARY_VERSION);
        dialog.pressOk();
    });
    commands_.dispatch(host::ID_APP_ABOUT);
    EXPECT_EQ(runner_.titlesShown, std::vector<std::string>{"About Rillway"});
    EXPECT_EQ(library, app_->LibraryVersion());
    // Without this check, two empty versions would compare equal and the test would pass.
    EXPECT_FALSE(library.empty());
}

} // namespace
} // namespace host_test
