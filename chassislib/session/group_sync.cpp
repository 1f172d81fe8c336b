#include "session/group_sync.h"

#include "base/date_time.h"
#include "base/result_codes.h"
#include "link/host_hooks.h"
#include "link/link_clock.h"
#include "link/link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <algorithm>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kGpsOk = 1, kGpsStatusNotReady = 2, kGpsStatusNotConnected = 3;
// Controllers whose GPS start needs the action time at least this far ahead once every link
// has been told.
constexpr int32_t kLeadControllers[] = {2, 3, 5};
constexpr int64_t kMinimumLeadSeconds = 5;
// The start waits this long beyond the delay before it asks the master whether it is done.
constexpr int64_t kStartMarginSeconds = 4;
constexpr int32_t kPumpStepMs = 1000, kDonePollMs = 5000;
constexpr int32_t kStopAction = 0;

// The default distance of a GPS start into the future: 10 s per link and 20 s more.
int64_t DefaultDelaySeconds() { return 10 * int64_t{State().total_links.load()} + 20; }

// The GPS start of the chassis set: the action time and how far ahead of the master's GPS time
// it lies.
struct GpsStart {
    LinkPort* master = nullptr;
    LinkPort::GpsTime action_time{};
    int64_t delay_seconds = 0;
    int64_t start_ms = 0;
};

// Reads the master's GPS time and places the action time: the current link's armed action time
// when it has one (which is then disarmed), else the GPS time plus the current link's delay.
int32_t PlanGpsStart(LinkPort& master, GpsStart& start) {
    LinkPort::GpsTime now{};
    const int32_t read = master.GetGPSDateTime(&now);
    if (read < 0) {
        return read;
    }
    LinkPort& current = *CurrentLink();
    const DateTime gps = DateFromGpsFields(now.data());
    if (current.IsGPSActionTimeArmed() == 0) {
        start.delay_seconds =
            current.GetGPSDelay() != 0 ? current.GetGPSDelay() : DefaultDelaySeconds();
        DateTime action = gps;
        AddSecondsToDate(start.delay_seconds, action);
        GpsFieldsFromDate(action, start.action_time.data());
    } else {
        if (current.GetGPSActionTime(&start.action_time) < 0) {
            return rc::kBadArgument;
        }
        start.delay_seconds = std::max<int64_t>(
            0, DateDifferenceInSeconds(DateFromGpsFields(start.action_time.data()), gps));
        current.ArmGPSActionTime(0);
    }
    start.master = &master;
    start.start_ms = GetLinkClock().NowMs();
    return 0;
}

// On the controllers that need it: -98 when fewer than 5 seconds remain before the action time.
int32_t CheckLeadTime(const GpsStart& start) {
    if (std::find(std::begin(kLeadControllers), std::end(kLeadControllers),
                  start.master->GetController()) == std::end(kLeadControllers)) {
        return 0;
    }
    LinkPort::GpsTime now{};
    const int32_t read = start.master->GetGPSDateTime(&now);
    if (read < 0) {
        return read;
    }
    const int64_t left = DateDifferenceInSeconds(DateFromGpsFields(start.action_time.data()),
                                                 DateFromGpsFields(now.data()));
    return left < kMinimumLeadSeconds ? rc::kSerialTimeout : 0;
}

// Waits out the delay, then asks the master until it no longer holds the timed action, for at
// most the delay in all. A wait abort requested since the count `aborts` was taken (from an
// event that a wait of the synchronised action dispatched) ends it with rc::kAborted.
int32_t AwaitGpsStart(const GpsStart& start, bool wait, uint64_t aborts) {
    LinkPort& current = *CurrentLink();
    const auto aborted = [aborts] { return WaitAbortCount() != aborts; };
    if (wait) {
        while (!aborted() &&
               ElapsedMs(start.start_ms) < (start.delay_seconds + kStartMarginSeconds) * 1000) {
            current.PumpMessages(kPumpStepMs);
        }
    }
    for (int64_t waited_ms = 0;; waited_ms += kDonePollMs) {
        if (aborted()) {
            return rc::kAborted;
        }
        const int32_t pending = start.master->QueryControllerFlag();
        if (pending <= 0) {
            return pending;
        }
        if (waited_ms >= start.delay_seconds * 1000) {
            return 0;
        }
        current.PumpMessages(kDonePollMs);
    }
}

// After an abandoned start or step: every chassis that was armed is told to stop at the same
// moment instead, so that none starts on its own once the caller has given up. What the links
// answer is not looked at; the abandoned start is what the caller learns.
void DisarmLinks(const std::vector<LinkPort*>& links, const GpsStart& start,
                 bool gps_master_present) {
    for (LinkPort* link : links) {
        switch (link->GetSyncCapability()) {
        case kSyncGpsMaster:
            link->GPSSyncAction(kStopAction, &start.action_time);
            break;
        case kSyncInOutSlave:
            link->SyncStart(kStopAction, gps_master_present ? 1 : 0, 0);
            break;
        default:
            break;
        }
    }
}

// Commits every visited link's held-back port settings, then its group definition.
int32_t CommitLinks(const std::vector<LinkPort*>& links) {
    for (LinkPort* link : links) {
        const int32_t result = link->CommitPendingSettings();
        if (result < 0) {
            return result;
        }
    }
    for (LinkPort* link : links) {
        const int32_t result = link->CommitGroup();
        if (result < 0) {
            return result;
        }
    }
    return 0;
}

} // namespace

int32_t CheckGpsStatus() {
    int32_t last = 0;
    for (LinkPort* link : AllLinks()) {
        if (link->GetSyncCapability() != kSyncGpsMaster) {
            continue;
        }
        last = link->GetGPSStatus();
        switch (last) {
        case kGpsOk:
            return kGpsOk;
        case kGpsStatusNotReady:
            return kGpsNotReady;
        case kGpsStatusNotConnected:
            return kGpsNotConnected;
        default:
            break;
        }
    }
    return last;
}

int32_t SyncGroupAction(int32_t flags, uint32_t timer_seconds) {
    // A stop of the caller from here on (the replies of the commands below dispatch events too)
    // ends the wait for the action time.
    const uint64_t aborts = WaitAbortCount();
    const bool wait = (flags & kRunNoWait) == 0;
    if (!wait) {
        flags &= 0xFF;
    }
    const std::vector<LinkPort*> links = VisitedLinks();
    const int32_t committed = CommitLinks(links);
    if (committed < 0 || (flags & kRunPrepareOnly) != 0) {
        return committed;
    }
    const int32_t action = flags & 0xFF;
    const bool gps_master_present = std::any_of(links.begin(), links.end(), [](LinkPort* link) {
        return link->GetSyncCapability() == kSyncGpsMaster;
    });
    GpsStart start;
    bool in_out_master = false;
    for (LinkPort* link : links) {
        int32_t result = 0;
        switch (link->GetSyncCapability()) {
        case kSyncGpsMaster:
            if (start.master == nullptr) {
                result = PlanGpsStart(*link, start);
            }
            if (result >= 0) {
                result = link->GPSSyncAction(action, &start.action_time);
            }
            break;
        case kSyncInOutMaster:
            // Its own group run starts the chassis cabled to it.
            in_out_master = true;
            break;
        case kSyncInOutSlave:
            result = link->SyncStart(action, gps_master_present ? 1 : 0, timer_seconds);
            break;
        default:
            return kInvalidSyncConfiguration;
        }
        if (result < 0) {
            return result;
        }
        if (start.master != nullptr && in_out_master) {
            return kInvalidSyncConfiguration;
        }
    }
    if (start.master == nullptr) {
        return 0;
    }
    const int32_t lead = CheckLeadTime(start);
    if (lead < 0) {
        return lead;
    }
    const int32_t waited = AwaitGpsStart(start, wait, aborts);
    if (waited == rc::kAborted && action != kStopAction) {
        DisarmLinks(links, start, gps_master_present);
    }
    return waited;
}

} // namespace qvtbx
