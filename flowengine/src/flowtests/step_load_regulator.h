// The step search: the load grows by a fixed step up to the maximum until loss over the limit is
// seen.
#pragma once

#include "flowtests/load_regulator.h"

namespace RillwayApi {

class CStepLoadRegulator : public CLoadRegulator {
public:
    // Loss over the limit, or the load at the maximum.
    bool IsDone() override;
    // Without loss, raises the maximum to the line rate or the unit's highest load (once).
    int32_t ExtendLimits() override;

private:
    const ValidationRules& Rules() const override;
    void TakeRecord(const LoadSearchRecord& record) override;
    double ComputeNextLoad(double current) override;

    double mStartLoad = 10.0;
    double mMaxLoad = 100.0;
    double mStep = 10.0;
    bool mExtended = false;
};

} // namespace RillwayApi
