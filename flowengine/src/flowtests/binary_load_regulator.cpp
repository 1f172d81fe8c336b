#include "flowtests/binary_load_regulator.h"

#include "flowengine/load_search_record.h"
#include "testcore/load_observers.h"

#include <cmath>

namespace RillwayApi {

namespace {
constexpr CLoadRegulator::ValidationRules kBinaryRules = {
    .algorithm = kSearchBinary,
    .notThisAlgorithm = "is not binary search algorithm.",
    .checksMinimum = true,
    .maximumNeedsValidStep = false,
    .checksStep = false,
    .resolutionWithinRange = true,
    .checksSearchParameters = true,
};
} // namespace

const CLoadRegulator::ValidationRules& CBinaryLoadRegulator::Rules() const { return kBinaryRules; }

void CBinaryLoadRegulator::TakeRecord(const LoadSearchRecord& record) {
    mStartLoad = record.startLoad;
    mUpper = mMaxLoad = record.maxLoad;
    mLower = mMinLoad = record.minLoad;
    mResolution = record.resolution;
    mBackOff = record.backOff;
}

double CBinaryLoadRegulator::ComputeNextLoad(double current) {
    return BinaryRound(current, LossExceeded(), mUpper, mLower, mResolution, mBackOff);
}

bool CBinaryLoadRegulator::IsDone() { return std::fabs(mUpper - mLower) <= mResolution; }

int32_t CBinaryLoadRegulator::ExtendLimits() {
    double current = 0.0;
    if (mExtended || !CurrentLoad(current)) {
        return 0;
    }
    mExtended = true;
    if (LossExceeded()) {
        if (current - mMinLoad <= mResolution) {
            mLower = LowestValidLoad(mUnit);
        }
    } else if (mMaxLoad - current <= mResolution) {
        mUpper = ExtendedUpperLimit();
    }
    return 0;
}

} // namespace RillwayApi
