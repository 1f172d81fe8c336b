#include "flowtests/asym_thruput_test_result.h"

namespace RillwayApi {

namespace {
constexpr double kMsPerSecond = 1000.0;
}

void CAsymThruputTestResult::Init() {
    CResult::Init();
    mRxFrames = 0;
    mLostFrames = 0;
    mInSequence = 0;
    mRxDuplicates = 0;
    mLossPercent = 0.0;
}

void CAsymThruputTestResult::Accumulate(const CResult& other) {
    CResult::Accumulate(other);
    if (const auto* received = dynamic_cast<const CAsymThruputTestResult*>(&other)) {
        mRxFrames += received->mRxFrames;
        mInSequence += received->mInSequence;
        mRxDuplicates += received->mRxDuplicates;
    }
}

void CAsymThruputTestResult::SetRxFrameRate() {
    const double duration = RunningTestDurationMs();
    if (duration != 0.0) {
        mRxFrameRate = static_cast<double>(mRxFrames) / duration * kMsPerSecond;
    }
}

void CAsymThruputTestResult::FromSequenceRecord(const FrameLossHistogramRecord& record) {
    mStreamId = record.streamId & kReceivedStreamIdMask;
    mRxFrames = record.receivedCount;
    mInSequence = record.sequenced;
    mRxDuplicates = record.duplicated;
    SetRxFrameRate();
}

void CAsymThruputTestResult::FromLatencyRecord(const JumboHistogramRecord& record) {
    mStreamId = record.streamId & kReceivedStreamIdMask;
    mRxFrames = record.receivedCount;
    mInSequence = record.sequenced;
    mRxDuplicates = record.duplicated;
    SetRxFrameRate();
}

} // namespace RillwayApi
