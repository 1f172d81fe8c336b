// The waits of a trial: a pause that keeps the caller's windows working, the wait for a
// transmission to finish, and the length of the transmission window.
#include "engine/bench_engine.h"

#include "host/bench_hooks.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

namespace benchlib {
namespace {

// Token Ring: the status bit set while the port sends, polled this often at most.
constexpr uint32_t kTokenRingSending = 0x40000;
constexpr int32_t kMaxPolls = 60;
constexpr uint32_t kPollMs = 1000;
constexpr uint32_t kIdlePollMs = 200;
// The wait before each reading of a frame-relay card's link information.
constexpr uint32_t kWanSettleMs = 3000;
// Readings without received triggers that end the receive wait.
constexpr int32_t kQuietReadings = 3;

} // namespace

void BenchTestEngine::BenchWait(uint32_t milliseconds) {
    if (bWaitGuard != 0) {
        return;
    }
    bWaitGuard = 1;
    PumpMessagesFor(milliseconds);
    bWaitGuard = 0;
}

int32_t BenchTestEngine::BenchSetTestDuration(int32_t seconds) {
    if (seconds >= 1 && seconds <= kMaxWindowSeconds) {
        iWindowSeconds = seconds;
        return 0;
    }
    iWindowSeconds = kMaxWindowSeconds;
    return -1;
}

int32_t BenchTestEngine::BenchWaitTransmitDone(BenchPort& txPort, HTCountStructure& txCounters,
                                               BenchPort& rxPort, HTCountStructure& rxCounters,
                                               int32_t idleLimit, uint32_t expected) {
    const auto readTx = [&] {
        if (txPort.uiPortType == CT_WAN_FRAME_RELAY) {
            // A frame-relay card's link information settles a while after its frames.
            BenchWait(kWanSettleMs);
            BenchReadWanCounters(txPort, txCounters, 0, 0, 0);
            return;
        }
        BENCH_ENGINE_CALL(HTGetCounters(&txCounters, txPort.iHub, txPort.iSlot, txPort.iPort));
    };
    const auto readRx = [&] {
        BENCH_ENGINE_CALL(HTGetCounters(&rxCounters, rxPort.iHub, rxPort.iSlot, rxPort.iPort));
    };
    int32_t polls = 0;
    if (txPort.uiPortType == CT_TOKENRING) {
        uint32_t status = 0;
        BENCH_ENGINE_CALL(HTGetEnhancedStatus(&status, txPort.iHub, txPort.iSlot, txPort.iPort));
        BenchWait(kPollMs);
        while ((status & kTokenRingSending) != 0 && polls < kMaxPolls && !Stopped()) {
            ++polls;
            BENCH_ENGINE_CALL(
                HTGetEnhancedStatus(&status, txPort.iHub, txPort.iSlot, txPort.iPort));
            BenchWait(kPollMs);
        }
        readTx();
        txCounters.Collision = 0;
        return ((status & kTokenRingSending) == 0 && idleLimit > 0) ? 1 : 0;
    }
    readTx();
    int32_t idle = 0;
    while (txCounters.XmtPkt < expected && idle < idleLimit && polls < kMaxPolls && !Stopped()) {
        if (txCounters.XmtPktRate == 0) {
            ++idle;
        }
        ++polls;
        BenchWait(kPollMs);
        readTx();
    }
    // A transmission that stalled or ran out of polls below its count did not complete.
    const int32_t done = txCounters.XmtPkt >= expected ? 1 : 0;

    // The receiver has settled once three readings saw no triggers arrive; a port that keeps
    // receiving is given up after as many readings as the transmit wait polls.
    readRx();
    for (int32_t quiet = 0, readings = 1; !Stopped() && readings < kMaxPolls; ++readings) {
        if (rxCounters.RcvTrigRate == 0 && ++quiet >= kQuietReadings) {
            break;
        }
        BenchWait(kIdlePollMs);
        readRx();
    }
    return Stopped() ? 0 : done;
}

} // namespace benchlib
