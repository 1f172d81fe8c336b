// The synchronised start of the group run exports across several chassis: GPS-timed starts on
// GPS-master chassis, and in/out-triggered starts where one chassis starts the others.
#pragma once

#include <cstdint>

namespace qvtbx {

// Synchronisation classes of a link.
enum SyncClass : int32_t {
    kSyncNone = 0,
    kSyncGpsMaster = 1,
    kSyncGpsMasterInOutSlave = 2,
    kSyncInOutMaster = 3,
    kSyncInOutSlave = 4,
};

inline constexpr int32_t kInvalidSyncConfiguration = -31;
inline constexpr int32_t kGpsNotConnected = -43;
inline constexpr int32_t kGpsNotReady = -44;

// Run flags: bits 0 to 7 the action, 0x100 no wait for the start time, 0x200 prepare only.
inline constexpr int32_t kRunNoWait = 0x100;
inline constexpr int32_t kRunPrepareOnly = 0x200;

// The GPS state of the GPS-master links: 1 ready, -44 not ready, -43 not connected, else the
// last answer (0 when no link is a GPS master).
int32_t CheckGpsStatus();
// Commits every link's pending settings and group definition, then arms the chassis for a
// common start: 0 or a negative code. A wait abort requested while it waits for a GPS action
// time (RequestWaitAbort) ends it with rc::kAborted; an abandoned start or step is replaced by a
// stop at the same time on every armed chassis.
int32_t SyncGroupAction(int32_t flags, uint32_t timer_seconds);

} // namespace qvtbx
