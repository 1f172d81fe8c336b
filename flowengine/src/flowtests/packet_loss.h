// The loss measured for one result of a load search: a subject whose observers (the loss
// monitor) learn of each new reading.
#pragma once

#include "testcore/load_observers.h"

#include <cstdint>

namespace RillwayApi {

class CPacketLoss : public CObservedSubject {
public:
    // Stores the reading of the result (the loss percent, the lost frame rate = transmit less
    // receive frame rate, the lost bit rate likewise) and notifies.
    void Update(double lossPercent, double txFrameRate, double rxFrameRate, double txBitRate,
                double rxBitRate);
    // The loss in a unit: 0 the loss percent, 1 to 3 the lost bit rate in bit/s, 4 the lost frame
    // rate; 0, or -1 for another unit.
    int32_t GetLoss(double& value, uint32_t unit) const;

private:
    double mLossPercent = 0.0;
    double mLostFrameRate = 0.0;
    double mLostBitRate = 0.0;
};

} // namespace RillwayApi
