// The latency snapshot runner: the latency of a fixed number of frames of each stream, captured
// after a start delay, as one row per flow entry holding its samples; no receiving port may have
// to capture more than 120,000 frames.
#include "runners/test_runners.h"

#include "core/message_box.h"
#include "core/multicast_group.h"
#include "flowengine/snap_rows.h"
#include "flowengine/snapshot_setup_record.h"
#include "ibenchkit/snapshot_records.h"
#include "object/wickmere_in.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace wickmere {

namespace {

using RillwayApi::tagSnapResult;
using RillwayApi::tagSnapRogueStreamResult;

constexpr int16_t kSnapshotIndex = 3;
constexpr int32_t kSnapshotCode = kFlowTestLatencySnapshot;
constexpr size_t kSnapshotMark = 1; // the test's place among the iteration marks
constexpr int64_t kMostCapturedFrames = 120000;
constexpr int32_t kFramesPerDivisor = 100;
constexpr int32_t kStreamsPerDivisor = 50;
constexpr double kMilliseconds = 1000.0;
constexpr double kTenth = 0.1;
constexpr uint32_t kNoLatency = 0xFFFFFFFFu;
constexpr const char* kTooManyCaptured = "Error: Capture packet count exceeds 120,000 on %s!";

template <class Entry> Entry Read(const void* entry) {
    Entry e{};
    std::memcpy(&e, entry, sizeof e);
    return e;
}

int32_t FrameSize(int32_t length, int32_t crc) { return length == -1 ? -1 : length + crc; }

class SnapshotRunner final : public TestRunner {
public:
    explicit SnapshotRunner(CWickmereIn& object)
        : TestRunner(object, kSnapshotIndex, kSnapshotCode) {}

    // No receiving port captures more than 120,000 frames: 0 refuses the run.
    int32_t Prepare() override {
        object_.GetSetup().Parameters().iterationMarks[kSnapshotMark] = {1, 1};
        const int32_t count = object_.GetSetup().Parameters().perTest.snapCount;
        std::map<std::string, int64_t> frames;
        int64_t last = 0;
        for (const auto& flow : object_.GetSetup().Flows().flows) {
            if (flow->active == 0) {
                continue;
            }
            const int64_t streams =
                flow->HasStepTable() ? int64_t(flow->GetFlowRecord()->variableCount) : 1;
            for (const int32_t port : ReceivePorts(*flow)) {
                if (port < 0 || size_t(port) >= object_.GetSetup().Ports().records.size()) {
                    continue;
                }
                const VANTAPORT& vanta = *object_.GetSetup().Ports().records[size_t(port)];
                char key[48];
                std::snprintf(key, sizeof key, "%d, %d, %d", vanta.nHub, vanta.nSlot, vanta.nPort);
                last = frames[key] += streams;
                if (last * count > kMostCapturedFrames) {
                    char text[256];
                    std::snprintf(text, sizeof text, kTooManyCaptured,
                                  PortErrorName(vanta.nHub, vanta.nSlot, vanta.nPort).c_str());
                    object_.Ask(text, kBoxExclamation);
                    return 0;
                }
            }
        }
        currentLoad_ = object_.GetSetup().Parameters().test.startLoad;
        object_.m_framesDivisor = count <= kFramesPerDivisor ? 1 : count / kFramesPerDivisor;
        object_.m_streamsDivisor =
            last <= kStreamsPerDivisor ? 1 : int32_t(last / kStreamsPerDivisor);
        return ResetIterationCounter();
    }

    int32_t OnStatus(FlowStatusRecord* status, void* data) override {
        if (status != nullptr && status->code == kStatusIteration) {
            status->text[sizeof status->text - 1] = '\0';
            if (status->text[0] != '\0') {
                object_.SetStatus(status->text);
            }
            if (IterationReportable(*status, data)) {
                ReportSnapshot(*status, static_cast<const uint8_t*>(data));
            }
            return 1;
        }
        return TestRunner::OnStatus(status, data);
    }

private:
    std::vector<int32_t> ReceivePorts(CFlowData& flow) const {
        if (flow.IsMulticast()) {
            return object_.GetSetup()
                .FindMulticastGroup(flow.GetMulticastGroupName())
                .GetPortList();
        }
        return {flow.rxPort};
    }

    size_t SetupSize() const override { return sizeof(FlowSnapshotSetupRecord); }
    void WriteTail(FlowSetupRecord& record) override {
        SelectReports(record, {.streamRecords = 1});
        auto& tail = reinterpret_cast<FlowSnapshotSetupRecord&>(record).snapshot;
        tail.captureCount = uint32_t(object_.GetSetup().Parameters().perTest.snapCount);
        // The page's latest start in seconds is beyond the record's 32-bit milliseconds.
        tail.captureStartMs =
            uint32_t(std::clamp(object_.GetSetup().Parameters().perTest.snapStart * kMilliseconds,
                                0.0, double(std::numeric_limits<uint32_t>::max())));
    }
    size_t EntrySize() const override { return sizeof(tagSnapResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<tagSnapResult>(entry);
        const int32_t count = std::max(object_.GetSetup().Parameters().perTest.snapCount, 0);
        auto* row = new ibenchkit::SnapshotResult;
        row->id = context.iteration;
        row->time = context.time;
        char name[sizeof e.head.head.name + 1] = {};
        std::memcpy(name, e.head.head.name, sizeof e.head.head.name);
        row->name = name;
        row->frameSize = FrameSize(e.head.head.frameLength, e.head.head.crcSize);
        row->load = currentLoad_;
        row->sampleCount = count;
        row->samples = new double[size_t(count)];
        for (int32_t j = 0; j < count; ++j) {
            row->samples[j] = e.latencies != nullptr ? e.latencies[j] : -1.0;
        }
        return row;
    }
    void ReportSnapshot(const FlowStatusRecord& status, const uint8_t* data) {
        TestParameters& p = object_.GetSetup().Parameters().test;
        currentLoad_ = double(status.number2 - 1) * p.stepLoad + p.startLoad;
        object_.GetSetup().SetCurrentIteration(status.number2, kSnapshotIndex);
        auto* block = new ibenchkit::CResultsData(TestIndex(), ibenchkit::ResultKind::Results);
        ++iteration_;
        RowContext context;
        context.iteration = iteration_;
        context.time = int32_t(object_.Clock().Now());
        // The object's current frame size: the automation's size of this frame-size iteration.
        if (const auto& sizes = object_.GetSetup().FrameSizeList();
            p.frameSizeAutomation != 0 && !sizes.empty()) {
            const auto i = size_t(std::max(status.number3 - 1, 0));
            p.currentFrameSize = sizes[std::min(i, sizes.size() - 1)];
        }
        for (int32_t i = 0; i < status.number4; ++i) {
            const uint8_t* entry = data + size_t(i) * sizeof(tagSnapResult);
            const auto e = Read<tagSnapResult>(entry);
            if (object_.GetSetup().Parameters().fastMode != 0 && !object_.IsDetailSampleFlow(i)) {
                continue;
            }
            if (p.frameLenTabeling != 0 && object_.FlowOfEngineId(e.head.head.flowId) == nullptr) {
                continue;
            }
            block->rows.push_back(MakeRow(entry, context));
        }
        Queue(block);
    }

    size_t StrayEntrySize() const override { return sizeof(tagSnapRogueStreamResult); }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<tagSnapRogueStreamResult>(entry);
        const int32_t count = std::max(object_.GetSetup().Parameters().perTest.snapCount, 0);
        char flow[sizeof e.flowName + 1] = {};
        std::memcpy(flow, e.flowName, sizeof e.flowName);
        auto* row = new ibenchkit::SnapshotRogueResult;
        row->rxFrames = e.captureCount;
        row->iteration = context.iteration;
        row->time = context.time;
        row->portName = context.portName;
        row->flowName = std::string("Flow ") + flow;
        row->sourceAddress = AddressText(e.sourceAddress, e.addressLength);
        row->destAddress = AddressText(e.destinationAddress, e.addressLength);
        row->frameSize = FrameSize(e.frameLength, e.crcSize);
        row->load = context.load;
        row->sampleCount = count;
        row->samples = new double[size_t(count)];
        for (int32_t j = 0; j < count; ++j) {
            const bool received = e.tenths != nullptr && uint32_t(j) < e.captureCount;
            const auto tenths = received ? uint32_t(e.tenths[j]) : kNoLatency;
            row->samples[j] = tenths == kNoLatency ? -1.0 : double(tenths) * kTenth;
        }
        return row;
    }
};

} // namespace

std::unique_ptr<TestRunner> MakeSnapshotRunner(CWickmereIn& object) {
    return std::make_unique<SnapshotRunner>(object);
}

} // namespace wickmere
