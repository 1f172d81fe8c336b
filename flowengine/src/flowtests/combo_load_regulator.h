// The combo search: steps the load up until loss over the limit is seen, then goes on as a binary
// search between the last load without loss and the first with it.
#pragma once

#include "flowtests/load_regulator.h"

namespace RillwayApi {

class CComboLoadRegulator : public CLoadRegulator {
public:
    enum Phase : uint8_t { kStepPhase = 0, kBinaryPhase = 1 };

    // Step phase: the load at the upper bound, or loss already at the lower one; binary phase:
    // the bounds within the resolution.
    bool IsDone() override;
    // Once: without loss in the step phase the upper bound is raised; with loss in the binary
    // phase near the start load the lower bound goes down to the unit's lowest load.
    int32_t ExtendLimits() override;
    Phase CurrentPhase() const { return mPhase; }

private:
    const ValidationRules& Rules() const override;
    void TakeRecord(const LoadSearchRecord& record) override;
    double ComputeNextLoad(double current) override;

    Phase mPhase = kStepPhase;
    double mStartLoad = 0.0;
    double mUpper = 0.0;
    double mLower = 0.0;
    double mStep = 0.0;
    double mResolution = 0.0;
    float mBackOff = 0.0F;
    double mMaxLoad = 0.0;
    bool mExtended = false;
};

} // namespace RillwayApi
