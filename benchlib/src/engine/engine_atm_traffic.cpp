// Transmission on ATM signalling ports: starting and stopping their streams, and reading the
// per-connection frame counts and the trigger counts of one stream.
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <cstring>
#include <vector>

namespace benchlib {
namespace {

constexpr int32_t kAtmStart = 3;
constexpr int32_t kAtmStop = 4;
constexpr uint32_t kStopWaitMs = 4000;

constexpr char kConnectionReleased[] =
    "The connection has been released on Hub=%d, Slot=%d. VCC information is not available!";

constexpr int32_t kCapabilitySize = 28;
constexpr size_t kCapabilityFlagsWord = 5;
constexpr uint32_t kPerPortTriggerRateLimit = 353207;
constexpr uint32_t kPerConnectionTriggers = 1;

constexpr int32_t kDetailSize = 49156;
constexpr size_t kDetailConnection = 6, kDetailState = 12;
constexpr uint8_t kConnectedState = 5;
constexpr int32_t kVccSize = 32804;
constexpr size_t kVccSent = 3, kVccReceived = 4;
constexpr int32_t kTriggerSize = 8;
constexpr int32_t kConnTriggerSize = 24604;
constexpr size_t kConnTrigger = 1, kConnSecondTrigger = 2, kConnBytes = 3;

uint32_t Word(const std::vector<uint8_t>& buffer, size_t word) {
    uint32_t value = 0;
    std::memcpy(&value, buffer.data() + word * sizeof value, sizeof value);
    return value;
}

} // namespace

int32_t BenchTestEngine::BenchRunAtmPorts(int32_t action, int32_t waitFirst) {
    const auto run = [&](const BenchPort& port) {
        if (action == kAtmStart) {
            BENCH_ENGINE_CALL(HTRun(HTRUN, port.iHub, port.iSlot, port.iPort));
        } else if (action == kAtmStop) {
            if (waitFirst == 1) {
                BenchWait(kStopWaitMs);
            }
            BENCH_ENGINE_CALL(HTRun(HTSTOP, port.iHub, port.iSlot, port.iPort));
        }
        return !Stopped();
    };
    for (const auto& pair : Pairs) {
        if (pair->TxPort.uiPortType != CT_ATM_SIGNALING) {
            continue;
        }
        if (!run(pair->TxPort)) {
            return 0;
        }
        if (bOneToMany != 0) {
            break;
        }
    }
    if (Settings->Bidirection != 0) {
        for (const auto& pair : Pairs) {
            if (pair->RxPort.uiPortType != CT_ATM_SIGNALING) {
                continue;
            }
            if (!run(pair->RxPort)) {
                return 0;
            }
            if (bManyToOne != 0) {
                break;
            }
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchReadAtmCounters(const BenchPort& port, HTCountStructure& counters,
                                              int32_t streamIndex, int32_t secondTrigger) {
    std::vector<uint8_t> capability(kCapabilitySize, 0);
    BENCH_ENGINE_CALL(HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, capability.data(),
                                     kCapabilitySize, port.iHub, port.iSlot, port.iPort));
    std::vector<uint8_t> detail(kDetailSize, 0);
    const uint16_t request[] = {static_cast<uint16_t>(streamIndex), 1};
    std::memcpy(detail.data(), request, sizeof request);
    BENCH_ENGINE_CALL(HTGetStructure(ATM_STREAM_DETAIL_INFO, streamIndex, 1, 0, detail.data(),
                                     kDetailSize, port.iHub, port.iSlot, port.iPort));
    if (Stopped()) {
        return 0;
    }
    uint16_t connection = 0;
    std::memcpy(&connection, detail.data() + kDetailConnection, sizeof connection);
    if (detail[kDetailState] != kConnectedState) {
        BenchShowMessage(BenchFormat(kConnectionReleased, port.iHub + 1, port.iSlot + 1),
                         kMessageNotice);
        counters.RcvPkt = 0;
        counters.XmtPkt = 0;
    } else {
        std::vector<uint8_t> vcc(kVccSize, 0);
        BENCH_ENGINE_CALL(HTGetStructure(ATM_VCC_INFO, connection, 1, 0, vcc.data(), kVccSize,
                                         port.iHub, port.iSlot, port.iPort));
        counters.RcvPkt = Word(vcc, kVccReceived);
        counters.XmtPkt = Word(vcc, kVccSent);
    }
    if (Stopped()) {
        return 0;
    }
    if (Word(capability, 0) <= kPerPortTriggerRateLimit &&
        (Word(capability, kCapabilityFlagsWord) & kPerConnectionTriggers) == 0) {
        std::vector<uint8_t> triggers(kTriggerSize, 0);
        BENCH_ENGINE_CALL(HTGetStructure(ATM_TRIGGER_INFO, 0, 0, 0, triggers.data(), kTriggerSize,
                                         port.iHub, port.iSlot, port.iPort));
        counters.RcvTrig = Word(triggers, 0);
        counters.RcvByte = Word(triggers, 1);
    } else {
        std::vector<uint8_t> triggers(kConnTriggerSize, 0);
        const uint16_t head[] = {connection, 1};
        std::memcpy(triggers.data(), head, sizeof head);
        BENCH_ENGINE_CALL(HTGetStructure(ATM_CONN_TRIGGER_INFO, connection, 1, 0, triggers.data(),
                                         kConnTriggerSize, port.iHub, port.iSlot, port.iPort));
        counters.RcvTrig = Word(triggers, kConnTrigger);
        counters.RcvByte = Word(triggers, secondTrigger != 0 ? kConnSecondTrigger : kConnBytes);
    }
    return Stopped() ? 0 : 1;
}

} // namespace benchlib
