#include "flowtests/step_load_regulator.h"

#include "flowtests/load_search_record.h"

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

bool CStepLoadRegulator::Validate(const LoadSearchRecord& record) {
    return ValidateWith(record, kStepRules);
}

int32_t CStepLoadRegulator::Configure(const LoadSearchRecord& record) {
    if (mTestLoad == nullptr) {
        return -1;
    }
    if (!Validate(record)) {
        return -2;
    }
    mStartLoad = record.startLoad;
    mMaxLoad = record.maxLoad;
    mStep = record.loadStep;
    return ApplyStart(record);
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
