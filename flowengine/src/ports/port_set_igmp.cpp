// The IGMP join and leave phases of all ports, and the clean-up loops at the end of a run: the
// stop of pending address-resolution requests, signature detection and padding.
#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "ports/port_base.h"
#include "ports/port_set.h"

#include <algorithm>
#include <list>
#include <string>

namespace RillwayApi {

namespace {

constexpr int32_t kStatusProgress = 2;
constexpr uint32_t kLeaveSettleMs = 1000;
// The join phase waits at least this long after its joins.
constexpr uint32_t kShortestJoinDelayMs = 1000;
// The estimate of a paced phase is shown from this many seconds on.
constexpr uint32_t kShownEstimateSeconds = 2;
constexpr double kSecondsPerMs = 0.001;

void ThrowOnStop() {
    if (StopRequested()) {
        throw CStopByUser();
    }
}

void ReportProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusProgress, text);
}

void WaitAfterJoins(uint32_t delayMs) {
    if (delayMs <= kShortestJoinDelayMs) {
        WaitWithProgress(kShortestJoinDelayMs);
    } else {
        CountdownWithStatus("Delay after IGMP join event", delayMs);
    }
}

} // namespace

template <typename Send> bool PortSet::SendPaced(const char* text, bool stopAware, Send&& send) {
    struct Pending {
        uint32_t stampMs;
        RW_CPort* port;
    };
    std::list<Pending> work;
    uint32_t most = 0;
    for (const auto& port : ports_) {
        const uint32_t count = port->GetIgmpMembershipCount();
        if (count != 0) {
            work.push_back({ClockMs(), port.get()});
            most = std::max(most, count);
        }
    }
    if (most == 0) {
        return false;
    }
    const uint32_t seconds =
        RoundToNearest(static_cast<double>(most - 1) * igmpPacingMs_ * kSecondsPerMs);
    std::string announced = text;
    if (seconds >= kShownEstimateSeconds) {
        announced += " (approximately " + std::to_string(seconds) + " seconds)";
    }
    ReportProgress(announced + " ...");
    for (uint32_t i = 0; !work.empty(); ++i) {
        for (auto it = work.begin(); it != work.end();) {
            if (stopAware) {
                ThrowOnStop();
            }
            // A port past its last membership leaves the list without waiting. The stamp is the
            // time the request goes out, after the sleep: stamped before it, every other request
            // of a port would follow the one before without a gap.
            if (i > 0 && i < it->port->GetIgmpMembershipCount()) {
                const uint32_t elapsed = ClockMs() - it->stampMs;
                if (elapsed < igmpPacingMs_) {
                    SleepMs(igmpPacingMs_ - elapsed);
                }
                it->stampMs = ClockMs();
            }
            it = send(*it->port, i) == 0 ? work.erase(it) : std::next(it);
        }
    }
    return true;
}

void PortSet::SendIgmpJoins() {
    if (igmpPacingMs_ == 0) {
        uint32_t total = 0;
        for (const auto& port : ports_) {
            ThrowOnStop();
            const bool before = total != 0;
            total += port->JoinIgmpGroups();
            if (!before && total != 0) {
                PostStatusText("%s", "Sending IGMP join requests...");
            }
        }
        if (total != 0) {
            WaitAfterJoins(igmpJoinDelayMs_);
        }
    } else if (SendPaced("Sending IGMP join requests", true,
                         [](RW_CPort& port, uint32_t i) { return port.JoinIgmpGroupAt(i); })) {
        WaitAfterJoins(igmpJoinDelayMs_);
    }
    ThrowOnStop();
}

void PortSet::SendIgmpLeaves() {
    if (igmpPacingMs_ != 0) {
        SendPaced("Sending IGMP leave requests", false,
                  [](RW_CPort& port, uint32_t i) { return port.LeaveIgmpGroupAt(i); });
        return;
    }
    uint32_t total = 0;
    for (const auto& port : ports_) {
        const bool before = total != 0;
        total += port->LeaveAllIgmpGroups();
        if (!before && total != 0) {
            PostStatusText("%s", "Sending IGMP leave requests...");
        }
    }
    if (total != 0) {
        SleepMs(kLeaveSettleMs);
    }
}

void PortSet::StopPendingArps() {
    for (const auto& port : ports_) {
        if (port->IsGigaloftEthernetOrDelta110Card() && port->ArpConfigured()) {
            port->StopArps();
        }
    }
    ArpStopFlag().store(0);
}

void PortSet::RestoreSignatureAndPadding() {
    for (const auto& port : ports_) {
        if (port->IsGigaloftNonAtmCard()) {
            port->DisableSignatureDetect();
        }
        if (port->IsGigaloftEthernetCard() && port->Marks().shortFrameTx != 0) {
            port->DisablePadding();
        }
    }
}

} // namespace RillwayApi
