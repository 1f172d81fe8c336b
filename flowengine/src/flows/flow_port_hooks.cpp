// What the Ethernet port reads of a flow besides its streams: the rate of an iteration (explicit,
// rest share or IMIX rate).
#include "flows/flow.h"

#include <algorithm>

namespace RillwayApi {

float CFlow::RateForIteration(uint32_t iteration) const {
    if (IsImixFlow()) {
        return mImixRate;
    }
    if (mLoads.empty()) {
        return kFlowRateNone;
    }
    if (HasRatesPerIteration()) {
        return mLoads[std::min<size_t>(iteration, mLoads.size() - 1)];
    }
    return mLoads.front();
}

void CFlow::SetRateForIteration(uint32_t iteration, float rate) {
    if (IsImixFlow()) {
        mImixRate = rate;
        return;
    }
    if (mLoads.empty()) {
        mLoads.push_back(rate);
        return;
    }
    if (HasRatesPerIteration()) {
        mLoads[std::min<size_t>(iteration, mLoads.size() - 1)] = rate;
        return;
    }
    mLoads.front() = rate;
}

} // namespace RillwayApi
