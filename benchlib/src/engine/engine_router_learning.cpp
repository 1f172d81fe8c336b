// Router learning: each receiving port answers an ARP request for its address with its reply,
// so that the router in between resolves every port; and route advertisement: each port
// announces the networks behind it in a RIP response.
#include "engine/bench_engine.h"
#include "engine/test_frames.h"

#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>

namespace benchlib {
namespace {

constexpr int16_t kContentIp = 5;
constexpr int16_t kContentUdp = 6;
constexpr int32_t kCrcLength = 4;
constexpr int32_t kMaxFillLength = 2044;
constexpr int32_t kArpLength = 60;
constexpr size_t kRipWords = 512;
// Trigger 1 matches the broadcast destination; trigger 2 the ARP target address behind an
// Ethernet or a Token Ring header.
constexpr int32_t kTokenRingTriggerOffset = 16;
constexpr int32_t kBroadcastRange = 6;
constexpr int32_t kBroadcastWord = static_cast<int32_t>(0xFFFFFFFF);
constexpr int32_t kArpTargetOffset = 304;
constexpr int32_t kTokenRingArpTargetOffset = 368;
constexpr int32_t kIpAddressRange = 4;
// The ARP reply's sender protocol address.
constexpr size_t kArpSenderIp = 28;
constexpr size_t kTokenRingArpSenderIp = 14;
constexpr char kBurstModel[] = "Delta-190A";
constexpr int32_t kRouterBurst = 2;
constexpr uint32_t kShortMs = 100;
constexpr uint32_t kEchoMs = 200;
constexpr uint32_t kPassMs = 1000;
constexpr uint32_t kAdvertiseMs = 500;

bool CarriesIp(const BenchPort& port) {
    return port.iProtocol == kContentIp || port.iProtocol == kContentUdp;
}

bool IsTokenRing(const BenchPort& port) { return port.uiPortType == CT_TOKENRING; }
bool IsWan(const BenchPort& port) { return port.uiPortType == CT_WAN_FRAME_RELAY; }

} // namespace

void BenchTestEngine::SetTrigger(int32_t which, int32_t mode, const HTTriggerArgs& record,
                                 const BenchPort& port) {
    HTTriggerArgs copy = record;
    BENCH_ENGINE_CALL(HTTrigger(which, mode, &copy, port.iHub, port.iSlot, port.iPort));
}

void BenchTestEngine::SendRouterFrame(const BenchPort& port, const std::string& model) {
    if (port.uiPortType == CT_GIGABIT || model == kBurstModel) {
        BENCH_ENGINE_CALL(HTBurst(kRouterBurst, port.iHub, port.iSlot, port.iPort));
        BENCH_ENGINE_CALL(HTRun(HTRUN, port.iHub, port.iSlot, port.iPort));
    } else {
        BENCH_ENGINE_CALL(HTRun(HTSTEP, port.iHub, port.iSlot, port.iPort));
    }
}

void BenchTestEngine::LoadFrame(const BenchPort& port, int32_t length, int32_t* fill) {
    BENCH_ENGINE_CALL(HTDataLength(length, port.iHub, port.iSlot, port.iPort));
    BENCH_ENGINE_CALL(HTFillPattern(length, fill, port.iHub, port.iSlot, port.iPort));
    BENCH_ENGINE_CALL(HTClearPort(port.iHub, port.iSlot, port.iPort));
}

void BenchTestEngine::ArmArpEcho(const BenchPair& pair, bool onTransmitPort) {
    const BenchPort& port = onTransmitPort ? pair.TxPort : pair.RxPort;
    std::array<uint8_t, kArpLength> bytes{};
    std::array<int32_t, kArpLength> fill{};
    pair.BuildLearningFrame(bytes.data(), fill.data(), onTransmitPort ? 1 : 0, 0);
    LoadFrame(port, kArpLength, fill.data());

    HTTriggerArgs broadcast{};
    broadcast.offset = IsTokenRing(port) ? kTokenRingTriggerOffset : 0;
    broadcast.range = kBroadcastRange;
    std::fill(std::begin(broadcast.pattern), std::end(broadcast.pattern), kBroadcastWord);
    SetTrigger(HTTRIGGER_1, HTTRIGGER_ON, broadcast, port);

    HTTriggerArgs target{};
    target.offset = IsTokenRing(port) ? kTokenRingArpTargetOffset : kArpTargetOffset;
    target.range = kIpAddressRange;
    const size_t sender = IsTokenRing(port) ? kTokenRingArpSenderIp : kArpSenderIp;
    for (size_t k = 0; k < static_cast<size_t>(kIpAddressRange); ++k) {
        target.pattern[k] = bytes[sender + static_cast<size_t>(kIpAddressRange) - 1 - k];
    }
    SetTrigger(HTTRIGGER_2, HTTRIGGER_DEPENDENT, target, port);
    BENCH_ENGINE_CALL(HTTransmitMode(ECHO_MODE, port.iHub, port.iSlot, port.iPort));
}

void BenchTestEngine::LoadTestFrame(const BenchPair& pair, bool forTransmitPort, int32_t length,
                                    int32_t fillLength) {
    const BenchPort& port = forTransmitPort ? pair.TxPort : pair.RxPort;
    std::fill(piFill.begin(), piFill.end(), 0);
    BenchBuildTestFrame(pair, piFill.data(), forTransmitPort, length, 0);
    BENCH_ENGINE_CALL(HTDataLength(length, port.iHub, port.iSlot, port.iPort));
    BENCH_ENGINE_CALL(HTFillPattern(fillLength, piFill.data(), port.iHub, port.iSlot, port.iPort));
}

int32_t BenchTestEngine::BenchLearnRouterAddresses() {
    if (Settings->RouterTest == 0 || bArpLearned != 0) {
        return 0;
    }
    const int32_t length = iFrameSize - kCrcLength;
    const int32_t fillLength = std::min(length, kMaxFillLength);
    if (piFill.size() < static_cast<size_t>(length + kFillSpareWords)) {
        BenchAllocFill(length);
    }
    // First pass: the receive ports answer, the transmit ports ask.
    for (const auto& p : Pairs) {
        const BenchPair& pair = *p;
        if (!CarriesIp(pair.TxPort)) {
            continue;
        }
        const BenchPort& tx = pair.TxPort;
        const BenchPort& rx = pair.RxPort;
        ArmArpEcho(pair, false);
        const std::string txModel = BenchCardModel(tx);
        const std::string rxModel = BenchCardModel(rx);
        if (IsWan(tx)) {
            BenchWait(kShortMs);
        } else {
            LoadTestFrame(pair, true, length, fillLength);
            BENCH_ENGINE_CALL(HTClearPort(tx.iHub, tx.iSlot, tx.iPort));
            BENCH_ENGINE_CALL(HTClearPort(rx.iHub, rx.iSlot, rx.iPort));
            SendRouterFrame(tx, txModel);
        }
        BenchWait(kShortMs);
        if (!IsWan(rx)) {
            SendRouterFrame(rx, rxModel);
        }
        BenchWait(kEchoMs);
        BENCH_ENGINE_CALL(HTTransmitMode(SINGLE_BURST_MODE, rx.iHub, rx.iSlot, rx.iPort));
        if (Stopped()) {
            return 0;
        }
    }
    BenchWait(kPassMs);
    // Second pass, the mirror: the transmit ports answer.
    const HTTriggerArgs cleared{};
    for (const auto& p : Pairs) {
        const BenchPair& pair = *p;
        if (!CarriesIp(pair.TxPort)) {
            continue;
        }
        const BenchPort& tx = pair.TxPort;
        const BenchPort& rx = pair.RxPort;
        ArmArpEcho(pair, true);
        const std::string txModel = BenchCardModel(tx);
        const std::string rxModel = BenchCardModel(rx);
        if (IsWan(rx)) {
            BenchWait(kShortMs);
        } else {
            SetTrigger(HTTRIGGER_1, HTTRIGGER_OFF, cleared, rx);
            SetTrigger(HTTRIGGER_2, HTTRIGGER_OFF, cleared, rx);
            LoadTestFrame(pair, false, length, fillLength);
            BENCH_ENGINE_CALL(HTClearPort(tx.iHub, tx.iSlot, tx.iPort));
            BENCH_ENGINE_CALL(HTClearPort(rx.iHub, rx.iSlot, rx.iPort));
            SendRouterFrame(rx, rxModel);
        }
        BenchWait(kShortMs);
        if (!IsWan(tx)) {
            SendRouterFrame(tx, txModel);
        }
        BenchWait(kEchoMs);
        if (Stopped()) {
            return 0;
        }
    }
    BenchWait(kPassMs);
    // Clean-up: every port back to single bursts with its triggers off.
    HTTriggerArgs off{};
    off.range = kBroadcastRange;
    for (const auto& p : Pairs) {
        const BenchPair& pair = *p;
        if (!CarriesIp(pair.TxPort)) {
            continue;
        }
        for (const BenchPort* port : {&pair.TxPort, &pair.RxPort}) {
            BENCH_ENGINE_CALL(HTClearPort(port->iHub, port->iSlot, port->iPort));
        }
        for (const BenchPort* port : {&pair.TxPort, &pair.RxPort}) {
            SetTrigger(HTTRIGGER_1, HTTRIGGER_OFF, off, *port);
            SetTrigger(HTTRIGGER_2, HTTRIGGER_OFF, off, *port);
        }
        for (const BenchPort* port : {&pair.RxPort, &pair.TxPort}) {
            BENCH_ENGINE_CALL(
                HTTransmitMode(SINGLE_BURST_MODE, port->iHub, port->iSlot, port->iPort));
        }
        if (Stopped()) {
            return 0;
        }
    }
    bArpLearned = 1;
    return 1;
}

bool BenchTestEngine::AdvertiseFrom(const BenchPair& pair, bool fromTransmitPort) {
    const BenchPort& sender = fromTransmitPort ? pair.TxPort : pair.RxPort;
    std::array<uint8_t, kArpLength> arp{};
    std::array<int32_t, kRipWords> fill{};
    pair.BuildLearningFrame(arp.data(), fill.data(), fromTransmitPort ? 1 : 0, 1);
    LoadFrame(sender, kArpLength, fill.data());
    BENCH_ENGINE_CALL(HTRun(HTSTEP, sender.iHub, sender.iSlot, sender.iPort));
    BenchWait(kAdvertiseMs);

    std::array<uint8_t, kRipWords> rip{};
    fill.fill(0);
    const int32_t ripLength = sender.BuildRIPFrame(rip.data(), fill.data());
    if (ripLength <= 0) {
        return false;
    }
    LoadFrame(sender, ripLength, fill.data());
    BENCH_ENGINE_CALL(HTRun(HTSTEP, sender.iHub, sender.iSlot, sender.iPort));
    if (bAbort == 0) {
        BENCH_ENGINE_CALL(
            HTDataLength(iFrameSize - kCrcLength, sender.iHub, sender.iSlot, sender.iPort));
    }
    BenchWait(kAdvertiseMs);
    return true;
}

int32_t BenchTestEngine::BenchAdvertiseRoutes() {
    if (Settings->RouterTest == 0) {
        return 0;
    }
    for (const auto& pair : Pairs) {
        if (CarriesIp(pair->TxPort) && (!AdvertiseFrom(*pair, false) || Stopped())) {
            return 0;
        }
    }
    BenchWait(kPassMs);
    if (Settings->Bidirection != 0) {
        for (const auto& pair : Pairs) {
            if (CarriesIp(pair->RxPort) && (!AdvertiseFrom(*pair, true) || Stopped())) {
                return 0;
            }
        }
        BenchWait(kPassMs);
    }
    return 1;
}

} // namespace benchlib
