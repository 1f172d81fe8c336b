// The collection pass after every iteration: each transmit stream's frame count, read per stream
// or shared out of the port's total, kept by stream id for the result records; then each port's
// receive results through the concrete test. Also the stray-stream limit of a port and the form
// in which a card reports a stream id back.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "ports/atm_port.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "ports/port_records.h"
#include "ports/port_set.h"
#include "ports/pos_wan.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include "api/port_exports.h"
#include "tbx/settings/profile.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr char kResultSettingsFile[] = ".\\qrl.ini";
constexpr char kResultSettingsSection[] = "QRL";
constexpr char kReadRxOnlyKey[] = "readrxonly";

constexpr size_t kPerStreamEntrySize = 144; // BKPerStreamCounterInfo
constexpr size_t kPerStreamTxHighOffset = 8;
constexpr uint32_t kPerStreamChunk = 1000;
constexpr uint64_t kCountSentinel = std::numeric_limits<uint64_t>::max();
constexpr char kLargestCount[] = "18446744073709551614";

// Flow types that own no stream ids but take one per-stream entry.
constexpr int32_t kEntryOnlyFlowTypes[] = {1008, 1009};

// One voice stream's counters as a voice-capable card answers them (24 bytes).
struct RtpCounterEntry {
    uint32_t streamIndex;
    uint32_t txFrames;
    uint32_t notRead[4];
};
static_assert(sizeof(RtpCounterEntry) == 24 && offsetof(RtpCounterEntry, txFrames) == 4);
constexpr int32_t kBasicCounterCards[] = {23, 24};
constexpr int32_t kWanCounterCards[] = {34, 43, 44};
constexpr int32_t kKeepIdTestTypes[] = {4, 5};

template <typename Codes> bool CodeIn(const Codes& codes, int32_t code) {
    return std::ranges::find(codes, code) != std::end(codes);
}

bool IsEntryOnlyFlow(const CFlow& flow) { return CodeIn(kEntryOnlyFlowTypes, flow.FlowType()); }

void ReportProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

void RaiseUnknownId(uint32_t id) {
    RaiseFlowError("Unknown Stream ID " + std::to_string(id), kSeverityError,
                   kErrorResultCollection, true);
}

uint64_t EntryTxCount(const std::vector<uint8_t>& buffer, size_t entry) {
    uint32_t halves[2];
    std::memcpy(halves, buffer.data() + entry * kPerStreamEntrySize + kPerStreamTxHighOffset,
                sizeof halves);
    return uint64_t{halves[0]} << 32 | halves[1];
}

} // namespace

std::vector<StreamRange> PerStreamFetches(const std::vector<CFlow*>& flows) {
    std::vector<StreamRange> fetches;
    uint32_t start = 1;
    uint32_t pending = 0;
    for (size_t i = 0; i < flows.size(); ++i) {
        if (flows[i]->IsActive()) {
            pending += flows[i]->StreamCount();
        } else {
            start += flows[i]->StreamCount();
        }
        const bool runEnds = i + 1 == flows.size() || !flows[i + 1]->IsActive();
        while (runEnds && pending > 0) {
            const uint32_t n = std::min(pending, kPerStreamChunk);
            fetches.push_back({start, n});
            start += n;
            pending -= n;
        }
    }
    return fetches;
}

void CTestCore::StoreTxCount(uint32_t id, uint64_t count) {
    if (mTxCountMap.contains(id)) {
        RaiseFlowError("Duplicated Stream ID " + std::to_string(id), kSeverityError,
                       kErrorResultCollection, true);
    }
    mTxCountMap[id] = count;
}

void CTestCore::CollectResults() {
    MessageLog().WriteText("\n").WriteText("Collecting results...").WriteText("\n\n");
    PostStatusMessage(kStatusText, "Collecting results...");
    mTxCountMap.clear();
    const int32_t readRxOnly = tbx::settings::profile::getInt(
        kResultSettingsFile, kResultSettingsSection, kReadRxOnlyKey, 0);
    PortSet& ports = PortSet::Instance();
    for (const auto& port : ports.Ports()) {
        if (port->TxStreamCount() != 0) {
            port->RoundFlowFrameLengths();
        }
    }
    for (const auto& port : ports.Ports()) {
        const std::string text = "Collecting results from port: " + port->Name();
        MessageLog().WriteText(text).WriteText("\n\n");
        PostStatusMessage(kStatusText, text);
        if (port->TxStreamCount() != 0 && !port->IdleInStep()) {
            CollectCounters(port.get());
            port->SetMeasuredLoad(-1.0);
            if (mOfferedLoad != 0) {
                port->ComputeOfferedLoads();
            }
        }
        if (port->RxStreamCount() != 0) {
            CollectRxRecords(port.get());
        } else if (readRxOnly == 0) {
            HistogramInfoHook(port.get());
        }
        SyncChassisLinks();
        ThrowIfStopRequested();
    }
}

void CTestCore::CollectCounters(RW_CPort* txPort) {
    RW_CPort& port = *txPort;
    if (port.UsesRatesPerFlow() || port.IsAtmPort()) {
        CollectPerStreamCounters(port);
    } else {
        SharePortTotal(port);
    }
}

// Method A: each stream's own counter, fetched for the runs of active flows in chunks.
void CTestCore::CollectPerStreamCounters(RW_CPort& port) {
    const uint32_t streams = port.TxStreamCount();
    std::vector<uint8_t> buffer(size_t{streams} * kPerStreamEntrySize, 0);
    const auto readEntries = [&](const StreamRange& fetch) {
        const uint32_t start = fetch.first;
        const uint32_t n = fetch.count;
        if (start < 1 || uint64_t{start} - 1 + n > streams) {
            return; // never past the buffer the port's stream count gives
        }
        void* startingResultIndex = buffer.data() + size_t{start - 1} * kPerStreamEntrySize;
        ChassisCall("HTGetStructure(BK_PER_STREAM_COUNTER_INFO, startingStreamIndex, "
                    "numOfResultsToGet, 0, static_cast<void*>(startingResultIndex), "
                    "sizeof(BKPerStreamCounterInfo) * numOfResultsToGet, p->Hub(), p->Slot(), "
                    "p->Port())",
                    [&] {
                        return HTGetStructure(
                            BK_PER_STREAM_COUNTER_INFO, static_cast<int32_t>(start),
                            static_cast<int32_t>(n), 0, startingResultIndex,
                            static_cast<int32_t>(n * kPerStreamEntrySize),
                            static_cast<int32_t>(port.Hub()), static_cast<int32_t>(port.Slot()),
                            static_cast<int32_t>(port.Port()));
                    });
    };
    if (!port.IdleInStep()) {
        for (const StreamRange& fetch : PerStreamFetches(port.TxFlows())) {
            readEntries(fetch);
        }
    }
    ReportProgress("Tx stream counters have been collected from Port " + port.Name());

    const bool sequential = UsesAlternateKeyHash();
    uint32_t entry = 0;
    for (CFlow* flow : port.TxFlows()) {
        if (IsEntryOnlyFlow(*flow)) {
            ++entry;
            continue;
        }
        for (const uint32_t id : flow->StreamIds()) {
            const uint32_t index =
                sequential ? ++entry : SplitStreamId(id, port.CardType()).streamIndex;
            uint64_t count = 0;
            if (flow->IsActive() && index >= 1 && index <= streams) {
                count = EntryTxCount(buffer, index - 1);
            }
            StoreTxCount(id, count);
        }
    }
}

// The voice streams of a voice-capable card count their own frames: each is stored, taken from
// the port's total and from the streams that share it.
void CTestCore::TakeVoiceCounts(RW_CPort& port, uint64_t& total, uint32_t& sharing) {
    const auto* ethernet = dynamic_cast<const CEthernetPort*>(&port);
    const uint32_t voiceStreams = ethernet != nullptr ? ethernet->TxVoiceStreams() : 0;
    if (!IsVoiceCapableCard(&port) || voiceStreams == 0) {
        return;
    }
    std::vector<RtpCounterEntry> entries(voiceStreams);
    const auto hub = static_cast<int32_t>(port.Hub());
    const auto slot = static_cast<int32_t>(port.Slot());
    const auto number = static_cast<int32_t>(port.Port());
    ChassisCall(
        "HTGetStructure(L3_RTP_COUNTER_INFO, 0, tx_voice_strm_cnt, 0, (void*)rtp_cntrs, "
        "sizeof(RTPCounterInfo)*tx_voice_strm_cnt, p->Hub(), p->Slot(), p->Port())",
        [&] {
            return HTGetStructure(
                L3_RTP_COUNTER_INFO, 0, static_cast<int32_t>(voiceStreams), 0, entries.data(),
                static_cast<int32_t>(entries.size() * sizeof(RtpCounterEntry)), hub, slot, number);
        });
    for (const RtpCounterEntry& entry : entries) {
        StoreTxCount(
            MakeStreamId(port.Hub(), port.Slot(), port.Port(), entry.streamIndex, port.CardType()),
            entry.txFrames);
        total -= std::min<uint64_t>(total, entry.txFrames);
        if (sharing != 0) {
            --sharing;
        }
    }
}

// Method B: the port's total transmitted frames shared evenly among its active streams.
void CTestCore::SharePortTotal(RW_CPort& port) {
    const auto hub = static_cast<int32_t>(port.Hub());
    const auto slot = static_cast<int32_t>(port.Slot());
    const auto number = static_cast<int32_t>(port.Port());
    uint64_t total = 0;
    if (CodeIn(kBasicCounterCards, port.CardType())) {
        HTCountStructure counter{};
        ChassisCall("HTGetCounters(&counter, port.Hub(), port.Slot(), port.Port())",
                    [&] { return HTGetCounters(&counter, hub, slot, number); });
        total = counter.XmtPkt;
    } else if (CodeIn(kWanCounterCards, port.CardType())) {
        // The WAN port shares each channel's count among its streams; a duplicate keeps the
        // first count.
        for (const auto& [id, count] : WanTransmitCounts(port)) {
            if (mTxCountMap.contains(id)) {
                RaiseFlowError("Duplicated Stream ID " + std::to_string(id), kSeverityError,
                               kErrorResultCollection, true);
                continue;
            }
            mTxCountMap[id] = count;
        }
        ReleaseWanTransmitCounts(port);
        return;
    } else {
        ETHExtendedCounterInfo counter2{};
        ChassisCall("HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, (void*)&counter2, "
                    "sizeof(ETHExtendedCounterInfo), port.Hub(), port.Slot(), port.Port())",
                    [&] {
                        return HTGetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, &counter2,
                                              sizeof(ETHExtendedCounterInfo), hub, slot, number);
                    });
        total = uint64_t{counter2.txFramesHigh} << 32 | counter2.txFramesLow;
    }
    uint32_t sharing = port.ActiveTxStreams();
    TakeVoiceCounts(port, total, sharing);
    const uint64_t share = sharing != 0 ? total / sharing : 0;
    uint64_t rest = sharing != 0 ? total % sharing : 0;
    for (CFlow* flow : port.TxFlows()) {
        if (IsEntryOnlyFlow(*flow)) {
            continue;
        }
        for (const uint32_t id : flow->StreamIds()) {
            uint64_t count = 0;
            if (flow->IsActive() && sharing != 0) {
                count = share;
                if (rest > 0) {
                    ++count;
                    --rest;
                }
            }
            StoreTxCount(id, count);
        }
    }
}

uint64_t CTestCore::FlowTxCount(CFlow* flow) {
    uint64_t sum = 0;
    for (const uint32_t id : flow->StreamIds()) {
        const auto found = mTxCountMap.find(id);
        if (found != mTxCountMap.end()) {
            sum += found->second;
        }
    }
    return sum;
}

uint64_t CTestCore::FlowPacketCount(CFlow* flow) {
    uint64_t sum = 0;
    for (const uint32_t id : flow->StreamIds()) {
        const auto found = mTxCountMap.find(id);
        if (found == mTxCountMap.end()) {
            RaiseUnknownId(id);
            continue;
        }
        sum += found->second;
    }
    if (sum == kCountSentinel) {
        RaiseFlowError("Packet count for flow: " + flow->Name() +
                           " is more than maximum allowed count: " + kLargestCount + "\n" +
                           " Please reduce the testing duration or load",
                       kSeverityError, kErrorConfiguration, true);
    }
    return sum;
}

uint64_t CTestCore::FlowRxPacketCount(CFlow* flow) {
    const uint64_t count = FlowPacketCount(flow);
    if (flow->CastType() != kFlowCastMulticast) {
        return count;
    }
    uint64_t copies = 0;
    const auto destinations = static_cast<uint32_t>(flow->RxPortNames().size());
    for (uint32_t d = 0; d < destinations; ++d) {
        copies += flow->RxStreamCount(d);
    }
    return count * copies;
}

uint64_t CTestCore::FlowRxPacketCountAt(CFlow* flow, uint32_t destination) {
    const uint64_t count = FlowPacketCount(flow);
    if (flow->CastType() != kFlowCastMulticast) {
        return count;
    }
    if (destination >= flow->RxPortNames().size()) {
        return 0;
    }
    return count * flow->RxStreamCount(destination);
}

double CTestCore::FlowResultValue(CFlow* flow, RW_CPort* port) {
    // A flow on a virtual channel takes the time of its channel's frame count.
    if (const auto* atm = dynamic_cast<const CAtmPort*>(port); atm != nullptr) {
        const int32_t vc = flow->VcIndex();
        return vc >= 0 ? atm->VcDuration(static_cast<size_t>(vc)) : 0.0;
    }
    return port->FrameDurationMs();
}

void CTestCore::AssignTxCounts() {
    for (const auto& flow : FlowList::Instance()) {
        for (FlowStreamResult& stream : flow->Results()) {
            if (stream.result == nullptr) {
                continue;
            }
            uint64_t count = 0;
            const auto found = mTxCountMap.find(stream.streamId);
            if (found != mTxCountMap.end()) {
                count = found->second;
            } else {
                RaiseUnknownId(stream.streamId);
            }
            const double timeMs =
                flow->TxPort() != nullptr ? FlowResultValue(flow.get(), flow->TxPort()) : 0.0;
            stream.result->SetRate(count, timeMs);
            stream.result->mTxStreamCount = 1;
        }
        ThrowIfStopRequested();
    }
}

void CTestCore::CountAllStreams() {
    mTotalStreams = 0;
    for (const auto& flow : FlowList::Instance()) {
        mTotalStreams += flow->StreamCount();
    }
}

bool CTestCore::CheckStrayStreams(RW_CPort* port) {
    uint32_t& count = port->StrayStreamCount();
    const uint32_t limit = FlowOptions().StrayStreamsPerPort;
    if (count < limit) {
        ++count;
        return false;
    }
    if (count == limit) {
        ++count;
        TestLog()
            .WriteText("More than ")
            .WriteUnsigned(limit)
            .WriteText(" stray streams have been collected on port ")
            .WriteUnsigned(port->Hub())
            .WriteText(" ")
            .WriteUnsigned(port->Slot())
            .WriteText(" ")
            .WriteUnsigned(port->Port())
            .WriteText(".\nAll the stray streams beyond this limit will be ignored for the port.")
            .WriteText("\n");
    }
    return true;
}

void CTestCore::ConvertReceivedStreamId(uint32_t& id) const {
    if (CodeIn(kKeepIdTestTypes, mTestType)) {
        return;
    }
    id = ((((id >> 1) & 0x1800000U) | (id & 0x7F0000U)) >> 8) | (id & 0xFFU);
}

} // namespace RillwayApi
