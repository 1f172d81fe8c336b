#include "ports/pos_wan.h"

#include "flows/flow.h"
#include "ports/port_base.h"

namespace RillwayApi {

namespace {

struct RateFactor {
    double below;
    double factor;
};

constexpr RateFactor kLowRateFactors[] = {{59.0, 256.0}, {119.0, 128.0}, {238.0, 64.0}};
constexpr double kHighRateFactor = 32.0;

const WanLineQueries* gWanLineQueries = nullptr;

} // namespace

void InstallWanLineQueries(const WanLineQueries& queries) { gWanLineQueries = &queries; }

bool WanChannelsShareCrcSize(RW_CPort& port) {
    return gWanLineQueries == nullptr || gWanLineQueries->ChannelsShareCrcSize(port);
}

bool WanHasLineSetUp(RW_CPort& port) {
    return gWanLineQueries != nullptr && gWanLineQueries->HasLineSetUp(port);
}

std::map<uint32_t, uint64_t> WanTransmitCounts(RW_CPort& port) {
    return gWanLineQueries != nullptr ? gWanLineQueries->TransmitCounts(port)
                                      : std::map<uint32_t, uint64_t>{};
}

void ReleaseWanTransmitCounts(RW_CPort& port) {
    if (gWanLineQueries != nullptr) {
        gWanLineQueries->ReleaseTransmitCounts(port);
    }
}

uint32_t WanFlowCrcSize(CFlow& flow) {
    return gWanLineQueries != nullptr ? gWanLineQueries->FlowCrcSize(flow) : 0;
}

double WanFlowLineRate(CFlow& flow) {
    return gWanLineQueries != nullptr ? gWanLineQueries->FlowLineRate(flow) : 0.0;
}

bool WanFlowChannel(CFlow& flow, double& rate, uint32_t& place) {
    return gWanLineQueries != nullptr && gWanLineQueries->FlowChannel(flow, rate, place);
}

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
