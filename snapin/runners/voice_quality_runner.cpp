// The voice quality runner: one engine run of the VoIP test gives the voice rows with their
// latency, loss and voice-quality estimate and, reshaped, the rows of the frame loss, latency and
// jitter tests, which land in their own tables.
#include "runners/passed_tests.h"
#include "runners/test_runners.h"

#include "flowengine/flow_test_tails.h"
#include "flowengine/report_entries.h"
#include "flowengine/voip_rows.h"
#include "ibenchkit/voice_records.h"
#include "object/wickmere_in.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace wickmere {

namespace {

using RillwayApi::tagVoIPResult;
using RillwayApi::tagVoIPRogueStreamResult;

constexpr int16_t kVoiceIndex = 8;
constexpr int32_t kVoiceCode = 8;
using passed::Read;
constexpr double kPercent = 100.0;
constexpr double kTenths = 10.0;
constexpr size_t kIpv4Kind = 4;

// Lost frames as a share of the transmitted ones; none transmitted: none lost.
double LostPercent(uint64_t lost, uint64_t tx) {
    return tx == 0 ? 0.0 : double(lost) * kPercent / double(tx);
}

// A jitter value in tenths of a microsecond as the jitter rows count it; none measured: 0.
uint32_t JitterTenths(double tenths) { return tenths > 0.0 ? uint32_t(std::lround(tenths)) : 0U; }

// The voice engine rows reshaped into each passed test's own: the shared leading fields, then
// what the passed test reads.
RillwayApi::tagFrameLossResult ToFrameLoss(const tagVoIPResult& v) {
    RillwayApi::tagFrameLossResult r{};
    r.head = v.head;
    r.rxFrames = v.rxFrames;
    r.lostFrames = v.lostFrames;
    r.expectedFrames = v.expectedFrames;
    r.adjustedLength = v.adjustedLength;
    return r; // the third frame counter and the in-sequence frames stay 0
}
RillwayApi::tagLatencyResult ToLatency(const tagVoIPResult& v) {
    RillwayApi::tagLatencyResult r{};
    r.head = v.head;
    r.rxFrames = v.rxFrames;
    r.latency.minimum = v.minimumLatency;
    r.latency.maximum = v.maximumLatency;
    r.latency.average = v.averageLatency;
    r.adjustedLength = v.adjustedLength;
    return r; // the other three statistics stay 0.0
}
RillwayApi::tagJitterResult ToJitter(const tagVoIPResult& v) {
    RillwayApi::tagJitterResult r{};
    r.head = v.head;
    std::copy(std::begin(v.buckets), std::end(v.buckets), r.buckets); // the 16th stays 0
    r.deviationTenths = JitterTenths(v.averageJitterTenths);
    r.adjustedLength = v.adjustedLength;
    r.rxFrames = v.rxFrames;
    r.expectedFrames = v.expectedFrames;
    r.lostFrames = v.lostFrames;
    return r;
}

// The voice stray streams reshaped: the leading fields all stray streams share, the transmit port
// and then what the passed test reads.
template <class Stray> Stray StrayHead(const tagVoIPRogueStreamResult& v) {
    Stray r{};
    r.head.streamId = v.streamId;
    std::memcpy(r.head.flowName, v.flowName, sizeof r.head.flowName);
    std::memcpy(r.head.sourceAddress, v.sourceAddress, sizeof r.head.sourceAddress);
    std::memcpy(r.head.destinationAddress, v.destinationAddress, sizeof r.head.destinationAddress);
    r.head.rxFrames = v.rxFrames;
    r.head.frameLength = v.frameLength;
    r.head.crcSize = v.crcSize;
    r.head.addressLength = v.addressLength;
    r.head.hub = v.txHub;
    r.head.slot = v.txSlot;
    r.head.port = v.txPort;
    std::memcpy(r.txPortName, v.txPortName, sizeof r.txPortName);
    return r;
}
RillwayApi::tagFrameLossRogueStreamResult StrayToFrameLoss(const tagVoIPRogueStreamResult& v) {
    return StrayHead<RillwayApi::tagFrameLossRogueStreamResult>(v);
}
RillwayApi::tagLatencyRogueStreamResult StrayToLatency(const tagVoIPRogueStreamResult& v) {
    auto r = StrayHead<RillwayApi::tagLatencyRogueStreamResult>(v);
    r.latency.minimum = v.minimumLatency;
    r.latency.maximum = v.maximumLatency;
    r.latency.average = v.averageLatency;
    return r; // the other three statistics stay 0.0
}
RillwayApi::tagJitterRogueStreamResult StrayToJitter(const tagVoIPRogueStreamResult& v) {
    auto r = StrayHead<RillwayApi::tagJitterRogueStreamResult>(v);
    std::copy(std::begin(v.buckets), std::end(v.buckets), r.buckets); // the 16th stays 0
    r.deviationTenths = JitterTenths(v.averageJitter * kTenths);
    return r;
}

class VoiceQualityRunner final : public TestRunner {
public:
    explicit VoiceQualityRunner(CWickmereIn& object) : TestRunner(object, kVoiceIndex, kVoiceCode) {
        keepsEmptySlots_ = false;
        readsRunSwitches_ = false;
        callbackBeforeSetup_ = true;
    }

    int32_t Prepare() override {
        passed::ResetPassedTests(object_);
        return ResetIterationCounter();
    }

    // Only the status text, stray frames, the start sound and the iteration results: no warning
    // flag, port errors or packet rates in this test.
    int32_t OnStatus(FlowStatusRecord* status, void* data) override {
        if (status == nullptr) {
            return 1;
        }
        switch (status->code) {
        case kStatusErrors:
        case kStatusPortErrors:
        case kStatusPacketRate: {
            status->text[sizeof status->text - 1] = '\0';
            if (status->text[0] != '\0') {
                object_.SetStatus(status->text);
            }
            return 1;
        }
        case kStatusIteration: {
            const bool reportable = IterationReportable(*status, data);
            TestRunner::OnStatus(status, data);
            if (reportable) {
                PassIteration(*status, static_cast<const uint8_t*>(data));
            }
            return 1;
        }
        case kStatusStrayFrames: {
            const int32_t result = TestRunner::OnStatus(status, data);
            if (data != nullptr && status->number4 != 0 &&
                object_.GetSetup().Parameters().options.displayStrayFrames != 0) {
                PassStray(*status, data);
            }
            return result;
        }
        default:
            return TestRunner::OnStatus(status, data);
        }
    }

private:
    size_t SetupSize() const override { return sizeof(FlowVoipSetupRecord); }
    // The jitter test's eight bounds and seven of their continuations; the sixteenth stays 0.
    void WriteTail(FlowSetupRecord& record) override {
        auto& voip = reinterpret_cast<FlowVoipSetupRecord&>(record).voip;
        const auto tail = JitterTail(object_.GetSetup().Tables().latencyBuckets);
        for (size_t i = 0; i < kVoipBucketCount; ++i) {
            voip.buckets[i] = uint32_t(tail[i]);
        }
    }

    size_t EntrySize() const override { return sizeof(tagVoIPResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<tagVoIPResult>(entry);
        auto* row = new ibenchkit::VoiceResultRecord;
        row->txFrames = e.head.txFrames;
        row->rxFrames = e.rxFrames;
        row->lostFrames = e.lostFrames;
        row->id = context.iteration;
        row->time = context.time;
        row->name = std::move(context.name);
        row->type = context.type;
        if (context.type == kRowFlow) {
            row->frameSize = context.frameSize;
        } else {
            row->frameSize = e.head.frameLength == -1 ? -1 : e.head.frameLength + e.head.crcSize;
        }
        row->load = context.type == kRowTotal ? context.load : e.head.offeredLoad;
        row->stdDeviation = e.averageJitter;
        row->lostPercent = LostPercent(e.lostFrames, e.head.txFrames);
        const bool received = e.rxFrames != 0;
        row->minLatency = received ? e.minimumLatency : 0.0;
        row->maxLatency = received ? e.maximumLatency : 0.0;
        row->aveLatency = received ? e.averageLatency : 0.0;
        row->minPsqm = e.minimumPsqm;
        row->avePsqm = e.averagePsqm;
        row->maxPsqm = e.maximumPsqm;
        row->psqmDeviation = e.psqmDeviation;
        return row;
    }

    size_t StrayEntrySize() const override { return sizeof(tagVoIPRogueStreamResult); }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<tagVoIPRogueStreamResult>(entry);
        char flow[sizeof e.flowName + 1] = {};
        std::memcpy(flow, e.flowName, sizeof e.flowName);
        auto* row = new ibenchkit::VoiceRogueResultRecord;
        row->rxFrames = e.rxFrames;
        row->id = context.iteration;
        row->time = context.time;
        row->portName = context.portName;
        row->flowName = std::string("Flow ") + flow;
        row->sourceAddress = AddressText(e.sourceAddress, kIpv4Kind);
        row->destAddress = AddressText(e.destinationAddress, kIpv4Kind);
        row->load = context.load;
        row->frameSize = int32_t(object_.GetSetup().Parameters().test.currentFrameSize);
        row->stdDeviation = e.averageJitter;
        row->minLatency = e.minimumLatency;
        row->maxLatency = e.maximumLatency;
        row->aveLatency = e.averageLatency;
        return row;
    }

    void PassIteration(const FlowStatusRecord& status, const uint8_t* data) const {
        passed::PassIteration<tagVoIPResult>(object_, status, data, ToFrameLoss, ToLatency,
                                             ToJitter);
    }
    void PassStray(const FlowStatusRecord& status, const void* data) const {
        passed::PassStray<tagVoIPRogueStreamResult>(object_, status, data, StrayToFrameLoss,
                                                    StrayToLatency, StrayToJitter);
    }
};

} // namespace

std::unique_ptr<TestRunner> MakeVoiceQualityRunner(CWickmereIn& object) {
    return std::make_unique<VoiceQualityRunner>(object);
}

} // namespace wickmere
