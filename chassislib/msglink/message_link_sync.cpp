// The TBX-50 link's GPS time, synchronised start and port LEDs: GPS texts and timed actions go
// to the controller as binary messages, and a port's LEDs are its enhanced status word.
#include "base/byte_order.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "msglink/message_link_port.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace qvtbx {
namespace {

constexpr int32_t kGpsReplySize = 64;
constexpr uint32_t kLedMask = 0x3FF;

constexpr const char* kSyncActionFormats[] = {
    "SYNC STOP %02d/%02d/%04d %02d:%02d:%02d\r\n",
    "SYNC STEP %02d/%02d/%04d %02d:%02d:%02d\r\n",
    "SYNC START %02d/%02d/%04d %02d:%02d:%02d\r\n",
};

} // namespace

int32_t MessageLinkPort::GpsText(const char* request, char* text, int32_t size) {
    std::array<char, kGpsReplySize + 1> reply{};
    const int32_t result =
        Exchange(tbx50::kGpsText, request, static_cast<int32_t>(std::strlen(request)), reply.data(),
                 kGpsReplySize);
    if (result < 0) {
        return result;
    }
    const size_t length = std::min(std::strcspn(reply.data(), "\r"), static_cast<size_t>(size - 1));
    std::memcpy(text, reply.data(), length);
    text[length] = '\0';
    return 0;
}

int32_t MessageLinkPort::GetGPSDateTime(GpsTime* record) {
    if (GetSyncCapability() != 1) {
        return -31;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    record->fill(0);
    char date[kGpsReplySize], time[kGpsReplySize];
    int32_t result = GpsText("DATE", date, sizeof date);
    if (result >= 0) {
        result = GpsText("TIME", time, sizeof time);
    }
    if (result < 0) {
        return result;
    }
    GpsTime& r = *record;
    if (std::sscanf(date, "%d/%d/%d", &r[4], &r[3], &r[5]) != 3 ||
        std::sscanf(time, "%d:%d:%d", &r[2], &r[1], &r[0]) != 3) {
        return rc::kBadReply;
    }
    return 0;
}

int32_t MessageLinkPort::GetGPSTime(char* date, char* time) {
    if (GetSyncCapability() != 1) {
        return -31;
    }
    if (date == nullptr || time == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t result = GpsText("DATE", date, 20);
    return result < 0 ? result : GpsText("TIME", time, 20);
}

int32_t MessageLinkPort::GetGPSStatus() {
    std::array<char, kGpsReplySize + 1> reply{};
    const int32_t result = Exchange(tbx50::kGpsText, "STATUS", 6, reply.data(), kGpsReplySize);
    return result < 0 ? result : ParseGPSStatus(reply.data());
}

int32_t MessageLinkPort::SyncStart(int32_t action, int32_t /*gps_master_present*/,
                                   uint32_t timer_seconds) {
    int32_t result = 0;
    if (timer_seconds != 0) {
        result = Exchange(tbx50::kTimedStart, &timer_seconds, 4);
    } else if (action == 0 || action == 2) {
        result = Exchange(action == 0 ? tbx50::kSlaveStop : tbx50::kSlaveStart);
    } else {
        return rc::kBadArgument;
    }
    return result < 0 ? result : 0;
}

int32_t MessageLinkPort::GPSSyncAction(int32_t action, const GpsTime* record) {
    if (action < 0 || action > 2 || record == nullptr) {
        return rc::kBadArgument;
    }
    const GpsTime& r = *record;
    char text[kGpsReplySize];
    const int32_t length =
        std::snprintf(text, sizeof text, kSyncActionFormats[action], r[4] % 100, r[3] % 100,
                      r[5] % 10000, r[2] % 100, r[1] % 100, r[0] % 100);
    const int32_t result = Exchange(tbx50::kGpsText, text, length);
    return result < 0 ? result : 0;
}

int32_t MessageLinkPort::QueryControllerFlag() {
    std::array<uint8_t, kGpsReplySize> reply{};
    const int32_t result = ControllerFunction(tbx50::kQueryFlag, kRouteController, 0, 0, 0, nullptr,
                                              0, reply.data(), kGpsReplySize);
    if (result < 0) {
        return result;
    }
    return (reply[0] | reply[1] | reply[2] | reply[3]) != 0 ? 1 : 0;
}

// --- Port LEDs and receive selection ---------------------------------------------------------

int32_t MessageLinkPort::PortStatusWord(int32_t hub, int32_t slot, int32_t port, uint32_t* word) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    CardDriver* card = Cards().FindCard(hub, slot);
    if (card == nullptr) {
        return rc::kNoSuchPort;
    }
    if (card->GetCardType() == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    return card->GetEnhancedStatus(word, port);
}

int32_t MessageLinkPort::GetLED(int32_t hub, int32_t slot, int32_t port) {
    uint32_t word = 0;
    const int32_t result = PortStatusWord(hub, slot, port, &word);
    return result < 0 ? result : static_cast<int32_t>(word & 0x7FFFFFFF);
}

int32_t MessageLinkPort::GetHubLEDs(int32_t hub, int32_t* words) {
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    for (int32_t slot = 0; slot < kTbx50Slots; ++slot) {
        if (CurrentGroup()->Contains(hub, slot, 0) == 0) {
            continue;
        }
        uint32_t word = 0;
        const int32_t result = PortStatusWord(hub, slot, 0, &word);
        if (result < 0) {
            return result;
        }
        words[slot] = static_cast<int32_t>(word & kLedMask);
    }
    return 0;
}

int32_t MessageLinkPort::GroupGetLEDs(int32_t* words) {
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t next = 0;
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t slot = 0; slot < kTbx50Slots; ++slot) {
            for (int32_t port = 0; port < GetMaxPorts(); ++port) {
                if (CurrentGroup()->Contains(hub, slot, port) == 0) {
                    continue;
                }
                uint32_t word = 0;
                const int32_t result = PortStatusWord(hub, slot, port, &word);
                if (result < 0) {
                    return result;
                }
                words[next++] = static_cast<int32_t>(word & kLedMask);
            }
        }
    }
    return 0;
}

int32_t MessageLinkPort::SelectReceive(int32_t, int32_t, int32_t) { return rc::kUnsupported; }

} // namespace qvtbx
