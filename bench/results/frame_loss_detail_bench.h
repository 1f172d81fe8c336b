// What the frame-loss result benchmarks share: a sample frame-loss record, and a view document
// whose only record set is the frame-loss set on the benchmark's file, shown in full (no
// sampling) with its detail.
#pragma once

#include "db/database.h"
#include "host/results/dao_frame_loss.h"
#include "host/views/results_view_document.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/ok_snapin.h"
#include "results_bench.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tbx_bench {

// Record `i` of a run of `flowsPerIteration` flows an iteration: every first one the total, the
// others a flow; its frame counts and size grow with `i`.
inline ibenchkit::FrameLossResult* SampleFrameLossRecord(int32_t i, int32_t flowsPerIteration) {
    auto* r = new ibenchkit::FrameLossResult;
    const bool total = i % flowsPerIteration == 0;
    r->iteration = i / flowsPerIteration + 1;
    r->name = total ? "Total" : "Flow " + std::to_string(i % flowsPerIteration);
    r->type = total ? 0 : 2;
    r->txFrames = 1000000 + static_cast<uint64_t>(i);
    r->lostFrames = static_cast<uint64_t>(i % 7);
    r->rxFrames = r->txFrames - r->lostFrames;
    r->inSequence = r->rxFrames;
    r->frameSize = 64 + i % 1454;
    r->load = 37.5;
    r->txFps = 148809.5;
    r->txBps = 76190476.0;
    r->rxFps = 148800.0;
    r->rxBps = 76185600.0;
    r->time = 1700000000 + i / flowsPerIteration;
    return r;
}

// A snap-in with one chart whose chart and detail show every record.
class DetailSnapIn final : public ibenchkit::OkSnapIn<> {
public:
    static constexpr int32_t kNoSampling = 100000000;

    tbx::com::HRESULT GetChartInfo(ibenchkit::SnapInChartInfoArray* out, int16_t) override {
        out->assign(1, {});
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT SamplingChartNum(int32_t* value) override {
        *value = kNoSampling;
        return tbx::com::S_OK;
    }
    tbx::com::HRESULT SamplingDetailNum(int32_t* value) override {
        *value = kNoSampling;
        return tbx::com::S_OK;
    }
};

// The view document of one frame-loss test (type 0) on `database`, its run active or finished
// as `runActive` says.
class FrameLossViewDocument final
    : public BenchResultsDocument<DetailSnapIn, host::IResultsViewDocument> {
public:
    FrameLossViewDocument(tbx::db::Database& database, int32_t bpsAdjust, bool runActive)
        : BenchResultsDocument(bpsAdjust), runActive_(runActive),
          set_(std::make_unique<host::CDaoFrameLoss>(*this, database)) {}
    std::string GetTestName(int32_t) const override { return "Frame Loss"; }
    int32_t GetTestType(int32_t) const override { return 0; }
    bool IsChartTest(int32_t) const override { return false; }
    host::CDaoBaseSet* RecordSet(int32_t type, int32_t kind) override {
        return type == 0 && kind == 1 ? set_.get() : nullptr;
    }
    bool IsRunActive() const override { return runActive_; }
    void SetLatencyKind(int32_t, int32_t) override {}
    int32_t JumboChartMetric() const override { return kJumboChartMetric; }
    void SetJumboChartMetric(int32_t) override {}
    void SetThroughputChartValue(int32_t) override {}
    void SetPerFrameSize(bool) override {}
    void SetBandwidthUnit(int32_t, int32_t) override {}

private:
    static constexpr int32_t kJumboChartMetric = 5;

    bool runActive_;
    std::unique_ptr<host::CDaoBaseSet> set_;
};

} // namespace tbx_bench
