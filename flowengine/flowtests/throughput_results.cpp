// The throughput test's result operations: its result objects, the collection of every port's
// receive records into per-stream results and stray rows, the judgement of a trial and its rows
// and report text, through the trial's results (ThroughputTrialResults).
#include "flowtests/throughput_test.h"

#include "catalogue/qvtbx_constants.h"
#include "core/text_log.h"
#include "flowtests/report_database.h"
#include "flowtests/rogue_database.h"
#include "flowtests/throughput_rows.h"
#include "model/flow.h"
#include "model/histogram_records.h"
#include "ports/port_base.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr int32_t kReportGroupResults = 0x1;
constexpr int32_t kReportFlowResults = 0x2;
constexpr uint32_t kStreamIdBits = 0x0FFFFFFF;
constexpr size_t kDebugRuleWidth = 76;
constexpr int32_t kSequenceRecordCards[] = {23, 24, 40, 68};

// The receive record layouts by port family.
enum class RecordLayout { kLatency, kSequence, kCombined };

RecordLayout LayoutOf(RW_CPort& port) {
    if (port.IsWanPort()) {
        return RecordLayout::kLatency;
    }
    return std::ranges::find(kSequenceRecordCards, port.CardType()) !=
                   std::end(kSequenceRecordCards)
               ? RecordLayout::kSequence
               : RecordLayout::kCombined;
}

size_t RecordSize(RecordLayout layout) {
    switch (layout) {
    case RecordLayout::kLatency:
        return sizeof(JumboHistogramRecord);
    case RecordLayout::kSequence:
        return sizeof(FrameLossHistogramRecord);
    default:
        return sizeof(Jumbo64HistogramRecord);
    }
}

int32_t RecordType(RecordLayout layout) {
    switch (layout) {
    case RecordLayout::kLatency:
        return L3_HIST_V2_LATENCY_PER_STREAM_INFO;
    case RecordLayout::kSequence:
        return L3_HIST_SEQUENCE_INFO;
    default:
        return BK_HIST_COMBO_PER_STREAM_INFO;
    }
}

// The result of one record, by its layout.
CThroughputTestResult FromRecord(RecordLayout layout, const uint8_t* bytes) {
    CThroughputTestResult result;
    result.Init();
    switch (layout) {
    case RecordLayout::kLatency: {
        JumboHistogramRecord record;
        std::memcpy(&record, bytes, sizeof record);
        result.FromLatencyRecord(record);
        break;
    }
    case RecordLayout::kSequence: {
        FrameLossHistogramRecord record;
        std::memcpy(&record, bytes, sizeof record);
        result.FromSequenceRecord(record);
        break;
    }
    default: {
        Jumbo64HistogramRecord record;
        std::memcpy(&record, bytes, sizeof record);
        result.FromComboRecord(record);
        break;
    }
    }
    return result;
}

void WritePortPlace(CTextLog& log, RW_CPort& port) {
    log.WriteUnsigned(port.Hub()).WriteText(" ").WriteUnsigned(port.Slot()).WriteText(" ");
    log.WriteUnsigned(port.Port());
}

} // namespace

void CFlowThroughputTest::CreateResultObjects() {
    mResult = std::make_unique<CThroughputTestResult>();
    mReportDatabase = std::make_unique<CReportDatabase<tagThroughputResult>>();
    mRogueDatabase = std::make_unique<CRogueDatabase<tagThroughputRogueStreamResult>>();
}

void CFlowThroughputTest::ReleaseResultObjects() { mTrial.ReleasePool(); }

ThroughputTrialState CFlowThroughputTest::TrialState() const {
    ThroughputTrialState state;
    state.lossFlags = mLossFlags;
    state.overallLoss = mOverallLoss;
    state.currentLoad = mCurrentLoad;
    state.throughput = mThroughput;
    state.throughputRxFrameRate = mThroughputRxFrameRate;
    state.throughputRxBitRate = mThroughputRxBitRate;
    state.hasFrameLengthList = HasFrameLengthList();
    if (state.hasFrameLengthList) {
        const size_t index = std::min<size_t>(mAutomationIndex, mAutomationValues.size() - 1);
        state.frameLength = static_cast<int32_t>(mAutomationValues[index]);
    }
    return state;
}

void CFlowThroughputTest::PromptBeforeTransmit() {
    CTestCore::PromptBeforeTransmit();
    mTrial.ResetPool(TotalStreams());
    CThroughputTestResult::Rows().Reset(mResultRows, mResultRowCount);
}

void CFlowThroughputTest::CollectTrialResults() {
    mTrial.ClearTrial();
    CollectResults();
}

void CFlowThroughputTest::CollectRxRecords(RW_CPort* receiver) {
    RW_CPort& port = *receiver;
    CTextLog& debug = DebugLog();
    const uint32_t count = port.GetHistogramRecordCount();
    debug.WriteText(std::string(kDebugRuleWidth, '=')).WriteText("\n").WriteUnsigned(count);
    debug.WriteText(" records have been collected from port ");
    WritePortPlace(debug, port);
    debug.WriteText("\n");
    mTrial.Scratch().mNoRxRecords = count == 0 ? 1 : 0;
    if (count == 0) {
        return;
    }
    const RecordLayout layout = LayoutOf(port);
    const size_t size = RecordSize(layout);
    std::vector<uint8_t> records(size * count);
    port.ReadHistogramRecords(records.data(), records.size(), RecordType(layout),
                              static_cast<int32_t>(size), static_cast<int32_t>(count));
    switch (layout) {
    case RecordLayout::kLatency:
        WriteLatencyHistogram(receiver, records.data(), count);
        break;
    case RecordLayout::kSequence:
        WriteFrameLossHistogram(receiver, records.data(), count);
        break;
    default:
        WriteJumboHistogram64(receiver, records.data(), count);
        break;
    }
    for (uint32_t n = 0; n < count; ++n) {
        CThroughputTestResult result = FromRecord(layout, records.data() + size * n);
        uint32_t id = result.mStreamId & kStreamIdBits;
        if (layout != RecordLayout::kLatency) {
            port.NormalizeReceiveStreamId(id);
        }
        CFlow* flow = port.FindRxFlowByStreamId(id);
        if (flow != nullptr) {
            mTrial.AddStreamResult(*flow, port, result, true);
            continue;
        }
        if (layout != RecordLayout::kLatency && CheckStrayStreams(receiver)) {
            continue;
        }
        tagThroughputRogueStreamResult row{};
        row.streamId = result.mStreamId;
        row.rxFrames = result.mRxFrames;
        row.inSequence = result.mInSequence;
        row.rxDuplicates = result.mRxDuplicates;
        row.load = mCurrentLoad;
        ThroughputTrialResults::AddStrayRow(*this, *mRogueDatabase, row);
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", result.mStreamId);
        debug.WriteText("Stream ").WriteText(hex).WriteText(" is in wrong port: ");
        WritePortPlace(debug, port);
        debug.WriteText("\n").WriteText("Packet Count: ").WriteU64(result.mRxFrames);
        debug.WriteText("\n");
    }
    debug.WriteText("\n");
}

void CFlowThroughputTest::WriteTrialHeader() {
    WriteThroughputTrialHeader(mResultReportFile, GetIteration());
}

void CFlowThroughputTest::WriteTrialRows() {
    const ThroughputTrialState state = TrialState();
    if ((mReportFlags & kReportGroupResults) != 0) {
        mTrial.WriteGroupRows(mResultReportFile, state);
    }
    if ((mReportFlags & kReportFlowResults) != 0) {
        mTrial.WriteFlowRows(mResultReportFile, state);
    }
}

bool CFlowThroughputTest::JudgeFlows() { return mTrial.JudgeFlows(*this, TrialState()); }

bool CFlowThroughputTest::JudgeGroups() { return mTrial.JudgeGroups(*this, TrialState()); }

} // namespace RillwayApi
