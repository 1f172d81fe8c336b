// The tracking runner: the receiving ports sort the frames by a tracked field of the frame (the
// IP precedence unless the user picked another field), and the results come per flow and per
// value of the field, and per port with a subtotal line.
#include "runners/test_runners.h"

#include "flowengine/qos_tracker_rows.h"
#include "flowengine/qos_tracker_setup.h"
#include "ibenchkit/tracker_records.h"
#include "object/wickmere_in.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace wickmere {

namespace {

using RillwayApi::QosPortKeyEntry;
using RillwayApi::tagQoSTrackerResult;
using RillwayApi::tagQoSTrackerRogueStreamResult;

constexpr int16_t kTrackingIndex = 7;
constexpr int32_t kTrackingCode = kFlowTestQosTracker;

constexpr uint8_t kKindBuiltIn = 1; // the built-in option and every option but the first
constexpr uint8_t kKindFirstOption = 2;
constexpr const char* kBuiltInName = "QoS";
constexpr uint8_t kBuiltInTrafficBit = 1;
constexpr uint32_t kBuiltInOffset = 15;
constexpr uint32_t kBuiltInMask = 0xE000;
constexpr int32_t kMaskBits = 16;
constexpr int32_t kCustomFilter = 0;
constexpr uint8_t kDisplayFlows = 1;
constexpr uint8_t kDisplayPorts = 2;
constexpr float kNoReceiveSide = -1.0F;
constexpr const char* kFurtherValueName = " ";
constexpr const char* kSubtotalName = "Subtotal";
constexpr int32_t kSubtotalValue = -1;

// The traffic type bit of an option or filter by its index.
constexpr uint8_t kTrafficBits[] = {0, 1, 8, 4, 2, 16};

uint8_t TrafficBit(int32_t index) {
    return index >= 0 && size_t(index) < std::size(kTrafficBits) ? kTrafficBits[index] : 0;
}

template <class Entry> Entry Read(const void* entry) {
    Entry e{};
    std::memcpy(&e, entry, sizeof e);
    return e;
}

template <class T> T At(const T* values, uint32_t i) { return values != nullptr ? values[i] : T{}; }

std::string Terminated(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

// The span from the first to the last set bit, counted from the most significant bit.
void WriteBitSpan(uint32_t mask, FlowQosTrackerBlock& tail) {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t position = 0; position < kMaskBits; ++position) {
        if ((mask & (1U << uint32_t(kMaskBits - 1 - position))) != 0) {
            first = first < 0 ? position : first;
            last = position;
        }
    }
    tail.keySize = first < 0 ? 0 : uint32_t(last - first + 1);
    tail.keyRange = first < 0 ? 0 : uint32_t(first);
}

void WriteCustomFilter(const CTrafficFilter& filter, FlowQosTrackerBlock& tail) {
    tail.prefilterPositive = filter.include;
    tail.prefilterOffset = filter.offset; // in bits, as the engine reads it
    tail.prefilterSize = uint16_t(filter.size);
    std::array<uint8_t, CTrafficFilter::kMaxSize> pattern{};
    std::array<uint8_t, CTrafficFilter::kMaskBytes> mask{};
    filter.GetValueBytes(pattern);
    filter.GetMaskBytes(mask);
    std::memcpy(tail.prefilterPattern, pattern.data(), sizeof tail.prefilterPattern);
    std::memcpy(tail.prefilterMask, mask.data(), sizeof tail.prefilterMask);
}

class TrackingRunner final : public TestRunner {
public:
    explicit TrackingRunner(CWickmereIn& object)
        : TestRunner(object, kTrackingIndex, kTrackingCode) {}

    int32_t OnStatus(FlowStatusRecord* status, void* data) override {
        if (status == nullptr) {
            return 1;
        }
        if (status->code == kStatusIteration) {
            status->text[sizeof status->text - 1] = '\0';
            if (status->text[0] != '\0') {
                object_.SetStatus(status->text);
            }
            if (IterationReportable(*status, data)) {
                ReportFlows(*status, static_cast<const uint8_t*>(data));
            }
            return 1;
        }
        if (status->code == kStatusTrackerPorts) {
            if (data != nullptr) {
                ReportPorts(*status, data);
            }
            return 1;
        }
        return TestRunner::OnStatus(status, data);
    }

private:
    size_t SetupSize() const override { return sizeof(FlowQosTrackerSetupRecord); }
    void WriteTail(FlowSetupRecord& record) override {
        reinterpret_cast<FlowQosTrackerSetupRecord&>(record).tracker = TrackingTail(object_);
    }

    // The rows are made per tracked value by the reports below.
    size_t EntrySize() const override { return sizeof(tagQoSTrackerResult); }
    void* MakeRow(const void* entry, RowContext& context) override {
        (void)entry;
        (void)context;
        return nullptr;
    }
    size_t StrayEntrySize() const override { return sizeof(tagQoSTrackerRogueStreamResult); }
    void* MakeStrayRow(const void* entry, const StrayContext& context) override {
        const auto stream = Read<tagQoSTrackerRogueStreamResult>(entry);
        auto* row = new ibenchkit::TrackerStrayRecord;
        row->id = context.iteration;
        row->time = context.time;
        row->load = float(currentLoad_);
        row->frameSize =
            stream.frameLength == uint32_t(-1) ? -1 : int32_t(stream.frameLength + stream.crcSize);
        row->portName = context.portName;
        row->flowName = Terminated(stream.flowName, sizeof stream.flowName);
        row->sourceAddress = AddressText(stream.sourceAddress, stream.addressLength);
        row->destAddress = AddressText(stream.destinationAddress, stream.addressLength);
        row->rxFrames = double(stream.rxFrames);
        row->trackValue = int32_t(stream.key);
        return row;
    }

    // One row per tracked value of the engine's row.
    static void AddFlowRows(const tagQoSTrackerResult& r, const RowContext& context,
                            ibenchkit::CResultsData& block) {
        const bool received = r.mKeyed != 0;
        for (uint32_t i = 0; r.mKeys != nullptr && i < r.mKeyCount; ++i) {
            auto* row = new ibenchkit::TrackerFlowRecord;
            row->id = context.iteration;
            row->name = i == 0 ? context.name : kFurtherValueName;
            row->time = context.time;
            row->type = context.type;
            row->frameSize = context.frameSize;
            row->load = context.type == kRowTotal ? float(context.load) : float(r.mOfferedLoad);
            row->trackValue = int32_t(r.mKeys[i]);
            row->txFrames = double(At(r.mTxFrames, i));
            row->txRate = float(At(r.mTxShare, i));
            row->rxFrames = received ? double(At(r.mRxFrames, i)) : kNoReceiveSide;
            row->rxRate = received ? float(At(r.mRxShare, i)) : kNoReceiveSide;
            row->txFps = At(r.mTxFrameRate, i);
            row->txBps = At(r.mTxBitRate, i);
            row->rxFps = received ? At(r.mRxFrameRate, i) : kNoReceiveSide;
            row->rxBps = received ? At(r.mRxBitRate, i) : kNoReceiveSide;
            row->rxBpsCopy = row->rxBps;
            block.rows.push_back(row);
        }
    }

    void ReportFlows(const FlowStatusRecord& status, const uint8_t* data) {
        object_.GetSetup().SetCurrentIteration(status.number2, kTrackingIndex);
        ++iteration_;
        RowContext context;
        context.iteration = iteration_;
        context.time = int32_t(object_.Clock().Now());
        context.name = "Totals";
        TestParameters& p = object_.GetSetup().Parameters().test;
        currentLoad_ =
            p.steppedLoading != 0 ? double(status.number2 - 1) * p.stepLoad + p.startLoad : -1.0;
        const auto& sizes = object_.GetSetup().FrameSizeList();
        if (p.frameSizeAutomation != 0 && !sizes.empty()) {
            const auto i = size_t(std::max(status.number3 - 1, 0));
            p.currentFrameSize = sizes[std::min(i, sizes.size() - 1)];
            context.frameSize = int32_t(p.currentFrameSize);
            if (object_.Loomhall() != nullptr) {
                object_.Loomhall()->UpdateVariantInfo(kTrackingIndex);
            }
        }
        if (context.frameSize == 0 || p.frameLenTabeling != 0) {
            context.frameSize = -1;
        }
        context.load = currentLoad_;
        auto* block = new ibenchkit::CResultsData(kTrackingIndex, ibenchkit::ResultKind::Results);
        // The engine lists the active groups first and its "Totals" after them; the block
        // begins with the Total all the same.
        constexpr size_t kEntry = sizeof(tagQoSTrackerResult);
        const uint8_t* entry = data + size_t(object_.GetSetup().CountActiveGroups()) * kEntry;
        context.type = kRowTotal;
        AddFlowRows(Read<tagQoSTrackerResult>(entry), context, *block);
        const uint8_t* const flowEntries = entry + kEntry;
        entry = data;
        for (const auto& group : object_.GetSetup().Groups()) {
            if (group->active == 0) {
                continue;
            }
            context.type = kRowGroup;
            context.name = group->name;
            AddFlowRows(Read<tagQoSTrackerResult>(entry), context, *block);
            entry += kEntry;
        }
        entry = flowEntries;
        for (int32_t i = 0; i < std::max(status.number6, 0); ++i, entry += kEntry) {
            const auto r = Read<tagQoSTrackerResult>(entry);
            const CFlowData* flow = object_.FlowOfEngineId(r.mOwnerId);
            if (flow == nullptr) {
                continue;
            }
            context.type = kRowFlow;
            context.name = Terminated(r.mName, sizeof r.mName);
            context.frameSize = FlowFrameSize(*flow, {}, status.number2);
            AddFlowRows(r, context, *block);
        }
        Queue(block);
    }

    template <class Row>
    static Row* PortRow(const std::string& name, int32_t id, int32_t time, uint8_t type) {
        auto* row = new Row;
        row->id = id;
        row->name = name;
        row->time = time;
        row->type = type;
        return row;
    }

    void ReportPorts(const FlowStatusRecord& status, const void* data) {
        currentLoad_ = -1.0;
        if (status.number4 <= 0) {
            return;
        }
        const auto time = int32_t(object_.Clock().Now());
        auto* block =
            new ibenchkit::CResultsData(kTrackingIndex, ibenchkit::ResultKind::TrackerPorts);
        for (int32_t e = 0; e < status.number4; ++e) {
            const auto port = Read<QosPortKeyEntry>(static_cast<const uint8_t*>(data) +
                                                    size_t(e) * sizeof(QosPortKeyEntry));
            if (port.keys == nullptr || port.keyCount == 0) {
                continue;
            }
            const uint8_t type = e == 0 ? uint8_t(kRowTotal) : uint8_t(kRowFlow);
            std::string name = Terminated(port.portName, sizeof port.portName);
            object_.GetSetup().ApplyPortAlias(name);
            for (uint32_t i = 0; i < port.keyCount; ++i) {
                // The engine posts the ports after the iteration's own report.
                auto* row = PortRow<ibenchkit::TrackerPortRecord>(i == 0 ? name : kFurtherValueName,
                                                                  iteration_, time, type);
                row->trackValue = int32_t(port.keys[i]);
                row->rxFrames = double(At(port.received, i));
                row->rxRate = float(At(port.receivedShare, i));
                row->rxFps = At(port.receivedRate, i);
                row->txFrames = double(At(port.transmitted, i));
                row->txRate = float(At(port.transmittedShare, i));
                row->txFps = At(port.transmittedRate, i);
                block->rows.push_back(row);
            }
            auto* subtotal =
                PortRow<ibenchkit::TrackerPortRecord>(kSubtotalName, iteration_, time, type);
            subtotal->trackValue = kSubtotalValue;
            subtotal->rxFrames = double(port.receivedTotal);
            subtotal->rxRate = kNoReceiveSide;
            subtotal->rxFps = port.receivedRateSum;
            subtotal->txFrames = double(port.transmittedTotal);
            subtotal->txRate = kNoReceiveSide;
            subtotal->txFps = port.transmittedRateSum;
            block->rows.push_back(subtotal);
        }
        Queue(block);
    }
};

} // namespace

FlowQosTrackerBlock TrackingTail(const CWickmereIn& object) {
    FlowQosTrackerBlock tail{};
    const TrackerFields& fields = object.GetSetup().Parameters().trackerFields;
    const int32_t option = fields.index;
    const bool builtIn = option < 0 || size_t(option) >= fields.names.size();
    std::string name = kBuiltInName;
    uint32_t mask = kBuiltInMask;
    tail.keyOffset = kBuiltInOffset;
    tail.trackingMode = kKindBuiltIn;
    tail.trafficType = kBuiltInTrafficBit;
    if (!builtIn) {
        name = fields.names[size_t(option)];
        mask = uint32_t(object.GetSetup().Parameters().tracker.mask);
        tail.keyOffset = uint32_t(object.GetSetup().Parameters().tracker.offset);
        tail.trackingMode = option == 0 ? kKindFirstOption : kKindBuiltIn;
        tail.trafficType = TrafficBit(option);
    }
    std::snprintf(tail.fieldName, sizeof tail.fieldName, "%s", name.c_str());
    WriteBitSpan(mask, tail);
    if (!builtIn && fields.filterOn != 0) {
        tail.prefilterOn = 1;
        tail.prefilterTrafficType = TrafficBit(fields.filterIndex);
        if (fields.filterIndex == kCustomFilter) {
            WriteCustomFilter(object.GetSetup().Parameters().trafficFilter, tail);
        }
    }
    tail.resultDisplay = fields.results != 0 ? kDisplayPorts : kDisplayFlows;
    return tail;
}

std::unique_ptr<TestRunner> MakeTrackingRunner(CWickmereIn& object) {
    return std::make_unique<TrackingRunner>(object);
}

} // namespace wickmere
