#include "core/api_flag.h"

#include "core/flow_errors.h"

namespace RillwayApi {

std::atomic<uint8_t>& ApiReadyFlag() {
    static std::atomic<uint8_t> flag{kApiIdle};
    return flag;
}

std::atomic<uint8_t>& ArpStopFlag() {
    static std::atomic<uint8_t> flag{0};
    return flag;
}

bool StopRequested() { return ApiReadyFlag().load() == kApiIdle; }

void RequestStop() { ApiReadyFlag().store(kApiIdle); }

void ThrowIfStopRequested() {
    if (StopRequested()) {
        throw CStopByUser();
    }
}

ApiGuard::ApiGuard() {
    uint8_t expected = kApiIdle;
    owns_ = ApiReadyFlag().compare_exchange_strong(expected, kApiBusy);
}

ApiGuard::~ApiGuard() {
    if (owns_) {
        ApiReadyFlag().store(kApiIdle);
    }
}

} // namespace RillwayApi
