// The frame of an exported call that names a port: frame start on the hub's link, the caller's
// port mapped to the link's native numbers, one link operation, frame end.
#pragma once

#include "link/link_port.h"
#include "session/call_state.h"

#include <cstdint>

namespace qvtbx {

struct NativePort {
    LinkPort* link = nullptr;
    int32_t hub = 0, slot = 0, port = 0;
};

// Frame start and port mapping: 0 with the native port, or the frame's code (the busy flag is
// then clear).
inline int32_t BeginPortCall(int32_t hub, int32_t slot, int32_t port, NativePort& native) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    const int32_t mapped = MapUserPort(hub, slot, port, &native.hub, &native.slot, &native.port);
    if (mapped < 0) {
        return mapped;
    }
    native.link = GetLinkForHub(hub);
    return 0;
}

// As BeginPortCall, but the call goes on with the numbers the mapping produced even when it
// failed.
inline int32_t BeginLenientPortCall(int32_t hub, int32_t slot, int32_t port, NativePort& native) {
    const int32_t begun = BeginHubCall(hub);
    if (begun < 0) {
        return begun;
    }
    native.link = GetLinkForHub(hub);
    native.link->MapUserToNative(HubWithinLink(hub), slot, port, &native.hub, &native.slot,
                                 &native.port);
    return 0;
}

template <typename Operation>
int32_t OnPort(int32_t hub, int32_t slot, int32_t port, Operation operation) {
    NativePort native;
    const int32_t begun = BeginPortCall(hub, slot, port, native);
    return begun < 0 ? begun : EndCall(operation(native));
}

template <typename Operation>
int32_t OnPortLenient(int32_t hub, int32_t slot, int32_t port, Operation operation) {
    NativePort native;
    const int32_t begun = BeginLenientPortCall(hub, slot, port, native);
    return begun < 0 ? begun : EndCall(operation(native));
}

} // namespace qvtbx
