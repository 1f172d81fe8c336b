// Link services the layer-3 cards rely on: port and group readiness, and the two iTypes the link
// carries out itself by polling the card (waiting for traffic to stop, resolving the streams'
// addresses).
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_clock.h"
#include "link/link_port.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace qvtbx {
namespace {

constexpr uint32_t kPortReadyBit = 0x2000;
constexpr int32_t kReadyPolls = 6;
constexpr int32_t kPollMs = 500;

} // namespace

int32_t LinkPort::WaitForGroupReady() {
    const int32_t slots = GetMaxSlots();
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        int32_t port = 0;
        while (port < GetMaxPorts() && current_group_->GetCellCount(hub, port) == 0) {
            ++port;
        }
        if (port == GetMaxPorts()) {
            continue;
        }
        std::array<uint32_t, 20> words{};
        for (int32_t poll = 0;; ++poll) {
            const int32_t read = ReadHubLEDs(hub, words.data(), slots < 20 ? slots : 20);
            if (read < 0) {
                return read;
            }
            bool ready = true;
            for (int32_t slot = 0; slot < 20 && slot < slots; ++slot) {
                if (current_group_->Contains(hub, slot, port) != 0 &&
                    (words[static_cast<size_t>(slot)] & kPortReadyBit) == 0) {
                    ready = false;
                }
            }
            if (ready) {
                break;
            }
            if (poll == kReadyPolls) {
                return rc::kNoData;
            }
            IdleWait(kPollMs);
        }
    }
    return 0;
}

// --- Waits the link carries out itself ------------------------------------------------------

namespace {

// The two frame counters that BK_WAIT_FOR_EVENT watches in the extended counter record.
struct EventCounters {
    double first = 0;
    double second = 0;
};

int32_t ReadEventCounters(LinkPort& link, int32_t hub, int32_t slot, int32_t port,
                          EventCounters* counters) {
    std::array<uint8_t, 128> record{};
    const int32_t result = link.GetStructure(ETH_EXTENDED_COUNTER_INFO, 0, 0, 0, record.data(),
                                             static_cast<int32_t>(record.size()), hub, slot, port);
    if (result >= 0) {
        uint64_t values[2] = {};
        std::memcpy(values, record.data() + 64, sizeof values);
        counters->first = static_cast<double>(values[0]);
        counters->second = static_cast<double>(values[1]);
    }
    return result;
}

} // namespace

int32_t LinkPort::WaitForEvent(void* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    uint32_t fields[3] = {};
    std::memcpy(fields, record, sizeof fields);
    const uint32_t wanted = fields[0];
    fields[2] = 0;
    std::memcpy(record, fields, sizeof fields);
    uint32_t budget = fields[1] * 1000u;
    if (budget < static_cast<uint32_t>(kPollMs)) {
        budget = 10000;
    }
    uint32_t elapsed = 0, achieved = 0;
    for (;;) {
        EventCounters before, after;
        int32_t result = ReadEventCounters(*this, hub, slot, port, &before);
        if (result < 0) {
            return result;
        }
        IdleWait(kPollMs);
        elapsed += kPollMs;
        result = ReadEventCounters(*this, hub, slot, port, &after);
        if (result < 0) {
            return result;
        }
        if ((wanted & 1u) != 0 && after.first - before.first <= 1e-6) {
            achieved |= 1u;
        }
        if ((wanted & 2u) != 0 && after.second - before.second <= 1e-6) {
            achieved |= 2u;
        }
        if (achieved == wanted) {
            fields[2] = 1;
            std::memcpy(record, fields, sizeof fields);
            return result;
        }
        if (elapsed > budget) {
            return result;
        }
    }
}

int32_t LinkPort::ResolveArps(void* record, int32_t hub, int32_t slot, int32_t port) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    uint32_t fields[2] = {};
    std::memcpy(fields, record, sizeof fields);
    fields[1] = 0;
    std::memcpy(record, fields, sizeof fields);
    uint32_t budget = fields[0] * 1000u;
    if (budget < static_cast<uint32_t>(kPollMs)) {
        uint32_t streams = 0;
        const int32_t read =
            GetStructure(BK_STREAM_COUNT_INFO, 0, 0, 0, &streams, sizeof streams, hub, slot, port);
        if (read < 0) {
            return read;
        }
        budget = (streams / 100 + 1) * 10000u;
    }
    uint32_t status = 0;
    int32_t result = GetEnhancedStatus(&status, hub, slot, port);
    if (result < 0) {
        return result;
    }
    bool first = true;
    uint32_t elapsed = 0;
    for (;;) {
        if ((status & L3_ARPS_STILL_TXING) == 0) {
            const int32_t command = SetCommand(first ? L3_START_ARPS : L3_ARP_UNRESOLVED, 0, 0, 0,
                                               nullptr, hub, slot, port);
            if (command < 0) {
                return command;
            }
            first = false;
        }
        for (int32_t poll = 0; poll < 10; ++poll) {
            IdleWait(kPollMs);
            elapsed += kPollMs;
            result = GetEnhancedStatus(&status, hub, slot, port);
            if (result < 0) {
                return result;
            }
            if ((status & (L3_ARPS_STILL_TXING | L3_ARPS_NOT_RESOLVED)) == 0) {
                fields[1] = 1;
                std::memcpy(record, fields, sizeof fields);
                return result;
            }
        }
        if (elapsed > budget) {
            return result;
        }
    }
}

} // namespace qvtbx
