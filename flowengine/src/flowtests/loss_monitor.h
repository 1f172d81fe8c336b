// The loss monitor of a load search: it watches the packet-loss subjects of a trial's results
// and keeps, for each, whether its loss is over the acceptable loss.
#pragma once

#include "testcore/load_observers.h"

#include <cstdint>
#include <map>

namespace RillwayApi {

class CPacketLoss;
struct LoadSearchRecord;

class CLossMonitor : public CObserver {
public:
    // -1 for an invalid unit; otherwise takes the unit and the acceptable loss (in bit/s for the
    // Mbit/s and kbit/s units, as the subjects give their lost bit rate) and answers 0.
    int32_t Init(const LoadSearchRecord& record);
    // -1 for no subject, -2 when the subject's loss cannot be read in the monitor's unit;
    // otherwise flags the subject when its loss is greater than the threshold (a loss equal to it
    // is within the limit) and answers 0.
    int32_t Update(CObservedSubject* subject) override;
    // At least one watched subject is over the limit (false before any reading).
    bool AnyExceeded() const;
    bool HasSubjects() const { return !mFlags.empty(); }

private:
    std::map<const CPacketLoss*, bool> mFlags;
    uint16_t mUnit = kLoadUnitPercent;
    double mThreshold = 0.0;
};

} // namespace RillwayApi
