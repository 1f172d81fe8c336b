#include "flowtests/packet_loss.h"

namespace RillwayApi {

void CPacketLoss::Update(double lossPercent, double txFrameRate, double rxFrameRate,
                         double txBitRate, double rxBitRate) {
    mLossPercent = lossPercent;
    mLostFrameRate = txFrameRate - rxFrameRate;
    mLostBitRate = txBitRate - rxBitRate;
    Notify();
}

int32_t CPacketLoss::GetLoss(double& value, uint32_t unit) const {
    switch (unit) {
    case kLoadUnitPercent:
        value = mLossPercent;
        return 0;
    case kLoadUnitMbps:
    case kLoadUnitKbps:
    case kLoadUnitBps:
        value = mLostBitRate;
        return 0;
    case kLoadUnitFramesPerSecond:
        value = mLostFrameRate;
        return 0;
    default:
        return -1;
    }
}

} // namespace RillwayApi
