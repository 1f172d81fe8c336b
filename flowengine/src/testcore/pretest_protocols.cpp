#include "testcore/pretest_protocols.h"

#include "ports/port_base.h"

#include <arpa/inet.h>

namespace RillwayApi {

namespace {

struct DivisorRow {
    uint32_t upTo;
    uint16_t divisor;
};

constexpr DivisorRow kLearningDivisors[] = {{450, 10}, {511, 1}, {1000, 5}, {2000, 8}};
constexpr uint16_t kLargeCountDivisor = 10;
constexpr uint32_t kDivisorBase = 10;

} // namespace

uint16_t LearningRateDivisor(const uint32_t* streamCount, uint32_t* runningMaximumMs) {
    uint16_t divisor = kLargeCountDivisor;
    for (const auto& row : kLearningDivisors) {
        if (*streamCount <= row.upTo) {
            divisor = row.divisor;
            break;
        }
    }
    const uint32_t wait = (kDivisorBase - divisor) * *streamCount;
    if (wait > *runningMaximumMs) {
        *runningMaximumMs = wait;
    }
    return divisor;
}

namespace {

void DumpDestination(std::ostream& text, const char* family, const char* address, RW_CPort* port) {
    text << "destination " << family << " address " << address << " at port ";
    if (port != nullptr) {
        text << port->Name();
    }
}

} // namespace

void DumpIPv4Destination(std::ostream& text, const uint8_t* address, RW_CPort* port) {
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, address, dotted, sizeof dotted);
    DumpDestination(text, "IPv4", dotted, port);
}

void DumpIPv6Destination(std::ostream& text, const uint8_t* address, RW_CPort* port) {
    char written[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, address, written, sizeof written);
    DumpDestination(text, "IPv6", written, port);
}

} // namespace RillwayApi
