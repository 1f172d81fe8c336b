// Runs a frame-loss test of the flow-test snap-in through the host's application object and
// document (an in-memory user interface) against the emulated flow-test chassis in virtual time:
// the host connects, makes the snap-in object and runs the test on its run thread; flows F1
// (slot 0 port 2 to 3) and F2 (back) in group G1, 64-byte frames at 50, 75 and 100 % for 2 s
// each, through a device that forwards 62 % of the port's frame rate. It commits the results
// into the host's result database and prints the frame-loss summary grid (rows Total and G1, one
// column per load), then each flow's loss in percent at each load. Then, the same way and through
// the same device, the snap-in's throughput test with one flow from port 2 to port 3, a binary
// search from 50 % (between 0 and 100 %, resolution 1 %, back-off 0.5, no loss accepted), and
// prints the throughput found with the trial that found it.
//   snapin-frame-loss CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE
#include "support/virtual_flow_chassis.h"

#include "core/wickmere_in.h"
#include "groups/group_data.h"
#include "host/app/loomhall_app.h"
#include "host/document/loomhall_doc.h"
#include "host/results/dao_frame_loss.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/throughput_records.h"
#include "tbx/com/creation.h"
#include "tbx/settings/profile.h"
#include "ui/core/dialog.h"
#include "ui/core/owner_windows.h"
#include "ui/core/prompt.h"

#include "api/qvtbxw32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;

constexpr const char* kModuleName = "Wickmere.so";
constexpr const char* kShippedDevice = "dut 0 0 2  0 0 3  capacity 100000 latency-us 40";
constexpr const char* kDevice = "dut 0 0 2  0 0 3  capacity-percent 62 latency-us 40";
constexpr int16_t kFrameLength = 60; // 64-byte frames with their CRC
constexpr int32_t kCrcLength = 4;
constexpr int32_t kFlowRow = 2;

// The snap-in objects the host asks for, made from the snap-in's own code in this program.
class SnapInFactory final : public com::Object<com::IClassFactory> {
public:
    explicit SnapInFactory(std::string libraryDir) : libraryDir_(std::move(libraryDir)) {}
    com::HRESULT createInstance(com::IUnknownLike* outer, const com::Guid& riid,
                                void** out) override {
        if (outer != nullptr) {
            return com::CLASS_E_NOAGGREGATION;
        }
        auto object = com::Ref<wickmere::CWickmereIn>::adopt(
            new wickmere::CWickmereIn(wickmere::locateHostProgram(), libraryDir_));
        last = object.get();
        return object->queryInterface(riid, out);
    }
    com::HRESULT lockServer(bool) override { return com::S_OK; }
    wickmere::CWickmereIn* last = nullptr;

private:
    std::string libraryDir_;
};

// The main frame as the run thread reaches it: result blocks are kept for the main thread.
class Frame final : public host::IHostFrame {
public:
    ibenchkit::WindowRef Window() const override { return ibenchkit::WindowRef(1); }
    int32_t SendMessageBox(const std::string& text, int32_t) override {
        std::fprintf(stderr, "snapin-frame-loss: %s\n", text.c_str());
        return 1;
    }
    void SendMarqueeText(const std::string&) override {}
    void PostResults(ibenchkit::CResultsData* block) override {
        const std::lock_guard lock(lock_);
        posted_.push_back(block);
    }
    bool MarqueeShown() const override { return false; }
    void SetStatusBarText(const std::string&) override {}
    void ShowProgressBox(const std::string&) override {}
    void HideProgressBox() override {}
    void UpdateLinkIndicator() override {}
    void SendCommand(uint32_t) override {}
    void RestoreWindow() override {}
    std::vector<ibenchkit::CResultsData*> TakePosted() {
        const std::lock_guard lock(lock_);
        return std::exchange(posted_, {});
    }

private:
    std::mutex lock_;
    std::vector<ibenchkit::CResultsData*> posted_;
};

// Port `number` of slot 0 on 10/8 through the device's gateway 10.0.0.254; its index, or -1.
int32_t PreparePort(wickmere::CWickmereIn& object, int32_t number, uint8_t lastOctet) {
    int32_t index = -1;
    wickmere::CPortData* port = object.FindPort(0, 0, number, nullptr, &index);
    if (port == nullptr) {
        return -1;
    }
    FlowIPv4NetworkEntry e{};
    const uint8_t address[4] = {10, 0, 0, lastOctet};
    const uint8_t mask[4] = {255, 0, 0, 0};
    const uint8_t gateway[4] = {10, 0, 0, 254};
    std::memcpy(e.address, address, 4);
    std::memcpy(e.mask, mask, 4);
    std::memcpy(e.gateway, gateway, 4);
    e.network[0] = 10;
    const auto vlans = port->ipv4Networks.VlanIds(0);
    port->ipv4Networks.Clear();
    port->ipv4Networks.Append(e, vlans);
    std::memcpy(port->engine.ipAddress, address, 4);
    port->engine.loadMode = -1;
    return index;
}

bool BuildSetup(wickmere::CWickmereIn& object) {
    const int32_t a = PreparePort(object, 2, 1);
    const int32_t b = PreparePort(object, 3, 2);
    if (a < 0 || b < 0) {
        return false;
    }
    for (const auto& [name, tx, rx] : {std::tuple{"F1", a, b}, std::tuple{"F2", b, a}}) {
        auto flow = std::make_unique<wickmere::CFlowData>(name, kFlowIp, tx, rx);
        flow->GetFlowRecord()->frameLength = kFrameLength;
        flow->crcLength = kCrcLength;
        flow->LoadMacsFromPorts();
        flow->LoadIPv4FromPorts();
        object.m_flows.AddFlow(std::move(flow));
    }
    auto group = std::make_unique<wickmere::CGroupData>("G1");
    group->AddFlow(0, true);
    group->AddFlow(1, true);
    object.m_groups.push_back(std::move(group));
    auto& p = object.m_params;
    p.steppedLoading = 1;
    p.numberOfLoads = 3;
    p.startLoad = 50;
    p.stepLoad = 25;
    p.duration = 2;
    object.m_fastMode = 0;
    return true;
}

// One flow from port 2 to port 3 in group T1 in place of the frame-loss set-up, and the binary
// search of the throughput test.
bool BuildThroughputSetup(wickmere::CWickmereIn& object) {
    const int32_t a = PreparePort(object, 2, 1);
    const int32_t b = PreparePort(object, 3, 2);
    if (a < 0 || b < 0) {
        return false;
    }
    object.DeleteAllGroups();
    object.DeleteAllFlows();
    auto flow = std::make_unique<wickmere::CFlowData>("T1", kFlowIp, a, b);
    flow->GetFlowRecord()->frameLength = kFrameLength;
    flow->crcLength = kCrcLength;
    flow->LoadMacsFromPorts();
    flow->LoadIPv4FromPorts();
    object.m_flows.AddFlow(std::move(flow));
    auto group = std::make_unique<wickmere::CGroupData>("T1");
    group->AddFlow(0, true);
    object.m_groups.push_back(std::move(group));
    object.FlowsChanged();
    auto& t = object.m_perTest.throughput;
    t.testType = 0;
    t.searchMode = 1;
    auto& search = t.search[0];
    search.startRate = 50;
    search.maxRate = 100;
    search.minRate = 0;
    search.resolution = 1;
    search.backoffScale = 0.5F;
    search.acceptableLoss = 0;
    return true;
}

// The throughput found: the highest load of a trial that raised it, that trial and the trials.
struct ThroughputFound {
    double load = 0;
    int32_t iteration = 0;
    int32_t trials = 0;
};
void NoteThroughput(const ibenchkit::CResultsData& block, ThroughputFound& found) {
    if (block.kind != int32_t(ibenchkit::ResultKind::Results) || block.rows.empty() ||
        block.rows.front() == nullptr) {
        return;
    }
    const auto& total = *static_cast<const ibenchkit::ThroughputResult*>(block.rows.front());
    ++found.trials;
    const double load = total.load / ibenchkit::kThroughputLoadSteps;
    if (total.reserved2 == 1 && load > found.load) {
        found.load = load;
        found.iteration = total.iteration;
    }
}

int32_t TestIndex(const host::CLoomhallDoc& doc, const std::string& name) {
    for (int32_t i = 0; i < 16; ++i) {
        if (doc.GetTestName(i) == name) {
            return i;
        }
    }
    return -1;
}

// Each flow row's loss in percent, appended to its flow's line.
void NoteFlowLosses(const ibenchkit::CResultsData& block, std::map<std::string, std::string>& out) {
    if (block.kind != int32_t(ibenchkit::ResultKind::Results)) {
        return;
    }
    for (void* slot : block.rows) {
        const auto* row = static_cast<const ibenchkit::FrameLossResult*>(slot);
        if (row != nullptr && row->type == kFlowRow && row->txFrames > 0) {
            char cell[32];
            std::snprintf(cell, sizeof cell, "%12.3f",
                          100.0 * double(row->lostFrames) / double(row->txFrames));
            out[row->name] += cell;
        }
    }
}

// The throughput test through the host on its run thread, its blocks committed; prints what it
// found. False when it found nothing.
bool RunThroughput(host::CLoomhallDoc& doc, Frame& frame, wickmere::CWickmereIn& object) {
    const int32_t index = TestIndex(doc, "Throughput");
    if (index < 0 || !BuildThroughputSetup(object)) {
        return false;
    }
    doc.RunTest(host::kRunTestFirst + index);
    doc.JoinRunThread();
    ThroughputFound found;
    for (ibenchkit::CResultsData* block : frame.TakePosted()) {
        NoteThroughput(*block, found);
        doc.CommitResults(block);
    }
    std::printf("Snap-in throughput: %.10g %% (iteration %d of %d)\n", found.load, found.iteration,
                found.trials);
    return found.iteration > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: snapin-frame-loss CHASSIS-FILE WICKMERE-MODULE TEMPLATE-DATABASE\n");
        return 2;
    }
    std::string text = tbx_examples::FileText(argv[1]);
    if (const size_t at = text.find(kShippedDevice); at != std::string::npos) {
        text.replace(at, std::strlen(kShippedDevice), kDevice);
    }
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(text, error);
    if (!config) {
        std::fprintf(stderr, "snapin-frame-loss: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // An installation and settings of the example's own, so no user's settings are touched.
    const fs::path dir =
        fs::temp_directory_path() / ("snapin-frame-loss-" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TBX_HOST_PROGRAM", (dir / "bin" / "rillwy").c_str(), 1);
    fs::copy_file(argv[2], dir / "lib" / kModuleName, fs::copy_options::overwrite_existing);
    fs::copy_file(argv[3], dir / "bin" / host::kDatabaseName, fs::copy_options::overwrite_existing);
    tbx::settings::profile::writeString((dir / "bin" / "rillwy.ini").string(), "GENERAL", "SnapIn",
                                        kModuleName);

    // The emulator in this process, its traffic on the clock that the engine's waits advance.
    chassis_sim::ManualSimClock clock;
    tbx_examples::VirtualTime time(clock);
    chassis_sim::ChassisEmulator emulator(*config);
    emulator.Traffic().SetClock(&clock);
    if (!emulator.StartOn("127.0.0.1", 0, error)) {
        std::fprintf(stderr, "snapin-frame-loss: %s\n", error.c_str());
        return 1;
    }
    RillwayApi::InstallTimeSource(&time);

    tbxui::PolicyPrompt prompts;
    tbxui::installPrompts(&prompts);
    tbxui::MemoryDialogRunner runner;
    tbxui::MemoryModelessDialogs boxes;
    tbxui::FakeClock uiClock;
    auto factory = com::Ref<SnapInFactory>::adopt(new SnapInFactory((dir / "lib").string()));
    const uint32_t cookie = com::registerClassObject(wickmere::CLSID_WickmereIn, factory.get());
    int status = 1;
    {
        host::CLoomhallApp app(
            {(dir / "bin").string(), "rillwy", (dir / "lib").string()}, {}, [] { return true; },
            runner);
        Frame frame;
        host::DocumentServices services;
        services.connect = [] { return true; };
        host::CLoomhallDoc doc(app, frame, std::move(services));
        if (app.InitInstance() && doc.OnNewDocument()) {
            app.SetActiveDocumentKit([&doc] { return doc.HostObject(); });
            host::ConnectServices connect;
            connect.boxes = &boxes;
            connect.timers = &uiClock;
            app.SetConnectServices(connect);
            app.Connections().clear();
            app.Connections().push_back(
                {"127.0.0.1", std::to_string(emulator.Port()), "Lab", 0, 1, 0});
            app.ConnectChassis();
            const int32_t index = TestIndex(doc, "Frame Loss");
            if (app.Connected() && factory->last != nullptr && index >= 0 &&
                BuildSetup(*factory->last)) {
                doc.RunTest(host::kRunTestFirst + index);
                doc.JoinRunThread();
                std::map<std::string, std::string> flowLosses; // the flows' rows, in load order
                for (ibenchkit::CResultsData* block : frame.TakePosted()) {
                    NoteFlowLosses(*block, flowLosses);
                    doc.CommitResults(block);
                }
                tbxui::GridModel grid;
                doc.RecordSet(host::kFrameLossTest, 1)->FillSummaryGrid(grid, "", "", 0);
                for (int32_t r = 0; r <= grid.rowCount(); ++r) {
                    for (int32_t c = 0; c <= grid.colCount(); ++c) {
                        std::printf(c == 0 ? "%-10s" : "%12s", grid.value(r, c).c_str());
                    }
                    std::printf("\n");
                }
                for (const auto& [name, losses] : flowLosses) {
                    std::printf("%-10s%s\n", name.c_str(), losses.c_str());
                }
                status = grid.rowCount() >= 2 && flowLosses.size() == 2 ? 0 : 1;
                status = RunThroughput(doc, frame, *factory->last) ? status : 1;
            }
            app.SetActiveDocumentKit([] { return nullptr; });
        }
        app.ExitInstance();
    }
    QVUnLinkAll();
    emulator.Stop();
    RillwayApi::InstallTimeSource(nullptr);
    com::revokeClassObject(cookie);
    tbxui::installPrompts(nullptr);
    for (const tbxui::PromptRecord& box : prompts.asked) {
        std::fprintf(stderr, "snapin-frame-loss: %s\n", box.text.c_str());
    }
    unsetenv("TBX_HOST_PROGRAM");
    fs::remove_all(dir);
    return status;
}
