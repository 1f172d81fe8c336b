// The frame loss, latency and jitter runners: one engine record a row, each test with its own
// set-up tail and main row.
#include "runners/test_runners.h"

#include "flowengine/flow_test_tails.h"
#include "ibenchkit/frame_loss_records.h"
#include "ibenchkit/jitter_records.h"
#include "ibenchkit/latency_records.h"
#include "object/wickmere_in.h"

#include <cstring>
#include <numeric>
#include <utility>

namespace wickmere {

namespace {

using RillwayApi::RxResultRowHead;

constexpr int16_t kFrameLossIndex = 0;
constexpr int16_t kLatencyIndex = 1;
constexpr int16_t kJitterIndex = 2;
constexpr int32_t kFrameLossType = 3;
constexpr int32_t kLatencyType = 2;
constexpr int32_t kJitterType = 4;
constexpr double kTenth = 0.1;
constexpr size_t kOwnHistory = 7;
constexpr size_t kJitterMark =
    0; // the jitter test's iteration mark // buckets that keep their own history slot

template <class Entry> Entry Read(const void* entry) {
    Entry e{};
    std::memcpy(&e, entry, sizeof e);
    return e;
}

int32_t RecordFrameSize(const RxResultRowHead& head) {
    return head.frameLength == -1 ? -1 : head.frameLength + head.crcSize;
}

double RowLoad(const RowContext& context, const RxResultRowHead& head) {
    return context.type == kRowTotal ? context.load : head.offeredLoad;
}

// The row takes the context's name; the report gives the next row its own.
template <class Row> void FillCommon(Row& row, RowContext& context) {
    row.time = context.time;
    row.name = std::move(context.name);
    row.type = context.type;
}

int32_t StrayFrameSize(const RillwayApi::RxRogueRowHead& head) {
    return head.frameLength == -1 ? -1 : head.frameLength + head.crcSize;
}

// The fields every stray row takes from the stream and the report.
template <class Row>
void FillStray(Row& row, const RillwayApi::RxRogueRowHead& head, const StrayContext& context) {
    char flow[sizeof head.flowName + 1] = {};
    std::memcpy(flow, head.flowName, sizeof head.flowName);
    row.rxFrames = head.rxFrames;
    row.time = context.time;
    row.portName = context.portName;
    row.flowName = std::string("Flow ") + flow;
    row.sourceAddress = TestRunner::AddressText(head.sourceAddress, head.addressLength);
    row.destAddress = TestRunner::AddressText(head.destinationAddress, head.addressLength);
    row.frameSize = StrayFrameSize(head);
    row.load = context.load;
}

template <class Row> void FillRates(Row& row, const RxResultRowHead& head) {
    row.txFps = head.txFrameRate;
    row.txBps = head.txBitRate;
    row.rxFps = head.rxFrameRate;
    row.rxBps = head.rxBitRate;
}

// History 1 to 7 the buckets as they are, history 8 the eighth bucket and all above it.
template <class Row> void FillHistory(Row& row, const uint64_t (&buckets)[16]) {
    for (size_t b = 0; b < kOwnHistory; ++b) {
        row.history[b] = buckets[b];
    }
    row.history[kOwnHistory] =
        std::accumulate(std::begin(buckets) + kOwnHistory, std::end(buckets), uint64_t{0});
}

class FrameLossRunner final : public TestRunner {
public:
    explicit FrameLossRunner(CWickmereIn& object)
        : TestRunner(object, kFrameLossIndex, kFrameLossType) {}

private:
    size_t SetupSize() const override { return sizeof(FlowLatencySetupRecord); }
    size_t EntrySize() const override { return sizeof(RillwayApi::tagFrameLossResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<RillwayApi::tagFrameLossResult>(entry);
        if (context.type == kRowFlow && !PassesLossFilter(e.rxFrames, e.lostFrames)) {
            return nullptr; // an empty slot
        }
        auto* row = new ibenchkit::FrameLossResult;
        row->txFrames = e.head.txFrames;
        row->rxFrames = e.rxFrames;
        row->reserved1 = e.duplicated;
        row->lostFrames = e.lostFrames;
        row->inSequence = e.inSequence;
        row->iteration = context.iteration;
        FillCommon(*row, context);
        row->frameSize = RecordFrameSize(e.head);
        row->load = RowLoad(context, e.head);
        FillRates(*row, e.head);
        return row;
    }
    size_t StrayEntrySize() const override {
        return sizeof(RillwayApi::tagFrameLossRogueStreamResult);
    }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<RillwayApi::tagFrameLossRogueStreamResult>(entry);
        auto* row = new ibenchkit::FrameLossRogueResult;
        FillStray(*row, e.head, context);
        row->iteration = context.iteration;
        return row;
    }
};

class LatencyRunner final : public TestRunner {
public:
    explicit LatencyRunner(CWickmereIn& object) : TestRunner(object, kLatencyIndex, kLatencyType) {}

private:
    size_t SetupSize() const override { return sizeof(FlowLatencySetupRecord); }
    size_t EntrySize() const override { return sizeof(RillwayApi::tagLatencyResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<RillwayApi::tagLatencyResult>(entry);
        auto* row = new ibenchkit::LatencyResultRecord;
        row->txFrames = e.head.txFrames;
        row->rxFrames = e.rxFrames;
        row->id = context.iteration;
        FillCommon(*row, context);
        row->frameSize = RecordFrameSize(e.head);
        row->load = RowLoad(context, e.head);
        CopyLatency(*row, e.latency, e.rxFrames == 0);
        FillRates(*row, e.head);
        return row;
    }
    size_t StrayEntrySize() const override {
        return sizeof(RillwayApi::tagLatencyRogueStreamResult);
    }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<RillwayApi::tagLatencyRogueStreamResult>(entry);
        auto* row = new ibenchkit::LatencyRogueResultRecord;
        FillStray(*row, e.head, context);
        row->id = context.iteration;
        CopyLatency(*row, e.latency, false);
        return row;
    }
    // The six statistics in their order; a row without frames shows -1, -1, -1, 0, 0, 0.
    template <class Row>
    static void CopyLatency(Row& row, const RillwayApi::LatencyStatistics& l, bool none) {
        row.minLatency = none ? -1.0 : l.minimum;
        row.maxLatency = none ? -1.0 : l.maximum;
        row.aveLatency = none ? -1.0 : l.average;
        row.sfMinLatency = none ? 0.0 : l.spread;
        row.sfMaxLatency = none ? 0.0 : l.belowAverage;
        row.sfAveLatency = none ? 0.0 : l.aboveAverage;
    }
};

class JitterRunner final : public TestRunner {
public:
    explicit JitterRunner(CWickmereIn& object) : TestRunner(object, kJitterIndex, kJitterType) {}
    int32_t Prepare() override {
        object_.GetSetup().Parameters().iterationMarks[kJitterMark] = {
            1, 1}; // current iteration and count
        return ResetIterationCounter();
    }

private:
    size_t SetupSize() const override { return sizeof(FlowJitterSetupRecord); }
    void WriteTail(FlowSetupRecord& record) override {
        auto& jitter = reinterpret_cast<FlowJitterSetupRecord&>(record).jitter;
        const auto tail = JitterTail(object_.GetSetup().Tables().latencyBuckets);
        std::copy(tail.begin(), tail.end(), jitter.buckets);
    }
    void BeginReport(const FlowStatusRecord& status) override {
        object_.GetSetup().SetCurrentIteration(status.number2, kJitterIndex);
    }
    size_t EntrySize() const override { return sizeof(RillwayApi::tagJitterResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<RillwayApi::tagJitterResult>(entry);
        auto* row = new ibenchkit::JitterResultRecord;
        row->txFrames = e.head.txFrames;
        row->rxFrames = std::accumulate(std::begin(e.buckets), std::end(e.buckets), uint64_t{0});
        for (size_t b = 0; b < kOwnHistory; ++b) {
            row->history[b] = e.buckets[b];
        }
        row->history[kOwnHistory] =
            std::accumulate(std::begin(e.buckets) + kOwnHistory, std::end(e.buckets), uint64_t{0});
        row->id = context.iteration;
        FillCommon(*row, context);
        row->frameSize = context.frameSize;
        row->load = context.type != kRowTotal && e.head.offeredLoad >= 0 ? e.head.offeredLoad
                                                                         : context.load;
        row->stdDeviation = double(e.deviationTenths) * kTenth;
        FillRates(*row, e.head);
        return row;
    }
    size_t StrayEntrySize() const override {
        return sizeof(RillwayApi::tagJitterRogueStreamResult);
    }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<RillwayApi::tagJitterRogueStreamResult>(entry);
        auto* row = new ibenchkit::JitterStrayRecord;
        FillStray(*row, e.head, context);
        FillHistory(*row, e.buckets);
        row->id = context.iteration;
        row->stdDeviation = double(e.deviationTenths) * kTenth;
        return row;
    }
};

} // namespace

TestRunners::TestRunners(CWickmereIn& object) {
    runners_.push_back(std::make_unique<FrameLossRunner>(object));
    runners_.push_back(std::make_unique<LatencyRunner>(object));
    runners_.push_back(std::make_unique<JitterRunner>(object));
    runners_.push_back(MakeJumboRunner(object));
    runners_.push_back(MakeThroughputRunner(object));
    runners_.push_back(MakeLatencyOverTimeRunner(object));
    runners_.push_back(MakeSnapshotRunner(object));
    runners_.push_back(MakeTrackingRunner(object));
    runners_.push_back(MakeVoiceQualityRunner(object));
}

TestRunner* TestRunners::Find(int16_t test) const {
    for (const auto& runner : runners_) {
        if (runner->TestIndex() == test) {
            return runner.get();
        }
    }
    return nullptr;
}

TestRunners& CWickmereIn::Runners() {
    if (!m_runners) {
        m_runners = std::make_shared<TestRunners>(*this);
    }
    return *m_runners;
}

} // namespace wickmere
