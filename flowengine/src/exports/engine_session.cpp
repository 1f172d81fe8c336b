#include "exports/engine_session.h"

#include "api/error_exports.h"
#include "core/flow_settings.h"

#include <string>

namespace RillwayApi {
namespace {

// The settings asked for blocking mode: the next FlowAddFlow or FlowAddPort switches again.
void MakeNonBlockingSwitchPending() { Session().nonBlockingSwitchPending.store(true); }

const bool g_hookInstalled = [] {
    SetBlockingModeHook(MakeNonBlockingSwitchPending);
    return true;
}();

} // namespace

EngineSession& Session() {
    static EngineSession session;
    return session;
}

void SwitchToNonBlockingIfPending() {
    if (Session().nonBlockingSwitchPending.exchange(false)) {
        BKSetNonBlockingMode(1);
    }
}

} // namespace RillwayApi
