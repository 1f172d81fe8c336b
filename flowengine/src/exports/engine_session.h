// The engine's process-wide session state behind the exports, and the frame every guarded export
// runs its body in.
#pragma once

#include "core/api_flag.h"
#include "core/flow_errors.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace RillwayApi {

class CBgpProxy;

inline constexpr int32_t kExportSucceeded = 1;
inline constexpr int32_t kExportFailed = -1;

// Bits of the report mask.
inline constexpr int32_t kReportOverall = 8;
inline constexpr int32_t kReportTxPorts = 16;
inline constexpr int32_t kReportRxPorts = 32;

// A training method of 1 makes FlowLearnTest refuse.
inline constexpr uint32_t kRefusedTrainingMethod = 1;

struct EngineSession {
    int32_t nextFlowId = 0;
    int32_t nextPortId = 0;
    int32_t nextGroupId = 0;
    bool validated = false;
    bool flowsDefined = false;
    bool setupAdded = false;
    bool dhcpPhase = false;
    bool dhcpOnly = false;
    int32_t reportMask = 0;
    int32_t txPortGroupCount = 0;
    int32_t rxPortGroupCount = 0;
    // The process's BGP proxy, made by the first set-up that uses BGP.
    CBgpProxy* bgpProxy = nullptr;
    // Read and cleared before the guard by FlowAddFlow and FlowAddPort.
    std::atomic<bool> nonBlockingSwitchPending{true};
};

EngineSession& Session();

// Before the guard of FlowAddFlow and FlowAddPort: the first of them switches the chassis library
// to non-blocking mode (again after the settings asked for blocking mode).
void SwitchToNonBlockingIfPending();

// Reports a caught stop; a stop or an exception raised while reporting it ends here, so that it
// never leaves an export.
inline void ReportCaughtStop(const CStop& stop) {
    try {
        stop.Report();
    } catch (...) {
    }
}

// Runs an export's body: a caught stop is reported and gives the failure value, as does any other
// exception.
template <typename Body> int32_t RunExportBody(int32_t failure, Body&& body) {
    try {
        return body();
    } catch (const CStop& stop) {
        ReportCaughtStop(stop);
        return failure;
    } catch (...) {
        return failure;
    }
}

// The guard frame: -1 at once while another call is inside; otherwise the body runs with the
// flag taken, and the flag is idle again when the export returns.
template <typename Body> int32_t GuardedExport(int32_t failure, Body&& body) {
    ApiGuard guard;
    if (!guard.Owns()) {
        return kExportFailed;
    }
    return RunExportBody(failure, body);
}

} // namespace RillwayApi
