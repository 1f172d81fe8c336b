#include "api/group_sync.h"

#include "api/call_state.h"
#include "api/result_codes.h"
#include "link/link_port.h"

#include <vector>

namespace qvtbx {
namespace {

// What a link of each class takes part in a synchronised start with.
enum class SyncRole { kInvalid, kGpsMaster, kInOutMaster, kInOutSlave };

constexpr SyncRole RoleOf(int32_t sync_class) {
    switch (sync_class) {
    case kSyncGpsMaster:
        return SyncRole::kGpsMaster;
    case kSyncInOutMaster:
        return SyncRole::kInOutMaster;
    case kSyncInOutSlave:
        return SyncRole::kInOutSlave;
    default:
        return SyncRole::kInvalid;
    }
}

} // namespace

int32_t CheckGpsStatus() {
    for (LinkPort* link : AllLinks()) {
        if (link->GetSyncCapability() == kSyncGpsMaster) {
            // The GPS status query of a GPS-master chassis is not offered by this library build:
            // the caller learns so instead of a start that would not be synchronised.
            return rc::kUnsupported;
        }
    }
    return 0;
}

int32_t SyncGroupAction(int32_t flags, uint32_t /*timer_seconds*/) {
    bool prepare_only = (flags & kRunPrepareOnly) != 0;
    if ((flags & kRunNoWait) != 0) {
        prepare_only = false;
    }
    const std::vector<LinkPort*> links = AllLinks();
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
    if (prepare_only) {
        return 0;
    }
    for (LinkPort* link : links) {
        switch (RoleOf(link->GetSyncCapability())) {
        case SyncRole::kInvalid:
            return kInvalidSyncConfiguration;
        case SyncRole::kInOutMaster:
            // Nothing to arm: its own group run starts the chassis that are cabled to it.
            break;
        case SyncRole::kGpsMaster:
        case SyncRole::kInOutSlave:
            // Arming needs the link's GPS and slave commands, which this build does not offer.
            return rc::kUnsupported;
        }
    }
    return 0;
}

} // namespace qvtbx
