#include "model/test_results.h"

#include "model/not_built.h"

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
    // Converting the load and setting it are the port's.
    RaiseOperationNotBuilt("CPortLoadMonitor::Update");
    return -4;
}

bool IsVoiceCapableCard(RW_CPort* /*port*/) {
    RaiseOperationNotBuilt("IsVoiceCapableCard");
    return false;
}

} // namespace RillwayApi
