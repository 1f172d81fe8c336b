// Pairs that join a LAN port to an ATM signalling card in an emulated LAN: the LAN side's
// broadcast before the bring-up, the frame counts of streams that share one connection, and the
// clean-up that stops the ports and, on request, takes the emulated LANs and signalling down.
#include "engine/bench_engine.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace benchlib {
namespace {

constexpr int32_t kStatusBroadcast = 32;

// The broadcast: ten 64-byte frames with a gap of 9600 bit times, three rounds 500 ms apart.
constexpr int32_t kBroadcastLength = 64;
constexpr int32_t kBroadcastGap = 9600;
constexpr int32_t kBroadcastBurst = 10;
constexpr int32_t kBroadcastRounds = 3;
constexpr uint32_t kBroadcastWaitMs = 500;
constexpr int32_t kBroadcastFillWords = 60;
constexpr size_t kMacLength = 6;

constexpr uint32_t kReleaseWaitMs = 1000;

// The stream detail record read for the connection index of one stream.
constexpr int32_t kDetailSize = 49156;
constexpr size_t kDetailConnection = 6;

bool IsAtm(const BenchPort& port) { return port.uiPortType == CT_ATM_SIGNALING; }

// The LAN port of a pair with exactly one ATM signalling port; null otherwise.
const BenchPort* LanePeer(const BenchPair& pair) {
    if (IsAtm(pair.TxPort) == IsAtm(pair.RxPort)) {
        return nullptr;
    }
    return IsAtm(pair.TxPort) ? &pair.RxPort : &pair.TxPort;
}

} // namespace

int32_t BenchTestEngine::BenchBroadcastFromLanePeers() {
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGDataLength(kBroadcastLength));
    BENCH_ENGINE_CALL(HGGap(kBroadcastGap));
    BENCH_ENGINE_CALL(HGTransmitMode(SINGLE_BURST_MODE));
    BENCH_ENGINE_CALL(HGBurstCount(kBroadcastBurst));
    if (Stopped()) {
        return 0;
    }
    BenchPostStatus(kStatusBroadcast);
    std::array<int32_t, kBroadcastFillWords> fill{};
    std::fill_n(fill.begin(), kMacLength, 0xFF);
    for (const auto& pair : Pairs) {
        const BenchPort* peer = LanePeer(*pair);
        if (peer == nullptr) {
            continue;
        }
        peer->GetMACSource(fill.data() + kMacLength);
        BENCH_ENGINE_CALL(
            HTFillPattern(kBroadcastFillWords, fill.data(), peer->iHub, peer->iSlot, peer->iPort));
        if (Stopped()) {
            return 0;
        }
    }
    for (int32_t round = 0; round < kBroadcastRounds; ++round) {
        BenchWait(kBroadcastWaitMs);
        for (const auto& pair : Pairs) {
            const BenchPort* peer = LanePeer(*pair);
            if (peer == nullptr || peer->uiPortType == CT_WAN_FRAME_RELAY) {
                continue;
            }
            BENCH_ENGINE_CALL(HTRun(HTRUN, peer->iHub, peer->iSlot, peer->iPort));
            if (Stopped()) {
                return 0;
            }
        }
    }
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    return Stopped() ? 0 : 1;
}

uint32_t BenchTestEngine::BenchSumSharedConnectionFrames(int32_t fromTransmit) {
    if (Pairs.empty()) {
        return 0;
    }
    const BenchPort& shared = fromTransmit != 0 ? Pairs[0]->RxPort : Pairs[0]->TxPort;
    std::vector<uint8_t> detail(kDetailSize, 0);
    const auto connectionOf = [&](uint16_t index) {
        std::fill(detail.begin(), detail.end(), uint8_t{0});
        const uint16_t request[] = {index, 1};
        std::memcpy(detail.data(), request, sizeof request);
        BENCH_ENGINE_CALL(HTGetStructure(ATM_STREAM_DETAIL_INFO, index, 1, 0, detail.data(),
                                         kDetailSize, shared.iHub, shared.iSlot, shared.iPort));
        uint16_t connection = 0;
        std::memcpy(&connection, detail.data() + kDetailConnection, sizeof connection);
        return connection;
    };
    const uint16_t first = connectionOf(0);
    if (Stopped()) {
        return 0;
    }
    if (connectionOf(1) != first || Stopped()) {
        return 0;
    }
    uint32_t sum = 0;
    for (const auto& pair : Pairs) {
        const BenchPort& port = fromTransmit != 0 ? pair->TxPort : pair->RxPort;
        HTCountStructure counters{};
        if (port.uiPortType == CT_WAN_FRAME_RELAY) {
            BenchReadWanCounters(port, counters, 0, 0, 0);
        } else if (IsAtm(port)) {
            BenchReadAtmCounters(port, counters, 0, 0);
        } else {
            BenchReadCounters(counters, port.iHub, port.iSlot, port.iPort);
        }
        if (Stopped()) {
            return 0;
        }
        sum += fromTransmit != 0 ? counters.XmtPkt : counters.RcvTrig;
    }
    return sum;
}

int32_t BenchTestEngine::BenchReleaseAtmLanes() {
    BenchPostStatus(kStatusResetting);
    if (!HasAtmPorts()) {
        return 1;
    }
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    BenchWait(kReleaseWaitMs);
    if (Stopped()) {
        return 0;
    }
    if (Settings->Teardown == 0) {
        return 1;
    }
    const auto forEachAtmPort = [this](auto&& command) {
        for (const auto& pair : Pairs) {
            for (const BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
                if (IsAtm(*port)) {
                    command(*port);
                }
                if (Stopped()) {
                    return false;
                }
            }
        }
        return true;
    };
    // The record keeps what the last good read left: a failed read that the user ignores
    // decides on that content.
    const bool left = forEachAtmPort([this](const BenchPort& port) {
        AtmELANDereg = 0;
        BENCH_ENGINE_CALL(HTGetStructure(ATM_ELAN_INFO, 0, 0, 0, ELANInfo.data(),
                                         static_cast<int32_t>(ELANInfo.size()), port.iHub,
                                         port.iSlot, 0));
        if (ELANInfo[1] != 0) {
            AtmELANDereg = ELANInfo[0];
            BENCH_ENGINE_CALL(HTSetCommand(ATM_ELAN_DEREGISTER, 0, 0, 0, &AtmELANDereg, port.iHub,
                                           port.iSlot, 0));
        }
    });
    if (!left) {
        return 0;
    }
    BenchWait(kReleaseWaitMs);
    if (!forEachAtmPort([this](const BenchPort& port) {
            BENCH_ENGINE_CALL(
                HTSetCommand(ATM_SAAL_RELEASE, 0, 0, 0, nullptr, port.iHub, port.iSlot, 0));
        })) {
        return 0;
    }
    BenchWait(kReleaseWaitMs);
    if (!forEachAtmPort([this](const BenchPort& port) {
            BENCH_ENGINE_CALL(
                HTSetCommand(ATM_ILMI_DEREGISTER, 0, 0, 0, nullptr, port.iHub, port.iSlot, 0));
        })) {
        return 0;
    }
    BenchWait(kReleaseWaitMs);
    return 1;
}

} // namespace benchlib
