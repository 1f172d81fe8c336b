#include "model/pos_wan.h"

#include "model/flow.h"
#include "ports/port_base.h"

namespace RillwayApi {

namespace {

struct RateFactor {
    double below;
    double factor;
};

constexpr RateFactor kLowRateFactors[] = {{59.0, 256.0}, {119.0, 128.0}, {238.0, 64.0}};
constexpr double kHighRateFactor = 32.0;

} // namespace

bool IsLoadAbove100(RW_CPort* port, double value, int32_t unit) {
    return port->IsLoadAbove100(value, unit);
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
