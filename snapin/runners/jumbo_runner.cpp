// The jumbo runner: one engine run gives the all-in-one latency, sequence and loss rows and,
// reshaped, the rows of the frame loss, latency and jitter tests, which land in their own tables.
#include "runners/passed_tests.h"
#include "runners/test_runners.h"

#include "flowengine/flow_test_tails.h"
#include "flowengine/report_entries.h"
#include "ibenchkit/jumbo_records.h"
#include "object/wickmere_in.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace wickmere {

namespace {

using RillwayApi::tagJumboResult;
using RillwayApi::tagJumboRogueStreamResult;

constexpr int16_t kJumboIndex = 4;
constexpr int32_t kJumboCode = 5;
using passed::Read;
// The tests that take the same engine data, in the order they are handed it.
constexpr std::array<int16_t, 3> kPassedTests = {passed::kFrameLossIndex, passed::kLatencyIndex,
                                                 passed::kJitterIndex};
constexpr size_t kStrayLatencyCopied = 3;
constexpr size_t kStrayBucketsCopied = 8;
constexpr double kTenth = 0.1;

double Deviation(uint32_t tenths) {
    return tenths == RillwayApi::kDeviationNotMeasured ? -1.0 : double(tenths) * kTenth;
}

// The jumbo engine rows reshaped into each passed test's own.
RillwayApi::tagFrameLossResult ToFrameLoss(const tagJumboResult& j) {
    RillwayApi::tagFrameLossResult r{};
    r.head = j.head;
    r.rxFrames = j.rxFrames;
    r.duplicated = j.duplicated;
    r.lostFrames = j.lostFrames;
    r.inSequence = j.inSequence;
    r.expectedFrames = j.expectedFrames;
    r.lossPercent = j.lossPercent;
    r.adjustedLength = j.adjustedLength;
    return r;
}
RillwayApi::tagLatencyResult ToLatency(const tagJumboResult& j) {
    RillwayApi::tagLatencyResult r{};
    r.head = j.head;
    r.rxFrames = j.rxFrames;
    r.latency = j.latency;
    r.adjustedLength = j.adjustedLength;
    return r;
}
RillwayApi::tagJitterResult ToJitter(const tagJumboResult& j) {
    RillwayApi::tagJitterResult r{};
    r.head = j.head;
    std::copy(std::begin(j.buckets), std::end(j.buckets), r.buckets);
    r.deviationTenths = j.deviationTenths;
    r.adjustedLength = j.adjustedLength;
    r.rxFrames = j.rxFrames;
    r.expectedFrames = j.expectedFrames;
    r.lostFrames = j.lostFrames;
    return r;
}

// The jumbo stray streams reshaped: the shared leading fields, the transmit port and load, then
// what the passed test reads.
template <class Stray> Stray StrayHead(const tagJumboRogueStreamResult& j) {
    Stray r{};
    r.head = j.head;
    std::memcpy(r.txPortName, j.txPortName, sizeof r.txPortName);
    r.load = j.load;
    return r;
}
RillwayApi::tagFrameLossRogueStreamResult StrayToFrameLoss(const tagJumboRogueStreamResult& j) {
    auto r = StrayHead<RillwayApi::tagFrameLossRogueStreamResult>(j);
    r.inSequence = j.inSequence;
    r.duplicated = j.duplicated;
    return r;
}
RillwayApi::tagLatencyRogueStreamResult StrayToLatency(const tagJumboRogueStreamResult& j) {
    auto r = StrayHead<RillwayApi::tagLatencyRogueStreamResult>(j);
    const double* from = &j.latency.minimum;
    double* to = &r.latency.minimum;
    std::copy(from, from + kStrayLatencyCopied, to); // the other three stay 0.0
    return r;
}
RillwayApi::tagJitterRogueStreamResult StrayToJitter(const tagJumboRogueStreamResult& j) {
    auto r = StrayHead<RillwayApi::tagJitterRogueStreamResult>(j);
    std::copy(j.buckets, j.buckets + kStrayBucketsCopied, r.buckets); // 9 to 16 stay 0
    r.deviationTenths = j.deviationTenths;
    return r;
}

class JumboRunner final : public TestRunner {
public:
    explicit JumboRunner(CWickmereIn& object) : TestRunner(object, kJumboIndex, kJumboCode) {
        keepsEmptySlots_ = false;
    }

    int32_t Prepare() override {
        passed::ResetPassedTests(object_);
        return ResetIterationCounter();
    }

    int32_t OnStatus(FlowStatusRecord* status, void* data) override {
        const bool reportable = status != nullptr && status->code == kStatusIteration &&
                                IterationReportable(*status, data);
        const int32_t result = TestRunner::OnStatus(status, data);
        if (status == nullptr || data == nullptr) {
            return result;
        }
        switch (status->code) {
        case kStatusIteration:
            if (reportable) {
                PassIteration(*status, static_cast<const uint8_t*>(data));
            }
            return 1;
        case kStatusStrayFrames:
            if (status->number4 != 0 &&
                object_.GetSetup().Parameters().options.displayStrayFrames != 0) {
                PassStray(*status, data);
            }
            return result;
        case kStatusPacketRate:
            for (const int16_t test : kPassedTests) {
                if (TestRunner* runner = object_.Runners().Find(test); runner != nullptr) {
                    runner->PostResultsToHost(*status, data);
                }
            }
            return result;
        default:
            return result;
        }
    }

private:
    size_t SetupSize() const override { return sizeof(FlowJumboSetupRecord); }
    void WriteTail(FlowSetupRecord& record) override {
        auto& jumbo = reinterpret_cast<FlowJumboSetupRecord&>(record).jumbo;
        const auto tail = JitterTail(object_.GetSetup().Tables().latencyBuckets);
        std::copy(tail.begin(), tail.end(), jumbo.buckets);
    }

    size_t EntrySize() const override { return sizeof(tagJumboResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<tagJumboResult>(entry);
        if (context.type == kRowFlow && !PassesLossFilter(e.rxFrames, e.lostFrames)) {
            return nullptr; // no slot
        }
        auto* row = new ibenchkit::JumboResultRecord;
        row->txFrames = e.head.txFrames;
        row->rxFrames = e.rxFrames;
        row->lostFrames = e.lostFrames;
        row->reserved = e.duplicated;
        row->inSequence = int64_t(e.inSequence);
        row->id = context.iteration;
        row->time = context.time;
        row->name = std::move(context.name);
        row->type = context.type;
        row->frameSize = e.head.frameLength == -1 ? -1 : e.head.frameLength + e.head.crcSize;
        row->load = context.type == kRowTotal ? context.load : e.head.offeredLoad;
        row->stdDeviation = Deviation(e.deviationTenths);
        row->sfStdDeviation = Deviation(e.secondDeviationTenths);
        row->minLatency = e.latency.minimum;
        row->maxLatency = e.latency.maximum;
        row->aveLatency = e.latency.average;
        row->sfMinLatency = e.latency.spread;
        row->sfMaxLatency = e.latency.belowAverage;
        row->sfAveLatency = e.latency.aboveAverage;
        row->txFps = e.head.txFrameRate;
        row->txBps = e.head.txBitRate;
        row->rxFps = e.head.rxFrameRate;
        row->rxBps = e.head.rxBitRate;
        return row;
    }

    size_t StrayEntrySize() const override { return sizeof(tagJumboRogueStreamResult); }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<tagJumboRogueStreamResult>(entry);
        char flow[sizeof e.head.flowName + 1] = {};
        std::memcpy(flow, e.head.flowName, sizeof e.head.flowName);
        auto* row = new ibenchkit::JumboRogueResultRecord;
        row->rxFrames = e.head.rxFrames;
        row->id = context.iteration;
        row->time = context.time;
        row->portName = context.portName;
        row->flowName = std::string("Flow ") + flow;
        row->sourceAddress = AddressText(e.head.sourceAddress, e.head.addressLength);
        row->destAddress = AddressText(e.head.destinationAddress, e.head.addressLength);
        row->load = context.load;
        row->frameSize = e.head.frameLength == -1 ? -1 : e.head.frameLength + e.head.crcSize;
        row->stdDeviation = double(e.deviationTenths) * kTenth;
        row->minLatency = e.latency.minimum;
        row->maxLatency = e.latency.maximum;
        row->aveLatency = e.latency.average;
        row->sfMinLatency = e.latency.spread;
        row->sfMaxLatency = e.latency.belowAverage;
        row->sfAveLatency = e.latency.aboveAverage;
        return row;
    }

    void PassIteration(const FlowStatusRecord& status, const uint8_t* data) const {
        passed::PassIteration<tagJumboResult>(object_, status, data, ToFrameLoss, ToLatency,
                                              ToJitter);
    }
    void PassStray(const FlowStatusRecord& status, const void* data) const {
        passed::PassStray<tagJumboRogueStreamResult>(object_, status, data, StrayToFrameLoss,
                                                     StrayToLatency, StrayToJitter);
    }
};

} // namespace

std::unique_ptr<TestRunner> MakeJumboRunner(CWickmereIn& object) {
    return std::make_unique<JumboRunner>(object);
}

} // namespace wickmere
