// The per-stream result of the throughput tests' receive side: the frames received, lost, in
// sequence and duplicated and the loss percent, filled from a port's receive records.
#pragma once

#include "model/histogram_records.h"
#include "results/result.h"

#include <cstdint>

namespace RillwayApi {

class CAsymThruputTestResult : public CResult {
public:
    void Init() override;
    // The base's sums, and the received, in-sequence and duplicated frames.
    void Accumulate(const CResult& other) override;
    uint64_t GetRxFrames() override { return mRxFrames; }

    // The counts of a 20-byte sequence record or of a 100-byte latency record, its stream id,
    // and the receive frame rate over the running test's duration.
    void FromSequenceRecord(const FrameLossHistogramRecord& record);
    void FromLatencyRecord(const JumboHistogramRecord& record);

    uint64_t mRxFrames = 0;
    uint64_t mLostFrames = 0;
    uint64_t mInSequence = 0;
    uint64_t mRxDuplicates = 0;
    double mLossPercent = 0.0;

protected:
    // mRxFrameRate = mRxFrames over the running test's duration.
    void SetRxFrameRate();
};

// The low 28 bits of a received record's first word.
inline constexpr uint32_t kReceivedStreamIdMask = 0x0FFFFFFFu;

} // namespace RillwayApi
