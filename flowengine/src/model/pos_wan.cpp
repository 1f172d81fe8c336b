#include "model/pos_wan.h"

#include "model/not_built.h"

namespace RillwayApi {

namespace {

struct RateFactor {
    double below;
    double factor;
};

constexpr RateFactor kLowRateFactors[] = {{59.0, 256.0}, {119.0, 128.0}, {238.0, 64.0}};
constexpr double kHighRateFactor = 32.0;

} // namespace

void CheckWanFrameSizes() { RaiseOperationNotBuilt("CheckWanFrameSizes"); }

bool IsLoadAbove100(RW_CPort* /*port*/, double /*value*/, int32_t /*unit*/) {
    RaiseOperationNotBuilt("IsLoadAbove100");
    return false;
}

double LowRateFactor(double frameRate) {
    for (const auto& row : kLowRateFactors) {
        if (frameRate < row.below) {
            return row.factor;
        }
    }
    return kHighRateFactor;
}

} // namespace RillwayApi
