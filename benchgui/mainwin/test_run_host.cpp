#include "benchgui/mainwin/test_run_host.h"

#include "benchgui/mainwin/input_filters.h"
#include "benchgui/results/test_checks.h"
#include "benchgui/setup/setup_presets.h"

#include "tbx/ck/error.h"

namespace benchgui {

namespace {

using SockLinkFn = int32_t (*)(const char*);
using ComLinkFn = int32_t (*)(int32_t);
using HubCommandsFn = int32_t (*)(int32_t);
constexpr int32_t kLatencyHubCommands = 3;
constexpr int32_t kHubCommands = 1;

// The folder the results window's open dialog starts in: the connection components' results
// folder while they use their default files, else the last one used; none without them.
std::string resultsFolderOf(const tbx::com::Ref<connkit::IUtility>& utility) {
    if (!utility) {
        return {};
    }
    try {
        return utility->getUseDefFiles() ? utility->getDefResultsPath()
                                         : utility->getLastResultsPath();
    } catch (const tbx::ck::Error&) {
        return {};
    }
}

} // namespace

void MainRunHost::SelectTestLinks() {
    const tbx::com::Library& lib = window_.libraries().chassis();
    const auto sockLink =
        reinterpret_cast<SockLinkFn>(tbx::com::symbol(lib, "QVSetCurrentSockLink"));
    const auto comLink = reinterpret_cast<ComLinkFn>(tbx::com::symbol(lib, "QVSetCurrentLink"));
    const auto hubCommands =
        reinterpret_cast<HubCommandsFn>(tbx::com::symbol(lib, "HTSeparateHubCommands"));
    const auto& list = window_.chassisList();
    if (!list) {
        return;
    }
    int32_t count = 0;
    try {
        count = list->getCount();
    } catch (const tbx::ck::Error&) {
    }
    for (int32_t i = 1; i <= count; ++i) {
        try {
            const tbx::com::Ref<connkit::ITarnbox> chassis = list->Item(tbx::ck::Variant(i));
            if (chassis->getIsIP() && sockLink != nullptr) {
                sockLink(chassis->getIPAddress().c_str());
            } else if (!chassis->getIsIP() && comLink != nullptr) {
                comLink(chassis->getCommPort());
            }
        } catch (const tbx::ck::Error&) {
        }
        if (hubCommands != nullptr) {
            hubCommands(setup_.TestType == kLatency ? kLatencyHubCommands : kHubCommands);
        }
    }
}

void MainRunHost::waitSeconds(int32_t seconds) {
    if (tbxui::IEventPump* pump = window_.eventPump()) {
        WaitSeconds(*pump, seconds);
    }
}

std::string MainRunHost::GetPortCardModel(int16_t hub, int16_t slot, int16_t port) const {
    for (const PortInfo& p : window_.portInfos()) {
        if (p.hub == hub && p.slot == slot && p.port == port) {
            return p.cardModel;
        }
    }
    return {};
}

MainTestRun::~MainTestRun() { window_.parts.unloadResults = nullptr; }

MainTestRun::MainTestRun(FrmMain1& window, ModuleData& data)
    : data_(data), window_(window), results_(data, [&window] { return window.portInfos(); }),
      host_(window, data.connection(), data.setup()) {
    run_ = std::make_unique<TestRun>(data, BenchCalls{}, results_, host_,
                                     [&window] { return window.portInfos(); });
    results_.onStop = [this] { run_->StopRunningTest(); };
    window.parts.checkTestAllowed = [this] {
        return CheckTestAllowed(data_.setup(), data_.ports(), data_.run(), data_.prompt(),
                                window_.portInfos()) != kFalse;
    };
    results_.checkTestAllowed = window.parts.checkTestAllowed;
    results_.connectedText = [&window] { return window.connectedText(); };
    results_.resultsFolder = [&window] { return resultsFolderOf(window.connectionUtility()); };
    results_.showAbout = [&window] { window.ShowAbout(); };
    window.parts.viewResultsFile = [this] { results_.ViewResultsFile(showResultsModal); };
    results_.afterUnload = [&window] {
        if (!window.visible()) {
            window.show();
        }
    };
    // The main window going: the results window goes too, and shows nothing again.
    window.parts.unloadResults = [this] {
        results_.afterUnload = nullptr;
        results_.unload(tbxui::UnloadMode::Code);
    };
    results_.testCommandEnabled = [&window](int32_t testType) {
        return window.controls().isEnabled(
            tbxui::ControlId(IDC_MAIN_COMMANDTHROUGHPUT + testType - kThroughput));
    };
    // The results window's Setup menu: the test configuration and the traffic descriptors as
    // the main window's, and the two presets.
    results_.setupCommand = [this](const std::string& name) {
        if (name == "IDD_SETUP_TEST" || name == "TestSetup") {
            window_.SetupTest();
        } else if (name == "mnuRFC") {
            LoadRFCSetup(data_);
        } else if (name == "mnuQuick") {
            LoadQuickSetup(data_);
        } else if (name == "mnuTrafficDescriptor") {
            window_.SetupTrafficDescriptor();
        } else if (name == "mnuAllCards" || name == "AllCards") {
            window_.ShowAllTessels();
        }
    };
    results_.runTest = [this] {
        const tbx::com::Library& bench = window_.libraries().bench();
        run_->setCalls(
            BindBenchCalls([&bench](const char* name) { return tbx::com::symbol(bench, name); }));
        run_->RunTest();
    };
    window.parts.runTest = [this] {
        const tbx::com::Library& bench = window_.libraries().bench();
        run_->setCalls(
            BindBenchCalls([&bench](const char* name) { return tbx::com::symbol(bench, name); }));
        results_.show();
        run_->RunTest();
    };
}

} // namespace benchgui
