// The throughput runner: the engine searches the highest load the device carries within the
// acceptable loss, plainly or for an upstream and a downstream group; each trial becomes one block
// whose rows tell whether it raised the best rate so far.
#include "runners/test_runners.h"

#include "core/message_box.h"
#include "flowengine/asym_throughput_records.h"
#include "flowengine/throughput_test_rows.h"
#include "ibenchkit/throughput_records.h"
#include "object/wickmere_in.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

using RillwayApi::AsymDirectionBlock;
using RillwayApi::FlowAsymThroughputSetupRecord;
using RillwayApi::kAsymGroupNameSize;
using RillwayApi::tagThroughputResult;
using RillwayApi::tagThroughputRogueStreamResult;

constexpr int16_t kThroughputIndex = 5;
constexpr int32_t kPlainCode = kFlowTestThroughput;
constexpr int32_t kAsymmetricCode = kFlowTestAsymmetricThroughput;
constexpr int32_t kUpstreamThenDownstream = 2;
constexpr int32_t kBinarySearch = 1;
constexpr uint8_t kOverallLossOnly = 1;
constexpr size_t kUpstream = 0;
constexpr double kPercent = 100.0;

constexpr const char* kDuplicateGroups =
    "Cannot run Asymmetric Throughput Test with duplicate group names";
constexpr const char* kInvalidGroups =
    "Cannot run Asymmetric Throughput Test with invalid group name(s)";

template <class Entry> Entry Read(const void* entry) {
    Entry e{};
    std::memcpy(&e, entry, sizeof e);
    return e;
}

int32_t FrameSize(int32_t length, int32_t crc) { return length == -1 ? -1 : length + crc; }

void CopyName(char* to, size_t size, const std::string& name) {
    std::snprintf(to, size, "%s", name.c_str());
}

class ThroughputRunner final : public TestRunner {
public:
    // Its report consults neither the load and frame-length switches nor the host's variant
    // lists: a trial's load is the engine's.
    explicit ThroughputRunner(CWickmereIn& object)
        : TestRunner(object, kThroughputIndex, kPlainCode) {
        readsRunSwitches_ = false;
        updatesVariantInfo_ = false;
    }

    // The asymmetric test's group names checked before a run: 0 refuses it.
    int32_t Prepare() override {
        const ThroughputSettings& t = Settings();
        if (t.testType != 0) {
            if (t.upstreamGroup == t.downstreamGroup) {
                object_.Ask(kDuplicateGroups, kBoxExclamation);
                return 0;
            }
            if (t.upstreamGroup.empty() || t.downstreamGroup.empty()) {
                object_.Ask(kInvalidGroups, kBoxExclamation);
                return 0;
            }
        }
        return ResetIterationCounter();
    }

private:
    const ThroughputSettings& Settings() const {
        return object_.GetSetup().Parameters().perTest.throughput;
    }
    bool Asymmetric() const { return Settings().testType != 0; }

    int32_t TestCode() const override { return Asymmetric() ? kAsymmetricCode : kPlainCode; }
    size_t SetupSize() const override {
        return Asymmetric() ? sizeof(FlowAsymThroughputSetupRecord)
                            : sizeof(FlowThroughputSetupRecord);
    }
    void WriteTail(FlowSetupRecord& record) override {
        record.offeredLoad = 0;
        if (Asymmetric()) {
            WriteAsymmetricTail(reinterpret_cast<FlowAsymThroughputSetupRecord&>(record));
        } else {
            WritePlainTail(reinterpret_cast<FlowThroughputSetupRecord&>(record).throughput);
        }
    }
    void WritePlainTail(FlowThroughputBlock& b) const {
        const ThroughputSettings& t = Settings();
        const ThroughputSettings::Search& s = t.search[kUpstream];
        b.searchMode = t.searchMode;
        b.extendedSearch = t.exceedsLimits;
        b.frameLossFlags = kOverallLossOnly;
        b.overallLoss = s.acceptableLoss;
        b.startLoad = s.startRate;
        b.maxLoad = s.maxRate;
        b.minLoad = t.searchMode == kBinarySearch ? s.minRate : s.startRate;
        b.resolution = s.resolution;
        b.scale = s.backoffScale;
        b.stepLoad = s.stepRate;
    }
    void WriteAsymmetricTail(FlowAsymThroughputSetupRecord& record) {
        const ThroughputSettings& t = Settings();
        const std::array<const std::string*, 2> names = {&t.upstreamGroup, &t.downstreamGroup};
        for (size_t d = 0; d < directions_.size(); ++d) {
            FillDirection(d, *names[d]);
        }
        record.asymmetric.backgroundLoad = t.background;
        record.asymmetric.directionCount = RillwayApi::kAsymDirectionCount;
        record.asymmetric.directions = directions_.data();
        record.asymmetric.flags = t.testType == kUpstreamThenDownstream ? 1 : 0;
    }
    void FillDirection(size_t d, const std::string& name) {
        const ThroughputSettings& t = Settings();
        const ThroughputSettings::Search& s = t.search[d];
        AsymDirectionBlock& block = directions_[d];
        block = AsymDirectionBlock{};
        RillwayApi::LoadSearchRecord& r = block.search;
        CopyName(r.name, sizeof r.name, name);
        r.algorithm = t.searchMode;
        r.reserved1[0] = t.exceedsLimits != 0 ? 1 : 0;
        r.unit = uint16_t(t.units);
        r.startLoad = s.startRate;
        r.maxLoad = s.maxRate;
        r.minLoad = t.searchMode == kBinarySearch ? s.minRate : s.startRate;
        r.loadStep = s.stepRate;
        r.acceptableLoss = s.acceptableLoss;
        r.resolution = s.resolution;
        r.backOff = s.backoffScale;
        const auto method = uint16_t(s.asymMethod);
        std::memcpy(r.componentData, &method, sizeof method);
        auto& buffer = lossGroups_[d];
        buffer.fill('\0');
        switch (method) {
        case RillwayApi::kAsymFixedLoad:
            r.maxLoad = r.startLoad;
            r.minLoad = r.startLoad;
            r.reserved1[0] = 0;
            block.lossGroups = nullptr;
            break;
        case RillwayApi::kAsymOwnGroupLoss:
            CopyName(buffer.data(), kAsymGroupNameSize, name);
            block.lossGroups = buffer.data();
            break;
        default:
            CopyName(buffer.data(), kAsymGroupNameSize, t.upstreamGroup);
            CopyName(buffer.data() + kAsymGroupNameSize, kAsymGroupNameSize, t.downstreamGroup);
            block.lossGroups = buffer.data();
            break;
        }
    }
    void EndRun() override {
        directions_ = {};
        for (auto& buffer : lossGroups_) {
            buffer.fill('\0');
        }
    }

    // Whether the trial raised the best rate within the acceptable loss; the Total entry leads
    // the data and its row is made first.
    void BeginReport(const FlowStatusRecord& status) override {
        improved_ = 0;
        if (status.number2 == 1) {
            bestRate_ = 0.0;
        }
    }
    void JudgeTrial(const tagThroughputResult& total) {
        const double lost = total.txFrames == 0
                                ? 0.0
                                : double(total.lostFrames) * kPercent / double(total.txFrames);
        const double acceptable = Settings().search[kUpstream].acceptableLoss;
        if (total.foundLoad > bestRate_ && lost <= acceptable) {
            bestRate_ = total.foundLoad;
            improved_ = 1;
        }
    }
    bool FlowRowPasses(const tagThroughputResult& e) const {
        const FrameLossFilter& filter = object_.GetSetup().Parameters().frameLossFilter;
        if (filter.enabled == 0) {
            return true;
        }
        if (filter.byPercent != 0) {
            return e.lossPercent >= filter.percent;
        }
        return e.lostFrames >= uint64_t(filter.frames);
    }

    size_t EntrySize() const override { return sizeof(tagThroughputResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        const auto e = Read<tagThroughputResult>(entry);
        const bool flow = context.type == kRowFlow;
        if (context.type == kRowTotal) {
            JudgeTrial(e);
        }
        if (flow && !FlowRowPasses(e)) {
            return nullptr; // an empty slot
        }
        auto* row = new ibenchkit::ThroughputResult;
        row->txFrames = e.txFrames;
        row->rxFrames = e.rxFrames;
        row->lostFrames = e.lostFrames;
        row->iteration = context.iteration;
        row->time = context.time;
        row->name = std::move(context.name);
        row->type = context.type;
        row->frameSize = FrameSize(e.frameLength, e.crcSize);
        row->load =
            double(int64_t((flow ? e.offeredLoad : e.foundLoad) * ibenchkit::kThroughputLoadSteps));
        row->reserved2 = improved_;
        row->throughput = flow ? -1.0 : e.foundThroughput;
        row->loss = e.lossPercent;
        row->txFps = e.txFrameRate;
        row->txBps = e.txBitRate;
        row->rxFps = e.rxFrameRate;
        row->rxBps = e.rxBitRate;
        return row;
    }

    size_t StrayEntrySize() const override { return sizeof(tagThroughputRogueStreamResult); }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto e = Read<tagThroughputRogueStreamResult>(entry);
        char flow[sizeof e.flowName + 1] = {};
        std::memcpy(flow, e.flowName, sizeof e.flowName);
        auto* row = new ibenchkit::ThroughputRogueResult;
        row->rxFrames = e.rxFrames;
        row->iteration = context.iteration;
        row->time = context.time;
        row->portName = context.portName;
        row->flowName = std::string("Flow ") + flow;
        row->sourceAddress = AddressText(e.sourceAddress, e.addressLength);
        row->destAddress = AddressText(e.destinationAddress, e.addressLength);
        row->frameSize = FrameSize(int32_t(e.frameLength), int32_t(e.crcSize));
        row->load = e.load;
        return row;
    }

    double bestRate_ = 0.0;
    int32_t improved_ = 0;
    std::array<AsymDirectionBlock, RillwayApi::kAsymDirectionCount> directions_{};
    std::array<std::array<char, 2 * kAsymGroupNameSize>, RillwayApi::kAsymDirectionCount>
        lossGroups_{};
};

} // namespace

std::unique_ptr<TestRunner> MakeThroughputRunner(CWickmereIn& object) {
    return std::make_unique<ThroughputRunner>(object);
}

} // namespace wickmere
