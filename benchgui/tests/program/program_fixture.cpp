/*
 * Runs the whole program on the test's thread while a second thread plays its user, and supplies
 * the steps and window queries the journeys share. Set-up makes a private folder tree and
 * environment, starts the emulator and puts the libraries on the virtual clock that also drives
 * the emulator's traffic; only then may the program run. The two threads meet in the flag ended_,
 * which the main thread sets once the program has returned and the driver's waits poll. Deadlines
 * count real time, not virtual time, so a hang is noticed even when the virtual clock stands
 * still.
 */
#include "program_fixture.h"

#include "benchgui/app/benchkit_program.h"
#include "benchgui/mainwin/libraries.h"
#include "benchgui/setup/frm_setup.h"
#include "connkit/form_connect.h"
#include "connkit/form_connect_confirm.h"

#include "test_paths.h"

#include "ui/qt/application.h"
#include "ui/qt/workbook_view.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTableView>

#include <cstdlib>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace benchgui::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::seconds kDefaultDeadline{180};
// Mangled names, since the functions are looked up by string in the loaded libraries. They encode
// namespace and parameter types, so a change to either needs a new string here. The return type is
// not encoded: the casts in installClocks must match it by hand.
constexpr char kInstallClock[] = "_ZN8benchlib12InstallClockEPNS_10BenchClockE";
constexpr char kSetLinkClock[] = "_ZN5qvtbx12SetLinkClockEPNS_9LinkClockE";
constexpr char kGetLinkClock[] = "_ZN5qvtbx12GetLinkClockEv";

// The program's waits (the splash, the pause before a run) pass at once while events run.
class PassingPump final : public tbxui::IEventPump {
public:
    bool pumpOne() override { return qt_.pumpOne(); }
    void processEvents() override { qt_.processEvents(); }
    // The length asked for is ignored: pending events are handled once and the wait is over.
    void waitPumping(int64_t) override { qt_.processEvents(); }

private:
    tbxui::qt::QtEventPump qt_;
};

} // namespace

// The variable holds whole seconds: "20" gives 20 s, and unset gives 180 s.
std::chrono::seconds ProgramDeadline() {
    const char* set = std::getenv("BENCHKIT_JOURNEY_DEADLINE");
    return set != nullptr ? std::chrono::seconds(std::atoi(set)) : kDefaultDeadline;
}

// The environment must be complete before the program creates its Qt application, which picks its
// platform from QT_QPA_PLATFORM at that moment.
void BenchkitProgramTest::SetUp() {
    // mkdtemp writes the unique name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/benchkit-program.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    for (const char* sub : {"home", "system", "work", "out", "reports", "bin"}) {
        fs::create_directories(dir_ / sub);
    }
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("TBX_SYSTEM_DIR", (dir_ / "system").c_str(), 1);
    // The offscreen platform's one screen as large as a user's small one.
    const fs::path screen = dir_ / "screen.json";
    // The temporary stream closes at the end of the statement, so the file is whole before Qt
    // reads it.
    std::ofstream(screen) << "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, "
                          << "\"width\": " << kScreenWidth << ", \"height\": " << kScreenHeight
                          << "}]}\n";
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 1);
    // Kept for TearDown, which has to step out of the folder tree before deleting it.
    outerDir_ = fs::current_path();
    fs::current_path(dir_ / "work");
    startEmulator();
    installClocks();
}
void BenchkitProgramTest::TearDown() {
    // The clocks are members of this fixture and die with it, so the libraries are handed null in
    // their place. The pointers are still null when SetUp stopped before looking them up.
    if (installClock_ != nullptr) {
        installClock_(nullptr);
    }
    if (setLinkClock_ != nullptr) {
        setLinkClock_(nullptr);
    }
    if (emulator_) {
        emulator_->Stop();
    }
    fs::current_path(outerDir_);
    std::error_code ec;
    // With BENCHKIT_JOURNEY_KEEP set, the folder stays for a look at what the program wrote. The
    // error code keeps a failed removal from throwing.
    if (std::getenv("BENCHKIT_JOURNEY_KEEP") == nullptr) {
        fs::remove_all(dir_, ec);
    }
}

int BenchkitProgramTest::runProgram(const std::function<void(GuiDriver&)>& user) {
    // Reset before the thread starts, because the driver's waits take a true value as the
    // program's end.
    ended_ = false;
    std::thread driverThread([&] {
        GuiDriver driver(ProgramDeadline());
        try {
            waitForApplication();
            user(driver);
        } catch (const std::exception& e) {
            // An exception leaving a thread's function would terminate the process, so it becomes
            // a test failure here. The program is then ended, or the main thread would stay inside
            // RunBenchkit.
            ADD_FAILURE() << e.what();
            endProgram(driver);
        }
    });
    char name[] = "benchkit";
    char* argv[] = {name, nullptr};
    PassingPump pump;
    const int status = RunBenchkit(1, argv, {&pump, &timers_, dir_ / "bin"});
    // Must come before the join: the driver usually sits in waitForEnd until this turns true, and
    // joining first would hold both threads until the deadline.
    ended_ = true;
    driverThread.join();
    return status;
}

// Both clocks get the watch, one for each library. The link clock exists only after SetUp has run.
void BenchkitProgramTest::watchWaits(const WaitWatch& watch) {
    clock_.watch = watch;
    linkClock_->watch = watch;
}

void BenchkitProgramTest::passTimerTime(const GuiDriver& d, int64_t ms) {
    d.post([this, ms] { timers_.advance(ms); }); // what fires may open a modal box
}

void BenchkitProgramTest::waitForEnd(const GuiDriver& d) const {
    const auto end = std::chrono::steady_clock::now() + ProgramDeadline();
    while (!ended_) {
        if (std::chrono::steady_clock::now() > end) {
            throw DriverTimeout("the program did not end; windows on show:" + d.windowsOnShow());
        }
        std::this_thread::sleep_for(10ms);
    }
}

void BenchkitProgramTest::leaveProgram(const GuiDriver& d) const {
    d.chooseMenu(kMainWindow, "mnuFileExit");
    // An unchanged configuration ends the program at once: nothing is asked of it once ended.
    const auto asked = std::make_shared<std::atomic<bool>>(false);
    // The exit has two outcomes, the end or a question, and the loop watches for both.
    const auto end = std::chrono::steady_clock::now() + ProgramDeadline();
    while (!ended_ && !*asked) {
        if (std::chrono::steady_clock::now() > end) {
            throw DriverTimeout("the program neither ended nor asked; windows on show:" +
                                d.windowsOnShow());
        }
        // Posted and not asked, since the GUI thread may already have left its event loop and
        // would never answer. A post can also outlive this call, so the flag is shared and not a
        // local variable.
        d.post([asked] { *asked = GuiDriver::messageOnShow(); });
        std::this_thread::sleep_for(10ms);
    }
    if (*asked) {
        d.answerMessage("No");
    }
    waitForEnd(d);
}

void BenchkitProgramTest::startEmulator() {
    std::ifstream in(fs::path(CHASSIS_FILES_DIR) / chassisFile_);
    std::ostringstream text;
    // The newline keeps the first added line apart from the file's last one when that has no line
    // end.
    text << in.rdbuf() << "\n" << chassisLines_;
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    ASSERT_TRUE(config) << error;
    emulator_ = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    emulator_->Traffic().SetClock(&time_);
    // Port 0 lets the system choose a free port, which emulatorPort() then reports.
    ASSERT_TRUE(emulator_->StartOn("127.0.0.1", 0, error)) << error;
}
// The libraries the program loads, loaded first by the same paths: the program's copies are
// these, with their waits on the emulator's clock.
void BenchkitProgramTest::installClocks() {
    bench_ = tbx::com::loadLibrary((fs::path(BENCHGUI_LIB_DIR) / kBenchLibraryFile).string());
    chassis_ = tbx::com::loadLibrary((fs::path(BENCHGUI_LIB_DIR) / kChassisLibraryFile).string());
    ASSERT_TRUE(bench_);
    ASSERT_TRUE(chassis_);
    installClock_ =
        reinterpret_cast<void (*)(benchlib::BenchClock*)>(tbx::com::symbol(bench_, kInstallClock));
    setLinkClock_ =
        reinterpret_cast<void (*)(qvtbx::LinkClock*)>(tbx::com::symbol(chassis_, kSetLinkClock));
    // The link clock in use so far is fetched before the virtual one replaces it, because the
    // virtual one is built on it.
    const auto steadyClock =
        reinterpret_cast<qvtbx::LinkClock& (*)()>(tbx::com::symbol(chassis_, kGetLinkClock));
    ASSERT_NE(installClock_, nullptr);
    ASSERT_NE(setLinkClock_, nullptr);
    ASSERT_NE(steadyClock, nullptr);
    linkClock_ = std::make_unique<VirtualLinkClock>(time_, steadyClock());
    installClock_(&clock_);
    setLinkClock_(linkClock_.get());
}
void BenchkitProgramTest::waitForApplication() const {
    const auto end = std::chrono::steady_clock::now() + ProgramDeadline();
    // A program that returns early also ends this wait, so the driver does not sit out the
    // deadline.
    while (QCoreApplication::instance() == nullptr && !ended_) {
        if (std::chrono::steady_clock::now() > end) {
            throw DriverTimeout("the program did not start");
        }
        std::this_thread::sleep_for(10ms);
    }
}
// After a failed step: the open dialogs are left and the event loops ended until the program
// returns; a program that still does not end fails the whole run.
void BenchkitProgramTest::endProgram(GuiDriver& driver) const {
    const auto end = std::chrono::steady_clock::now() + ProgramDeadline();
    while (!ended_) {
        if (std::chrono::steady_clock::now() > end) {
            // The main thread cannot be stopped from here, and returning would leave it stuck in
            // the program, so the process is aborted.
            std::fprintf(stderr, "benchkit did not end after a failed step\n");
            std::abort();
        }
        // Repeated every 100 ms, as closing one dialog may let the program open another or enter a
        // new event loop.
        driver.post([] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                w->close();
            }
            QCoreApplication::exit(1);
        });
        std::this_thread::sleep_for(100ms);
    }
}

// GUI thread: the text of a status bar panel of a window.
std::string PanelText(const QString& window, int panel) {
    QWidget* w = GuiDriver::window(window);
    auto* label =
        w == nullptr ? nullptr : w->findChild<QLabel*>(QStringLiteral("panel%1").arg(panel));
    return label == nullptr ? std::string() : label->text().toStdString();
}

// GUI thread: the number of entries of a list of a window.
int ListCount(const QString& window, int control) {
    auto* list = qobject_cast<QListWidget*>(GuiDriver::control(window, control));
    // -1 tells a missing list from an empty one.
    return list == nullptr ? -1 : list->count();
}

tbxui::qt::WorkbookView* ResultsBook() {
    QWidget* w = GuiDriver::window(kResultsWindow);
    return w == nullptr ? nullptr : w->findChild<tbxui::qt::WorkbookView*>("F1Book1");
}

std::string ShownRow(int row) {
    tbxui::qt::WorkbookView* book = ResultsBook();
    if (book == nullptr) {
        return {};
    }
    const QAbstractItemModel* model = book->table()->model();
    // Rows count from 1 here and from 0 in the model, so row 10 is model row 9. The first pass
    // finds the last used column, the second joins up to it: cells "64", "", "7", "" give "64 |  |
    // 7".
    std::string line;
    int last = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!model->data(model->index(row - 1, c)).toString().isEmpty()) {
            last = c + 1;
        }
    }
    for (int c = 0; c < last; ++c) {
        line +=
            (c > 0 ? " | " : "") + model->data(model->index(row - 1, c)).toString().toStdString();
    }
    return line;
}

// Read from whether the OpenResultFile action is enabled; no window or no such action counts as
// not ended.
bool RunEnded() {
    QWidget* w = GuiDriver::window(kResultsWindow);
    if (w == nullptr) {
        return false;
    }
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->objectName() == QStringLiteral("OpenResultFile")) {
            return a->isEnabled();
        }
    }
    return false;
}

std::string OutOfSight(const QString& title, const std::vector<int>& buttons) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // sizes as on screen
    QWidget* w = GuiDriver::window(title);
    if (w == nullptr) {
        return "no window";
    }
    std::string faults;
    const QRect screen = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    if (!screen.contains(frame)) {
        faults += std::to_string(frame.width()) + " x " + std::to_string(frame.height()) + " at " +
                  std::to_string(frame.x()) + ", " + std::to_string(frame.y()) +
                  " past the screen; ";
    }
    for (const int id : buttons) {
        QWidget* button = GuiDriver::control(title, id);
        if (button == nullptr || !button->isVisible()) {
            faults += "button " + std::to_string(id) + " hidden; ";
            continue;
        }
        // The button's place is taken in the window's coordinates, then moved by the client area's
        // corner, not the frame's, to get screen coordinates. A 24-high button at y 700 in a
        // client area starting at y 60 covers 760 to 783, past a 768-high screen.
        const QRect at(button->mapTo(w, QPoint(0, 0)), button->size());
        if (!w->rect().contains(at) || !screen.contains(at.translated(w->geometry().topLeft()))) {
            faults += "button " + std::to_string(id) + " out of sight; ";
        }
    }
    return faults;
}

void OpenOneTrialOf64Bytes(const GuiDriver& d, std::initializer_list<int> tests) {
    d.chooseMenu(kMainWindow, "mnuSetupTest");
    d.waitForWindow(kSetupDialog);
    // A click toggles the box, so its state is read first and it is clicked only when checked.
    const bool custom = d.ask([] {
        auto* box =
            qobject_cast<QCheckBox*>(GuiDriver::control(kSetupDialog, IDC_SETUP_CHECKUSECUSTOM));
        return box != nullptr && box->isChecked();
    });
    if (custom) {
        d.click(kSetupDialog, IDC_SETUP_CHECKUSECUSTOM);
    }
    for (const int box : {IDC_SETUP_TEXTSIZE0, IDC_SETUP_TEXTSIZE1, IDC_SETUP_TEXTSIZE2}) {
        d.typeInto(kSetupDialog, box, "64");
    }
    for (const int test : tests) {
        // Tests count from 1 and tabs from 0, and each page's boxes have consecutive ids: test 2
        // is tab 1 and uses IDC_SETUP_TEXTDURATION + 1.
        const int page = test - 1;
        d.clickTab(kSetupDialog, IDC_SETUP_SSTAB2, page);
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTDURATION + page, "1");
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTNOTRIALS + page, "1");
    }
}

// The user adds the emulator to the connection list, typing its address and port into the
// connection dialog, and connects; the number of connection dialogs that were on show.
int AddAndConnect(const GuiDriver& d, const std::string& port) {
    // The connection list: the address and the port typed into the dialog's boxes.
    d.waitForWindow(kMainWindow);
    d.chooseMenu(kMainWindow, "mnuSetupConnection");
    d.waitForWindow(kConnectionsDialog);
    const int connectionWindows = d.ask([] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            n += w->isVisible() && w->windowTitle() == kConnectionsDialog ? 1 : 0;
        }
        return n;
    });
    d.typeIntoNamed(kConnectionsDialog, "IPBox", "127.0.0.1");
    d.typeIntoNamed(kConnectionsDialog, "NumberBox", QString::fromStdString(port));
    d.click(kConnectionsDialog, connkit::IDC_CONNECT_COMMANDADD);
    // Exactly one entry is expected, so the list has to be empty beforehand, as it is in a fresh
    // home.
    d.waitUntil("the new connection in the list", [] {
        return ListCount(kConnectionsDialog, connkit::IDC_CONNECT_LISTCONNECTIONS) == 1;
    });
    d.click(kConnectionsDialog, connkit::IDC_CONNECT_COMMANDOK);
    d.waitWindowGone(kConnectionsDialog);

    // Connect, confirmed.
    d.chooseMenu(kMainWindow, "mnuConnect");
    d.waitForWindow(kConfirmDialog);
    d.click(kConfirmDialog, connkit::IDC_CONFIRM_COMMANDOK);
    d.waitUntil("the connection", [] { return PanelText(kMainWindow, 1) == "Connected"; });

    return connectionWindows;
}

} // namespace benchgui::testing
