// The snap-in's record lookups against the standard containers in the same run: a flow's
// position by id in a large set-up after deletions (against a hash map lookup), and giving the
// VCs of a full ATM port their addresses (against three times as many set insertions). Each
// figure is the median of the blocks' ratios (the snap-in's time over the container's).
#include "../common/block_ratio.h"

#include "flows/flow_collection.h"
#include "ports/atm_port.h"

#include <benchmark/benchmark.h>

#include <random>
#include <set>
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
