#include "model/pos_wan.h"

#include "model/flow.h"
#include "model/not_built.h"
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

// Only flows leaving a WAN port have anything to check; their lines arrive with the WAN ports.
void CheckWanFrameSizes() {
    for (const auto& flow : FlowList::Instance()) {
        if (flow->TxPort() != nullptr && flow->TxPort()->IsWanPort()) {
            RaiseOperationNotBuilt("CheckWanFrameSizes");
            return;
        }
    }
}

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
