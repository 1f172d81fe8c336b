// The host's windows in the UI gallery: the connection list with a serial, an IPv6 and an IPv4
// connection, and the serial and IP connection dialogs as Add opens them.
#include "host/base/connect_msg.h"
#include "host/chassis/connection_dialog.h"
#include "host/document/snap_type_prompt.h"
#include "host/frame/main_menu.h"
#include "host/frame/run_view.h"
#include "host/qt/main_window.h"
#include "host/qt/results_view_window.h"
#include "host/results/dao_frame_loss.h"
#include "host/views/db_error_boxes.h"
#include "host/views/detail_view.h"
#include "host/views/results_view_document.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/ok_snapin.h"
#include "ui/qt/dialog_runner.h"

#include "tbx/settings/store.h"
#include "ui/core/application.h"
#include "ui/qt/gallery.h"
#include "ui/qt/menus.h"

#include <QMenu>

#include <filesystem>
#include <unistd.h>

namespace host::qt {

namespace {

// A settings store of the gallery's own, so that no user's list shows.
tbx::settings::Store& galleryStore() {
    // A static inside the function, so the store is made at the first call and every caller gets
    // the same one, alive until the program exits. The process id in the file name keeps galleries
    // that run side by side on separate stores.
    static tbx::settings::Store store(std::filesystem::temp_directory_path() /
                                      ("host-gallery-" + std::to_string(getpid()) + ".store"));
    return store;
}

// The dialog is built from the profile and the runner, so both stand above it: members are made
// from the top down and destroyed from the bottom up, and the dialog must be the first to go.
struct ConnectionSample {
    tbxui::MemoryDialogRunner runner;
    tbx::settings::AppProfile profile{"rillwy-gallery", galleryStore()};
    CConnection dialog{profile, "", runner};
};

// Builds the dialog inside a shared holder, fills it, and only then wraps it in a window. The
// other dialog samples follow the same pattern: the window and the controls point into the held
// object, and `keep` holds that object for as long as the sample exists.
tbxui::qt::GallerySample connectionSample() {
    auto sample = std::make_shared<ConnectionSample>();
    sample->dialog.Connections() = {{"3", "38400", "Lab bench", 1, 1, 0},
                                    {"fe80::20c:29ff:fe4d:1", "16385", "TBX 2", 0, 0, 1},
                                    {"10.10.1.20", "16385", "Rack 4", 0, 1, 0}};
    // The rows are in the dialog's list and saved under the gallery's own profile before begin()
    // starts the dialog, so the list and its stored form agree by then.
    sample->dialog.SaveConnections();
    sample->dialog.begin();
    sample->dialog.List().setSelected(2, true);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(sample->dialog);
    s.controls = &sample->dialog.controls();
    // This move comes last, because it empties `sample`, which the two lines above still read
    // through.
    s.keep = std::move(sample);
    return s;
}

// One body for both Add dialogs. D must be constructible from a report list and a row index, and
// offer begin() and controls(). Each instantiation has a Holder type of its own.
template <class D> tbxui::qt::GallerySample addSample() {
    struct Holder {
        // The list is empty and the index -1 names none of its rows, so the dialog opens for a new
        // connection and not for an existing one. The list is declared first since the dialog is
        // built from it.
        tbxui::ReportList list;
        D dialog{list, -1};
    };
    auto holder = std::make_shared<Holder>();
    holder->dialog.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(holder->dialog);
    s.controls = &holder->dialog.controls();
    s.keep = std::move(holder);
    return s;
}

// The waiting boxes: the frame's, and the connect pass's with its Cancel button.
tbxui::qt::GallerySample progressSample() {
    // This box needs no helper objects, so the shared pointer holds it directly, without a holder
    // struct.
    auto box = std::make_shared<CBKMessage>();
    box->begin();
    box->SetText("Committing Throughput results into database...");
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*box);
    s.controls = &box->controls();
    s.keep = std::move(box);
    return s;
}

tbxui::qt::GallerySample connectMsgSample() {
    // The box is built from the window list, which therefore comes first and is destroyed last.
    struct Holder {
        tbxui::MemoryModelessDialogs windows;
        ConnectMsg box{windows};
    };
    auto holder = std::make_shared<Holder>();
    holder->box.begin();
    // The line break in the text puts the address on a line of its own, so the sample shows the
    // box with two lines of text.
    holder->box.SetText("Connecting to Tarnbox on\r\n 10.10.1.20");
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(holder->box);
    s.controls = &holder->box.controls();
    s.keep = std::move(holder);
    return s;
}

// The registrations are constants at namespace scope, built during static initialization. Each is
// given a name, a state and a function; the function is handed over here, not called, so no dialog
// is made at this point. The brackets in the name tell apart two boxes that share the caption
// "Please wait...".
const tbxui::qt::GalleryRegistration kProgress("Please wait... (rillwy frame)", "committing",
                                               progressSample);
const tbxui::qt::GalleryRegistration kConnectMsg("Please wait... (rillwy connect)", "connecting",
                                                 connectMsgSample);

// The main window after start-up; the gallery sits beside the program, so the program's pictures
// are found from its directory.
struct MainWindowSample {
    // What the main window needs, without the window itself. The application is built from the
    // runner, and the frame from the application, the command table, the dispatcher, the clock and
    // the boxes, so the frame and the shortcut bar come after them. Moving a member up past
    // something it is built from would hand it an object that does not exist yet.
    tbxui::MemoryDialogRunner runner;
    CLoomhallApp app{
        {tbxui::programDir(), "rillwy-gallery", std::filesystem::temp_directory_path().string()},
        {},
        [] { return true; },
        runner};
    tbxui::CommandTable commands;
    // The queue, the clock and the box list are the in-memory kinds, so the frame runs without a
    // real timer or real message boxes.
    tbxui::QueueDispatcher dispatcher;
    tbxui::FakeClock clock;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::ViewStack views;
    CMainFrame frame{app, commands, dispatcher, clock, boxes};
    CShortcutListDockBar shortcuts{app};
};

// NotConnected has no branch in mainWindowSample: the frame then stays as the start-up calls left
// it. The other three each add one thing on top of that.
enum class MainWindowState { NotConnected, LinkUp, Marquee, Shortcuts };

// Runs the start-up calls common to all states, then the branch of the one asked for, and makes
// the window last, so that it is built over a frame already in its final state.
tbxui::qt::GallerySample mainWindowSample(MainWindowState state) {
    auto sample = std::make_shared<MainWindowSample>();
    sample->app.BuildOfflinePorts();
    sample->frame.Frame().setTitle("Rillway");
    sample->frame.OnCreate();
    sample->frame.SetStatusBarText("Ready");
    if (state == MainWindowState::Marquee) {
        // A run with the status shown as a marquee.
        CMainFrame::Document running;
        // Just the two callbacks that report an open document with a run in progress are filled
        // in; the other members of the document keep their defaults.
        running.exists = [] { return true; };
        running.runActive = [] { return true; };
        sample->frame.SetDocument(running);
        // The marquee is for a run, so the document that reports one is set before the marquee is
        // switched on and given its text.
        sample->frame.ToggleMarquee();
        sample->frame.SetMarqueeText("Running Throughput test, frame size 64");
    }
    if (state == MainWindowState::LinkUp) {
        // The panes as a connect pass that linked two chassis leaves them.
        sample->frame.Status().setText(kConnectionsPane, "Connections = 2");
        sample->frame.Status().setPicture(kLinkPane, IDB_LINK_UP);
    }
    // Stays null in the other states. MainWindow docks a shortcut bar only for a pointer that is
    // not null, so those samples have no dock on the left.
    tbxui::ShortcutBar* shortcuts = nullptr;
    if (state == MainWindowState::Shortcuts) {
        // The two groups as a snap-in of three tests fills them (its own large pictures are
        // not at hand here: the bar shows the small ones).
        SNAPINPROPERTY property;
        property.testNames = {"Frame Loss", "Latency", "Throughput"};
        // The bar is created before the tests are loaded into it, and its address is taken from
        // the sample, which outlives this function.
        sample->shortcuts.OnCreate();
        sample->shortcuts.LoadTests(property);
        shortcuts = &sample->shortcuts.Bar();
        shortcuts->setSmallIcons(true);
    }
    tbxui::qt::GallerySample s;
    // MainWindow keeps a reference to the frame, and its destructor clears the frame's full-screen
    // callbacks. The frame must therefore still exist when the window is destroyed, which is why
    // the whole sample goes into `keep`.
    s.window = std::make_unique<MainWindow>(sample->frame, sample->views, shortcuts);
    s.keep = std::move(sample);
    return s;
}

// The gallery calls a sample function without arguments, so a small lambda binds the state.
const tbxui::qt::GalleryRegistration kMainWindow("Rillway main window", "not connected", [] {
    return mainWindowSample(MainWindowState::NotConnected);
});
const tbxui::qt::GalleryRegistration
    kMainWindowLinked("Rillway main window", "link-up picture",
                      [] { return mainWindowSample(MainWindowState::LinkUp); });
const tbxui::qt::GalleryRegistration
    kMainWindowMarquee("Rillway main window", "marquee in a run",
                       [] { return mainWindowSample(MainWindowState::Marquee); });

const tbxui::qt::GalleryRegistration
    kMainWindowShortcuts("Rillway main window", "shortcut bar",
                         [] { return mainWindowSample(MainWindowState::Shortcuts); });

// The File menu as it drops down once two profiles were saved: their entries under the
// commands, greyed where no window handles the command.
tbxui::qt::GallerySample fileMenuSample() {
    // No MainWindow is made here: the menu needs just the application and the command table from
    // the sample.
    auto sample = std::make_shared<MainWindowSample>();
    // The application's commands go into the table first, since MainMenu and fillMenu below both
    // work from it.
    sample->app.AddCommands(sample->commands);
    // Added in the order in which the two profiles would have been saved, the older one first.
    sample->app.AddToRecentFileList("/home/lab/profiles/older.flo");
    sample->app.AddToRecentFileList("/home/lab/profiles/newest.flo");
    auto menu = std::make_unique<QMenu>();
    tbxui::qt::fillMenu(*menu, MainMenu(sample->commands).front().submenu, sample->commands);
    // Qt emits this signal just before a menu drops down. The gallery does not open the menu, so
    // it is emitted by hand to run the handlers that bring the entries up to date.
    Q_EMIT menu->aboutToShow();
    tbxui::qt::GallerySample s;
    s.window = std::move(menu);
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration
    kMainWindowFileMenu("Rillway main window", "File menu with recent files", fileMenuSample);

// The setup-and-run view: the empty form the snap-in's set-up screen fills.
tbxui::qt::GallerySample runViewSample() {
    auto view = std::make_shared<CRunView>();
    view->begin();
    // The reference is taken before the call on purpose. The order in which arguments are
    // evaluated is not fixed, so writing *view beside std::move(view) could read a pointer that
    // has already been emptied. The view object itself does not move, and the reference stays
    // good.
    CRunView& form = *view;
    return tbxui::qt::formSample(std::move(view), form);
}

tbxui::qt::GallerySample snapTypeSample() {
    // The two names are the choices the prompt offers; with two of them there is something to
    // choose between.
    auto prompt = std::make_shared<CSnapTypePrompt>(
        std::vector<std::string>{"Rillway Flow Edition", "Parlance Voice Edition"});
    prompt->begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*prompt);
    s.controls = &prompt->controls();
    s.keep = std::move(prompt);
    return s;
}

const tbxui::qt::GalleryRegistration kRunView("Setup and Run view", "empty", runViewSample);
const tbxui::qt::GalleryRegistration kSnapType("Please select snap-in type", "two snap-ins",
                                               snapTypeSample);

// The connection components have a window of the same title: the program names this one.
const tbxui::qt::GalleryRegistration kConnections("Setup Tarnbox Connections (rillwy)",
                                                  "three connections", connectionSample);
// addSample<CSerialConnection> and addSample<CIPConnection> are two separate functions made from
// the one template, so each can be registered by its address.
const tbxui::qt::GalleryRegistration kSerial("Serial Connection", "adding",
                                             addSample<CSerialConnection>);
const tbxui::qt::GalleryRegistration kIp("IP Connection", "adding", addSample<CIPConnection>);

// A profile of one test for the results views: a copy of the result template beside the
// gallery with a few frame-loss iterations, and a snap-in that answers the test's variables.
class GallerySnapIn final : public ibenchkit::OkSnapIn<> {
public:
    // Answers with one chart description of default values, whichever test is asked for.
    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        out->assign(1, {});
        return tbx::com::S_OK;
    }
    // Gives out a copy of the stored variables, and SetCurrentVariantInfo stores a copy of what it
    // is given. A value chosen in the view is thus read back unchanged at the next query. The test
    // index plays no part, as the sample has one test.
    tbx::com::HRESULT GetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* out,
                                            int16_t) override {
        *out = variables;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT SetCurrentVariantInfo(ibenchkit::SnapInVariantInfoArray* in,
                                            int16_t) override {
        variables = *in;
        return tbx::com::S_OK;
    }
    // This number and the chart's are both a million, far above the twelve rows that the document
    // commits.
    tbx::com::HRESULT SamplingDetailNum(int32_t* value) override {
        *value = 1000000;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT SamplingChartNum(int32_t* value) override {
        *value = 1000000;
        return tbx::com::S_OK;
    }
    // Public, because the document's constructor fills it directly.
    ibenchkit::SnapInVariantInfoArray variables;
};

// Stands in for the program's document behind a results view. The constructor sets up a database
// of sample rows in a directory under the temporary one, the destructor takes it down again, and
// the queries in between give fixed answers.
class GalleryResultsDocument final : public IResultsViewDocument {
public:
    GalleryResultsDocument(int32_t type, std::string name) : type_(type), name_(std::move(name)) {
        // The one variable of the test. Its current value is one of the values listed, and it
        // matches the frame size of the rows committed below.
        ibenchkit::SNAPINVARIANTINFO size;
        size.Kind = 1;
        size.Name = "Frame Size";
        size.Values = {"64", "128", "256"};
        size.Current = "64";
        snapIn_->variables = {size};
        dir_ = std::filesystem::temp_directory_path() /
               ("host-gallery-results-" + std::to_string(getpid()) + "-" + std::to_string(type));
        std::filesystem::create_directories(dir_);
        const std::filesystem::path source =
            std::filesystem::path(tbxui::programDir()) / "Rillway.mdb";
        // With the error code given, a failed copy is reported here and does not throw. The early
        // return then leaves `set_` null and RecordSet answers null, while the constructor still
        // completes.
        std::error_code error;
        std::filesystem::copy_file(source, dir_ / "Rillway.mdb",
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            return; // no template beside the gallery: the grids stay empty
        }
        // The database is opened before the record set that works on it is made.
        db_.open((dir_ / "Rillway.mdb").string());
        set_ = std::make_unique<CDaoFrameLoss>(*this, db_);
        auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
        // Twelve rows make three iterations of four: a "Total" row and then Flow 1 to Flow 3. For
        // i = 5 the row is iteration 2, Flow 1, with 34 frames lost, 99966 received and a load of
        // 20.
        for (int32_t i = 0; i < 12; ++i) {
            auto* r = new ibenchkit::FrameLossResult;
            r->iteration = i / 4 + 1;
            r->type = i % 4 == 0 ? 0 : 2;
            r->name = i % 4 == 0 ? "Total" : "Flow " + std::to_string(i % 4);
            r->txFrames = 100000;
            // Received and lost use the same term, so together they give the frames sent in each
            // row. The loss runs through 0, 17 and 34.
            r->rxFrames = 100000 - static_cast<uint64_t>(i % 3) * 17;
            r->lostFrames = static_cast<uint64_t>(i % 3) * 17;
            r->inSequence = r->rxFrames;
            r->frameSize = 64;
            r->load = 10.0 * (i / 4 + 1);
            r->time = 1700000000 + i;
            block->rows.push_back(r);
        }
        set_->CommitRecords(block);
    }
    ~GalleryResultsDocument() override {
        // The order matters: the record set works on the database and goes first, then the
        // database is closed, and only then is the directory holding its file removed. The error
        // code keeps remove_all from throwing for a file it cannot delete, which must not happen
        // in a destructor.
        set_.reset();
        db_.close();
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    ibenchkit::IVantaSnapIn& ResultsSnapIn() override { return *snapIn_; }
    int32_t BandwidthUnitOf(int32_t) const override { return 0; }
    int32_t BpsAdjustOf(int32_t) const override { return 0; }
    // There is no queue of result blocks here, so each request is simply answered as done.
    bool RemoveQueuedBlock(ibenchkit::CResultsData*) override { return true; }
    int64_t ImportTimeBase() const override { return 0; }
    int32_t TestDuration() const override { return 10; }
    int32_t ThroughputChartValue() const override { return 0; }
    bool PerFrameSize() const override { return false; }
    int32_t LatencyKindOf(int32_t) const override { return 0; }
    LatencySummaryState& LatencySummary() override { return latency_; }
    void ShowProgress(const std::string&) override {}
    void HideProgress() override {}
    DbErrorReporter& DbErrors() override { return dbErrors_; }
    std::string GetTestName(int32_t) const override { return name_; }
    int32_t GetTestType(int32_t) const override { return type_; }
    bool IsChartTest(int32_t) const override { return true; }
    // Gives the frame-loss set for this document's own type and kind 1, and null for anything else
    // or when the template was not found. The document keeps ownership, so a caller must not
    // delete the pointer.
    CDaoBaseSet* RecordSet(int32_t type, int32_t kind) override {
        return kind == 1 && type == type_ ? set_.get() : nullptr;
    }
    bool IsRunActive() const override { return false; }
    // The setters for the view's options do nothing and the matching queries return constants, so
    // changing an option in the gallery leaves the document's answer as it was.
    void SetLatencyKind(int32_t, int32_t) override {}
    int32_t JumboChartMetric() const override { return 5; }
    void SetJumboChartMetric(int32_t) override {}
    void SetThroughputChartValue(int32_t) override {}
    void SetPerFrameSize(bool) override {}
    void SetBandwidthUnit(int32_t, int32_t) override {}

private:
    int32_t type_;
    std::string name_;
    // Made by its initializer, before the constructor body runs, since the body stores the
    // frame-size variable in it.
    tbx::com::Ref<GallerySnapIn> snapIn_ = tbx::com::makeObject<GallerySnapIn>();
    std::filesystem::path dir_;
    tbx::db::Database db_;
    std::unique_ptr<CDaoBaseSet> set_;
    LatencySummaryState latency_;
    DbErrorBoxes dbErrors_;
};

// The view is built from the document, so the document is declared first and outlives it.
struct ResultsViewSample {
    ResultsViewSample(int32_t type, std::string name) : document(type, std::move(name)) {}
    GalleryResultsDocument document;
    CResultsView view{document, 0};
};

// A results view of one test showing the tab registered under `key`.
tbxui::qt::GallerySample resultsViewSample(int32_t type, const char* name, const char* key) {
    auto sample = std::make_shared<ResultsViewSample>(type, name);
    // The tabs must exist before the map can turn `key` into one of them, and the views are
    // refreshed before the tab is activated.
    sample->view.BuildTabs(true);
    sample->view.RefreshViews();
    sample->view.Tabs().activate(sample->view.TabMap().at(key));
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<ResultsViewWindow>(sample->view);
    s.controls = &sample->view.controls();
    // Set for this window and for the grids of the result panes, whose columns may be wider than
    // the window.
    s.horizontalScrollAllowed = true;
    s.keep = std::move(sample);
    return s;
}

const tbxui::qt::GalleryRegistration kResultsDetail("Results view", "frame loss detail", [] {
    return resultsViewSample(0, "Frame Loss", "Detail");
});
const tbxui::qt::GalleryRegistration kResultsSummary("Results view", "frame loss summary", [] {
    return resultsViewSample(0, "Frame Loss", "Summary");
});
// The filter dialog belongs to the detail view inside the sample. `keep` therefore holds the whole
// document and view, though the window shows just the dialog.
tbxui::qt::GallerySample filterSample() {
    auto sample = std::make_shared<ResultsViewSample>(0, "Frame Loss");
    sample->view.BuildTabs(true);
    CQueryUser& query = sample->view.DetailView()->QueryDialog();
    query.AddColumnsForTest();
    // Both checks are needed: there may be no "Name" column, and without the result template the
    // database has no rows and so no "Flow 1" to select. The choice is made before begin(), so
    // that the dialog starts with it.
    if (auto* names = query.Items("Name"); names != nullptr && names->contains("Flow 1")) {
        names->at("Flow 1").selected = 1;
    }
    query.begin();
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(query);
    s.controls = &query.controls();
    s.keep = std::move(sample);
    return s;
}

tbxui::qt::GallerySample gotoPageSample() {
    auto dialog = std::make_shared<CDlgGotoPage>();
    // The page is set before begin() and the range after it; page 2 lies within 1 to 12.
    dialog->page = 2;
    dialog->begin();
    dialog->SetRange(1, 12);
    tbxui::qt::GallerySample s;
    s.window = std::make_unique<tbxui::qt::DialogWindow>(*dialog);
    s.controls = &dialog->controls();
    s.keep = std::move(dialog);
    return s;
}

const tbxui::qt::GalleryRegistration kFilter("Detail page filter", "names of a frame-loss test",
                                             filterSample);
const tbxui::qt::GalleryRegistration kGotoPage("Go To", "pages 1 to 12", gotoPageSample);

} // namespace

} // namespace host::qt
