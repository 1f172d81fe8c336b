#include "model/test_results.h"

#include "ports/port_base.h"

#include <algorithm>
#include <cmath>

namespace RillwayApi {

int32_t CObservedSubject::Attach(CObserver* observer) {
    if (observer == nullptr) {
        return -1;
    }
    observers_.insert(observer);
    return 0;
}

int32_t CObservedSubject::Detach(CObserver* observer) {
    if (observer == nullptr) {
        return -1;
    }
    observers_.erase(observer);
    return 0;
}

int32_t CObservedSubject::Notify() {
    for (CObserver* observer : observers_) {
        observer->Update(this);
    }
    return static_cast<int32_t>(observers_.size());
}

int32_t CPortLoadMonitor::SetPort(RW_CPort* port) {
    if (port == nullptr) {
        return -1;
    }
    if (port_ != nullptr) {
        return -2;
    }
    port_ = port;
    return 0;
}

void CPortLoadMonitor::Clear() { port_ = nullptr; }

int32_t CPortLoadMonitor::Update(CObservedSubject* subject) {
    if (subject == nullptr) {
        return -1;
    }
    if (port_ == nullptr) {
        return -2;
    }
    double value = 0.0;
    int32_t unit = 0;
    if (subject->GetLoad(value, unit) < 0) {
        return -3;
    }
    constexpr double kNoLoadPercent = 0.0;
    constexpr double kFullLoadPercent = 100.0;
    const double percent = port_->ConvertLoad(value, unit);
    if (percent == -1.0 || percent == -2.0) {
        return -4;
    }
    // Above 100 or not a number is 100, below 0 is 0.
    const double limited = std::isnan(percent)
                               ? kFullLoadPercent
                               : std::clamp(percent, kNoLoadPercent, kFullLoadPercent);
    port_->SetLoad(limited);
    return 0;
}

bool IsVoiceCapableCard(RW_CPort* port) {
    constexpr int32_t kVoiceCards[] = {23, 40, 68};
    return std::ranges::find(kVoiceCards, port->CardType()) != std::end(kVoiceCards);
}

} // namespace RillwayApi
