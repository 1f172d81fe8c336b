// The group wizard's generation and stagger against their bare parts in the same run: a fully
// meshed group of 64 end points (4,032 flows) against constructing as many flows, and the
// staggered order of 10,000 new flows against moving them to the end of the flow list alone.
// Each figure is the median of the blocks' ratios (the wizard's time over the bare way's).
#include "../common/block_ratio.h"

#include "flows/group_generation.h"
#include "flows/group_wizard_run.h"
#include "flows/groups_page.h"
#include "object/wickmere_in.h"
#include "ui/core/clipboard.h"
#include "wizards/group_wizard.h"
#include "wizards/pattern_expansion.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMeshEndPoints = 64;
constexpr size_t kMeshFlows = size_t(kMeshEndPoints) * (kMeshEndPoints - 1);
constexpr int kStaggerFlows = 10000;
constexpr int kStaggerPorts = 10;
constexpr int kExtFeatureCard = 49;

// A snap-in object of `ports` ports in slots of their own, each with its own network, with a
// groups page beside it.
struct WizardSetUp {
    explicit WizardSetUp(int ports)
        : dir(std::filesystem::temp_directory_path() /
              ("wickmere-bench-wizard-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir / "bin");
        object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn(
            wickmere::hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (int p = 0; p < ports; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nSlot = p;
            vanta->nPortIndex = p;
            auto port = std::make_unique<wickmere::CPortData>(kExtFeatureCard);
            FlowIPv4NetworkEntry e = port->ipv4Networks[0];
            const uint8_t address[4] = {10, uint8_t(p / 256), uint8_t(p % 256), 2};
            const uint8_t mask[4] = {255, 255, 255, 0};
            std::memcpy(e.address, address, 4);
            std::memcpy(e.mask, mask, 4);
            std::memcpy(e.network, address, 3);
            port->ipv4Networks.Erase(0);
            port->ipv4Networks.Append(e);
            object->GetSetup().Ports().records.push_back(vanta.get());
            object->GetSetup().Ports().entries.push_back(std::move(port));
            object->GetSetup().Ports().state.push_back(1);
            vantas.push_back(std::move(vanta));
        }
        page = std::make_unique<wickmere::CGroup>(object->Context(), *object, *object, clipboard);
    }
    ~WizardSetUp() {
        page.reset();
        object->GetSetup().Groups().clear();
        object->GetSetup().Flows().flows.clear();
        object = {};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Clear() {
        object->GetSetup().Groups().clear();
        object->GetSetup().Flows().flows.clear();
        object->GetSetup().Flows().RebuildIndexMap();
        page->controls().clearItems(wickmere::IDC_GROUP_LIST);
    }
    std::filesystem::path dir;
    tbx::com::Ref<wickmere::CWickmereIn> object;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas;
    tbxui::MemoryClipboard clipboard;
    std::unique_ptr<wickmere::CGroup> page;
};

void BM_MeshGroupAgainstConstruction(benchmark::State& state) {
    WizardSetUp setUp(kMeshEndPoints);
    wickmere::CFlowWizard wizard(setUp.object->Context(), *setUp.object);
    wizard.Option().pattern = wickmere::kPatternMesh;
    wickmere::CWizPattern& pattern = wizard.Pattern();
    pattern.OnSetActive(wickmere::kPatternMesh, wickmere::kWizIPv4, wickmere::kWizUnicast);
    for (const wickmere::CSubnetData& endPoint : pattern.EndPoints()) {
        pattern.Classes().push_back({&endPoint}); // every end point a network of its own
    }
    wickmere::BuildMeshPairs(pattern);
    wizard.Traffic().protocol = 17;
    std::vector<std::unique_ptr<wickmere::CFlowData>> bareFlows;
    bareFlows.reserve(kMeshFlows);
    bool good = pattern.Pairs().size() == kMeshFlows;
    auto bare = [&] {
        bareFlows.clear();
        for (const wickmere::WizPair& pair : pattern.Pairs()) {
            bareFlows.push_back(std::make_unique<wickmere::CFlowData>(
                "A 1->2", kFlowUdp, pair.tx->portIndex, pair.rx->portIndex));
        }
        return bareFlows.size() == kMeshFlows;
    };
    auto wizardWay = [&] {
        setUp.Clear();
        std::string prefix = "A";
        setUp.page->GenerateGroup("A Group", prefix, 0, 0, wickmere::kPatternCodecType, wizard);
        return setUp.object->GetSetup().Flows().size() == kMeshFlows;
    };
    const auto figures = tbx_bench::MeasureRun(state, 1, 7, 1, bare, wizardWay, good);
    if (!good) {
        state.SkipWithError("the mesh did not make 4,032 flows");
    }
    figures.Report(state, "mesh_group");
}
BENCHMARK(BM_MeshGroupAgainstConstruction)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_StaggerAgainstMoveFlowsToEnd(benchmark::State& state) {
    WizardSetUp setUp(kStaggerPorts);
    wickmere::CWickmereIn& object = *setUp.object;
    for (int f = 0; f < kStaggerFlows; ++f) {
        const int tx = f / (kStaggerFlows / kStaggerPorts);
        object.GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>(
            "F" + std::to_string(f), kFlowUdp, tx, (tx + 1 + f % 3) % kStaggerPorts));
    }
    // The bare way moves as many flows, in an order as mixed as the stagger's.
    std::vector<int32_t> order;
    order.reserve(kStaggerFlows);
    for (int f = 0; f < kStaggerFlows; ++f) {
        order.push_back(int32_t((f * 7919) % kStaggerFlows));
    }
    bool good = true;
    auto bare = [&] {
        object.GetSetup().MoveFlowsToEnd(order);
        return object.GetSetup().Flows().size() == size_t(kStaggerFlows);
    };
    auto stagger = [&] {
        setUp.page->StaggerFlows(0, kStaggerFlows);
        return object.GetSetup().Flows().size() == size_t(kStaggerFlows);
    };
    const auto figures = tbx_bench::MeasureRun(state, 1, 5, 1, bare, stagger, good);
    figures.Report(state, "stagger");
}
BENCHMARK(BM_StaggerAgainstMoveFlowsToEnd)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
