// The snap-in's record lookups against the standard containers in the same run: a flow's
// position by id in a large set-up after deletions (against a hash map lookup), and giving the
// VCs of a full ATM port their addresses (against three times as many set insertions); and the
// groups page's rate grid against a bare grid holding the same cells. Each figure is the median
// of the blocks' ratios (the snap-in's time over the bare way's).
#include "../common/block_ratio.h"

#include "core/atm_port.h"
#include "core/flow_collection.h"
#include "groups/rate_grid.h"
#include "object/wickmere_in.h"
#include "ports/atm_grid.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <set>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr int kFlows = 600000;
constexpr int kDeletions = 1000;
constexpr int kVcs = 8190;
constexpr int kSetInsertionsPerVc = 3;

void BM_IndexOfIdAgainstHashMap(benchmark::State& state) {
    wickmere::CFlowDataPtrArray flows;
    std::unordered_map<uint32_t, int32_t> plain;
    for (int i = 0; i < kFlows; ++i) {
        flows.flows.push_back(std::make_unique<wickmere::CFlowData>());
        flows.flows.back()->flowId = i;
    }
    flows.RebuildIndexMap();
    for (int i = 0; i < kDeletions; ++i) {
        flows.RemoveFlowAt(size_t(i) * 500);
    }
    benchmark::DoNotOptimize(flows.IndexOfId(0)); // the one rebuild after the deletions
    for (size_t i = 0; i < flows.size(); ++i) {
        plain[uint32_t(flows.at(i)->flowId)] = int32_t(i);
    }
    std::mt19937 random(1);
    std::vector<int32_t> ids(4096);
    for (auto& id : ids) {
        id = int32_t(random() % kFlows);
    }
    size_t next = 0;
    bool good = true;
    auto bare = [&] {
        const auto it = plain.find(uint32_t(ids[next++ % ids.size()]));
        benchmark::DoNotOptimize(it);
        return true;
    };
    auto snapIn = [&] {
        benchmark::DoNotOptimize(flows.IndexOfId(ids[next++ % ids.size()]));
        return true;
    };
    const auto figures = tbx_bench::MeasureRun(state, 10000, 21, 100000, bare, snapIn, good);
    figures.Report(state, "index_of_id");
}
BENCHMARK(BM_IndexOfIdAgainstHashMap)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AssignFreeVcAddressAgainstSetInsertions(benchmark::State& state) {
    bool good = true;
    auto bare = [] {
        std::set<uint32_t> addresses;
        for (uint32_t i = 0; i < uint32_t(kVcs * kSetInsertionsPerVc); ++i) {
            addresses.insert(0x0A000002u + (i << 8));
        }
        benchmark::DoNotOptimize(addresses.size());
        return true;
    };
    auto snapIn = [] {
        wickmere::CATMPort port("ATM", 0, 3, 0, 59);
        int32_t status = 0;
        for (int i = 0; i < kVcs; ++i) {
            auto vc = std::make_unique<wickmere::AtmVcRecord>();
            wickmere::CATMPort::InitVc(*vc);
            vc->entry.vpi = uint16_t(i / 256 + 1);
            vc->entry.vci = uint16_t(i % 256 + 32);
            if (!port.AssignFreeVcAddress(*vc) || !port.AddVc(vc, &status)) {
                return false;
            }
        }
        return true;
    };
    const auto figures = tbx_bench::MeasureRun(state, 1, 11, 2, bare, snapIn, good);
    if (!good) {
        state.SkipWithError("a VC was refused");
    }
    figures.Report(state, "assign_vc_address");
}
BENCHMARK(BM_AssignFreeVcAddressAgainstSetInsertions)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The groups page's rate grid over 20,000 flows on 40 ports: filling it, sorting it by Tx port
// and checking its ports' capacity, each against writing the same cells into a bare grid.
namespace {

constexpr int kGridFlows = 20000;
constexpr int kGridPorts = 40;
constexpr int kExtFeatureCard = 49;
constexpr int kHundredMegabit = 8;

struct GridSetUp {
    GridSetUp()
        : dir(std::filesystem::temp_directory_path() /
              ("wickmere-bench-grid-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir / "bin");
        object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn(
            wickmere::hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        for (int p = 0; p < kGridPorts; ++p) {
            auto port = std::make_unique<wickmere::CPortData>(kExtFeatureCard);
            port->engine.speed = kHundredMegabit;
            object->GetSetup().Ports().entries.push_back(std::move(port));
        }
        for (int f = 0; f < kGridFlows; ++f) {
            object->GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>(
                "Flow " + std::to_string(f), kFlowUdp, f % kGridPorts, (f + 1) % kGridPorts));
            object->GetSetup().Flows().flows.back()->GetFlowRecord()->load =
                f % 3 == 0 ? -2.0f : 0.1f;
        }
    }
    ~GridSetUp() {
        object->GetSetup().Flows().flows.clear();
        object = {};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The cells the grid writes, into a grid without its rules.
    void WriteBare(tbxui::GridModel& bare) const {
        const int32_t rows = kGridFlows + kGridPorts;
        bare.setRowCount(0);
        bare.setColCount(wickmere::CGrpFlows::kColumns);
        bare.setRowCount(rows);
        for (int32_t r = 1; r <= rows; ++r) {
            for (int32_t c = 1; c <= wickmere::CGrpFlows::kColumns; ++c) {
                bare.setValue(r, c, "12.5");
            }
        }
    }
    std::filesystem::path dir;
    tbx::com::Ref<wickmere::CWickmereIn> object;
    tbxui::MemoryClipboard clipboard;
};

template <typename Step>
void RateGridAgainstBare(benchmark::State& state, const char* name, Step step) {
    GridSetUp setUp;
    wickmere::CGrpFlows grid(setUp.object->Context(), setUp.clipboard);
    grid.InitGrid();
    tbxui::GridModel bare;
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, 5, 1, [&] { return setUp.WriteBare(bare), true; }, [&] { return step(grid); },
        good);
    figures.Report(state, name);
}

void BM_RateGridFillAgainstBareGrid(benchmark::State& state) {
    RateGridAgainstBare(state, "fill_grid", [](wickmere::CGrpFlows& grid) {
        grid.FillGrid({});
        return grid.UsedRows() == kGridFlows + kGridPorts;
    });
}
BENCHMARK(BM_RateGridFillAgainstBareGrid)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_RateGridSortAgainstBareGrid(benchmark::State& state) {
    // Each call sorts once: into "Tx Port" order, and the next back into "Group" order.
    bool byTxPort = false;
    RateGridAgainstBare(state, "sort_tx_port", [&byTxPort](wickmere::CGrpFlows& grid) {
        byTxPort = !byTxPort;
        grid.SetSortOrder(byTxPort ? wickmere::CGrpFlows::kByTxPort
                                   : wickmere::CGrpFlows::kByGroup);
        return grid.IsTotalsRow(byTxPort ? kGridFlows / kGridPorts + 1 : kGridFlows + 1);
    });
}
BENCHMARK(BM_RateGridSortAgainstBareGrid)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_RateGridValidateAgainstBareGrid(benchmark::State& state) {
    RateGridAgainstBare(state, "validate_rates", [](wickmere::CGrpFlows& grid) {
        grid.SetModified(true);
        return grid.ValidateRates(true);
    });
}
BENCHMARK(BM_RateGridValidateAgainstBareGrid)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The ATM VC grid over a port of 8,191 VCs: loading the port's rows and generating 8,190 VCs
// through the VC wizard's generation, each against writing as many rows of its columns into a
// bare grid.
namespace {

constexpr int kAtmCard = 59;
constexpr int kAtmSlot = 3;
constexpr int kFullPortVcs = 8191;

struct AtmSetUp {
    AtmSetUp()
        : dir(std::filesystem::temp_directory_path() /
              ("wickmere-bench-atm-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir / "bin");
        object = tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn(
            wickmere::hostProgramAt((dir / "bin" / "rillwy").string()), dir.string()));
        auto port = std::make_unique<wickmere::CPortData>(kAtmCard);
        port->engine.slot = uint32_t(kAtmSlot);
        object->GetSetup().Ports().entries.push_back(std::move(port));
        object->GetSetup().Ports().active.push_back(1);
        Reset();
    }
    ~AtmSetUp() {
        object = {};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // The port back to its one VC.
    wickmere::CATMPort& Reset() {
        object->GetSetup().Ports().atm.clear();
        object->GetSetup().Ports().atm.push_back(
            std::make_unique<wickmere::CATMPort>("ATM", 0, kAtmSlot, 0, kAtmCard));
        return *object->GetSetup().Ports().atm.back();
    }
    static void WriteBare(tbxui::GridModel& bare, int32_t rows) {
        bare.setRowCount(0);
        bare.setColCount(wickmere::ATMGrid::kColumnCount);
        bare.setRowCount(rows);
        for (int32_t r = 1; r <= rows; ++r) {
            for (int32_t c = 1; c <= wickmere::ATMGrid::kColumnCount; ++c) {
                bare.setValue(r, c, "255");
            }
        }
    }
    std::filesystem::path dir;
    tbx::com::Ref<wickmere::CWickmereIn> object;
};

wickmere::AtmVcWizardValues FullPortWizard() {
    wickmere::AtmVcWizardValues values;
    values.vcsPerVp = kVcs;
    values.vps = 1;
    return values;
}

void BM_AtmGridLoadAgainstBareGrid(benchmark::State& state) {
    AtmSetUp setUp;
    wickmere::ATMGrid grid(setUp.object->Context());
    grid.InitGrid();
    grid.GenerateVcs(1, 1, FullPortWizard());
    tbxui::GridModel bare;
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, 5, 1, [&] { return AtmSetUp::WriteBare(bare, kFullPortVcs), true; },
        [&] {
            grid.LoadAtmPorts();
            return grid.rowCount() == kFullPortVcs;
        },
        good);
    figures.Report(state, "load_atm_vcs");
}
BENCHMARK(BM_AtmGridLoadAgainstBareGrid)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_AtmGenerateVcsAgainstBareGrid(benchmark::State& state) {
    AtmSetUp setUp;
    wickmere::ATMGrid grid(setUp.object->Context());
    grid.InitGrid();
    tbxui::GridModel bare;
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, 5, 1, [&] { return AtmSetUp::WriteBare(bare, kVcs), true; },
        [&] {
            setUp.Reset();
            grid.LoadAtmPorts();
            return grid.GenerateVcs(1, 1, FullPortWizard()) == kVcs;
        },
        good);
    figures.Report(state, "generate_atm_vcs");
}
BENCHMARK(BM_AtmGenerateVcsAgainstBareGrid)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
