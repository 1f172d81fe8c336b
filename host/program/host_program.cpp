// The host program's start: settings, snap-in and placeholder ports, its main window with a new
// test profile, the connect on start when the settings ask for it, and the shut-down once the
// window closes. The program's main runs it for the running program's installation; the journey
// tests run it in-process for an installation of their own.
#include "host/program/host_program.h"

#include "archive/profile_container.h"
#include "automation/automation_agent.h"
#include "help/url_launcher.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/document/results_view_link.h"
#include "host/frame/automation_windows.h"
#include "host/frame/main_frame.h"
#include "host/frame/run_view.h"
#include "host/frame/shortcut_bar.h"
#include "host/qt/main_window.h"
#include "host/qt/results_view_window.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"
#include "ui/qt/application.h"
#include "ui/qt/chart_view.h"
#include "ui/qt/desktop_qt.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/menus.h"
#include "ui/qt/modeless_qt.h"
#include "ui/qt/print_service.h"
#include "ui/qt/prompt_service.h"
#include "ui/qt/services.h"
#include "ui/qt/sheet_view.h"

#include <QApplication>

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr const char* kProgramTitle = "Rillway";

// The program's prompt and desktop services and its test-automation agent, installed for its
// life. The product's agent does not accept: the functions are there for an agent that does. It
// is the process's agent before the snap-in loads, so the snap-in registers with it too.
struct QtServices {
    QtServices() {
        prompts.setDefaultCaption(kProgramTitle);
        tbxui::installPrompts(&prompts);
        tbxui::installDesktop(&desktop);
        tbx::automation::installAgent(&agent);
    }
    ~QtServices() {
        tbx::automation::installAgent(nullptr);
        tbxui::installDesktop(nullptr);
        tbxui::installPrompts(nullptr);
    }
    QtServices(const QtServices&) = delete;
    QtServices& operator=(const QtServices&) = delete;
    tbxui::qt::QtPromptService prompts;
    tbxui::qt::QtDesktop desktop;
    tbx::automation::Agent agent{false};
};

// Takes the UI dispatcher out again on every way out of the program's run.
struct UiDispatcherInstalled {
    UiDispatcherInstalled() = default;
    ~UiDispatcherInstalled() { tbxui::installUiDispatcher(nullptr); }
    UiDispatcherInstalled(const UiDispatcherInstalled&) = delete;
    UiDispatcherInstalled& operator=(const UiDispatcherInstalled&) = delete;
};

} // namespace

int RunHost(QApplication& qtApp, const HostInstallation& installation,
            const std::vector<std::string>& args) {
    QtServices services;
    const tbx::archive::ProfileContainer container;
    tbxui::qt::QtDialogRunner runner;
    host::CLoomhallApp app(
        installation, args, [&container] { return container.Available(); }, runner);
    if (!app.InitInstance()) {
        return 1;
    }
    tbxui::CommandTable commands;
    tbxui::qt::QtDispatcher dispatcher;
    // Work that a snap-in's threads hand to the user-interface thread.
    tbxui::installUiDispatcher(&dispatcher);
    const UiDispatcherInstalled dispatcherInstalled;
    tbxui::qt::QtTimerService timers;
    tbxui::qt::QtModelessDialogs boxes;
    tbx::help::DesktopLauncher opener(std::cout);
    host::CMainFrame frame(app, commands, dispatcher, timers, boxes);
    frame.SetLogViewers(tbxui::startProgram, &opener);
    frame.Frame().setTitle(kProgramTitle);
    tbxui::ViewStack views;
    // The one document: the open test profile, with the shortcut bar it drives.
    host::CShortcutListDockBar shortcuts(app);
    shortcuts.OnCreate();
    host::DocumentServices documentServices;
    documentServices.shortcutBar = &shortcuts;
    documentServices.dialogs = &runner;
    documentServices.dispatcher = &dispatcher;
    // Each test's results view, shown in the main window's view stack.
    tbxui::qt::QtPopupMenus popups(commands);
    // The chart panes' pictures, rendered off screen.
    tbxui::qt::QtChartImageWriter pictures;
    // The printer of the results views' Print and Print Preview.
    tbxui::qt::QtPrintService printer;
    host::CLoomhallDoc* documentOf = nullptr;
    host::qt::MainWindow* windowOf = nullptr;
    std::map<int32_t, host::ResultsViewLink*> shownLinks;
    documentServices.viewFactory = [&](int32_t index) {
        auto link = std::make_unique<host::ResultsViewLink>(
            *documentOf, index,
            host::ResultsViewServices{&runner, &popups, &dispatcher, &pictures, &boxes, &printer});
        if (windowOf != nullptr) {
            windowOf->setResultsWidget(index, new host::qt::ResultsViewWindow(link->View()));
            views.addResultsView(index);
        }
        // The menu's result commands go to the shown view (and on to its active tab).
        link->shownChanged = [&commands, &view = link->View()](bool shown) {
            commands.forwardTo(shown ? &view.Commands() : nullptr);
        };
        shownLinks[index] = link.get();
        link->gone = [&views, &commands, &windowOf, &shownLinks, index, self = link.get()] {
            // A view replaced by a newer one of the same test leaves the newer one's window.
            if (windowOf != nullptr && shownLinks[index] == self) {
                shownLinks.erase(index);
                commands.forwardTo(nullptr);
                views.removeResultsView(index);
                windowOf->setResultsWidget(index, new QWidget); // the view's window goes
            }
        };
        return link;
    };
    // The main window shows the view the document shows, the set-up view among them.
    documentServices.viewShown = [&views](int32_t index) {
        views.show(index == host::kSetupViewIndex ? tbxui::ViewStack::kSetupView : index);
    };
    // The snap-in's set-up screen: made in this host by the snap-in, shown in the set-up view,
    // and taking its tab commands through the host it is attached to. The document's snap-in
    // holds on to it until the document goes (it detaches its sheet then), so it outlives the
    // document.
    tbxui::SetupHost setupScreen;
    host::CLoomhallDoc document(app, frame, std::move(documentServices));
    documentOf = &document;
    document.AddCommands(commands);
    host::CMainFrame::Document link;
    link.exists = [] { return true; };
    link.runActive = [&document] { return document.IsRunActive(); };
    link.resultsViewShown = [&document] { return document.CurrentView() != host::kSetupViewIndex; };
    link.snapInInBox = [&document] {
        return document.HostObject() != nullptr && document.HostObject()->InMessageBox();
    };
    link.commitResults = [&document](ibenchkit::CResultsData* block) {
        document.CommitResults(block);
    };
    link.setRunState = [&document](bool running) { document.SetRunState(running); };
    link.saveModified = [&document] { return document.SaveModified(); };
    frame.SetDocument(link);
    app.SetActiveDocumentKit([&document] { return document.HostObject(); });
    host::qt::MainWindow window(frame, views, &shortcuts.Bar());
    windowOf = &window;
    frame.OnCreate();
    window.move(frame.Placement().x, frame.Placement().y);
    app.SetConnectServices({&boxes, &timers, [] { QCoreApplication::processEvents(); },
                            host::ProbeHost,
                            [&document] {
                                if (document.IsRunActive()) {
                                    document.StopTest(1); // the link check's stop
                                }
                            }});
    window.show();
    setupScreen.onChange = [&setupScreen, &window] {
        tbxui::Sheet* sheet = setupScreen.sheet();
        window.setupArea().setScreen(sheet != nullptr ? new tbxui::qt::SheetView(*sheet) : nullptr);
    };
    // Each new or opened profile gets the set-up view's initial update.
    host::CRunView runView;
    const auto showProfile = [&] { runView.OnInitialUpdate(document, shortcuts, setupScreen); };
    app.SetDocument(&document, showProfile);
    app.AddCommands(commands);
    host::CRunView::AddCommands(commands, setupScreen, document);
    window.BuildMenus();
    if (!app.ProcessShellCommand()) {
        frame.SetDocument({});
        frame.OnDestroy();
        app.ExitInstance();
        return 1;
    }
    if (app.ConnectOnStart() != 0) {
        app.ConnectChassis();
    }
    app.EndSplash();
    host::HostAutomationWindows automationWindows(
        [&document] { return host::CurrentResultsGrid(document); }, shortcuts.Bar());
    app.StartAutomation(services.agent, automationWindows);
    qtApp.exec();
    document.JoinRunThread();
    frame.SetDocument({}); // the document goes before the frame
    // The closed main window has no active document: its save question was asked as it closed,
    // so the disconnect at exit asks the snap-in nothing more.
    app.SetActiveDocumentKit([] { return nullptr; });
    frame.OnDestroy();
    windowOf = nullptr; // the window goes before the document's views
    setupScreen.onChange = nullptr;
    const int status = app.ExitInstance();
    // What the shut-down handed to deleteLater (the frame's timers, stopped once the loop had
    // ended) goes now: no loop runs any more to delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

int RunProgram(int argc, char** argv, const HostInstallation& installation) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::unique_ptr<QApplication> qtApp = tbxui::qt::makeApplication(argc, argv);
    return RunHost(*qtApp, installation, args);
}

} // namespace host
