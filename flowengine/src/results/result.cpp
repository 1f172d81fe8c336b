#include "results/result.h"

#include "core/flow_utils.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace RillwayApi {

namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr double kBitsPerByte = 8.0;

// A rate that was never set (negative) counts as 0 before anything is added to it.
void ZeroIfUnset(double& rate) {
    if (rate < 0.0) {
        rate = 0.0;
    }
}

void AddPositive(double& rate, double other) {
    if (other > 0.0) {
        if (rate == kResultRateNa) {
            rate = 0.0;
        }
        rate += other;
    }
}

} // namespace

uint64_t UpperWordFirst(uint64_t stored) {
    CounterHighLow words{};
    std::memcpy(&words, &stored, sizeof words);
    return U64FromHighLow(words);
}

double RunningTestDurationMs() {
    const CTestCore* test = CurrentTest();
    if (test == nullptr) {
        return 0.0;
    }
    const double duration = test->Duration() != 0 ? static_cast<double>(test->Duration())
                                                  : std::trunc(test->DurationValue());
    return std::max(duration, 1.0);
}

void CResult::Init() {
    mKind = kResultKindNone;
    mOwner = nullptr;
    mStreamIndex = kResultNa;
    mFrameLength = kResultNa;
    mCrcSize = kResultNa;
    mOfferedLoad = kResultRateNa;
    mTxStreamCount = 0;
    mTxFrames = 0;
    mExpectedFrames = 0;
    mAuxCount1 = 0;
    mAuxCount2 = 0;
    mRxFrameRate = kResultRateNa;
    mRxBitRate = kResultRateNa;
    mTxFrameRate = kResultRateNa;
    mTxBitRate = kResultRateNa;
    mAdjustedLength = kResultNa;
    mOwnerId = 0;
}

void CResult::Accumulate(const CResult& other) {
    mTxStreamCount += other.mTxStreamCount;
    mTxFrames += other.mTxFrames;
    mExpectedFrames += other.mExpectedFrames;
    if (mKind == kResultKindGroup) {
        return;
    }
    ZeroIfUnset(mRxFrameRate);
    ZeroIfUnset(mRxBitRate);
    AddPositive(mTxFrameRate, other.mTxFrameRate);
    AddPositive(mTxBitRate, other.mTxBitRate);
    AddPositive(mRxFrameRate, other.mRxFrameRate);
    AddPositive(mRxBitRate, other.mRxBitRate);
}

void CResult::AccumulateRates(const CResult& other) {
    if (mKind != kResultKindGroup) {
        return;
    }
    ZeroIfUnset(mRxFrameRate);
    ZeroIfUnset(mRxBitRate);
    if (other.mRxFrameRate > 0.0) {
        mRxFrameRate += other.mRxFrameRate;
    }
    if (other.mRxBitRate > 0.0) {
        mRxBitRate += other.mRxBitRate;
    }
}

void CResult::MarkInvalid() {
    mFrameLength = kResultBlank;
    mCrcSize = kResultBlank;
    mTxStreamCount = kResultBlank;
    mOfferedLoad = kResultRateBlank;
    mTxFrames = kResultCounterBlank;
}

uint64_t CResult::SetExpected(uint64_t frames) {
    mExpectedFrames = frames;
    return mExpectedFrames;
}

uint64_t CResult::GetExpected() { return mExpectedFrames; }

void CResult::SetSequenceTracking(bool /*on*/) {}

void CResult::SetRate(uint64_t txFrames, double durationMs) {
    mTxFrames = txFrames;
    if (durationMs == 0.0) {
        durationMs = RunningTestDurationMs();
        if (durationMs == 0.0) {
            return;
        }
    }
    mTxFrameRate = static_cast<double>(txFrames) / durationMs * kMsPerSecond;
}

void CResult::SetBitRate(int32_t frameLength) {
    mTxBitRate = frameLength * mTxFrameRate * kBitsPerByte;
}

void CResult::SetRxBitRate(int32_t frameLength) {
    mRxBitRate = frameLength * mRxFrameRate * kBitsPerByte;
}

double CResult::ComputeRate(int32_t frameLength, uint64_t txFrames, double durationMs) {
    SetRate(txFrames, durationMs);
    SetBitRate(frameLength);
    return mTxBitRate;
}

void CResult::MarkExpectedInvalid() { mExpectedFrames = kResultCounterBlank; }

} // namespace RillwayApi
