#include "api/service_exports.h"

#include "api/port_call.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "msglink/message_link_port.h"
#include "msglink/tbx50_records.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <cmath>
#include <condition_variable>
#include <mutex>

using namespace qvtbx;

namespace {

template <typename Operation> int32_t OnCurrent(Operation operation) {
    const int32_t begun = BeginLinkCall();
    return begun < 0 ? begun : EndCall(operation(*CurrentLink()));
}

// A service of the TBX-50 controller on the current link; a text link answers `text_answer`.
template <typename Operation>
int32_t OnCurrentMessageLink(int32_t text_answer, Operation operation) {
    return OnCurrent([&](LinkPort& link) {
        auto* message_link = dynamic_cast<MessageLinkPort*>(&link);
        return message_link != nullptr ? operation(*message_link) : text_answer;
    });
}

// A service of the TBX-50 controller on the link of a hub.
template <typename Operation> int32_t OnHubMessageLink(int32_t hub, Operation operation) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    auto* message_link = dynamic_cast<MessageLinkPort*>(GetLinkForHub(hub));
    return EndCall(message_link != nullptr ? operation(*message_link) : rc::kNoTransport);
}

// A service addressed to a card port: the frame of the hub, the port mapped; a text link
// answers `text_answer`.
template <typename Operation>
int32_t OnMappedMessageLink(int32_t text_answer, int32_t hub, int32_t slot, int32_t port,
                            Operation operation) {
    NativePort native;
    const int32_t begun = BeginPortCall(hub, slot, port, native);
    if (begun < 0) {
        return begun;
    }
    auto* message_link = dynamic_cast<MessageLinkPort*>(native.link);
    return EndCall(message_link != nullptr
                       ? operation(*message_link, native.hub, native.slot, native.port)
                       : text_answer);
}

int32_t NtpSet(uint16_t sub_command, uint32_t value) {
    return OnCurrentMessageLink(
        rc::kUnsupported, [&](MessageLinkPort& link) { return link.NtpSet(sub_command, value); });
}

uint32_t AddressValue(const uint8_t* address) {
    return (uint32_t{address[0]} << 24) | (uint32_t{address[1]} << 16) |
           (uint32_t{address[2]} << 8) | address[3];
}

// Line rate in bits per second of a card type at a speed code; 0 when not offered.
double LineRate(int32_t card_type, int32_t speed) {
    struct Rate {
        int32_t card_type, speed;
        double bits_per_second;
    };
    static constexpr Rate kRates[] = {
        {CT_FASTX, 2, 1e7},         {CT_FASTX, 8, 1e8},       {CT_TOKENRING, 1, 4e6},
        {CT_TOKENRING, 4, 16e6},    {CT_GIGABIT, 2, 1e7},     {CT_GIGABIT, 8, 1e8},
        {CT_GIGABIT, 64, 1e9},      {CT_GIGABIT, 256, 1e10},  {CT_POS, 1, 51840000.0},
        {CT_POS, 2, 155520000.0},   {CT_POS, 4, 622080000.0}, {CT_POS, 8, 2488320000.0},
        {CT_POS, 16, 9953280000.0},
    };
    if (card_type == CT_ACTIVE) {
        return 1e7;
    }
    for (const Rate& rate : kRates) {
        if (rate.card_type == card_type && rate.speed == speed) {
            return rate.bits_per_second;
        }
    }
    return 0.0;
}

// Bits before and after each frame of the port.
void FrameOverhead(LinkPort& link, int32_t card_type, int32_t hub, int32_t slot, int32_t port,
                   double* before, double* after) {
    CardDriver* card = link.Cards().FindCard(hub, slot);
    const bool own_figures =
        card != nullptr &&
        (card_type == CT_GIGABIT || card_type == CT_POS ||
         (card_type == CT_FASTX && (link.Cards().GetPortProperty(hub, slot, port) & 0x80000) != 0));
    if (card_type == CT_TOKENRING) {
        *before = 24;
        *after = 64;
    } else if (!own_figures) {
        *before = 64;
        *after = 32;
    } else {
        const int32_t model = card->GetModelCode();
        const bool line_pair =
            card_type == CT_GIGABIT || (card_type == CT_FASTX && (model == 63 || model == 73));
        *before = line_pair ? card->GetLineOverheadBefore(port) : card->GetOverheadBefore(port);
        *after = line_pair ? card->GetLineOverheadAfter(port) : card->GetOverheadAfter(port);
    }
}

int32_t RoundGap(double gap) {
    const double up = std::ceil(gap);
    return static_cast<int32_t>(up - gap > 0.5 ? std::floor(gap) : up);
}

int32_t CalculateGap(LinkPort& link, int32_t method, int32_t speed, int32_t frame_length,
                     double value, int32_t* gap, int32_t hub, int32_t slot, int32_t port) {
    if (method != 0 && method != 1) {
        return 0;
    }
    const int32_t card_type = link.Cards().GetCardType(hub, slot);
    if (card_type < 1 || card_type > 11 || card_type == CT_PASSIVE || card_type == CT_VG ||
        card_type == CT_L3 || card_type == CT_ATM || card_type == CT_ATM_SIGNALING) {
        return rc::kBadArgument;
    }
    const double rate = LineRate(card_type, speed);
    if (rate == 0.0 || gap == nullptr) {
        return rc::kBadArgument;
    }
    double before = 0, after = 0;
    FrameOverhead(link, card_type, hub, slot, port, &before, &after);
    const double frame_bits = before + 8.0 * frame_length + after;
    double frames = 0;
    if (method == 0) {
        frames = std::trunc(value);
    } else {
        constexpr double kMinimumGap = 96.0;
        frames = rate / (frame_bits + kMinimumGap) * value / 100.0;
    }
    if (frames <= 0.0) {
        return rc::kBadArgument;
    }
    const double free_bits = rate - frames * frame_bits;
    if (free_bits < 0.0) {
        return -40;
    }
    *gap = RoundGap(free_bits / frames);
    return 0;
}

} // namespace

extern "C" {

// --- Super user and log-in control -------------------------------------------------------

int32_t BKLoginSuperUser(const char* password) {
    return OnCurrentMessageLink(rc::kNoTransport, [password](MessageLinkPort& link) {
        return link.LoginSuperUser(reinterpret_cast<const uint8_t*>(password));
    });
}
int32_t TBXLoginSuperUser(const char* password) { return BKLoginSuperUser(password); }

int32_t BKLogoutSuperUser(void) {
    return OnCurrentMessageLink(rc::kNoTransport,
                                [](MessageLinkPort& link) { return link.LogoutSuperUser(); });
}
int32_t TBXLogoutSuperUser(void) { return BKLogoutSuperUser(); }

int32_t TBXEnableLogin(void) {
    return OnCurrentMessageLink(rc::kNoTransport,
                                [](MessageLinkPort& link) { return link.EnableLogin(); });
}

int32_t TBXDisableLogin(void) {
    return OnCurrentMessageLink(rc::kNoTransport,
                                [](MessageLinkPort& link) { return link.DisableLogin(); });
}

int32_t TBXWhoAmI(void* record) {
    return OnCurrentMessageLink(rc::kNoTransport,
                                [record](MessageLinkPort& link) { return link.WhoAmI(record); });
}

int32_t BKGetSuperUserPassword(void* buffer, int32_t hub) {
    return OnHubMessageLink(
        hub, [buffer](MessageLinkPort& link) { return link.GetSuperUserPassword(buffer); });
}

int32_t BKGetMultiUserCapability(void) {
    return OnCurrent([](LinkPort& link) { return link.GetMultiUserCapability() != 0 ? 1 : 0; });
}

// --- Controller and card data ------------------------------------------------------------

int32_t TBXGetLibData(int32_t type, void* buffer, int32_t size, int32_t slot, int32_t, int32_t) {
    return OnCurrentMessageLink(rc::kNoTransport, [&](MessageLinkPort& link) {
        return link.GetLibData(static_cast<uint16_t>(type), buffer, size, slot);
    });
}

int32_t TBXSendControllerData(int32_t code, const void* data, int32_t length, uint32_t start_offset,
                              uint32_t total) {
    return OnCurrentMessageLink(rc::kNoTransport, [&](MessageLinkPort& link) {
        return link.SendControllerData(static_cast<uint16_t>(code), data, length, start_offset,
                                       total);
    });
}

int32_t TBXSendCardData(int32_t code, const void* data, int32_t length, uint32_t start_offset,
                        uint32_t total, int32_t hub, int32_t slot, int32_t port) {
    // The data goes to the card behind the caller's port, as every other port call does; a text
    // link has no transport for it.
    NativePort native;
    const int32_t begun = BeginPortCall(hub, slot, port, native);
    if (begun < 0) {
        return begun;
    }
    return EndCall(native.link->SendCardData(static_cast<uint16_t>(code), data, length,
                                             start_offset, total, native.hub, native.slot,
                                             native.port));
}

int32_t TBXWriteFlashData(const void* record) {
    return OnCurrentMessageLink(rc::kNoTransport, [record](MessageLinkPort& link) {
        return link.WriteFlashData(static_cast<const uint8_t*>(record));
    });
}

int32_t BKGetFlashData(void* buffer, int32_t hub) {
    return OnHubMessageLink(hub,
                            [buffer](MessageLinkPort& link) { return link.GetFlashData(buffer); });
}

int32_t TBXFunction(int32_t code, int32_t kind, int32_t hub, int32_t slot, int32_t port,
                    const void* data, int32_t length, void* reply, int32_t reply_size) {
    const auto call = [&](MessageLinkPort& link, int32_t native_slot, int32_t native_port) {
        return link.ControllerFunction(static_cast<uint16_t>(code), static_cast<uint8_t>(kind),
                                       HubWithinLink(hub), native_slot, native_port, data, length,
                                       reply, reply_size);
    };
    if (kind == kRouteController) {
        return OnHubMessageLink(hub, [&](MessageLinkPort& link) { return call(link, 0, 0); });
    }
    return OnMappedMessageLink(
        rc::kNoTransport, hub, slot, port,
        [&](MessageLinkPort& link, int32_t, int32_t s, int32_t p) { return call(link, s, p); });
}

int32_t BKSetControllerID(int32_t id) {
    return OnCurrentMessageLink(rc::kNoTransport, [id](MessageLinkPort& link) {
        const auto byte = static_cast<uint8_t>(id);
        return link.SendControllerData(tbx50::kSetControllerId, &byte, 1, 0, 1);
    });
}

int32_t BKGetControllerFWVersion(char* text) {
    return OnCurrent([text](LinkPort& link) { return link.GetControllerFWVersionText(text); });
}

int32_t BKCommandMode(int32_t mode) {
    return OnCurrent([mode](LinkPort& link) { return link.SetCommandMode(mode); });
}

int32_t BKSetIdleMax(int32_t idle_max) {
    return OnCurrent(
        [idle_max](LinkPort& link) { return link.SetIdleMax(static_cast<uint32_t>(idle_max)); });
}

// --- Chassis control, GPS and keep-alive -------------------------------------------------

int32_t BKRebootChassis(int32_t hub) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    auto* link = dynamic_cast<MessageLinkPort*>(GetLinkForHub(hub));
    if (link == nullptr) {
        return EndCall(rc::kNoTransport);
    }
    const int32_t result = link->RebootChassis();
    // A chassis that went down with its reboot takes the link that served the hub with it,
    // whichever link is current.
    if (result == rc::kSocketError || result == rc::kSocketTimeout ||
        result == rc::kCommandResponse) {
        RemoveLinkRow(HubToLinkIndex(hub));
    }
    return EndCall(result);
}

int32_t BKGetSyncMode(void) {
    return OnCurrent([](LinkPort& link) { return link.GetSyncMode(); });
}

int32_t BKGetGPSStatus(void) {
    return OnCurrent([](LinkPort& link) { return link.GetGPSStatus(); });
}

int32_t BKSetKeepAliveInterval(int32_t seconds) {
    return OnCurrent([seconds](LinkPort& link) { return link.SetKeepAliveInterval(seconds); });
}

int32_t BKSendKeepAlive(void) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    for (int32_t index = 0; index < State().total_links.load() && index < kMaxLinks; ++index) {
        LinkPort* link = Row(index).link.get();
        if (link != nullptr && link->GetLinkStatus() == 0) {
            ClearBusyFlag();
            return rc::kNoLink;
        }
    }
    return EndCall(0);
}

int32_t QVGetGPSTime(char* date, char* time) {
    return OnCurrent([&](LinkPort& link) { return link.GetGPSTime(date, time); });
}

int32_t QVSetGPSDelay(int32_t seconds) {
    return OnCurrent([seconds](LinkPort& link) { return link.SetGPSDelay(seconds); });
}

int32_t QVSetGPSActionTime(const char* date, const char* time) {
    return OnCurrent([&](LinkPort& link) { return link.SetGPSActionTime(date, time); });
}

int32_t QVSetGPSActionTimeWithDelay(char* date, char* time, int32_t delay_seconds) {
    return OnCurrent(
        [&](LinkPort& link) { return link.SetGPSActionTimeWithDelay(date, time, delay_seconds); });
}

// --- NTP and network configuration -------------------------------------------------------

int32_t BKNTPSetClientMode(int32_t mode) {
    return mode == 0 || mode == 1 ? NtpSet(17, static_cast<uint32_t>(mode))
                                  : OnCurrentMessageLink(rc::kUnsupported, [](MessageLinkPort&) {
                                        return rc::kBadArgument;
                                    });
}

int32_t BKNTPSetFFOMLimit(int32_t limit) {
    return limit >= 0 && limit <= 3 ? NtpSet(20, static_cast<uint32_t>(limit))
                                    : OnCurrentMessageLink(rc::kUnsupported, [](MessageLinkPort&) {
                                          return rc::kBadArgument;
                                      });
}

int32_t BKNTPSetTFOMLimit(int32_t limit) {
    return limit >= 0 && limit <= 9 ? NtpSet(21, static_cast<uint32_t>(limit))
                                    : OnCurrentMessageLink(rc::kUnsupported, [](MessageLinkPort&) {
                                          return rc::kBadArgument;
                                      });
}

int32_t BKNTPAddPeer(const uint8_t* address) {
    return address != nullptr ? NtpSet(33, AddressValue(address)) : rc::kBadArgument;
}

int32_t BKNTPDeletePeer(const uint8_t* address) {
    return address != nullptr ? NtpSet(34, AddressValue(address)) : rc::kBadArgument;
}

int32_t BKNTPDeleteAllPeers(void) { return NtpSet(35, 0); }

int32_t BKNTPGetClientMode(int32_t* mode) {
    return OnCurrentMessageLink(
        rc::kUnsupported, [mode](MessageLinkPort& link) { return link.NtpGetClientMode(mode); });
}

int32_t BKNTPGetFOM(uint32_t* figures) {
    return OnCurrentMessageLink(
        rc::kUnsupported, [figures](MessageLinkPort& link) { return link.NtpGetFom(figures); });
}

int32_t BKNTPGetPeerList(void* list) {
    return OnCurrentMessageLink(
        rc::kUnsupported, [list](MessageLinkPort& link) { return link.NtpGetPeerList(list); });
}

int32_t BKNTPGetClientStatusCount(int32_t* count) {
    return OnCurrentMessageLink(rc::kUnsupported, [count](MessageLinkPort& link) {
        const int32_t lines = link.NtpStatus(nullptr, nullptr, 0);
        if (lines >= 0 && count != nullptr) {
            *count = lines;
        }
        return lines;
    });
}

int32_t BKNTPGetClientStatus(void* records, int32_t count) {
    return OnCurrentMessageLink(rc::kUnsupported, [&](MessageLinkPort& link) {
        return records != nullptr ? link.NtpStatus(nullptr, records, count) : rc::kBadArgument;
    });
}

int32_t BKNTPGetPeerStatusCount(const uint8_t* address, int32_t* count) {
    return OnCurrentMessageLink(rc::kUnsupported, [&](MessageLinkPort& link) {
        if (address == nullptr) {
            return rc::kBadArgument;
        }
        const int32_t lines = link.NtpStatus(address, nullptr, 0);
        if (lines >= 0 && count != nullptr) {
            *count = lines;
        }
        return lines;
    });
}

int32_t BKNTPGetPeerStatus(const uint8_t* address, void* records, int32_t count) {
    return OnCurrentMessageLink(rc::kUnsupported, [&](MessageLinkPort& link) {
        return address != nullptr && records != nullptr ? link.NtpStatus(address, records, count)
                                                        : rc::kBadArgument;
    });
}

int32_t BKNTPEnterMode(void) {
    return OnCurrentMessageLink(rc::kUnsupported,
                                [](MessageLinkPort& link) { return link.NtpEnterMode(); });
}

int32_t BKNTPExitMode(void) {
    return OnCurrentMessageLink(rc::kUnsupported,
                                [](MessageLinkPort& link) { return link.NtpExitMode(); });
}

int32_t BKSaveControllerConfiguration(void) {
    return OnCurrentMessageLink(
        rc::kUnsupported, [](MessageLinkPort& link) { return link.SaveControllerConfiguration(); });
}

int32_t BKSetControllerGateway(const uint8_t* gateway) {
    return OnCurrentMessageLink(rc::kUnsupported, [gateway](MessageLinkPort& link) {
        return link.SetControllerAddress(0x880E, gateway);
    });
}

int32_t BKSetControllerNetmask(const uint8_t* netmask) {
    return OnCurrentMessageLink(rc::kUnsupported, [netmask](MessageLinkPort& link) {
        return link.SetControllerAddress(0x880D, netmask);
    });
}

int32_t BKDebugConsole(const char* text, int32_t hub, int32_t slot, int32_t port) {
    return OnCurrentMessageLink(rc::kUnsupported, [&](MessageLinkPort& link) {
        return link.DebugConsole(text, hub, slot, port);
    });
}

// --- IP forwarding -------------------------------------------------------------------------

int32_t BKIPForwardLink(const char* address, int32_t hub, int32_t slot) {
    return OnMappedMessageLink(rc::kUnsupported, hub, slot, 0,
                               [address](MessageLinkPort& link, int32_t h, int32_t s, int32_t p) {
                                   return link.IPForwardLinkByAddress(address, h, s, p);
                               });
}

int32_t BKIPForwardUnLink(int32_t hub, int32_t slot) {
    return OnMappedMessageLink(rc::kUnsupported, hub, slot, 0,
                               [](MessageLinkPort& link, int32_t h, int32_t s, int32_t) {
                                   return link.IPForwardUnLink(h, s);
                               });
}

// --- Computations ---------------------------------------------------------------------------

int32_t BKCalculateGap(int32_t method, int32_t speed, int32_t frame_length, double value,
                       int32_t* gap, int32_t hub, int32_t slot, int32_t port) {
    if (value == 0.0 || frame_length == 0) {
        return rc::kBadArgument;
    }
    return OnCurrent([&](LinkPort& link) {
        return CalculateGap(link, method, speed, frame_length, value, gap, hub, slot, port);
    });
}

int32_t BKDelay(int32_t seconds) {
    // The wait holds no lock: a window event dispatched here may call other exports.
    constexpr int32_t kStepMs = 200;
    LinkClock& clock = GetLinkClock();
    std::mutex mutex;
    std::condition_variable never;
    const int64_t start = clock.NowMs();
    const int64_t total = int64_t{seconds} * 1000;
    while (clock.NowMs() - start < total) {
        {
            std::unique_lock lock(mutex);
            clock.WaitCondition(
                never, lock,
                static_cast<int32_t>(std::min<int64_t>(kStepMs, total - (clock.NowMs() - start))));
        }
        RunMessagePump();
    }
    return 0;
}

} // extern "C"
