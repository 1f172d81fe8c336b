#include "flowtests/combo_load_regulator.h"

#include "flowengine/load_search_record.h"
#include "testcore/load_observers.h"

#include <algorithm>
#include <cmath>

namespace RillwayApi {

namespace {
constexpr CLoadRegulator::ValidationRules kComboRules = {
    .algorithm = kSearchCombo,
    .notThisAlgorithm = "is not combo search algorithm.",
    .checksMinimum = false,
    .maximumNeedsValidStep = false,
    .checksStep = true,
    .resolutionWithinRange = false,
    .checksSearchParameters = true,
};
} // namespace

const CLoadRegulator::ValidationRules& CComboLoadRegulator::Rules() const { return kComboRules; }

void CComboLoadRegulator::TakeRecord(const LoadSearchRecord& record) {
    mStartLoad = record.startLoad;
    mUpper = mMaxLoad = record.maxLoad;
    mLower = record.startLoad;
    mStep = record.loadStep;
    mResolution = record.resolution;
    mBackOff = record.backOff;
}

double CComboLoadRegulator::ComputeNextLoad(double current) {
    const bool loss = LossExceeded();
    if (mPhase == kStepPhase && !loss) {
        mLower = current;
        return current < mUpper ? std::min(current + mStep, mUpper) : current;
    }
    mPhase = kBinaryPhase;
    return BinaryRound(current, loss, mUpper, mLower, mResolution, mBackOff);
}

bool CComboLoadRegulator::IsDone() {
    if (mPhase == kBinaryPhase) {
        return std::fabs(mUpper - mLower) <= mResolution;
    }
    double current = 0.0;
    return CurrentLoad(current) && (current == mUpper || (LossExceeded() && current == mLower));
}

int32_t CComboLoadRegulator::ExtendLimits() {
    double current = 0.0;
    if (mExtended || !CurrentLoad(current)) {
        return 0;
    }
    mExtended = true;
    const bool loss = LossExceeded();
    if (!loss && mPhase == kStepPhase) {
        mUpper = ExtendedUpperLimit();
    } else if (loss && mPhase == kBinaryPhase && current - mStartLoad <= mResolution) {
        mLower = LowestValidLoad(mUnit);
    }
    return 0;
}

} // namespace RillwayApi
