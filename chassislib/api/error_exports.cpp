#include "api/error_exports.h"

#include "link/link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"
#include "session/nonblocking.h"

using namespace qvtbx;

namespace {

// Runs the frame start on the current link and clears the busy flag at once, so that the work
// (and any error callback it triggers) runs while the library is idle.
template <typename Operation> int32_t StartThenIdle(Operation operation) {
    const int32_t begun = BeginLinkCall();
    if (begun < 0) {
        return begun;
    }
    ClearBusyFlag();
    return operation(*CurrentLink());
}

template <typename Operation> int32_t Framed(Operation operation) {
    const int32_t begun = BeginLinkCall();
    return begun < 0 ? begun : EndCall(operation(*CurrentLink()));
}

} // namespace

extern "C" {

int32_t BKSetNonBlockingMode(int32_t on) {
    GetNonBlockingState().SetMode(on != 0);
    return 0;
}

int32_t BKSetMaxNonBlockingCallsBeforeErrorCheck(int32_t period) {
    return StartThenIdle([period](LinkPort&) {
        GetNonBlockingState().SetMaxCallsBeforeErrorCheck(static_cast<uint32_t>(period));
        return 0;
    });
}

int32_t BKWaitForResponse(void) {
    return StartThenIdle(
        [](LinkPort&) { return GetNonBlockingState().Mode() != 0 ? CollectPendingErrors() : 0; });
}

int32_t BKReportError(BKErrorReport* report) {
    return StartThenIdle([report](LinkPort& link) { return link.ReportError(report); });
}

int32_t BKReportFirstError(BKErrorReportEntry* entry) {
    return StartThenIdle([entry](LinkPort& link) { return link.ReportFirstError(entry); });
}

int32_t BKGetLastError(void* entry) {
    return Framed([entry](LinkPort& link) { return link.GetLastErrorEntry(entry); });
}

int32_t BKGetAllLastError(void* list) {
    return Framed([list](LinkPort& link) { return link.GetAllLastErrors(list); });
}

int32_t TBXGetLastError(void* list) { return BKGetAllLastError(list); }

int32_t BKSetErrorCallback(BKErrorCallback callback) {
    return Framed([callback](LinkPort& link) {
        link.SetErrorCallback(callback);
        return 0;
    });
}

} // extern "C"
