// Frame-relay and PPP WAN ports in the trials: their set-up (line, protocols, PVC and streams,
// the configuration transaction), the waits for the link and for the PVC or PPP link, the
// counters read from the card's link information and the marks of their streams.
#include "engine/bench_engine.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace benchlib {
namespace {

// Source unit of the reports of the waits.
constexpr char kWaitUnit[] = "crengin3";

// Status codes of the waits.
constexpr int32_t kStatusWaitingForPvc = 35;
constexpr int32_t kStatusWaitingForPpp = 39;
constexpr int32_t kStatusWaitingForLink = 50;

constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kLinkPollMs = 1000;
constexpr int32_t kLinkPolls = 30;
constexpr uint32_t kPvcReceiverPauseMs = 1000;
constexpr uint32_t kPppPollMs = 2000;
constexpr int32_t kPppPollsBeforeAsking = 11;
constexpr uint32_t kCounterRetryMs = 2000;
constexpr uint32_t kMsPerSecond = 1000;

constexpr uint8_t kStackFrameRelay = 1;
constexpr uint8_t kStackPpp = 2;
constexpr uint16_t kNeverActiveDlci = 1023;
constexpr size_t kBitmapBytes = 384;
constexpr size_t kPppStatusBytes = 100;
constexpr size_t kPppStateByte = 16;
constexpr size_t kLinkInfoBytes = 280;

// Byte offsets of the counters in the link information.
constexpr size_t kRcvPktAt = 36, kXmtPktAt = 140, kRcvTrigAt = 156, kRcvTrigPlainAt = 48,
                 kRcvByteAt = 40, kRcvByteSecondAt = 172, kRcvByteThirdAt = 88, kXmtPktRateAt = 120;

// The two marks of a frame-relay stream: 48 bits each, the signature and the peer's address.
constexpr uint8_t kMarkBits = 48;
constexpr uint8_t kSignaturePattern = 5;
constexpr uint8_t kPeerPattern = 4;

bool IsWan(const BenchPort& port) { return port.uiPortType == CT_WAN_FRAME_RELAY; }

uint32_t WordAt(const std::array<uint8_t, kLinkInfoBytes>& bytes, size_t at) {
    uint32_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

} // namespace

// A guarded chassis call reported under `unit`.
#define BENCH_WAN_CALL(unit, expression)                                                           \
    GuardedCall(__LINE__, unit, #expression, [&] { return static_cast<int32_t>(expression); })

int32_t BenchTestEngine::BenchHasWanPort() {
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return 0;
        }
        if (IsWan(pair->TxPort) || IsWan(pair->RxPort)) {
            return 1;
        }
    }
    return 0;
}

int32_t BenchTestEngine::BenchSetupWanLines() {
    for (const auto& pair : Pairs) {
        for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (Stopped()) {
                return 0;
            }
            if (!IsWan(*p)) {
                continue;
            }
            if (Settings->FrPvcSetup != 0) {
                p->EnableFrPort(0);
                p->SetFrLine();
                p->SetFrLmi();
            }
            p->SetFrCardConfig(p->ulBurstCount);
        }
    }
    BenchWait(kSettleMs);
    return 0;
}

int32_t BenchTestEngine::BenchSetupWanProtocols() {
    for (const auto& pair : Pairs) {
        for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (Stopped()) {
                return 0;
            }
            if (IsWan(*p)) {
                p->SetFrProtocolStack();
                p->SetPppConfig();
                p->SetPppControl();
            }
        }
    }
    return 0;
}

int32_t BenchTestEngine::BenchSetupWanPorts(int32_t /*ignored*/) {
    if (bWanConfigured == 0) {
        bWanConfigured = 1;
        bLearned = 0;
        BenchSetupWanLines();
        BenchSetupWanProtocols();
        if (Settings->AutoDetectDLCI != 0) {
            BenchDetectPvcs();
        }
        for (const auto& pair : Pairs) {
            for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
                if (Stopped()) {
                    return 0;
                }
                if (!IsWan(*p)) {
                    continue;
                }
                p->StartFrConfig();
                if (Settings->FrPvcSetup != 0) {
                    p->DeleteAllFrPvcs();
                    p->DeleteAllFrStreams();
                }
                p->SetFrPvcTable(0);
                p->SetFrFillPattern();
                p->DefineFrStreams(0);
                p->SetFrPvcStreamMap(0);
                p->SetFrPvcControl(1, 0);
                p->CommitFrConfig();
                p->EnableFrPort(1);
            }
        }
        for (const auto& pair : Pairs) {
            for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
                if (Stopped()) {
                    return 0;
                }
                BenchWaitWanLink(*p);
            }
        }
        BenchWaitAllPvcsActive();
        return 0;
    }
    for (const auto& pair : Pairs) {
        for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (Stopped()) {
                return 0;
            }
            const bool served = p == &pair->TxPort || Settings->Bidirection != 0;
            if (!IsWan(*p) || !served) {
                continue;
            }
            p->SetFrCardConfig(p->ulBurstCount);
            p->StartFrConfig();
            p->SetFrPvcTable(0);
            p->DefineFrStreams(0);
            p->SetFrPvcControl(1, 0);
            p->CommitFrConfig();
            p->EnableFrPort(1);
        }
    }
    BenchWait(kSettleMs);
    return 0;
}

int32_t BenchTestEngine::BenchWaitWanLink(const BenchPort& p) {
    if (!IsWan(p)) {
        return 1;
    }
    for (;;) {
        BenchPostStatus(kStatusWaitingForLink, &p);
        BENCH_WAN_CALL(kWaitUnit, HTClearPort(p.iHub, p.iSlot, p.iPort));
        uint32_t status = 0;
        BENCH_WAN_CALL(kWaitUnit, HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
        BenchWait(kLinkPollMs);
        for (int32_t poll = 0; (status & FR_STATUS_LINK_OK) == 0 && poll < kLinkPolls; ++poll) {
            if (Stopped()) {
                return 0;
            }
            BenchWait(kLinkPollMs);
            BENCH_WAN_CALL(kWaitUnit, HTGetEnhancedStatus(&status, p.iHub, p.iSlot, p.iPort));
        }
        if (Stopped()) {
            return 0;
        }
        if ((status & FR_STATUS_LINK_OK) != 0) {
            return 1;
        }
        const int32_t answer = BenchShowMessage(
            BenchFormat("Port (%d, %d, %d): Link failed.", p.iHub + 1, p.iSlot + 1, p.iPort + 1),
            kMessageQuestion);
        if (answer == kAnswerAbort) {
            bAbort = 1;
            bUserStop = 1;
            BenchRunStatus = kAnswerAborted;
            return 0;
        }
        if (answer != kAnswerRetry) {
            return 1;
        }
    }
}

int32_t BenchTestEngine::BenchWaitPvcActive(const BenchPort& txPort, const BenchPort& rxPort) {
    for (const BenchPort* p : {&txPort, &rxPort}) {
        if (Stopped()) {
            return 0;
        }
        if (!IsWan(*p)) {
            continue;
        }
        const uint8_t stack = p->FR->CardPrCfg.ucProtoStack;
        const bool receiving = p == &rxPort;
        if (p->FR->Lmi.ucLinkManagement != 0 && stack == kStackFrameRelay) {
            BenchPostStatus(kStatusWaitingForPvc, p);
            const uint16_t dlci = p->FrPvcTableEntry.at(0).uiDLCI;
            for (int32_t before = 0;; ++before) {
                std::array<uint8_t, kBitmapBytes> bitmap{};
                if (receiving) {
                    bitmap.fill(0xFF);
                    BenchWait(kPvcReceiverPauseMs);
                }
                BENCH_WAN_CALL(kWaitUnit,
                               HTGetStructure(FR_PVC_STATUS_INFO, FR_PVC_RET_ACTIVE_STATUS, 0, 0,
                                              bitmap.data(), kBitmapBytes, p->iHub, p->iSlot, 0));
                if (Stopped()) {
                    return 0;
                }
                // DLCI 1023 never counts; a DLCI beyond it has no bit.
                const bool active =
                    dlci < kNeverActiveDlci && (bitmap[dlci / 8U] & (0x80 >> (dlci % 8))) != 0;
                if (active) {
                    break;
                }
                if (before > p->FR->Lmi.ucNN1 * 2 + 2) {
                    const int32_t answer = BenchShowMessage(
                        BenchFormat("Port (%d, %d, %d): PVC %d activation timeout occurred.\n",
                                    p->iHub + 1, p->iSlot + 1, p->iPort + 1, dlci),
                        kMessageQuestion);
                    if (answer == kAnswerAbort) {
                        bAbort = 1;
                        bUserStop = 1;
                        BenchRunStatus = kAnswerAborted;
                        return 0;
                    }
                    if (answer != kAnswerRetry) {
                        break;
                    }
                }
                BenchWait(p->FR->Lmi.ucNT1 * kMsPerSecond);
            }
        } else if (stack == kStackPpp) {
            BenchPostStatus(kStatusWaitingForPpp, p);
            for (int32_t failed = 0;;) {
                std::array<uint8_t, kPppStatusBytes> status{};
                status.fill(0xFF);
                HTGetStructure(PPP_STATUS_INFO, 0, 0, 0, status.data(), kPppStatusBytes, p->iHub,
                               p->iSlot, 0);
                if (Stopped()) {
                    return 0;
                }
                if (status[kPppStateByte] == 0 && status[kPppStateByte + 1] == 0) {
                    break;
                }
                if (++failed > kPppPollsBeforeAsking) {
                    const int32_t answer = BenchShowMessage(
                        BenchFormat("Port (%d, %d, %d): PPP activation timeout occurred.\n",
                                    p->iHub + 1, p->iSlot + 1, p->iPort + 1),
                        kMessageQuestion);
                    if (answer == kAnswerAbort) {
                        bAbort = 1;
                        bUserStop = 1;
                        BenchRunStatus = kAnswerAborted;
                        return 0;
                    }
                    if (answer != kAnswerRetry) {
                        break;
                    }
                }
                BenchWait(kPppPollMs);
            }
        }
    }
    return Stopped() ? 0 : 1;
}

int32_t BenchTestEngine::BenchWaitAllPvcsActive() {
    for (const auto& pair : Pairs) {
        if (BenchWaitPvcActive(pair->TxPort, pair->RxPort) == 0) {
            return 0;
        }
    }
    return 1;
}

int32_t BenchTestEngine::BenchReadWanCounters(const BenchPort& p, HTCountStructure& record,
                                              int32_t first, int32_t second, int32_t third) {
    std::array<uint8_t, kLinkInfoBytes> info{};
    if (HTGetStructure(FR_LINK_INFO, 0, 0, 0, info.data(), kLinkInfoBytes, p.iHub, p.iSlot, 0) <
        0) {
        BenchWait(kCounterRetryMs);
        info.fill(0);
        HTGetStructure(FR_LINK_INFO, 0, 0, 0, info.data(), kLinkInfoBytes, p.iHub, p.iSlot, 0);
    }
    record.RcvPkt = WordAt(info, kRcvPktAt);
    record.XmtPkt = WordAt(info, kXmtPktAt);
    record.RcvTrig = WordAt(info, first != 0 ? kRcvTrigAt : kRcvTrigPlainAt);
    record.RcvByte = WordAt(info, third == 0    ? kRcvByteAt
                                  : second != 0 ? kRcvByteSecondAt
                                                : kRcvByteThirdAt);
    record.XmtPktRate = WordAt(info, kXmtPktRateAt);
    return Stopped() ? 0 : 1;
}

namespace {

template <typename Stream>
void MarkStream(Stream& stream, uint16_t offset, const std::array<uint8_t, kSignatureLength>& sig,
                const std::array<uint8_t, kSignatureLength>& peer) {
    stream.uiVFD1Offset = offset;
    stream.ucVFD1Range = kMarkBits;
    stream.ucVFD1Pattern = kSignaturePattern;
    stream.ulVFD1PatternCount = 0;
    std::copy(sig.begin(), sig.end(), std::begin(stream.ucVFD1StartVal));
    stream.uiVFD2Offset = static_cast<uint16_t>(offset - kMarkBits);
    stream.ucVFD2Range = kMarkBits;
    stream.ucVFD2Pattern = kPeerPattern;
    stream.ulVFD2PatternCount = 0;
    std::copy(peer.begin(), peer.end(), std::begin(stream.ucVFD2StartVal));
}

} // namespace

void BenchTestEngine::BenchSetupWanStreamMarks(BenchPort& txPort, BenchPort& rxPort) {
    std::array<int32_t, kSignatureLength> words{};
    GetTestSignature(words.data());
    std::array<uint8_t, kSignatureLength> signature{};
    std::transform(words.begin(), words.end(), signature.begin(),
                   [](int32_t word) { return static_cast<uint8_t>(word); });
    for (BenchPort* p : {&txPort, &rxPort}) {
        if (!IsWan(*p)) {
            continue;
        }
        const BenchPort& other = p == &txPort ? rxPort : txPort;
        const auto offset = static_cast<uint16_t>(p->GetHeaderLength() * 8 + kMarkBits);
        MarkStream(p->FrStream8023.at(0), offset, signature, other.MACSource);
        MarkStream(p->FrStreamIP.at(0), offset, signature, other.MACSource);
        MarkStream(p->FrStreamIPX.at(0), offset, signature, other.MACSource);
        MarkStream(p->FrStreamUDP.at(0), offset, signature, other.MACSource);
    }
}

} // namespace benchlib
