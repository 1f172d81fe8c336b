// The binary search with back-off: each trial narrows the bounds around the highest load without
// loss over the limit, stepping by the back-off fraction of the open interval.
#pragma once

#include "flowtests/load_regulator.h"

namespace RillwayApi {

class CBinaryLoadRegulator : public CLoadRegulator {
public:
    // The bounds lie within the resolution.
    bool IsDone() override;
    // Once: a search that ended at the minimum with loss may go down to the unit's lowest load,
    // one that ended at the maximum without loss up to the line rate or the unit's highest load.
    int32_t ExtendLimits() override;

private:
    const ValidationRules& Rules() const override;
    void TakeRecord(const LoadSearchRecord& record) override;
    double ComputeNextLoad(double current) override;

    double mStartLoad = 0.0;
    double mUpper = 0.0;
    double mLower = 0.0;
    double mResolution = 0.0;
    float mBackOff = 0.0F;
    double mMaxLoad = 0.0;
    double mMinLoad = 0.0;
    bool mExtended = false;
};

} // namespace RillwayApi
