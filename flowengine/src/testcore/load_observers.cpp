#include "testcore/load_observers.h"

#include "ports/port_base.h"

#include <algorithm>
#include <cmath>

namespace RillwayApi {

namespace {
constexpr double kNoLoadPercent = 0.0;
constexpr double kFullLoadPercent = 100.0;
// The port's answers for a load it cannot convert.
constexpr double kConversionFailed = -1.0;
constexpr double kConversionRefused = -2.0;
} // namespace

// ----- observed subject -----

CObservedSubject::~CObservedSubject() { CObservedSubject::DetachAll(); }

int32_t CObservedSubject::Attach(CObserver* observer) {
    if (observer == nullptr) {
        return -1;
    }
    mObservers.insert(observer);
    return 0;
}

int32_t CObservedSubject::Detach(CObserver* observer) {
    if (observer == nullptr) {
        return -1;
    }
    mObservers.erase(observer);
    return 0;
}

int32_t CObservedSubject::Notify() {
    for (CObserver* observer : mObservers) {
        observer->Update(this);
    }
    return static_cast<int32_t>(mObservers.size());
}

int32_t CObservedSubject::DetachAll() {
    mObservers.clear();
    return 0;
}

// ----- test load -----

int32_t CTestLoad::SetLoad(double load, uint32_t unit) {
    if (!IsValidLoadUnit(unit)) {
        return -1;
    }
    mLoad = load;
    mUnit = static_cast<uint16_t>(unit);
    return Notify() < 0 ? -2 : 0;
}

int32_t CTestLoad::GetLoad(double& load, uint16_t& unit) const {
    load = mLoad;
    unit = mUnit;
    return 0;
}

int32_t CTestLoad::AddLoad(double delta) {
    if (delta < 0.0) {
        return -1;
    }
    mLoad += delta;
    Notify();
    return 0;
}

// ----- port load monitor -----

int32_t CPortLoadMonitor::SetPort(RW_CPort* port) {
    if (port == nullptr) {
        return -1;
    }
    if (mBoundPort != nullptr) {
        return -2;
    }
    mBoundPort = port;
    return 0;
}

void CPortLoadMonitor::Clear() { mBoundPort = nullptr; }

int32_t CPortLoadMonitor::Update(CObservedSubject* subject) {
    if (subject == nullptr) {
        return -1;
    }
    if (mBoundPort == nullptr) {
        return -2;
    }
    const auto* load = dynamic_cast<const CTestLoad*>(subject);
    if (load == nullptr) {
        return -3;
    }
    const double percent = mBoundPort->ConvertLoad(load->GetValue(), load->GetUnit());
    if (percent == kConversionFailed || percent == kConversionRefused) {
        return -4;
    }
    // Above 100 or not a number is 100, below 0 is 0.
    const double limited = std::isnan(percent)
                               ? kFullLoadPercent
                               : std::clamp(percent, kNoLoadPercent, kFullLoadPercent);
    mBoundPort->SetLoad(limited);
    return 0;
}

} // namespace RillwayApi
