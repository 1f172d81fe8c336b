#include "flowtests/throughput_trial_results.h"
#include "flowtests/collection_log.h"
#include "flowtests/received_frame_length.h"

#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/text_log.h"
#include "flows/flow.h"
#include "flowtests/result_stats.h"
#include "flowtests/stray_row_place.h"
#include "ports/multicast_groups.h"
#include "ports/port_base.h"
#include "results/rogue_database.h"
#include "testcore/test_core.h"
#include "testcore/test_results.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace RillwayApi {

namespace {

constexpr char kOutOfMemory[] = "Out of memory";

uint32_t ReceivePortCount(const CFlow& flow) {
    return static_cast<uint32_t>(std::max(flow.RxPorts().size(), flow.RxPortNames().size()));
}

int32_t ReceivePortIndex(const CFlow& flow, const RW_CPort& port) {
    const auto& ports = flow.RxPorts();
    const auto found = std::find(ports.begin(), ports.end(), &port);
    return found == ports.end() ? kResultNa : static_cast<int32_t>(found - ports.begin());
}

// The flow's frame length less its CRC adjustment, and that less its extra header; -1 both when
// its lengths vary.
std::pair<int32_t, int32_t> FlowLengths(CFlow& flow) {
    if (!flow.HasFixedFrameLength()) {
        return {kResultNa, kResultNa};
    }
    const auto length = static_cast<int32_t>(flow.FrameLength()) - flow.CrcAdjustment();
    return {length, LessExtraHeader(flow, length)};
}

uint64_t ExpectedAt(CFlow& flow, uint32_t index, uint64_t transmitted) {
    return flow.CastType() == kFlowCastMulticast ? transmitted * flow.RxStreamCount(index)
                                                 : transmitted;
}

uint64_t ExpectedAll(CFlow& flow, uint64_t transmitted) {
    if (flow.CastType() != kFlowCastMulticast) {
        return transmitted;
    }
    uint64_t expected = 0;
    for (uint32_t i = 0; i < ReceivePortCount(flow); ++i) {
        expected += transmitted * flow.RxStreamCount(i);
    }
    return expected;
}

} // namespace

void ThroughputTrialResults::ReleasePool() {
    ClearTrial();
    mPool.Release();
    mSequenceRecords.Release();
    mLatencyRecords.Release();
    mComboRecords.Release();
}

void ThroughputTrialResults::ClearTrial() {
    mFlowResults.clear();
    mGroupResults.clear();
}

CThroughputTestResult* ThroughputTrialResults::Keep(const CThroughputTestResult& result) {
    CThroughputTestResult* kept = mPool.Next();
    if (kept != nullptr) {
        kept->CopyFrom(result);
        kept->mNoRxRecords = result.mNoRxRecords;
        kept->mStreamId = result.mStreamId;
    }
    return kept;
}

void ThroughputTrialResults::FileStreamResult(CFlow& flow, RW_CPort& port,
                                              CThroughputTestResult& result,
                                              bool sequenceTracking) {
    if (&flow != mFiling.flow) {
        // The received bits count the flow's frames without their extra header.
        mFiling = {&flow, ReceivedFrameLength(flow), ReceivePortIndex(flow, port)};
    }
    result.SetSequenceTracking(sequenceTracking);
    result.SetRxBitRate(mFiling.frameLength);
    result.mStreamIndex = mFiling.receiveIndex;
    flow.AddResultRecord({result.mStreamId, result.mStreamIndex, &result});
}

void ThroughputTrialResults::AddStrayRow(CTestCore& test, CRogueDatabaseInterface& rogue,
                                         tagThroughputRogueStreamResult row) {
    StrayStreamEntry entry;
    entry.streamId = row.streamId;
    if (test.DescribeStrayStream(&entry) != nullptr) {
        std::memcpy(row.flowName, entry.flowName, sizeof row.flowName - 1);
        std::memcpy(row.txPortName, entry.txPortName, sizeof row.txPortName - 1);
        CopyStrayPlace(entry, row);
    }
    if (rogue.AddRow(&row) == nullptr) {
        RaiseFlowError(kOutOfMemory, kSeverityError, kErrorProtocol, true);
    }
}

namespace {

constexpr int32_t kSequenceCards[] = {23, 24, 40, 68};
constexpr int32_t kSequenceInfo = 0x3002;       // 20-byte records
constexpr int32_t kLatencyInfo = 0x3008;        // 100-byte records (WAN ports)
constexpr int32_t kComboPerStreamInfo = 0x3026; // 308-byte records

enum class RecordLayout { Sequence, Latency, Combo };

bool IsSequenceCard(RW_CPort& port) {
    return std::ranges::find(kSequenceCards, port.CardType()) != std::end(kSequenceCards);
}

RecordLayout LayoutOf(RW_CPort& port) {
    if (port.IsWanPort()) {
        return RecordLayout::Latency;
    }
    return IsSequenceCard(port) ? RecordLayout::Sequence : RecordLayout::Combo;
}

void LogStray(RW_CPort& port, uint32_t id, uint64_t received) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", id);
    DebugLog()
        .WriteText("Stream ")
        .WriteText(hex)
        .WriteText(" is in wrong port: ")
        .WriteText(std::to_string(port.Hub()) + " " + std::to_string(port.Slot()) + " " +
                   std::to_string(port.Port()) + "\n")
        .WriteText("Packet Count: " + std::to_string(received) + "\n");
}

} // namespace

void ThroughputTrialResults::CollectRxRecords(CTestCore& test, RW_CPort& port,
                                              CRogueDatabaseInterface* rogue, double currentLoad,
                                              bool sequenceTracking,
                                              const std::function<void()>& checkAlarms) {
    CollectRecords(test, port, rogue, currentLoad, sequenceTracking, true, checkAlarms);
}

void ThroughputTrialResults::CollectStrayRecords(CTestCore& test, RW_CPort& port,
                                                 CRogueDatabaseInterface* rogue,
                                                 double currentLoad) {
    CollectRecords(test, port, rogue, currentLoad, true, false, {});
}

void ThroughputTrialResults::CollectRecords(CTestCore& test, RW_CPort& port,
                                            CRogueDatabaseInterface* rogue, double currentLoad,
                                            bool sequenceTracking, bool receivesFlows,
                                            const std::function<void()>& checkAlarms) {
    // A card tracks at most the trackable streams; a larger count it answers is not believed.
    const uint32_t count = std::min(port.GetHistogramRecordCount(), kTrackableStreamLimitAtLoad);
    if (receivesFlows) {
        LogRecordsCollected(DebugLog(), count, port);
    }
    if (checkAlarms) {
        checkAlarms();
    }
    if (!IsSequenceCard(port)) {
        CThroughputTestResult::Rows().overflowWarned = true;
    }
    const RecordLayout layout = LayoutOf(port);
    if (receivesFlows) {
        mScratch.mNoRxRecords = count == 0 ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    // A record of no flow on the port, read into a result: a stray row.
    const auto takeStray = [&](const CThroughputTestResult& fromRecord, bool limited) {
        const uint32_t id = fromRecord.mStreamId;
        if ((limited && test.CheckStrayStreams(&port)) || rogue == nullptr) {
            return;
        }
        tagThroughputRogueStreamResult row{};
        row.streamId = id;
        row.rxFrames = fromRecord.mRxFrames;
        row.inSequence = fromRecord.mInSequence;
        row.rxDuplicates = fromRecord.mRxDuplicates;
        row.load = currentLoad;
        rogue->AddPort(port.Name().c_str(), static_cast<int32_t>(port.Hub()),
                       static_cast<int32_t>(port.Slot()), static_cast<int32_t>(port.Port()));
        AddStrayRow(test, *rogue, row);
        LogStray(port, id, fromRecord.mRxFrames);
    };
    // Every record of one layout: a known stream's read straight into its pooled result, any
    // other into a scratch result for its stray row. The sequence and combined layouts carry
    // the id in the port's own form and count against the stray limit.
    const auto takeAll = [&](auto& reader, auto records, auto fill, bool limited) {
        RxRecordRules rules;
        rules.idMask = kReceivedStreamIdMask;
        rules.normalizeIds = limited;
        rules.expectsFlows = receivesFlows;
        CThroughputTestResult stray;
        mFiling = {};
        reader.Visit(port, records, rules, [&](const auto& record, CFlow* flow) {
            CThroughputTestResult* result = flow != nullptr ? mPool.Next() : &stray;
            if (result != nullptr) {
                result->Init();
                (result->*fill)(record);
            }
            if (flow == nullptr) {
                takeStray(stray, limited);
            } else if (result != nullptr) {
                FileStreamResult(*flow, port, *result, sequenceTracking);
            }
            return true;
        });
    };
    switch (layout) {
    case RecordLayout::Sequence: {
        const auto records = mSequenceRecords.Read(port, kSequenceInfo, count);
        test.WriteFrameLossHistogram(&port, records.data(), static_cast<uint32_t>(records.size()));
        takeAll(mSequenceRecords, records, &CThroughputTestResult::FromSequenceRecord, true);
        break;
    }
    case RecordLayout::Latency: {
        const auto records = mLatencyRecords.Read(port, kLatencyInfo, count);
        // The 100-byte per-stream latency records are the dump's "Jumbo" layout.
        test.WriteJumboHistogram(&port, records.data(), static_cast<uint32_t>(records.size()));
        takeAll(mLatencyRecords, records, &CThroughputTestResult::FromLatencyRecord, false);
        break;
    }
    case RecordLayout::Combo: {
        const auto records = mComboRecords.Read(port, kComboPerStreamInfo, count);
        test.WriteJumboHistogram64(&port, records.data(), static_cast<uint32_t>(records.size()));
        takeAll(mComboRecords, records, &CThroughputTestResult::FromComboRecord, true);
        break;
    }
    }
    if (receivesFlows) {
        DebugLog().WriteText("\n");
    }
}

bool ThroughputTrialResults::JudgeFlows(CTestCore& test, const ThroughputTrialState& state) {
    const ResultStats stats;
    bool passed = true;
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        if (!flow->IsActive()) {
            continue;
        }
        const uint64_t transmitted = test.FlowPacketCount(flow);
        const auto [length, adjusted] = FlowLengths(*flow);
        std::vector<CThroughputTestResult*>& kept = mFlowResults[flow];
        kept.clear();
        for (uint32_t i = 0; i < ReceivePortCount(*flow); ++i) {
            mScratch.Init();
            mScratch.mName = stats.StreamName(flow, i);
            mScratch.mKind = kResultKindFlow;
            mScratch.mOwner = flow;
            mScratch.mOwnerId = flow->FlowId();
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result != nullptr &&
                    stream.result->mStreamIndex == static_cast<int32_t>(i)) {
                    mScratch.Accumulate(*stream.result);
                }
            }
            mScratch.SetRate(transmitted, 0.0);
            mScratch.mTxStreamCount = static_cast<int32_t>(flow->StreamCount());
            if (flow->HasFixedFrameLength()) {
                mScratch.SetBitRate(static_cast<int32_t>(flow->FrameLength()));
            }
            mScratch.SetExpected(ExpectedAt(*flow, i, transmitted));
            mScratch.mOfferedLoad = flow->LoadShare();
            mScratch.mFrameLength = length;
            mScratch.mAdjustedLength = adjusted;
            mScratch.mCrcSize =
                flow->TxPort() != nullptr ? static_cast<int32_t>(flow->GetCrcSize()) : kResultNa;
            mScratch.ComputeLoss();
            if (CThroughputTestResult* result = Keep(mScratch)) {
                kept.push_back(result);
            }
            if ((state.lossFlags & kJudgeFlowLosses) != 0 &&
                mScratch.mLossPercent > flow->AcceptableLoss()) {
                passed = false;
            }
        }
    }
    return passed;
}

bool ThroughputTrialResults::JudgeGroups(CTestCore& test, const ThroughputTrialState& state) {
    bool passed = true;
    const CGroup* allGroup = GroupList::Instance().AllGroup();
    for (const auto& owned : GroupList::Instance()) {
        CGroup* group = owned.get();
        mScratch.Init();
        mScratch.mRxFrameRate = 0.0;
        mScratch.mRxBitRate = 0.0;
        mScratch.mKind = kResultKindGroup;
        mScratch.mOwner = group;
        mScratch.mName = group->Name();
        uint64_t transmitted = 0;
        uint64_t expected = 0;
        int32_t streams = 0;
        double txBitRate = 0.0;
        for (CFlow* flow : group->Flows()) {
            if (!flow->IsActive()) {
                continue;
            }
            const uint64_t sent = test.FlowPacketCount(flow);
            transmitted += sent;
            expected += ExpectedAll(*flow, sent);
            streams += static_cast<int32_t>(flow->StreamCount());
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result != nullptr) {
                    mScratch.Accumulate(*stream.result);
                    mScratch.AccumulateRates(*stream.result);
                }
            }
            txBitRate += mScratch.ComputeRate(static_cast<int32_t>(flow->FrameLength()), sent, 0.0);
        }
        mScratch.mTxBitRate = txBitRate;
        if (transmitted == kResultCounterNa) {
            RaiseFlowError("Packet count for group: " + group->Name() +
                               " is more than maximum allowed count: 18446744073709551614\n"
                               " Please reduce the testing duration or load",
                           kSeverityError, kErrorConfiguration, true);
        }
        mScratch.mTxStreamCount = streams;
        mScratch.SetRate(transmitted, 0.0);
        mScratch.SetExpected(expected);
        mScratch.mFrameLength = state.hasFrameLengthList ? state.frameLength : kResultNa;
        mScratch.mCrcSize = state.hasFrameLengthList ? 0 : kResultNa;
        mScratch.mOfferedLoad = kResultRateNa;
        mScratch.mAdjustedLength = kResultNa;
        mScratch.ComputeLoss();
        mGroupResults[group] = Keep(mScratch);
        group->SetLastResult(mGroupResults[group]);

        const bool overall = (state.lossFlags & kJudgeOverallLoss) != 0;
        const bool perGroup = (state.lossFlags & kJudgeGroupLosses) != 0;
        if (passed) {
            if (group == allGroup && overall) {
                passed = mScratch.mLossPercent <= state.overallLoss;
            } else if (group != allGroup && perGroup) {
                passed = mScratch.mLossPercent <= group->AcceptableLoss();
            }
        }
    }
    return passed;
}

void ThroughputTrialResults::WriteFlowRows(std::FILE* file, const ThroughputTrialState& state) {
    for (const auto& owned : FlowList::Instance()) {
        CFlow* flow = owned.get();
        if (!flow->IsActive()) {
            continue;
        }
        for (CThroughputTestResult* result : mFlowResults[flow]) {
            mScratch.Init();
            mScratch.CopyFrom(*result);
            mScratch.mOwnerId = flow->FlowId();
            mScratch.SetFoundBlock(state.throughput, state.currentLoad, state.throughputRxFrameRate,
                                   state.throughputRxBitRate);
            if (mScratch.mNoRxRecords != 0) {
                mScratch.mRxFrameRate = 0.0;
                mScratch.mRxBitRate = 0.0;
            }
            mScratch.WriteRow(file, "");
            ThrowIfStopRequested();
        }
    }
}

void ThroughputTrialResults::WriteGroupRows(std::FILE* file, const ThroughputTrialState& state) {
    for (const auto& owned : GroupList::Instance()) {
        CGroup* group = owned.get();
        CThroughputTestResult* result = mGroupResults[group];
        mScratch.Init();
        if (result != nullptr) {
            mScratch.CopyFrom(*result);
        }
        mScratch.SetFoundBlock(state.throughput, GroupPortLoad(*group, state.currentLoad),
                               state.throughputRxFrameRate, state.throughputRxBitRate);
        mScratch.WriteRow(file, "");
        ThrowIfStopRequested();
    }
}

} // namespace RillwayApi

namespace RillwayApi {

namespace {

constexpr int32_t kKindMulticastGroup = 5;
constexpr int32_t kKindMulticastTx = 6;
constexpr int32_t kKindMulticastRx = 7;

std::string DottedGroup(uint32_t address) {
    return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) +
           "." + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

} // namespace

void ThroughputTrialResults::WriteMulticastRows(CTestCore& test, std::FILE* file,
                                                const ThroughputTrialState& state) {
    for (const auto& [address, entry] : MulticastGroupRegistry::Instance().Entries()) {
        mScratch.Init();
        mScratch.mName = "Multicast Group " + DottedGroup(address);
        mScratch.mKind = kKindMulticastGroup;
        uint64_t transmitted = 0;
        uint64_t expected = 0;
        int32_t streams = 0;
        for (CFlow* flow : entry->Flows()) {
            if (!flow->IsActive()) {
                continue;
            }
            const uint64_t sent = test.FlowPacketCount(flow);
            transmitted += sent;
            expected += ExpectedAll(*flow, sent);
            streams += static_cast<int32_t>(flow->StreamCount());
            for (const FlowStreamResult& stream : flow->Results()) {
                if (stream.result != nullptr) {
                    mScratch.Accumulate(*stream.result);
                }
            }
        }
        mScratch.mTxStreamCount = streams;
        mScratch.SetRate(transmitted, 0.0);
        mScratch.SetExpected(expected);
        mScratch.mOfferedLoad = kResultRateNa;
        mScratch.mFrameLength = kResultNa;
        mScratch.mAdjustedLength = kResultNa;
        mScratch.mCrcSize = kResultNa;
        mScratch.ComputeLoss();
        mScratch.SetFoundBlock(state.throughput, state.currentLoad, state.throughputRxFrameRate,
                               state.throughputRxBitRate);
        mScratch.WriteRow(file, "");
        ThrowIfStopRequested();

        for (RW_CPort* port : entry->TxPorts()) {
            for (CFlow* flow : port->FindTxMulticastFlows(address)) {
                if (!flow->IsActive()) {
                    continue;
                }
                mScratch.Init();
                mScratch.mName = port->Name() + " (Tx): " + flow->Name();
                mScratch.mKind = kKindMulticastTx;
                const auto [length, adjusted] = FlowLengths(*flow);
                mScratch.mFrameLength = length;
                mScratch.mAdjustedLength = adjusted;
                mScratch.mCrcSize = static_cast<int32_t>(flow->GetCrcSize());
                mScratch.mOfferedLoad = flow->LoadShare();
                mScratch.mTxStreamCount = static_cast<int32_t>(flow->StreamCount());
                mScratch.SetRate(test.FlowPacketCount(flow), 0.0);
                mScratch.SetFoundBlock(state.throughput, state.currentLoad, 0.0, 0.0);
                mScratch.MarkRxInvalid();
                mScratch.WriteRow(file, "");
                ThrowIfStopRequested();
            }
        }
        for (RW_CPort* port : entry->RxPorts()) {
            for (CFlow* flow : port->FindRxMulticastFlows(address)) {
                if (!flow->IsActive()) {
                    continue;
                }
                mScratch.Init();
                mScratch.mName = port->Name() + " (Rx): " + flow->Name();
                mScratch.mKind = kKindMulticastRx;
                const int32_t index = ReceivePortIndex(*flow, *port);
                for (const FlowStreamResult& stream : flow->Results()) {
                    if (index >= 0 && stream.result != nullptr &&
                        stream.result->mStreamIndex == index) {
                        mScratch.Accumulate(*stream.result);
                    }
                }
                const uint64_t sent = test.FlowPacketCount(flow);
                mScratch.SetRate(sent, 0.0);
                mScratch.SetExpected(
                    index < 0 ? 0 : ExpectedAt(*flow, static_cast<uint32_t>(index), sent));
                mScratch.ComputeLoss();
                mScratch.SetFoundBlock(state.throughput, 0.0, 0.0, 0.0);
                mScratch.MarkInvalid();
                mScratch.WriteRow(file, "");
                ThrowIfStopRequested();
            }
        }
    }
}

} // namespace RillwayApi
