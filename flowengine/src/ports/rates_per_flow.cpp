// Rates per flow on Ethernet ports: each flow gets a percentage of the port's load, no rate (N/A)
// or an equal share of what the explicit rates leave ("the rest"), possibly one per iteration.
// The port checks every iteration's rates before the test and shares the rest before each
// transmit set-up.
#include "core/flow_errors.h"
#include "ports/ethernet_port.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <sstream>

namespace RillwayApi {

namespace {

constexpr float kFullRate = 100.0F;
// A sum above 100 by at most this much counts as exactly 100.
constexpr float kRateSumTolerance = 0.00001F;

struct RateCounts {
    int32_t notApplicable = 0;
    int32_t rest = 0;
    float sum = 0.0F;
};

void RaiseRateError(const std::string& text) {
    RaiseFlowError(text, kSeverityError, kErrorConfiguration, true);
}

void ClassifyRate(float rate, RateCounts& counts) {
    if (rate == kFlowRateNone) {
        ++counts.notApplicable;
    } else if (rate == kFlowRateRest) {
        ++counts.rest;
    } else if (rate >= 0.0F) {
        counts.sum += rate;
    } else {
        std::ostringstream text;
        text << "Nonapplicable rate (" << rate << ") ";
        RaiseRateError(text.str());
    }
}

bool IsAbove100(float sum) { return sum > kFullRate + kRateSumTolerance; }

// The rate a flow counts with in the checks and the sharing: a rest flow counts as one in every
// iteration, whatever share it was given last.
float CountedRate(const CFlow& flow, uint32_t iteration) {
    return flow.IsRestFlow() ? kFlowRateRest : flow.RateForIteration(iteration);
}

} // namespace

bool CEthernetPort::CheckRatesPerFlow(uint32_t iteration) {
    mRatesFlag = false;
    const std::vector<CFlow*> flows = mTxFlows;
    if (!IsStreamObjectCard() || flows.empty()) {
        return false;
    }
    RateCounts counts;
    if (mHasImixFlows) {
        if (iteration == 0) {
            CheckImixFlows();
        }
        for (const auto& [id, rate] : mImixKeys) {
            ClassifyRate(rate, counts);
        }
    }
    for (CFlow* flow : flows) {
        if (!flow->IsImixFlow()) {
            ClassifyRate(CountedRate(*flow, iteration), counts);
        }
    }
    if (counts.notApplicable == static_cast<int32_t>(flows.size())) {
        return false;
    }
    if (counts.notApplicable > 0) {
        RaiseRateError("Rates per flow Setting Error. Some flows on the port:" + mName +
                       "  have rates assigned to them (or are IMIX) while others are not "
                       "(N/A).\nEither assign rates to all flows on the port or set them all "
                       "to N/A.");
        return false;
    }
    if (IsAbove100(counts.sum)) {
        RaiseRateError("Total flow rate is over 100 percent for iteration: " +
                       std::to_string(iteration + 1));
        return false;
    }
    mRatesFlag = true;
    const auto randomSized =
        std::ranges::find_if(flows, [](CFlow* flow) { return !flow->HasFixedSize(); });
    if (randomSized != flows.end() && !(*randomSized)->IsImixFlow()) {
        RaiseRateError("Random frame size can't be used with rates per flow if it is not IMIX.");
        return false;
    }
    CTestCore* test = CurrentTest();
    if (test != nullptr && test->PortUsesRandomLoad(this)) {
        RaiseRateError("Random port load can't be used with rates per flow.");
        return false;
    }
    if (iteration < mRateSumPerIteration.size()) {
        mRateSumPerIteration[iteration] = counts.sum;
        mRatedFlowsPerIteration[iteration] = counts.notApplicable;
        mRestFlowsPerIteration[iteration] = counts.rest;
    }
    return true;
}

void CEthernetPort::ShareRestOfRate() {
    CTestCore* test = CurrentTest();
    uint32_t k = test != nullptr ? test->GetLoadStepIndex() : 0;
    mRatesFlag = false;
    const std::vector<CFlow*> flows = mTxFlows;
    if (!IsStreamObjectCard() || flows.empty() || mRateSumPerIteration.empty()) {
        return;
    }
    k = std::min<uint32_t>(k, static_cast<uint32_t>(mRateSumPerIteration.size() - 1));
    float share = 0.0F;
    const float sum = mRateSumPerIteration[k];
    const int32_t restFlows = mRestFlowsPerIteration[k];
    if (!IsAbove100(sum) && restFlows > 0) {
        share = (kFullRate - sum) / static_cast<float>(restFlows);
        for (CFlow* flow : flows) {
            if (CountedRate(*flow, k) == kFlowRateRest) {
                flow->SetRateForIteration(k, share);
            }
        }
    }
    if (mHasImixFlows) {
        for (const auto& [id, rate] : mImixRateKeys) {
            if (rate == kFlowRateRest) {
                mImixKeys[id] = share;
            }
        }
    }
    mRatesFlag = true;
}

} // namespace RillwayApi
