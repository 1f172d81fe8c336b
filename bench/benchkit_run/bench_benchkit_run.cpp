// A throughput run of 25 custom frame sizes through the benchmark program (its presenters, an
// in-memory user interface, the emulator in virtual time) against the same 25 library calls
// made directly on the same pair block, in the same run. The counter program_over_direct, the
// program's time over the direct calls' time, should stay below 1.5.
#include "benchgui/mainwin/test_run_host.h"

#include "chassis_emulator.h"
#include "host/bench_hooks.h"
#include "traffic.h"

#include "tbx/com/creation.h"
#include "tbx/com/server_module.h"
#include "ui/core/dispatch.h"
#include "ui/core/prompt.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace com = tbx::com;
using namespace benchgui;

constexpr int32_t kSizes = 25;
constexpr int16_t kFirstSize = 64;
constexpr int16_t kSizeStep = 32;
constexpr char kInstallClock[] = "_ZN8benchlib12InstallClockEPNS_10BenchClockE";

class VirtualClock final : public benchlib::BenchClock {
public:
    explicit VirtualClock(chassis_sim::ManualSimClock& clock) : clock_(clock) {}
    int64_t NowMs() override { return clock_.NowNs() / 1000000; }
    void SleepMs(int64_t milliseconds) override { clock_.AdvanceMs(milliseconds); }

private:
    chassis_sim::ManualSimClock& clock_;
};

int32_t ignoreProgress(TestProgressStruct*) { return 0; }

// The program connected to an emulator of the rate-tests chassis, its configuration loaded and
// 25 custom sizes set up; everything in a folder of its own.
struct Program {
    Program() {
        std::string pattern = (fs::temp_directory_path() / "bench_benchkit_run.XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        ::setenv("TBX_SYSTEM_DIR", pattern.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        outer = fs::current_path();
        fs::current_path(dir);
        std::ifstream in(RATE_TESTS_CHASSIS);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        emulator = std::make_unique<chassis_sim::ChassisEmulator>(
            *chassis_sim::ParseChassisConfig(text.str(), error));
        emulator->Traffic().SetClock(&time);
        emulator->StartOn("127.0.0.1", 0, error);
        const fs::path libraryDir = ProgramLibraryDir();
        server = com::loadLibrary((libraryDir / kConnkitServerFile).string());
        reinterpret_cast<com::DllRegisterServerFn>(com::symbol(server, "DllRegisterServer"))();
        storeConnection("1 IP 127.0.0.1 Port " + std::to_string(emulator->Port()) + "    Rate");
        data.messageBox = [](std::string_view, uint32_t) { return int32_t{1}; };
        MainServices services{
            &prompts,
            &pump,
            &clock,
            &printer,
            libraryDir,
            0,
            [](ConnectionComponents& c) {
                return com::createInstance("connkit2.Utility", c.utility) == com::S_OK &&
                       com::createInstance("connkit2.PortList", c.ports) == com::S_OK;
            },
            {},
            {}};
        window = std::make_unique<FrmMain1>(data, services);
        window->Startup();
        reinterpret_cast<void (*)(benchlib::BenchClock*)>(
            com::symbol(window->libraries().bench(), kInstallClock))(&benchClock);
        data.SigFilePath = RATE_TESTS_SIG;
        AddToRecentFiles(data, *window);
        window->pairSelection().InitPairLists();
        window->LoadConfiguration();
        run = std::make_unique<MainTestRun>(*window, data);
        window->parts.buildPairBlock = [this] { window->pairSelection().BuildPairBlock(); };
        data.UseCustomSizes = kTrue;
        data.CustomNumberSizes = kSizes;
        data.TestDuration[kThroughput] = 1;
        data.TestNoOfTrials[kThroughput] = 1;
        for (int32_t r = 0; r < kSizes; ++r) {
            data.customTable(kThroughput)[size_t(r)] = {
                int16_t(kFirstSize + r * kSizeStep), 100, 1, 100, 10, 1, 0};
        }
        data.ReportFilenameThroughput = (dir / "Throughp").string();
    }
    ~Program() {
        reinterpret_cast<void (*)(benchlib::BenchClock*)>(
            com::symbol(window->libraries().bench(), kInstallClock))(nullptr);
        run.reset();
        data.ConfigModified = kFalse;
        window->unload(tbxui::UnloadMode::AppClosing);
        window.reset();
        emulator->Stop();
        fs::current_path(outer);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static void storeConnection(const std::string& stored) {
        com::Ref<connkit::IUtility> utility;
        com::Ref<connkit::ITarnbox> chassis;
        com::createInstance("connkit2.Utility", utility);
        com::createInstance("connkit2.Tarnbox", chassis);
        chassis->AssignProperties(stored);
        utility->getTBXConnectList()->Add(chassis);
        utility->SaveConnectionRegistry(kAppTitle);
    }
    // The same steps as the program's run, straight into the library.
    void direct() {
        const auto step = reinterpret_cast<decltype(&DE1242RaduRezur)>(
            com::symbol(window->libraries().bench(), "DE1242RaduRezur"));
        TestParamStruct params = data.TestParams;
        for (int32_t r = 0; r < kSizes; ++r) {
            params.FrameSize = int16_t(kFirstSize + r * kSizeStep);
            params.FirstStep = r == 0 ? 1 : 0;
            params.NewHTMLReport = r == 0 ? 1 : 0;
            step(kThroughput, data.Pairs->data(), data.PairCount, &params, ignoreProgress, nullptr);
        }
    }

    fs::path dir;
    fs::path outer;
    chassis_sim::ManualSimClock time;
    VirtualClock benchClock{time};
    std::unique_ptr<chassis_sim::ChassisEmulator> emulator;
    com::Library server;
    tbxui::PolicyPrompt prompts;
    tbxui::QueueDispatcher dispatcher;
    tbxui::FakeClock clock;
    tbxui::QueueEventPump pump{dispatcher, clock};
    tbxui::MemoryPrintService printer;
    ModuleData data;
    std::unique_ptr<FrmMain1> window;
    std::unique_ptr<MainTestRun> run;
};

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The legs alternate, program, direct, direct, program, on one emulator: a leg that costs more
// for the runs before it would show in "later_over_earlier", the program's second leg over its
// first (1 when a run costs the same whatever ran before).
void BM_ThroughputOf25Sizes(benchmark::State& state) {
    Program program;
    double programSeconds = 0;
    double directSeconds = 0;
    double earlier = 0;
    double later = 0;
    for (auto _ : state) {
        earlier += seconds([&] { program.window->TestButton(kThroughput); });
        directSeconds += seconds([&] { program.direct(); });
        directSeconds += seconds([&] { program.direct(); });
        later += seconds([&] { program.window->TestButton(kThroughput); });
    }
    programSeconds = earlier + later;
    state.counters["program_over_direct"] = programSeconds / directSeconds;
    state.counters["later_over_earlier"] = later / earlier;
    state.counters["report_rows"] = program.data.ReportRowCount;
}
BENCHMARK(BM_ThroughputOf25Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
