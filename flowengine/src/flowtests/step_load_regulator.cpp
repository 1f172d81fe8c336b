#include "flowtests/step_load_regulator.h"

#include "flowengine/load_search_record.h"

#include <algorithm>

namespace RillwayApi {

namespace {
constexpr CLoadRegulator::ValidationRules kStepRules = {
    .algorithm = kSearchStep,
    .notThisAlgorithm = "is not step search algorithm.",
    .checksMinimum = false,
    .maximumNeedsValidStep = true,
    .checksStep = false,
    .resolutionWithinRange = false,
    .checksSearchParameters = false,
};
} // namespace

const CLoadRegulator::ValidationRules& CStepLoadRegulator::Rules() const { return kStepRules; }

void CStepLoadRegulator::TakeRecord(const LoadSearchRecord& record) {
    mStartLoad = record.startLoad;
    mMaxLoad = record.maxLoad;
    mStep = record.loadStep;
}

double CStepLoadRegulator::ComputeNextLoad(double current) {
    if (mMaxLoad > current) {
        current = std::min(current + mStep, mMaxLoad);
    }
    return current;
}

bool CStepLoadRegulator::IsDone() {
    double current = 0.0;
    return LossExceeded() || (CurrentLoad(current) && current == mMaxLoad);
}

int32_t CStepLoadRegulator::ExtendLimits() {
    if (mExtended) {
        return 0;
    }
    mExtended = true;
    if (!LossExceeded()) {
        mMaxLoad = ExtendedUpperLimit();
    }
    return 0;
}

} // namespace RillwayApi
