// The headers of Token Ring test frames: once each ring is up, every Token Ring port of a pair
// gets its MAC header (access and frame control, destination, source), its LLC header (SNAP when
// asked) and its source-route field.
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>

namespace benchlib {
namespace {

// The MAC record: on, access control, destination (words 2 to 7), source (words 8 to 13), and the
// two last words the chassis library takes as the port's reset gives them.
constexpr size_t kMacWords = 16;
constexpr size_t kMacDestination = 2;
constexpr size_t kMacSource = 8;
constexpr int32_t kMacOn = 1;
constexpr int32_t kAccessControl = 1;
constexpr int32_t kMacWord14 = 1;
constexpr int32_t kMacWord15 = 64;
// LLC records: SNAP frames, or a plain header.
constexpr std::array<int32_t, 4> kSnapLlc = {1, 0xAA, 0xAA, 1};
constexpr std::array<int32_t, 4> kPlainLlc = {1, 0, 0, 0};
// The source-route field: its length in the low five bits of the first byte, at least 2.
constexpr size_t kRouteWords = 32;
constexpr uint8_t kRouteLengthMask = 0x1F;
constexpr size_t kMinRouteBytes = 2;

bool IsTokenRing(const BenchPort& port) { return port.uiPortType == CT_TOKENRING; }

} // namespace

void BenchTestEngine::SetTokenRingHeader(const BenchPort& port) {
    std::array<int32_t, kMacWords> mac{};
    mac[0] = kMacOn;
    mac[1] = kAccessControl;
    port.GetMACDestination(&mac[kMacDestination]);
    port.GetMACSource(&mac[kMacSource]);
    mac[14] = kMacWord14;
    mac[15] = kMacWord15;
    BENCH_ENGINE_CALL(HTSetTokenRingMAC(mac.data(), port.iHub, port.iSlot, port.iPort));

    std::array<int32_t, 4> llc = port.TR.bUseSNAPFrames != 0 ? kSnapLlc : kPlainLlc;
    BENCH_ENGINE_CALL(HTSetTokenRingLLC(llc.data(), port.iHub, port.iSlot, port.iPort));

    std::array<int32_t, kRouteWords> route{};
    const size_t length =
        std::min(kRouteWords,
                 std::max(kMinRouteBytes, static_cast<size_t>(port.TR.cSRA[0] & kRouteLengthMask)));
    std::copy_n(port.TR.cSRA, length, route.begin());
    BENCH_ENGINE_CALL(HTSetTokenRingSrcRouteAddr(port.TR.bUseSRA, route.data(), port.iHub,
                                                 port.iSlot, port.iPort));
}

int32_t BenchTestEngine::BenchSetupTokenRingHeaders() {
    for (const auto& pair : Pairs) {
        for (const BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
            if (IsTokenRing(*port)) {
                BenchWaitRingAlive(*port);
            }
        }
    }
    for (const auto& pair : Pairs) {
        for (const BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
            if (IsTokenRing(*port)) {
                SetTokenRingHeader(*port);
            }
        }
        if (Stopped()) {
            return 0;
        }
    }
    BenchPostStatus(kStatusSetup);
    return 1;
}

} // namespace benchlib
