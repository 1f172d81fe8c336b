// The main window's two timers: the link watchdog, which asks every chassis of the connection
// whether its controller still answers and disconnects when one does not, and the card
// reservation time-out, which releases the cards no pair uses.
#include "benchgui/mainwin/frm_main.h"

#include "tbx/ck/error.h"

namespace benchgui {

namespace {

constexpr int32_t kLinkBusy = -19; // another call is inside the chassis library: ask again
constexpr int32_t kReservedByMe = 1;
constexpr int64_t kSecondsPerMinute = 60;

using SockLinkFn = int32_t (*)(const char*);
using ComLinkFn = int32_t (*)(int32_t);
using LinkStatusFn = int32_t (*)();

} // namespace

// False when the chassis's link is lost, with the message that says so; a busy library is no
// answer either way.
bool FrmMain1::linkAlive(const tbx::com::Ref<connkit::ITarnbox>& chassis, std::string& lost) {
    const auto sockLink = reinterpret_cast<SockLinkFn>(
        tbx::com::symbol(libraries_.chassis(), "QVSetCurrentSockLink"));
    const auto comLink =
        reinterpret_cast<ComLinkFn>(tbx::com::symbol(libraries_.chassis(), "QVSetCurrentLink"));
    const auto status =
        reinterpret_cast<LinkStatusFn>(tbx::com::symbol(libraries_.chassis(), "QVGetLinkStatus"));
    bool isIP = true;
    std::string address;
    int32_t commPort = 0;
    try {
        isIP = chassis->getIsIP();
        address = chassis->getIPAddress();
        commPort = chassis->getCommPort();
    } catch (const tbx::ck::Error&) {
    }
    // The full address, through the library's exact match, names this chassis's own link.
    if (isIP && sockLink != nullptr) {
        sockLink(address.c_str());
    } else if (!isIP && comLink != nullptr) {
        comLink(commPort);
    }
    if (data_.TestRunning != kFalse) {
        return true;
    }
    const int32_t answer = status != nullptr ? status() : 0;
    if (answer > 0 || answer == kLinkBusy) {
        return true;
    }
    lost = isIP ? "Communication with Tarnbox (IP: " + address + ")"
                : "Communication with Tarnbox (COM" + std::to_string(commPort + 1) + ")";
    lost += " lost. Investigate and take corrective action.";
    return false;
}

void FrmMain1::LinkCheck() {
    if (data_.TestRunning != kFalse || !chassisList_) {
        return;
    }
    int32_t count = 0;
    try {
        count = chassisList_->getCount();
    } catch (const tbx::ck::Error&) {
    }
    for (int32_t i = 1; i <= count; ++i) {
        tbx::com::Ref<connkit::ITarnbox> chassis;
        try {
            chassis = chassisList_->Item(tbx::ck::Variant(i));
        } catch (const tbx::ck::Error&) {
            continue;
        }
        std::string lost;
        if (linkAlive(chassis, lost)) {
            if (data_.TestRunning != kFalse) {
                return;
            }
            continue;
        }
        message(lost, kMbOk | kMbInformation);
        Disconnect();
        setTimer(kTimer1, false);
        return;
    }
}

void FrmMain1::ReservationTick() {
    ++data_.ReservationTicks;
    if (int64_t(data_.ReservationTicks) < int64_t(data_.ReservationTimeout) * kSecondsPerMinute) {
        return;
    }
    data_.ReservationExpired = kTrue;
    setTimer(kTimerReservation, false);
    if (data_.TestRunning == kFalse) {
        ReleaseAvailablePort();
    }
}

// A port whose reservation state cannot be read counts as reserved.
int32_t FrmMain1::reservedPortCount() const {
    int32_t count = 0;
    int32_t ports = 0;
    if (!components_.ports) {
        return count;
    }
    try {
        ports = components_.ports->getCount();
    } catch (const tbx::ck::Error&) {
    }
    for (int32_t i = 1; i <= ports; ++i) {
        try {
            count +=
                components_.ports->Item(tbx::ck::Variant(i))->getIsPortReserved() == kReservedByMe
                    ? 1
                    : 0;
        } catch (const tbx::ck::Error&) {
            ++count;
        }
    }
    return count;
}

void FrmMain1::ReleaseAvailablePort() {
    if (data_.ReservationExpired == kFalse || !components_.utility || !components_.ports) {
        return;
    }
    // A disconnected program holds no cards: its ports are the configuration's, kept for it.
    const int32_t before = reservedPortCount();
    int16_t released = 0;
    try {
        if (data_.Connected != kFalse) {
            released = components_.utility->ReleaseUnselectedPorts(*components_.ports);
        }
    } catch (const tbx::ck::Error&) {
    }
    if (released > 0) {
        if (parts.refreshPairLists) {
            parts.refreshPairLists();
        }
        if (reservedPortCount() != before) {
            if (services_.showModeless) {
                services_.showModeless(releaseNotice_);
            } else {
                releaseNotice_.show();
            }
        }
    }
    data_.ReservationExpired = kFalse;
    data_.ReservationTicks = 0;
}

} // namespace benchgui
