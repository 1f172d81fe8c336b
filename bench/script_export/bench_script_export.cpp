// The script export of 4000 flows in 400 groups against 2000 flows in 200 groups, on the same
// two ports; the counter is the ratio of their times (at most 2.5: the export grows with the
// set-up, not with flows times groups).
#include "core/host_program.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kEthernetCard = 40;
constexpr int32_t kFlowsPerGroup = 10;
constexpr int32_t kSmallFlows = 2000;
constexpr int32_t kLargeFlows = 4000;
constexpr double kMostRatio = 2.5;

class FixedDialogs final : public wickmere::ksc::CKSCExport::Dialogs {
public:
    explicit FixedDialogs(std::string path) : path_(std::move(path)) {}
    std::string AskFileName(const std::string&) override { return path_; }
    bool ChooseTests(wickmere::ksc::CKSCExport::ExportTestSlots& slots) override {
        slots = {};
        slots[2] = "FRAME_LOSS";
        return true;
    }

private:
    std::string path_;
};

// A snap-in object with two Ethernet ports and `flows` UDP flows, ten to a group.
struct Setup {
    explicit Setup(int32_t flows)
        : dir(fs::temp_directory_path() /
              ("wickmere-bench-ksc-" + std::to_string(getpid()) + "-" + std::to_string(flows))) {
        fs::create_directories(dir / "bin");
        object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn(
            wickmere::hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (int32_t p = 0; p < 2; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nPort = p;
            auto port = std::make_unique<wickmere::CPortData>(kEthernetCard);
            port->engine.port = uint32_t(p);
            port->engine.speed = 8;
            port->SetBackgroundPattern("0000");
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::move(port));
            object->GetSetup().Ports().state.push_back(1);
            vantas.push_back(std::move(vanta));
        }
        for (int32_t f = 0; f < flows; ++f) {
            auto flow = std::make_unique<wickmere::CFlowData>("F" + std::to_string(f), kFlowUdp,
                                                              f % 2, 1 - f % 2);
            flow->GetFlowRecord()->tagField = 1;
            object->GetSetup().Flows().AddFlow(std::move(flow));
            if (f % kFlowsPerGroup == 0)
                object->GetSetup().Groups().push_back(
                    std::make_unique<wickmere::CGroupData>("G" + std::to_string(f)));
            object->GetSetup().Groups().back()->AddFlow(uint32_t(f), true);
        }
    }
    ~Setup() {
        object->GetSetup().Groups().clear();
        object->GetSetup().Flows().flows.clear();
        object = {};
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    double Export() {
        FixedDialogs dialogs((dir / "out.ksc").string());
        wickmere::ksc::CKSCExport exporter(&object->GetSetup(), object.get());
        const auto start = std::chrono::steady_clock::now();
        exporter.Run(dialogs);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    fs::path dir;
    tbx::com::Ref<wickmere::CWickmereIn> object;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas;
};

void scriptExportOfDoubleTheFlowsAndGroups(benchmark::State& state) {
    Setup small(kSmallFlows);
    Setup large(kLargeFlows);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds += small.Export();
        largeSeconds += large.Export();
        if (!fs::exists(large.dir / "out.ksc")) {
            state.SkipWithError("the export wrote no script");
            return;
        }
    }
    const double ratio = largeSeconds / smallSeconds;
    state.counters["large_over_small"] = ratio;
    if (ratio > kMostRatio)
        state.SkipWithError("4000 flows in 400 groups took more than 2.5 times 2000 in 200");
}
BENCHMARK(scriptExportOfDoubleTheFlowsAndGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
