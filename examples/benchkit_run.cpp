// Runs the benchmark program's main window with an in-memory user interface against an emulator
// of the chassis file it starts, whose connection it stores under "Benchwise" first: the window
// loads both libraries from build/lib, connects and discovers the ports. Prints the caption, both
// status panels, one line per port and the first lines of the configuration it saves. With a
// configuration file it loads that file first and prints its pairs, the two tabs' captions of
// the first pair, the first tab's port settings and the first record of the pair block, runs the
// throughput test (or the back-to-back test) from its button and prints the sheet's rows; without
// "back-to-back" it then sets the four tests up through the test configuration and custom sizes
// dialogs, runs them all and prints row 10 of each test sheet; the saved file's WAN port sections
// are printed by their first lines and their passwords, in protected form. After the runs of
// all tests it sets the ATM traffic descriptors through the traffic configuration dialog and
// prints the saved Setup section's descriptor lines.
//   benchkit-run CHASSIS-FILE [SIG-FILE [back-to-back]]
#include "benchgui/core/card_types.h"
#include "benchgui/core/sig_file.h"
#include "benchgui/core/traffic_descriptor.h"
#include "benchgui/lansetup/frm_all_cd.h"
#include "benchgui/mainwin/frm_main.h"
#include "benchgui/mainwin/test_run_host.h"
#include "benchgui/results/progress_log.h"
#include "benchgui/setup/frm_setup.h"
#include "benchgui/setup/frm_sizes.h"
#include "benchgui/wanatmsetup/call_setup_frm.h"

#include "chassis_emulator.h"
#include "host/bench_hooks.h"
#include "link/link_clock.h"
#include "traffic.h"

#include "tbx/com/creation.h"
#include "tbx/com/server_module.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;
using namespace benchgui;

constexpr int kSavedLines = 8;
constexpr char kInstallClock[] = "_ZN8benchlib12InstallClockEPNS_10BenchClockE";
constexpr char kSetLinkClock[] = "_ZN5qvtbx12SetLinkClockEPNS_9LinkClockE";
constexpr int32_t kFirstSheetRow = 8;
constexpr int32_t kLastSheetRow = 10;
constexpr int kWanSectionLines = 3;
constexpr char kBackToBackArgument[] = "back-to-back";

// The modal forms' user: the script plays the user once the form has loaded.
using ModalScript = std::function<void(tbxui::Form&)>;

// The chassis library's link waits on the emulator's clock: the idle waits of the main thread
// (the synchronised start of a latency run) pass at once and move its time on; replies are
// waited for in real time, and the keep-alive thread keeps its real interval.
class VirtualLinkClock final : public qvtbx::LinkClock {
public:
    explicit VirtualLinkClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    bool WaitReady(int fd, bool writable, int32_t milliseconds) override {
        pollfd entry{fd, static_cast<short>(writable ? POLLOUT : POLLIN), 0};
        return poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds) > 0;
    }
    void WaitCondition(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                       int32_t milliseconds) override {
        if (std::this_thread::get_id() == mainThread_) {
            clock_.AdvanceMs(milliseconds);
            return;
        }
        condition.wait_for(lock, std::chrono::milliseconds(milliseconds));
    }

private:
    chassis_sim::ManualSimClock& clock_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

// The benchmark library's clock on the emulator's.
class VirtualClock final : public benchlib::BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

// Settings, the settings store and the scratch files of this run in a folder of its own.
fs::path runDirectory() {
    std::string pattern = (fs::temp_directory_path() / "benchkit-run.XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    ::setenv("TBX_SYSTEM_DIR", pattern.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (fs::path(pattern) / "config").c_str(), 1);
    return pattern;
}

bool registerComponents(const fs::path& libraryDir) {
    com::Library server = com::loadLibrary((libraryDir / kConnkitServerFile).string());
    const auto reg =
        reinterpret_cast<com::DllRegisterServerFn>(com::symbol(server, "DllRegisterServer"));
    return reg != nullptr && reg() == com::S_OK;
}

bool storeConnection(const std::string& stored) {
    com::Ref<connkit::IUtility> utility;
    com::Ref<connkit::ITarnbox> chassis;
    if (com::createInstance("connkit2.Utility", utility) != com::S_OK ||
        com::createInstance("connkit2.Tarnbox", chassis) != com::S_OK) {
        return false;
    }
    chassis->AssignProperties(stored);
    utility->getTBXConnectList()->Add(chassis);
    utility->SaveConnectionRegistry(kAppTitle);
    return true;
}

// Port.IsPortReserved: 1 reserved for this user, 3 usable without a reservation, 0 held by
// another user, 2 free but not reserved.
const char* reservationText(int32_t state) {
    switch (state) {
    case 0:
        return "held by another user";
    case 1:
        return "reserved by this user";
    case 2:
        return "free, not reserved";
    case 3:
        return "usable without reservation";
    default:
        return "unknown";
    }
}

// Loads the configuration into the window, shows its first pair on the two tabs and builds the
// pair block.
void showConfiguration(FrmMain1& window, ModuleData& data, const std::string& sigFile) {
    data.SigFilePath = sigFile;
    AddToRecentFiles(data, window); // as File Open does: the file becomes the current one
    window.pairSelection().InitPairLists();
    window.LoadConfiguration();
    tbxui::ControlSet& c = window.controls();
    std::printf("Loaded %s:\n", fs::path(sigFile).filename().c_str());
    for (int32_t i = 0; i < c.itemCount(IDC_MAIN_LISTPAIRS); ++i) {
        std::printf("Pair %d:   %s\n", i + 1, c.itemText(IDC_MAIN_LISTPAIRS, i).c_str());
    }
    if (c.itemCount(IDC_MAIN_LISTPAIRS) > 0) {
        c.setSelection(IDC_MAIN_LISTPAIRS, 0);
        window.pairSelection().ListPairsClick();
    }
    std::printf("Tab 1:    %s\n", window.portPanel().caption(kTabTransmit).c_str());
    std::printf("Tab 2:    %s\n", window.portPanel().caption(kTabReceive).c_str());
    const auto shown = [&c](PortPanelControl control) {
        return c.text(PortPanel::id(kTabTransmit, control));
    };
    std::printf("Tab 1 settings: Signal Rate: %s, Duplex: %s, Protocol: %s, Tessel MAC: %s\n",
                shown(kPanelSpeedLevel).c_str(), shown(kPanelDuplex).c_str(),
                shown(kPanelProtocol).c_str(), shown(kPanelMacSrc).c_str());
    window.pairSelection().BuildPairBlock();
    PortPairStruct record{};
    if (GetPortPair(data, 0, record)) {
        for (const PortStructure* p : {&record.TxPort, &record.RxPort}) {
            std::printf("Record 1: %s hub %d slot %d port %d, port index %d\n",
                        p == &record.TxPort ? "transmitter" : "receiver   ", p->iHub, p->iSlot,
                        p->iPort, p->iPortIndex);
        }
    }
}

// Presses the test's button for one one-second trial of 64-byte frames and prints rows 8 to 10
// of the test's sheet and the rows of "Reports".
void runTest(FrmMain1& window, ModuleData& data, const fs::path& dir, int32_t test) {
    MainTestRun run(window, data);
    window.parts.buildPairBlock = [&window] { window.pairSelection().BuildPairBlock(); };
    data.UseCustomSizes = kTrue;
    data.CustomNumberSizes = 1;
    data.TestDuration[size_t(test)] = 1;
    data.TestNoOfTrials[size_t(test)] = 1;
    data.customTable(test)[0] = {64, 100, 1, 100, 10, 1, 0};
    data.ReportFilenameThroughput = (dir / "Throughp").string();
    data.ReportFilenameBack2Back = (dir / "Back2Bk").string();
    data.HTMLOutputPath = dir.string();
    window.TestButton(test);
    tbxui::Workbook& book = run.results().book();
    book.setCurrentSheet(test);
    std::printf("%s sheet:\n", test == kBack2Back ? "Back-to-back" : "Throughput");
    int32_t columns = 0; // the columns headed in row 8
    while (columns < book.lastCol() && !book.textAt(kFirstSheetRow, columns + 1).empty()) {
        ++columns;
    }
    for (int32_t r = kFirstSheetRow; r <= kLastSheetRow; ++r) {
        std::string line;
        for (int32_t c = 1; c <= columns; ++c) {
            line += (c > 1 ? " | " : "") + book.textAt(r, c);
        }
        std::printf("  Row %d: %s\n", r, line.c_str());
    }
    book.setCurrentSheet(kReportSheet);
    std::printf("Reports:\n");
    int32_t last = data.ReportRowCount; // the block's last line, without the rows after it
    while (last > 0 && book.textAt(last, 1).empty()) {
        --last;
    }
    for (int32_t r = 1; r <= last; ++r) {
        std::printf("  %s\n", book.textAt(r, 1).c_str());
    }
    window.parts.buildPairBlock = {};
    window.parts.checkTestAllowed = {};
    window.parts.runTest = {};
}

// Both directions of type 2 (PCR 0+1 1000, SCR 0 500, MBS 0 100) through the traffic
// configuration dialog of the Setup menu.
void setTrafficDescriptors(FrmMain1& window, ModuleData& data, ModalScript& modal) {
    window.setTrafficDescriptorDialog([&data] {
        return std::make_unique<CallSetupFrm>(data.setup(), data.config(), data.prompt());
    });
    modal = [](tbxui::Form& form) {
        auto* dialog = dynamic_cast<CallSetupFrm*>(&form);
        if (dialog == nullptr) {
            return;
        }
        tbxui::ControlSet& c = dialog->controls();
        const auto typeIn = [&c](tbxui::ControlId box, const char* text) {
            c.userFocus(box);
            c.userType(box, text);
            c.userFocus(IDC_CALL_COMMANDOK);
        };
        for (const auto& [type, boxes] :
             {std::pair{IDC_CALL_COMBOFWDTYPE,
                        std::array{IDC_CALL_TEXTFWD1, IDC_CALL_TEXTFWD2, IDC_CALL_TEXTFWD3}},
              std::pair{IDC_CALL_COMBOBWDTYPE,
                        std::array{IDC_CALL_TEXTBWD1, IDC_CALL_TEXTBWD2, IDC_CALL_TEXTBWD3}}}) {
            c.userSelect(type, 2);
            typeIn(boxes[0], "1000");
            typeIn(boxes[1], "500");
            typeIn(boxes[2], "100");
        }
        c.userClick(IDC_CALL_COMMANDOK);
    };
    window.SetupTrafficDescriptor();
    modal = nullptr;
}

// The descriptor keys of the saved Setup section, in file order.
void showDescriptorLines(const std::string& file) {
    std::ifstream saved(file);
    std::printf("Traffic descriptor keys:\n");
    const auto& keys = TrafficDescriptorKeys();
    for (std::string line; std::getline(saved, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string key = line.substr(0, line.find('='));
        if (std::find_if(keys.begin(), keys.end(), [&key](const char* k) { return key == k; }) !=
            keys.end()) {
            std::printf("  %s\n", line.c_str());
        }
        if (!line.empty() && line[0] == '[' && line != "[Setup]") {
            break;
        }
    }
}

// The saved section of each WAN port: its heading, its first lines and its two passwords.
void showWanSections(const fs::path& file, const PortInfoList& ports) {
    std::vector<std::string> lines;
    std::ifstream saved(file);
    for (std::string line; std::getline(saved, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    for (int32_t n = 1; n <= int32_t(ports.size()); ++n) {
        if (ports[size_t(n - 1)].cardType != kCtWanFrameRelay) {
            continue;
        }
        const std::string heading = "[" + GetPortSectionName(ports, n) + "]";
        auto at = std::find(lines.begin(), lines.end(), heading);
        if (at == lines.end()) {
            continue;
        }
        std::printf("WAN section %s:\n", heading.c_str());
        for (int k = 1; k <= kWanSectionLines && at + k != lines.end(); ++k) {
            std::printf("  %s\n", at[k].c_str());
        }
        for (auto it = at + 1; it != lines.end() && !it->starts_with("["); ++it) {
            if (it->starts_with("pppOurPW=") || it->starts_with("pppPeerPW=")) {
                std::printf("  %s\n", it->c_str());
            }
        }
    }
}

// What the user does in the test configuration dialog: one-second single trials on every test
// page, custom sizes, the report names; and in its custom sizes dialog: one size of 64 bytes per
// test, latency at half the line rate, the others at full rate.
void setUpTests(tbxui::Form& form, const fs::path& dir, ModalScript& modal) {
    tbxui::ControlSet& c = form.controls();
    const auto enter = [&c](tbxui::ControlId box, const std::string& text) {
        c.userFocus(box);
        c.userType(box, text);
        c.userFocus(IDC_SETUP_COMMAND1);
    };
    for (int32_t k = 0; k < kTestTypes; ++k) {
        form.controls().userSelect(IDC_SETUP_SSTAB2, k);
        enter(tbxui::ControlId(IDC_SETUP_TEXTDURATION + k), "1");
        enter(tbxui::ControlId(IDC_SETUP_TEXTNOTRIALS + k), "1");
    }
    if (c.check(IDC_SETUP_CHECKUSECUSTOM) == 0) {
        c.userClick(IDC_SETUP_CHECKUSECUSTOM);
    }
    modal = [](tbxui::Form& sizes) {
        tbxui::ControlSet& s = sizes.controls();
        s.userType(IDC_SIZES_TEXTNUMBER, "1");
        auto& frames = static_cast<FrmSizes&>(sizes);
        for (int32_t g = 0; g < kSizeGrids; ++g) {
            s.userSelect(IDC_SIZES_COMBOTESTTYPE, g);
            tbxui::Workbook& grid = frames.grid(g);
            const char* rate = g == kLatency - 1 ? "50" : "100";
            grid.userEndEdit(1, 1, "64");
            if (g == 0) {
                grid.userEndEdit(1, 4, "100"); // maximum, then minimum and initial rate
                grid.userEndEdit(1, 3, "1");
                grid.userEndEdit(1, 2, rate);
            } else {
                grid.userEndEdit(1, 3, "100");
                grid.userEndEdit(1, 2, rate);
                grid.userEndEdit(1, 3, rate);
            }
        }
        s.userClick(IDC_SIZES_COMMANDOK);
    };
    c.userClick(IDC_SETUP_COMMANDCUSTOM);
    modal = {};
    const char* names[] = {"Throughp", "Latency", "PktLoss", "Back2Bck"};
    form.controls().userSelect(IDC_SETUP_SSTAB1, 1);
    for (int32_t k = 0; k < kTestTypes; ++k) {
        c.userType(tbxui::ControlId(IDC_SETUP_TEXTFILENAME0 + k), (dir / names[k]).string());
    }
    c.userClick(IDC_SETUP_COMMAND1);
}

// Sets the tests up through the dialogs, runs Run All and prints row 10 of each test sheet.
void runAll(FrmMain1& window, ModuleData& data, const fs::path& dir, ModalScript& modal) {
    MainTestRun run(window, data);
    window.parts.buildPairBlock = [&window] { window.pairSelection().BuildPairBlock(); };
    modal = [&dir, &modal](tbxui::Form& form) { setUpTests(form, dir, modal); };
    window.menus().choose("mnuSetupTest");
    modal = {};
    window.menus().choose("mnuRunAll");
    tbxui::Workbook& book = run.results().book();
    const char* titles[] = {"Throughput", "Latency", "Packet loss", "Back-to-back"};
    std::printf("Run All, row 10 of each test sheet:\n");
    for (int32_t t = kThroughput; t <= kBack2Back; ++t) {
        book.setCurrentSheet(t);
        std::string line;
        for (int32_t c = 1; c <= book.lastCol() && !book.textAt(kLastSheetRow, c).empty(); ++c) {
            line += (c > 1 ? " | " : "") + book.textAt(kLastSheetRow, c);
        }
        std::printf("  %-13s %s\n", titles[t - 1], line.c_str());
    }
    window.parts.buildPairBlock = {};
    window.parts.checkTestAllowed = {};
    window.parts.runTest = {};
    window.parts.viewResultsFile = {};
}

// Opens the all-cards grid through the results window's F7, chooses "IP" from the protocol
// column's pop-up menu for the whole column, answers Yes to the close question and prints the
// grid's rows and each port's stored protocol.
void setUpAllTessels(FrmMain1& window, ModuleData& data, ModalScript& modal) {
    MainTestRun run(window, data);
    tbxui::ScriptedFormMenuPopup popups;
    window.setAllTesselsDialog([&window, &data, &popups] {
        AllCdHost host;
        host.ports = [&window] { return window.portInfos(); };
        host.popups = &popups;
        return std::make_unique<FrmAllCd>(data.ports(), data.connection(), data.config(),
                                          data.prompt(), std::move(host));
    });
    modal = [&popups](tbxui::Form& form) {
        auto& grid = static_cast<FrmAllCd&>(form);
        popups.answers = {tbxui::FormMenuChoice{"mnuProtocol", kProtocolIp}};
        grid.RightClick(0, ColProtocol);
        std::printf("All Tessels grid:\n");
        const tbxui::Workbook& book = grid.book();
        for (int32_t r = 1; r <= grid.dataRows(); ++r) {
            std::string line = book.rowHeading(r);
            for (int32_t c = ColCardModel; c <= ColDialogs; ++c) {
                line += " | " + book.textAt(r, c);
            }
            std::printf("  %s\n", line.c_str());
        }
        grid.unload(tbxui::UnloadMode::CloseBox); // "Update all Tessels' settings?": Yes
    };
    run.results().menus().choose("mnuAllCards");
    modal = {};
    for (int32_t n = 1; n <= int32_t(window.portInfos().size()); ++n) {
        std::printf("  Port %d protocol %d\n", n, data.PortTable[size_t(n - 1)].iProtocol);
    }
    window.setAllTesselsDialog({});
    window.parts.buildPairBlock = {};
    window.parts.checkTestAllowed = {};
    window.parts.runTest = {};
    window.parts.viewResultsFile = {};
}

} // namespace

int main(int argc, char** argv) {
    const bool backToBack = argc == 4 && std::string_view(argv[3]) == kBackToBackArgument;
    if ((argc != 2 && argc != 3 && !backToBack)) {
        std::fprintf(stderr, "usage: benchkit-run CHASSIS-FILE [SIG-FILE [back-to-back]]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto config = chassis_sim::ParseChassisConfig(text.str(), error);
    chassis_sim::ChassisEmulator emulator(config ? *config : chassis_sim::DefaultChassis());
    chassis_sim::ManualSimClock time;
    VirtualClock benchClock(time);
    VirtualLinkClock linkClock(time);
    emulator.Traffic().SetClock(&time);
    if (!config || !emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "benchkit-run: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const fs::path dir = runDirectory();
    const fs::path libraryDir = ProgramLibraryDir();
    if (dir.empty() || !registerComponents(libraryDir) ||
        !storeConnection("1 IP 127.0.0.1 Port " + std::to_string(emulator.Port()) +
                         "    Rate bench")) {
        std::fprintf(stderr, "benchkit-run: the connection components are not available\n");
        return 1;
    }

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::QueueDispatcher dispatcher;
    tbxui::FakeClock clock;
    tbxui::QueueEventPump pump(dispatcher, clock);
    tbxui::MemoryPrintService printer;
    ModuleData data;
    data.messageBox = [&prompts](std::string_view t, uint32_t type) {
        return prompts.messageBox(t, kAppTitle, type);
    };
    MainServices services{&prompts,
                          &pump,
                          &clock,
                          &printer,
                          libraryDir,
                          0,
                          [](ConnectionComponents& c) {
                              return com::createInstance("connkit2.Utility", c.utility) ==
                                         com::S_OK &&
                                     com::createInstance("connkit2.PortList", c.ports) == com::S_OK;
                          },
                          {},
                          {}};
    ModalScript modal;
    services.showModal = [&modal](tbxui::Form& form) {
        form.load();
        if (modal) {
            const ModalScript script = modal; // the script may set the next form's
            script(form);
        }
        form.unload(tbxui::UnloadMode::Code);
    };
    int status = 0;
    {
        FrmMain1 window(data, services);
        if (!window.Startup()) {
            for (const auto& asked : prompts.asked) {
                std::fprintf(stderr, "benchkit-run: %s\n", asked.text.c_str());
            }
            return 1;
        }
        std::printf("Caption:  %s\n", window.caption().c_str());
        std::printf("Panel 1:  %s\n", window.statusBar().panel(0).text.c_str());
        std::printf("Panel 2:  %s\n", window.statusBar().panel(1).text.c_str());
        const PortInfoList ports = window.portInfos();
        for (size_t i = 0; i < ports.size(); ++i) {
            std::printf("Port %3zu  %s  %-10s %s\n", i + 1, GetPortLabel(ports[i]).c_str(),
                        ports[i].cardModel.c_str(), reservationText(ports[i].reserved));
        }
        if (argc >= 3) {
            showConfiguration(window, data, fs::absolute(argv[2]).string());
            const auto installClock = reinterpret_cast<void (*)(benchlib::BenchClock*)>(
                com::symbol(window.libraries().bench(), kInstallClock));
            const auto setLinkClock = reinterpret_cast<void (*)(qvtbx::LinkClock*)>(
                com::symbol(window.libraries().chassis(), kSetLinkClock));
            if (installClock != nullptr && setLinkClock != nullptr) {
                installClock(&benchClock);
                setLinkClock(&linkClock);
                const fs::path working = fs::current_path();
                fs::current_path(dir); // the library's pages and dumps land in the run's folder
                runTest(window, data, dir, backToBack ? kBack2Back : kThroughput);
                if (!backToBack) {
                    runAll(window, data, dir, modal);
                    setTrafficDescriptors(window, data, modal);
                    setUpAllTessels(window, data, modal);
                }
                fs::current_path(working);
                setLinkClock(nullptr);
                installClock(nullptr);
            } else {
                status = 1;
            }
        }
        data.SigFilePath = (dir / "benchkit-run.sig").string();
        if (!SaveSigFile(data, ports)) {
            status = 1;
        }
        std::ifstream saved(data.SigFilePath);
        std::string line;
        std::printf("Saved %s:\n", fs::path(data.SigFilePath).filename().c_str());
        for (int n = 0; n < kSavedLines && std::getline(saved, line); ++n) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            std::printf("  %s\n", line.c_str());
        }
        if (argc >= 3 && !backToBack) {
            showDescriptorLines(data.SigFilePath);
        }
        showWanSections(data.SigFilePath, ports);
        data.ConfigModified = kFalse;
        window.unload(tbxui::UnloadMode::AppClosing);
    }
    tbxui::installPrompts(nullptr);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
