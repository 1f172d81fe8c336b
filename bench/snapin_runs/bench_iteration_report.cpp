// The frame-loss runner's iteration report of 65,535 flow entries (each flow found by the
// engine's flow number and the detail sampling asked) against building the same rows straight
// from the entries, in one run. The figure is the median of the blocks' ratios (the report's
// time over the plain build's); the goal is at most 2.
#include "../common/block_ratio.h"

#include "core/group_data.h"
#include "object/wickmere_in.h"
#include "runners/run_fields.h"
#include "runners/run_load.h"
#include "runners/test_runners.h"

#include "flowengine/flow_exports.h"
#include "flowengine/rx_test_rows.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/ok_loomhall.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kFlows = 65535;
constexpr int kPairs = 9;
constexpr int kCalls = 1;

using RillwayApi::tagFrameLossResult;

// A host that frees every block it is given, as the host does once it has committed it.
class FreeingHost final : public ibenchkit::OkLoomhall {
public:
    HRESULT GetSetupInt(const char*, const char*, int32_t, int32_t*) override {
        return tbx::com::S_OK;
    }
    HRESULT GetSetupString(const char*, const char*, const char*, std::string*) override {
        return tbx::com::S_OK;
    }
    HRESULT QueueResults(int32_t, ibenchkit::CResultsData* block) override {
        rows = block->rows.size();
        for (void* row : block->rows) {
            delete static_cast<ibenchkit::FrameLossResult*>(row);
        }
        delete block;
        return tbx::com::S_OK;
    }
    size_t rows = 0;
};

// A set-up of one group of 65,535 flows between two ports, loaded into the engine so that it
// numbers them, and the engine rows of one iteration: Total, the group, then every flow.
class Report {
public:
    Report() : object_(tbx::com::Ref<wickmere::CWickmereIn>::adopt(new wickmere::CWickmereIn())) {
        for (int32_t p = 0; p < 2; ++p) {
            auto vanta = std::make_unique<wickmere::VANTAPORT>();
            vanta->nPort = p;
            auto port = std::make_unique<wickmere::CPortData>();
            std::snprintf(port->engine.portName, sizeof port->engine.portName, "P%d", p);
            object_->GetSetup().Ports().records.push_back(vanta.get());
            object_->GetSetup().Ports().entries.push_back(std::move(port));
            object_->GetSetup().Ports().state.push_back(1);
            vantas_.push_back(std::move(vanta));
        }
        auto group = std::make_unique<wickmere::CGroupData>("G1");
        for (int32_t i = 0; i < kFlows; ++i) {
            object_->GetSetup().Flows().AddFlow(std::make_unique<wickmere::CFlowData>(
                "F" + std::to_string(i), kFlowIp, i % 2, 1 - i % 2));
            group->AddFlow(uint32_t(i));
        }
        object_->GetSetup().Groups().push_back(std::move(group));
        object_->GetSetup().Flows().RebuildRecordMap();
        object_->GetSetup().Parameters().fastMode = 0;
        ibenchkit::SNAPINPROPERTY property;
        property.pLoomhall = &host_;
        object_->Initialize(&property);
        FlowClear();
        std::map<size_t, uint16_t> used;
        wickmere::FillRunFields(object_->GetSetup(), object_->RunFieldSettingsOf());
        loaded_ = wickmere::RunLoad(object_->GetSetup(), *object_, object_->m_currentTest)
                      .AddFlows(used) == 1;
        FlowClear();
        entries_.resize(size_t(kFlows) + 2);
        for (size_t i = 0; i < entries_.size(); ++i) {
            tagFrameLossResult& e = entries_[i];
            std::snprintf(e.head.name, sizeof e.head.name, "F%zu", i < 2 ? 0 : i - 2);
            e.head.flowId = uint32_t(i < 2 ? 0 : i - 2);
            e.head.txFrames = 1000;
            e.rxFrames = 990;
            e.lostFrames = 10;
        }
        status_.code = wickmere::kStatusIteration;
        status_.number2 = 1;
        status_.number3 = 1;
        status_.number4 = int32_t(entries_.size());
        status_.number5 = 1;
        status_.number6 = kFlows;
        object_->m_currentTest = 0;
    }
    ~Report() { object_->GetSetup().Flows().flows.clear(); }
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    bool Loaded() const { return loaded_; }
    // The runner's report of the iteration.
    bool Run() {
        object_->Runners().Find(0)->OnStatus(&status_, entries_.data());
        return host_.rows == entries_.size();
    }
    // The same rows made straight from the entries.
    bool Plain() {
        auto* block = new ibenchkit::CResultsData(0, ibenchkit::ResultKind::Results);
        block->rows.reserve(entries_.size());
        for (const tagFrameLossResult& e : entries_) {
            auto* row = new ibenchkit::FrameLossResult;
            row->txFrames = e.head.txFrames;
            row->rxFrames = e.rxFrames;
            row->lostFrames = e.lostFrames;
            row->inSequence = e.inSequence;
            row->name = e.head.name;
            row->frameSize = e.head.frameLength + e.head.crcSize;
            row->load = e.head.offeredLoad;
            block->rows.push_back(row);
        }
        host_.QueueResults(0, block);
        return host_.rows == entries_.size();
    }

private:
    FreeingHost host_;
    tbx::com::Ref<wickmere::CWickmereIn> object_;
    std::vector<std::unique_ptr<wickmere::VANTAPORT>> vantas_;
    std::vector<tagFrameLossResult> entries_;
    FlowStatusRecord status_{};
    bool loaded_ = false;
};

void BM_IterationReportAgainstPlainRows(benchmark::State& state) {
    Report report;
    if (!report.Loaded()) {
        state.SkipWithError("the engine refused a flow");
        return;
    }
    bool good = true;
    const auto figures = tbx_bench::MeasureRun(
        state, 1, kPairs, kCalls, [&] { return report.Plain(); }, [&] { return report.Run(); },
        good);
    figures.Report(state, "iteration_report");
    if (!good) {
        state.SkipWithError("a report lost rows");
    }
}
BENCHMARK(BM_IterationReportAgainstPlainRows)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
