#include "flowtests/voip_test.h"
#include "flowtests/collection_log.h"

#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flowengine/flow_test_tails.h"
#include "flows/flow.h"
#include "flowtests/psqm_estimator.h"
#include "flowtests/row_cursor.h"
#include "flowtests/row_name.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/object_factories.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace RillwayApi {

namespace {

std::unique_ptr<CTestCore> CreateVoipTest() { return std::make_unique<CFlowVoIPTest>(); }
const TestClassRegistration kVoipTestClass{"CFlowVoIPTest", CreateVoipTest};

constexpr uint32_t kStreamIdBits = 0x0FFFFFFFu;
constexpr double kTickUs = 0.1;
constexpr double kTicksPerUs = 10.0;
constexpr double kPercent = 100.0;
static_assert(sizeof(VoiceHistogramRecord) == sizeof(JumboHistogramRecord));

// The jitter sum of a combination record; a latency record has none.
uint64_t JitterSumOf(const VoiceHistogramRecord& record) {
    return UpperWordFirst(record.jitterSum);
}

// The latency record a per-stream latency histogram gives (the same 100 bytes).
JumboHistogramRecord AsLatencyRecord(const VoiceHistogramRecord& record) {
    JumboHistogramRecord latency{};
    std::memcpy(&latency, &record, sizeof latency);
    return latency;
}

// The transmitting port's codec and frames per packet (none on other ports).
struct Codec {
    uint8_t code = 0;
    uint16_t framesPerPacket = 0;
};
Codec CodecOf(const CFlow& flow) {
    const auto* port = dynamic_cast<const CEthernetPort*>(flow.TxPort());
    return port != nullptr ? Codec{port->CodecType(), port->CodecFramesPerPacket()} : Codec{};
}

} // namespace

CTextLog& CFlowVoIPTest::Describe(CTextLog& log) {
    CTestCore::Describe(log);
    log.WriteText("Buckets: \n");
    for (uint32_t bound : mBounds) {
        log.WriteUnsigned(bound).WriteText("\t");
    }
    return log.WriteText("\n");
}

void CFlowVoIPTest::Validate() {
    CTestCore::Validate();
    CheckBucketOrder(mBounds);
    PortSet::Instance().ForEachUntilStop();
}

void CFlowVoIPTest::CheckBucketOrder(const VoipBucketBounds& bounds) {
    for (size_t i = 1; i < bounds.size(); ++i) {
        if (bounds[i] != 0 &&
            static_cast<int32_t>(bounds[i]) < static_cast<int32_t>(bounds[i - 1])) {
            RaiseFlowError("Buckets must be arranged in ascending order", kSeverityError,
                           kErrorOutOfRange, true);
        }
    }
}

void CFlowVoIPTest::Setup(FlowSetupRecord* record) {
    Reset();
    mResult = std::make_unique<CVoIPTestResult>();
    mReportDatabase = std::make_unique<CReportDatabase<tagVoIPResult>>();
    mRogueDatabase = std::make_unique<CRogueDatabase<tagVoIPRogueStreamResult>>();
    CVoIPTestResult::OverflowWarningGiven() = false;
    CTestCore::Setup(record);
    // The caller passes the shared part with the VoIP block behind it.
    const auto& tail = reinterpret_cast<const FlowVoipSetupRecord*>(record)->voip;
    std::copy(std::begin(tail.buckets), std::end(tail.buckets), mBounds.begin());
}

void CFlowVoIPTest::Reset() {
    CTestCore::Reset();
    mPool.Release();
}

void CFlowVoIPTest::PromptBeforeTransmit() {
    CTestCore::PromptBeforeTransmit();
    RowCursor<tagVoIPResult>::Restart();
    mPool.Reset(mConfiguredStreamCount);
}

void CFlowVoIPTest::SetupWanHistograms(RW_CPort* port) {
    CTestCore::SetupWanHistograms(port);
    if (StopRequested()) {
        return;
    }
    const int32_t mode =
        IsVoiceCapableCard(port) ? BK_HIST_JITTER_COMBO : L3_HIST_V2_LATENCY_PER_STREAM;
    // The library sends the card 16 bounds: the 15 of the test and a 0 (no bucket).
    std::array<uint32_t, kVoipBuckets + 1> bounds{};
    std::copy(mBounds.begin(), mBounds.end(), bounds.begin());
    ChassisCall("HTSetCommand(test_type, 0, 0, 0, &tmp, p.Hub(), p.Slot(), p.Port())", [&] {
        return HTSetCommand(mode, 0, 0, 0, bounds.data(), port->Hub(), port->Slot(), port->Port());
    });
    ChassisCall("HTSetCommand(L3_HIST_START, 0, 0, 0, NULL, p.Hub(), p.Slot(), p.Port())", [&] {
        return HTSetCommand(L3_HIST_START, 0, 0, 0, nullptr, port->Hub(), port->Slot(),
                            port->Port());
    });
    if (port->IsGigaloftCard()) {
        SetLatencyOption(port);
    }
}

void CFlowVoIPTest::CollectRxRecords(RW_CPort* port) {
    // A card tracks at most the trackable streams; a larger count it answers is not believed.
    const uint32_t count = std::min(port->GetHistogramRecordCount(), kTrackableStreamLimitAtLoad);
    LogRecordsCollected(DebugLog(), count, *port);
    DumpAlarms(*port);
    ReadRecords(port, count, true);
}

void CFlowVoIPTest::DumpAlarms(RW_CPort& port) {
    if (!mPortCountersReport.is_open()) {
        LogAlarmDumpMissing(DebugLog(), mPortCountersReportName);
    }
    PortErrorRecord errorRecord{};
    if (port.WriteCountersReport(errorRecord, static_cast<int32_t>(GetIteration()),
                                 mPortCountersReport.is_open() ? &mPortCountersReport : nullptr)) {
        mPortErrorRecords.push_back(errorRecord);
    }
}

void CFlowVoIPTest::HistogramInfoHook(RW_CPort* port) {
    if (StopRequested()) {
        return;
    }
    const uint32_t count = std::min(port->GetHistogramRecordCount(), kTrackableStreamLimitAtLoad);
    if (count != 0 && mRogueDatabase) {
        mRogueDatabase->AddPort(port->Name().c_str(), port->Hub(), port->Slot(), port->Port());
    }
    ReadRecords(port, count, false);
}

void CFlowVoIPTest::ReadRecords(RW_CPort* port, uint32_t count, bool expectsFlows) {
    const bool combo = IsVoiceCapableCard(port);
    if (!combo) {
        // The latency histogram counts no frames beyond 32 bits that the warning could tell.
        CVoIPTestResult::OverflowWarningGiven() = true;
    }
    if (count == 0) {
        return;
    }
    std::vector<VoiceHistogramRecord> records(count);
    port->ReadHistogramRecords(
        records.data(), records.size() * sizeof(VoiceHistogramRecord),
        combo ? BK_HIST_JITTER_COMBO_INFO : L3_HIST_V2_LATENCY_PER_STREAM_INFO,
        static_cast<int32_t>(sizeof(VoiceHistogramRecord)), static_cast<int32_t>(count));
    if (combo) {
        WriteVoiceHistogram(port, records.data(), count);
    } else {
        // The 100-byte per-stream latency records are the dump's "Jumbo" layout.
        WriteJumboHistogram(port, records.data(), count);
    }
    for (VoiceHistogramRecord& record : records) {
        port->NormalizeReceiveStreamId(record.streamId);
        TakeRecord(*port, record, combo, expectsFlows);
    }
    DebugLog().WriteText("\n");
}

void CFlowVoIPTest::TakeRecord(RW_CPort& port, const VoiceHistogramRecord& record, bool combo,
                               bool expectsFlows) {
    CFlow* flow =
        expectsFlows ? port.FindRxFlowByStreamId(record.streamId & kStreamIdBits) : nullptr;
    if (flow == nullptr) {
        AddStrayRow(port, record, combo);
        return;
    }
    if (!flow->IsActive()) {
        return;
    }
    CVoIPTestResult* result = mPool.Next();
    if (result == nullptr) {
        return;
    }
    result->Init();
    if (combo) {
        result->FillFromComboRecord(record, port);
    } else {
        result->FillFromLatencyRecord(AsLatencyRecord(record), port);
    }
    const int32_t destination = flow->DestinationIndexOf(&port);
    result->mStreamIndex = destination;
    flow->AddResultRecord({record.streamId, destination, result});
}

void CFlowVoIPTest::AddStrayRow(RW_CPort& port, const VoiceHistogramRecord& record, bool combo) {
    if (!mRogueDatabase) {
        return;
    }
    mRogueDatabase->AddPort(port.Name().c_str(), port.Hub(), port.Slot(), port.Port());
    tagVoIPRogueStreamResult row{};
    const uint32_t id = record.streamId & kStreamIdBits;
    row.streamId = static_cast<int32_t>(id);
    row.rxFrames = record.receivedCount;
    const double latencySum = port.TicksToMicroseconds(UpperWordFirst(record.latencySum));
    row.averageLatency =
        record.receivedCount != 0 ? latencySum / record.receivedCount : kResultRateNa;
    row.minimumLatency = port.TicksToMicroseconds(record.minimumLatency);
    row.maximumLatency = port.TicksToMicroseconds(record.maximumLatency);
    std::copy(record.distribution, record.distribution + kVoipBuckets, row.buckets);

    StrayStreamEntry entry{};
    entry.streamId = record.streamId;
    CFlow* owner = DescribeStrayStream(&entry);
    CopyRowName(row.flowName, entry.flowName);
    CopyRowName(row.txPortName, entry.txPortName);
    std::memcpy(row.sourceAddress, entry.sourceAddress, sizeof row.sourceAddress);
    std::memcpy(row.destinationAddress, entry.destinationAddress, sizeof row.destinationAddress);
    row.txHub = entry.hub;
    row.txSlot = entry.slot;
    row.txPort = entry.port;
    row.frameLength = entry.frameLength;
    row.crcSize = entry.crcLength;
    row.addressLength = owner != nullptr ? entry.ipAddressLength : 0;

    row.psqm = kResultRateNa;
    row.averageJitter = kResultRateNa;
    row.jitterTicks = kResultRateNa;
    if (owner != nullptr && owner->IsVoiceFlow()) {
        // The frames that went astray are the stream's loss; without a transmitted count all.
        double strayPercent = kPercent;
        bool lossKnown = true;
        if (const auto sent = TxCountMap().find(id); sent != TxCountMap().end()) {
            lossKnown = sent->second != 0;
            strayPercent = lossKnown ? static_cast<double>(record.receivedCount) /
                                           static_cast<double>(sent->second) * kPercent
                                     : 0.0;
        }
        double jitterTicks = kResultRateNa;
        if (combo && record.receivedCount > 1) {
            jitterTicks = static_cast<double>(JitterSumOf(record)) / (record.receivedCount - 1);
        } else if (!combo) {
            uint64_t counts[kVoipBuckets];
            std::copy(record.distribution, record.distribution + kVoipBuckets, counts);
            jitterTicks = LatencyDistributionDeviation(counts, mBounds);
        }
        // Jitter needs two frames and loss a transmitted count: without them there is no score.
        if (jitterTicks != kResultRateNa && lossKnown) {
            row.averageJitter = jitterTicks * kTickUs;
            row.jitterTicks = row.averageJitter * kTicksPerUs;
            const Codec codec = CodecOf(*owner);
            row.psqm =
                EstimatePsqm(codec.code, row.jitterTicks, strayPercent, codec.framesPerPacket);
        }
    }
    if (port.IsGigaloftCard()) {
        if (port.LacksAverageLatency()) {
            row.averageLatency = kResultRateNa;
        } else {
            row.minimumLatency = kResultRateNa;
        }
    }
    if (mRogueDatabase->AddRow(&row) == nullptr) {
        RaiseFlowError("Out of memory", kSeverityError, kErrorProtocol, true);
    }
    std::ostringstream line;
    line << "Stream " << std::hex << record.streamId << std::dec
         << " is in wrong port: " << port.Hub() << " " << port.Slot() << " " << port.Port()
         << "\nPacket Count: " << record.receivedCount;
    DebugLog().WriteText(line.str());
}

double CFlowVoIPTest::LatencyDistributionDeviation(const uint64_t* counts,
                                                   const VoipBucketBounds& bounds) {
    double total = 0.0;
    for (size_t i = 0; i < kVoipBuckets; ++i) {
        total += static_cast<double>(counts[i]);
    }
    if (total <= 0.0) {
        return 0.0;
    }
    double mean = 0.0;
    double second = 0.0;
    for (size_t i = 0; i < kVoipBuckets; ++i) {
        const double mid =
            i == 0 ? bounds[0] / 2.0 : (static_cast<double>(bounds[i - 1]) + bounds[i]) / 2.0;
        const double p = static_cast<double>(counts[i]) / total;
        mean += p * mid;
        second += p * mid * mid;
    }
    const double variance = second - mean * mean;
    if (variance < 0.0) {
        RaiseFlowError("Internal error", kSeverityError, kErrorInternal, true);
        return 0.0;
    }
    return std::sqrt(variance);
}

void CFlowVoIPTest::AssignTxCounts() {
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        const Codec codec = CodecOf(*flow);
        for (FlowStreamResult& stream : flow->Results()) {
            auto* result = dynamic_cast<CVoIPTestResult*>(stream.result);
            if (result == nullptr) {
                continue;
            }
            uint64_t sent = 0;
            if (const auto found = TxCountMap().find(result->mStreamId);
                found != TxCountMap().end()) {
                sent = found->second;
            } else {
                std::ostringstream text;
                text << "Unknown Stream ID " << result->mStreamId;
                RaiseFlowError(text.str(), kSeverityError, kErrorResultCollection, true);
            }
            result->SetRate(sent, 0.0);
            const uint64_t receivers =
                flow->CastType() == kFlowCastMulticast && stream.destinationIndex >= 0
                    ? flow->RxStreamCount(static_cast<uint32_t>(stream.destinationIndex))
                    : 1;
            result->SetExpected(receivers * sent);
            result->mTxStreamCount = 1;
            result->mPsqmSamples = 0.0;
            result->mPsqmFlag = flow->IsVoiceFlow() ? 1 : 0;
            if (flow->IsVoiceFlow()) {
                result->mPsqmSamples = 1.0;
                result->ComputePsqm(codec.code, codec.framesPerPacket);
            }
        }
        ThrowIfStopRequested();
    }
}

void CFlowVoIPTest::WriteReportHeader() {
    RowCursor<tagVoIPResult>::Restart();
    CVoIPTestResult::WriteColumns(mResultReportFile, mBounds);
}

void* CFlowVoIPTest::GetStrayRecords() {
    if (mResultRows == nullptr || !mReportDatabase) {
        return nullptr;
    }
    return static_cast<tagVoIPResult*>(mResultRows) +
           (mReportDatabase->mTotalRows - mReportDatabase->mMulticastRows);
}

} // namespace RillwayApi
