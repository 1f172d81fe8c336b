// The benchmark program: the main window brings the program up (splash, the two libraries, the
// settings, the connection) and the event loop runs until it unloads.
#include "benchgui/app/benchkit_program.h"

#include "benchgui/lansetup/frm_all_cd.h"
#include "benchgui/lansetup/frm_ip.h"
#include "benchgui/lansetup/frm_ipx.h"
#include "benchgui/lansetup/frm_prop.h"
#include "benchgui/lansetup/net_ip_frm.h"
#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/test_run_host.h"
#include "benchgui/qt/bench_pictures.h"
#include "benchgui/qt/main_window_view.h"
#include "benchgui/qt/results_window_view.h"
#include "benchgui/qt/sizes_window_view.h"
#include "benchgui/qt/wan_setup_view.h"
#include "benchgui/wanatmsetup/adv_frm.h"
#include "benchgui/wanatmsetup/call_setup_frm.h"
#include "benchgui/wanatmsetup/frm_elan.h"

#include "folders/program_folder.h"
#include "tbx/com/creation.h"
#include "tbx/com/server_module.h"

#include "ui/core/application.h"
#include "ui/qt/application.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/form_menus.h"
#include "ui/qt/form_window.h"
#include "ui/qt/owner_windows_qt.h"
#include "ui/qt/print_service.h"
#include "ui/qt/prompt_service.h"
#include "ui/qt/services.h"

#include <QApplication>

#include <map>
#include <memory>

namespace benchgui {
namespace {

namespace com = tbx::com;

// The program's own forms get their windows when they first show.
std::map<tbxui::Form*, std::unique_ptr<tbxui::qt::FormWindow>>& windows() {
    // The map lives as long as the process, longer than the QApplication, so RunBenchkit empties
    // it by hand before it returns. The key is the form's address.
    static std::map<tbxui::Form*, std::unique_ptr<tbxui::qt::FormWindow>> w;
    return w;
}

// The first show of a form finds a null entry, which the index operator has just added, and fills
// it; a later show of the same form uses the window already there.
void showModeless(tbxui::Form& form) {
    auto& window = windows()[&form];
    if (!window) {
        window = std::make_unique<tbxui::qt::FormWindow>(form);
    }
    form.show();
}

// A form that has its window already (the results window) shown modally in it: the other
// windows take no input until the form hides.
void showModalIn(QWidget& window, tbxui::Form& form) {
    tbxui::qt::showModalUntilHidden(window, form);
}

// The program's name, which names its data folder.
constexpr const char* kProgramName = "benchkit";

// The connection components by their ProgIDs; registered from the library folder when the
// settings store does not know them yet (a store that cannot be written holds the registration
// for this run).
bool createComponents(ConnectionComponents& c, const std::filesystem::path& libraryDir) {
    // Both components must come up for a true result, and the second is not tried when the first
    // fails. The lambda runs again after a registration, and then asks for both anew, also for one
    // the first run did create.
    auto create = [&] {
        return com::createInstance("connkit2.Utility", c.utility) == com::S_OK &&
               com::createInstance("connkit2.PortList", c.ports) == com::S_OK;
    };
    if (create()) {
        return true;
    }
    com::Library server = com::loadLibrary((libraryDir / kConnkitServerFile).string());
    const auto reg =
        reinterpret_cast<com::DllRegisterServerFn>(com::symbol(server, "DllRegisterServer"));
    // A null entry point ends the attempt here, since calling it would crash; the caller gets
    // false as for any component that cannot be created.
    if (reg == nullptr) {
        return false;
    }
    // The status of the registration is not looked at: whether the components can be created
    // afterwards decides the result.
    reg(); // held for this run alone when the store refuses it
    return create();
}

// The event loop ends once the main window has unloaded, however it closed (the close box,
// File Exit, or the start-up ending the program).
class EndWithForm final : public tbxui::IFormObserver {
public:
    // The observer adds itself to the form and takes itself off in the destructor, so the form
    // must outlive it. It cannot be copied, because a copy would not be on the form's list and yet
    // would remove itself.
    explicit EndWithForm(tbxui::Form& form) : form_(form) { form_.addObserver(this); }
    ~EndWithForm() override { form_.removeObserver(this); }
    EndWithForm(const EndWithForm&) = delete;
    EndWithForm& operator=(const EndWithForm&) = delete;
    // The call says only that something about the form changed, so the loaded state is asked each
    // time. The 0 given to exit becomes the return value of exec, and so the program's exit
    // status.
    void formChanged() override {
        if (!form_.loaded()) {
            QCoreApplication::exit(0);
        }
    }

private:
    tbxui::Form& form_;
};

} // namespace

// Nearly everything is a local handed on by pointer or reference, so the order of declaration
// matters: the services come first, then the data, the main form, its dialogs and last the
// windows. Destruction runs the other way, so a window goes before the form it shows, and the
// application object goes last.
int RunBenchkit(int argc, char** argv, const ProgramOptions& options) {
    // Qt needs the application object before any widget exists and until the last one is gone,
    // hence its place as the first local.
    const std::unique_ptr<QApplication> app = tbxui::qt::makeApplication(argc, argv);
    // Closing the main window ends the program, never the last window closing.
    app->setQuitOnLastWindowClosed(false);
    tbxui::qt::QtPromptService prompts;
    prompts.setDefaultCaption(kAppTitle);
    // This installs a pointer to a local object for the whole program, so it is taken back with a
    // null pointer before the function returns.
    tbxui::installPrompts(&prompts);
    tbxui::qt::QtEventPump qtPump;
    // A pump from the options takes the place of the Qt one; otherwise the reference binds to
    // qtPump, which lives until the function returns.
    tbxui::IEventPump& pump = options.pump != nullptr ? *options.pump : qtPump;
    tbxui::qt::QtTimerService qtTimers;
    tbxui::qt::QtPrintService printer;
    benchgui::qt::BenchFormRunner runner;

    benchgui::qt::RegisterBenchPictures();
    ModuleData data;
    data.messageBox = [&](std::string_view text, uint32_t type) {
        return prompts.messageBox(text, kAppTitle, type);
    };
    const std::filesystem::path programDir = options.programDir.empty()
                                                 ? std::filesystem::path(tbxui::programDir())
                                                 : options.programDir;
    data.FilesFolder = tbx::folders::ProgramFilesFolder(programDir, kProgramName).string();
    MainServices services;
    services.prompts = &prompts;
    services.pump = &pump;
    services.timers = options.timers != nullptr ? options.timers : &qtTimers;
    services.printer = &printer;
    services.libraryDir = ProgramLibraryDir();
    // The folder is copied into the lambda, so the function stays valid on its own, whatever
    // becomes of the local services object it was taken from.
    services.createComponents = [dir = services.libraryDir](ConnectionComponents& c) {
        return createComponents(c, dir);
    };
    services.showModeless = showModeless;
    // The custom sizes dialog brings its grids along.
    services.showModal = [&runner](tbxui::Form& form) {
        if (auto* sizes = dynamic_cast<FrmSizes*>(&form)) {
            benchgui::qt::showSizesModal(*sizes);
        } else {
            runner.showModal(form);
        }
    };
    FrmMain1 main(data, services);
    // Each factory from here on builds a new form per call and passes its ownership to the caller.
    // They capture locals by reference and so may be called only while this function runs. Of the
    // port dialogs, this one alone reads the request, for its t1 and e1 values.
    main.setPortDialog(PortDialog::Wan, [&](const PortDialogRequest& request) {
        WanFrmHost host;
        // The ports are passed as a function, not as a list, so the dialog gets the main form's
        // port list as it is at the moment of asking.
        host.ports = [&main] { return main.portInfos(); };
        host.runner = &runner;
        return std::make_unique<WanFrm>(data.ports(), data.config(), data.prompt(), std::move(host),
                                        request.t1, request.e1);
    });
    main.setPortDialog(PortDialog::AtmLine, [&](const PortDialogRequest&) {
        return std::make_unique<AdvFrm>(data.ports(), data.config(), data.prompt(),
                                        [&main] { return main.portInfos(); });
    });
    main.setPortDialog(PortDialog::Elan, [&](const PortDialogRequest&) {
        return std::make_unique<FrmElan>(data.ports(), data.config(), data.prompt(),
                                         [&main] { return main.portInfos(); });
    });
    main.setTrafficDescriptorDialog([&data] {
        return std::make_unique<CallSetupFrm>(data.setup(), data.config(), data.prompt());
    });
    tbxui::qt::QtFormMenuPopup popups;
    tbxui::qt::QtClipboard gridClipboard;
    main.setAllTesselsDialog([&] {
        AllCdHost host;
        host.ports = [&main] { return main.portInfos(); };
        host.showModal = [&runner](tbxui::Form& form) { runner.showModal(form); };
        host.popups = &popups;
        host.clipboard = &gridClipboard;
        // Only NetIPs is told apart here; any other value gives the FrmProp form, the same one
        // that the TokenRing dialog uses. A further kind of dialog needs its own branch before
        // that last return.
        host.makeDialog = [&](PortDialog dialog) -> std::unique_ptr<tbxui::Form> {
            if (dialog == PortDialog::NetIPs) {
                return std::make_unique<NetIPFrm>(data.ports(),
                                                  [&main] { return main.portInfos(); });
            }
            return std::make_unique<FrmProp>(data.ports(), data.config(), data.prompt(),
                                             [&main] { return main.portInfos(); });
        };
        return std::make_unique<FrmAllCd>(data.ports(), data.connection(), data.config(),
                                          data.prompt(), std::move(host));
    });
    main.setPortDialog(PortDialog::IpHeader, [&](const PortDialogRequest&) {
        return std::make_unique<FrmIP>(data.ports(), data.config(),
                                       [&main] { return main.portInfos(); });
    });
    main.setPortDialog(PortDialog::TokenRing, [&](const PortDialogRequest&) {
        return std::make_unique<FrmProp>(data.ports(), data.config(), data.prompt(),
                                         [&main] { return main.portInfos(); });
    });
    main.setPortDialog(PortDialog::IpxHeader, [&](const PortDialogRequest&) {
        return std::make_unique<FrmIPX>(data.ports(), data.config(), data.prompt());
    });
    main.setPortDialog(PortDialog::NetIPs, [&](const PortDialogRequest&) {
        return std::make_unique<NetIPFrm>(data.ports(), [&main] { return main.portInfos(); });
    });
    const std::unique_ptr<tbxui::qt::FormWindow> window = benchgui::qt::makeMainWindow(main);
    MainTestRun testRun(main, data);
    tbxui::qt::QtClipboard clipboard;
    tbxui::qt::QtDialogRunner dialogs; // the chart set-up
    testRun.results().useServices(&prompts, &printer, &clipboard, &dialogs);
    const std::unique_ptr<tbxui::qt::FormWindow> results =
        benchgui::qt::makeResultsWindow(testRun.results());
    // The results window exists already, so the form is shown in that one and does not go through
    // the runner that serves the main form's dialogs.
    testRun.showResultsModal = [&results](tbxui::Form& form) { showModalIn(*results, form); };
    main.setWindowHandle(tbxui::qt::handleOf(window.get()));
    // The status stays 1 unless the start-up succeeds; after that it is whatever the event loop
    // returns.
    int result = 1;
    if (main.Startup()) {
        // The observer is made after the start-up, so changes of the form during the start-up do
        // not reach it. Its block ends right after the loop, which takes it off the main form
        // while that form still exists.
        const EndWithForm ending(main);
        main.show();
        result = app->exec();
    }
    // The modeless windows must be destroyed while the application object and the main form are
    // still alive; left to the static map, they would go only at process exit.
    windows().clear();
    tbxui::installPrompts(nullptr);
    return result;
}

} // namespace benchgui
