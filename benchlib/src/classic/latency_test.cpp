#include "classic/latency_test.h"

#include "classic/pair_results.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/service_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <vector>

namespace benchlib {
namespace {

constexpr int32_t kCrcLength = 4;
constexpr int32_t kIdleLimit = 10;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kFieldRange = 6;
constexpr int32_t kPatternRange = 12;
constexpr int32_t kCleanUpVfdOffset = 384;
constexpr size_t kVfdDataWords = 48;
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kMsPerSecond = 1000;
constexpr int32_t kStatusTriggers = 37;
constexpr int32_t kStatusGpsSetup = 38;
// The synchronisation class of a chassis with a GPS receiver (its link's "GPS MODE").
constexpr int32_t kGpsMasterClass = 1;
constexpr uint32_t kNotCounted = 0xFFFFFFFF;
// The bits of a frame behind the 12-byte pattern.
constexpr int32_t kPatternBits = 96;
constexpr int32_t kSignatureBits = 48;
// The variable-field pattern that stamps a frame-relay stream's middle frame.
constexpr uint8_t kWanStampPattern = 3;
constexpr int32_t kGigabitShare = 100;
constexpr int32_t kFastShare = 10;
constexpr char kTestFailed[] = "This test failed!";
constexpr char kLatencyError[] = "Latency Error";
constexpr char kConnectionHint[] = "\n\nCheck connections to and from Tarnbox.\n";

} // namespace

int32_t LatencyCounts(uint32_t transmitSide, uint32_t receiveSide) {
    return static_cast<int32_t>(static_cast<int64_t>(receiveSide) - transmitSide);
}

BenchLatencyTest::BenchLatencyTest(PortPairStruct* pairs, uint32_t pairCount,
                                   TestParamStruct* params, ProgressCallback progress,
                                   MessageCallback message)
    : BenchTrialTest(pairs, pairCount, params, progress, message, kUnit),
      bGpsTimed(BKGetSyncMode() == kGpsMasterClass) {
    burstTexts_ = call_text::kLatencyBurst;
    ulBurst = 0;
    ClearPairResults(pairs, pairCount);
}

bool BenchLatencyTest::SetBurst(BenchPort& port) {
    iGapBits = port.ulGapHigh;
    const auto seconds = static_cast<uint64_t>(Settings->TrialLength);
    const double bits = port.GetFramingBits() + port.GetPreambleBits() +
                        kBitsPerByte * (iFrameSize - kCrcLength) + port.ulGapHigh;
    const auto burst =
        static_cast<uint64_t>(static_cast<double>(seconds) * port.ulLineSpeed / bits);
    if (!TakeBurstCount(port, burst)) {
        return false;
    }
    ulBurst = port.GetBurstCount();
    SendBurstCount(port);
    return !Stopped();
}

bool BenchLatencyTest::Arm() {
    if (BenchRunStatus < 0) {
        return false;
    }
    BENCH_ENGINE_CALL_AS(call_text::kSetGroupNull, HGSetGroup(nullptr));
    BenchGroupAllPorts();
    if (Stopped()) {
        return false;
    }
    std::array<int32_t, kSignatureLength> signature{};
    GetTestSignature(signature.data());
    for (const auto& entry : Pairs) {
        BenchPair& pair = *entry;
        BenchPostStatus(kStatusTriggers, &pair.TxPort, &pair.RxPort);
        // On the wire: the receiver's address, then the signature; the record holds them last
        // byte first.
        std::array<int32_t, kSignatureLength> mac{};
        pair.RxPort.GetMACSource(mac.data());
        HTLatencyArgs latency{};
        latency.range = kPatternRange;
        for (int32_t b = 0; b < kSignatureLength; ++b) {
            latency.pattern[b] = signature[static_cast<size_t>(kSignatureLength - 1 - b)];
            latency.pattern[kSignatureLength + b] =
                mac[static_cast<size_t>(kSignatureLength - 1 - b)];
        }
        BenchPort& rx = pair.RxPort;
        BenchPort& tx = pair.TxPort;
        const auto index = static_cast<int32_t>(&entry - Pairs.data());
        if (rx.uiPortType == CT_WAN_FRAME_RELAY) {
            SetWanTrigger(rx, pair, index, 0, 0);
        } else {
            latency.offset = kBitsPerByte * rx.GetHeaderLengthFor(tx.iProtocol);
            BENCH_ENGINE_CALL_AS(call_text::kLatencyArmReceiver,
                                 HTLatency(HT_LATENCY_RX, &latency, rx.iHub, rx.iSlot, rx.iPort));
        }
        if (Stopped()) {
            return false;
        }
        if (tx.uiPortType == CT_WAN_FRAME_RELAY) {
            SetWanTrigger(tx, pair, index, 0, 1);
        } else {
            latency.offset = kBitsPerByte * tx.GetHeaderLength();
            BENCH_ENGINE_CALL_AS(call_text::kLatencyArmSender,
                                 HTLatency(HT_LATENCY_RXTX, &latency, tx.iHub, tx.iSlot, tx.iPort));
        }
        if (Stopped()) {
            return false;
        }
    }
    return EndGrouping();
}

bool BenchLatencyTest::EndGrouping() {
    BenchGroupAllPorts();
    HTVfdArgs off{HVFD_NONE, kFieldRange, kCleanUpVfdOffset, nullptr, 0};
    BENCH_ENGINE_CALL_AS(call_text::kGroupVfd3, HGVFD(HVFD_3, &off));
    BENCH_ENGINE_CALL_AS(call_text::kSetGroupNullSpaced, HGSetGroup(nullptr));
    return !Stopped();
}

bool BenchLatencyTest::TagMiddleFrames() {
    BenchGroupTransmitPorts();
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return false;
        }
        BenchPort& tx = pair->TxPort;
        // The signature as a 48-bit number plus half the burst, byte by byte with the carry.
        std::array<int32_t, kSignatureLength> signature{};
        GetTestSignature(signature.data());
        uint32_t add = tx.GetBurstCount() / 2;
        uint32_t carry = 0;
        std::array<int32_t, kSignatureLength> tag{};
        for (int32_t b = 0; b < kSignatureLength; ++b) {
            const uint32_t sum =
                static_cast<uint32_t>(signature[static_cast<size_t>(kSignatureLength - 1 - b)]) +
                (add & 0xFF) + carry;
            tag[static_cast<size_t>(b)] = static_cast<int32_t>(sum & 0xFF);
            carry = sum >> kBitsPerByte;
            add >>= kBitsPerByte;
        }
        HTVfdArgs field{HVFD_DECR, kFieldRange,
                        kBitsPerByte * (tx.GetHeaderLength() + kSignatureLength), tag.data(), 0};
        BENCH_ENGINE_CALL_AS(call_text::kSenderVfd1,
                             HTVFD(HVFD_1, &field, tx.iHub, tx.iSlot, tx.iPort));
        if (tx.uiPortType == CT_WAN_FRAME_RELAY) {
            // The stream's start value holds the tag most significant byte first.
            const auto write = [&](auto& stream) {
                for (int32_t b = 0; b < kSignatureLength; ++b) {
                    stream.ucVFD1StartVal[b] =
                        static_cast<uint8_t>(tag[static_cast<size_t>(kSignatureLength - 1 - b)]);
                }
            };
            write(tx.FrStream8023.at(0));
            write(tx.FrStreamIP.at(0));
            write(tx.FrStreamIPX.at(0));
            write(tx.FrStreamUDP.at(0));
        }
    }
    return EndGrouping();
}

void BenchLatencyTest::SetUpWanPorts() {
    if (BenchHasWanPort() == 0) {
        return;
    }
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return;
        }
        BenchSetupWanStreamMarks(pair->TxPort, pair->RxPort);
    }
    if (bWanConfigured == 0) {
        BenchSetupWanPorts(0);
        return;
    }
    for (const auto& pair : Pairs) {
        for (BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            if (p->uiPortType == CT_WAN_FRAME_RELAY) {
                p->DefineFrStreams(0);
            }
        }
    }
}

void BenchLatencyTest::SetWanTrigger(BenchPort& port, const BenchPair& pair, int32_t index,
                                     int32_t dependent, uint8_t direction) {
    std::array<int32_t, kSignatureLength> mac{};
    pair.RxPort.GetMACSource(mac.data());
    const int32_t header = &port == &pair.TxPort ? port.GetHeaderLength()
                                                 : port.GetHeaderLengthFor(pair.TxPort.iProtocol);
    port.SetTriggers(kBitsPerByte * header + kSignatureBits, mac.data(), bOneToOne, index,
                     dependent, direction);
}

void BenchLatencyTest::MarkWanLatencyFrames() {
    if (Stopped() || BenchHasWanPort() == 0) {
        return;
    }
    for (size_t i = 0; i < Pairs.size(); ++i) {
        BenchPair& pair = *Pairs[i];
        for (BenchPort* p : {&pair.TxPort, &pair.RxPort}) {
            if (Stopped()) {
                return;
            }
            if (p->uiPortType != CT_WAN_FRAME_RELAY) {
                continue;
            }
            p->FrStream8023.at(0).ucVFD1Pattern = kWanStampPattern;
            p->FrStreamIP.at(0).ucVFD1Pattern = kWanStampPattern;
            p->FrStreamIPX.at(0).ucVFD1Pattern = kWanStampPattern;
            p->FrStreamUDP.at(0).ucVFD1Pattern = kWanStampPattern;
            p->DefineFrStreams(0);
            SetWanTrigger(*p, pair, static_cast<int32_t>(i), 1, 0);
        }
    }
}

uint32_t BenchLatencyTest::ReadStamp(const BenchPort& port, bool transmitting,
                                     HTCountStructure& counters) {
    if (port.uiPortType != CT_WAN_FRAME_RELAY) {
        return ReadLatency(port, transmitting);
    }
    counters = HTCountStructure{};
    const int32_t selector = transmitting ? 1 : 0;
    BenchReadWanCounters(port, counters, selector, selector, 1);
    return counters.RcvByte;
}

int32_t BenchLatencyTest::SetUpTrial() {
    const int32_t dataLength = iFrameSize - kCrcLength;
    BenchDetectRunMode();
    if (HasUnsupportedPorts(*this)) {
        BenchRunStatus = kAnswerAborted;
        return 0;
    }
    BenchGroupAllPorts();
    if (bAbort != 0) {
        return 0;
    }
    BENCH_ENGINE_CALL(HGClearPort());
    BenchAllocFill(dataLength);
    if (Stopped() || BenchSetupTokenRingHeaders() == 0) {
        return 0;
    }
    for (const auto& pair : Pairs) {
        if (!SetBurst(pair->TxPort) || !SetBurst(pair->RxPort)) {
            return 0;
        }
    }
    SetUpWanPorts();
    ClearVariableFields(0);
    BenchLearnRouterAddresses();
    if (Settings->RouterTest != 0 && Settings->NextHopTest != 0) {
        BenchAdvertiseRoutes();
    }
    SetUpSingleBursts(dataLength);
    if (Stopped()) {
        return 0;
    }
    if (iLearningMode == kLearningEveryTrial) {
        ArmLatency = 1;
    }
    if (ArmLatency != 0 && !Arm()) {
        return 0;
    }
    if (LearningDue() && BenchSendLearningFrames(nullptr, dataLength) == 0) {
        return 0;
    }
    if (!TagMiddleFrames()) {
        return 0;
    }
    if (Settings->RouterTest != 0 && Settings->NextHopTest != 0) {
        BenchSetupStreamFills();
    }
    MarkWanLatencyFrames();
    FinishTrialSetUp(dataLength);
    ArmLatency = 0;
    return Stopped() ? 0 : 1;
}

void BenchLatencyTest::PostGpsSetUp() {
    if (bGpsTimed) {
        BenchPostStatus(kStatusGpsSetup);
    }
}

int32_t BenchLatencyTest::RunTrial() {
    PostGpsSetUp();
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGStop());
    if (Stopped()) {
        return 0;
    }
    BenchWait(kSettleMs);
    if (bAbort != 0) {
        return 0;
    }
    BENCH_ENGINE_CALL(HGClearPort());
    if (Stopped()) {
        return 0;
    }
    if (Settings->Bidirection != 0) {
        BenchGroupAllPorts();
    } else {
        BenchGroupTransmitPorts();
    }
    if (bAbort == 0) {
        if (Settings->OfferedLoad != 0) {
            BENCH_ENGINE_CALL_AS(call_text::kRunFixedTime,
                                 HGRunFixedTime(static_cast<uint32_t>(Settings->TrialLength)));
        } else {
            BENCH_ENGINE_CALL(HGStart());
        }
    }
    return 1;
}

void BenchLatencyTest::StopAndCleanUp() {
    BenchTestEngine::StopAndCleanUp();
    ArmLatency = 1;
    bLearned = 0;
    bArpLearned = 0;
    bFillDoneTx = 0;
    bFillDoneRx = 0;
    PostGpsSetUp();
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    std::array<int32_t, kVfdDataWords> zeros{};
    for (const int32_t field : {HVFD_1, HVFD_2, HVFD_3}) {
        HTVfdArgs vfd{HVFD_NONE, kFieldRange, 0, zeros.data(), 0};
        BENCH_ENGINE_CALL_AS(call_text::kGroupVfd.at(size_t(field - HVFD_1)), HGVFD(field, &vfd));
    }
    HGClearPort();
    for (const auto& pair : Pairs) {
        if (bAbort != 0) {
            return;
        }
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            HTLatencyArgs latency{};
            BENCH_ENGINE_CALL_AS(call_text::kLatencyOff.of(p == &pair->TxPort),
                                 HTLatency(HT_LATENCY_OFF, &latency, p->iHub, p->iSlot, p->iPort));
        }
    }
    BENCH_ENGINE_CALL_AS(call_text::kSetGroupNull, HGSetGroup(nullptr));
}

uint32_t BenchLatencyTest::ReadLatency(const BenchPort& port, bool transmitting) {
    HTLatencyArgs latency{};
    BENCH_ENGINE_CALL_AS(call_text::kLatencyReport.of(transmitting),
                         HTLatency(HT_LATENCY_REPORT, &latency, port.iHub, port.iSlot, port.iPort));
    return static_cast<uint32_t>(latency.latency);
}

int32_t BenchLatencyTest::FrameTimeCorrection(const BenchPort& tx, const BenchPort& rx) const {
    const int32_t bits = kBitsPerByte * (iFrameSize - tx.GetHeaderLength()) - kPatternBits;
    const auto share = [bits](const BenchPort& port) {
        switch (port.uiPortType) {
        case CT_GIGABIT:
            return bits / kGigabitShare;
        case CT_FASTX:
            return port.iSpeedLevel != 0 ? bits / kFastShare : bits;
        case CT_ACTIVE:
            return bits;
        default:
            return 0;
        }
    };
    return share(rx) - share(tx);
}

int32_t BenchLatencyTest::CollectTrialResults() {
    struct Entry {
        uint32_t transmitSide = 0;
        uint32_t receiveSide = 0;
    };
    std::vector<Entry> entries(Pairs.size());
    std::vector<HTCountStructure> txCounters(Pairs.size()), rxCounters(Pairs.size());
    BenchWait(Settings->DelayAfterTransmit * kMsPerSecond);
    for (size_t i = 0; i < Pairs.size(); ++i) {
        BenchPort& tx = Pairs[i]->TxPort;
        BenchPort& rx = Pairs[i]->RxPort;
        HTCountStructure& a = txCounters[i];
        HTCountStructure& b = rxCounters[i];
        if (BenchWaitTransmitDone(tx, a, rx, b, kIdleLimit, tx.GetBurstCount()) == 0 &&
            bUserStop == 0 && Settings->OfferedLoad == 0) {
            BenchWarnShortTransmit(tx, rx, a.XmtPkt, b.RcvTrig, tx.GetBurstCount());
        }
        if (i == 0) {
            BenchWait(kSettleMs);
        }
        if (rx.uiPortType == CT_WAN_FRAME_RELAY) {
            entries[i].receiveSide = ReadStamp(rx, false, b);
            if (iWanRetryCount < 1 && b.RcvTrig < 1) {
                // Once more with the frame-relay ports set up in full and new learning.
                bWanConfigured = 0;
                ++iWanRetryCount;
                bLearned = 0;
                return 0;
            }
            if (iWanRetryCount == 1) {
                iWanRetryCount = 0;
            }
        } else {
            BenchReadCounters(b, rx.iHub, rx.iSlot, rx.iPort);
            entries[i].receiveSide = ReadLatency(rx, false);
        }
        if (Stopped()) {
            return 0;
        }
        entries[i].transmitSide = ReadStamp(tx, true, a);
        if (Stopped()) {
            return 0;
        }
        if (a.Collision != kNotCounted &&
            a.Collision > static_cast<uint32_t>(iCollisionAllowance)) {
            BenchWarnCollisions(tx, rx, static_cast<uint32_t>(iCollisionAllowance), a.Collision);
        }
        if (b.RcvPkt < a.XmtPkt) {
            BenchShowMessage(
                BenchFormat("Did not receive all frames sent.\nLatency results may be invalid.\n\n"
                            "from:\tHub: %d, Slot: %d, Port: %d\tSent: %ld\nto:\tHub: %d, Slot: "
                            "%d, Port: %d\tRecv: %ld%s",
                            tx.iHub + 1, tx.iSlot + 1, tx.iPort + 1, static_cast<long>(a.XmtPkt),
                            rx.iHub + 1, rx.iSlot + 1, rx.iPort + 1, static_cast<long>(b.RcvPkt),
                            kConnectionHint),
                kMessageNotice);
        }
        BenchCheckErrorCounters(tx, rx, a, b);
    }
    if (Stopped()) {
        return 0;
    }
    bool failed = false;
    for (size_t i = 0; i < Pairs.size(); ++i) {
        BenchPort& tx = Pairs[i]->TxPort;
        BenchPort& rx = Pairs[i]->RxPort;
        Entry& entry = entries[i];
        BenchPostStatus(kStatusReceivingResults, &tx, &rx);
        if (tx.uiPortType != CT_WAN_FRAME_RELAY) {
            BenchReadCounters(txCounters[i], tx.iHub, tx.iSlot, tx.iPort);
        }
        const uint32_t transmitSide = ReadStamp(tx, true, txCounters[i]);
        if (Stopped()) {
            return 0;
        }
        if (transmitSide != entry.transmitSide) {
            BenchShowMessage(BenchFormat("Did not receive internal latency frame at HubSlotPort = "
                                         "(%d, %d, %d)%s",
                                         tx.iHub + 1, tx.iSlot + 1, tx.iPort + 1, kConnectionHint),
                             kMessageNotice);
            LogLatencyError(BenchFormat("at (%d,%d,%d), new TxLat = %lX, old TxLat = %lX;",
                                        tx.iHub + 1, tx.iSlot + 1, tx.iPort + 1,
                                        static_cast<unsigned long>(transmitSide),
                                        static_cast<unsigned long>(entry.transmitSide)),
                            kLatencyError);
            failed = true;
            entry.transmitSide = transmitSide;
        }
        if (rx.uiPortType != CT_WAN_FRAME_RELAY) {
            BenchReadCounters(rxCounters[i], rx.iHub, rx.iSlot, rx.iPort);
        }
        const uint32_t receiveSide = ReadStamp(rx, false, rxCounters[i]);
        if (Stopped()) {
            return 0;
        }
        if (receiveSide != entry.receiveSide) {
            BenchShowMessage(BenchFormat("Did not receive Latency frame from (%d, %d, %d) to (%d, "
                                         "%d, %d)%s",
                                         tx.iHub + 1, tx.iSlot + 1, tx.iPort + 1, rx.iHub + 1,
                                         rx.iSlot + 1, rx.iPort + 1, kConnectionHint),
                             kMessageNotice);
            LogLatencyError(BenchFormat("at (%d,%d,%d), new RxLat = %lX, old RxLat = %lX",
                                        rx.iHub + 1, rx.iSlot + 1, rx.iPort + 1,
                                        static_cast<unsigned long>(receiveSide),
                                        static_cast<unsigned long>(entry.receiveSide)),
                            kLatencyError);
            failed = true;
            entry.receiveSide = receiveSide;
        }
        if (entry.receiveSide < entry.transmitSide) {
            BenchShowMessage(
                BenchFormat("Test frame from (%d, %d, %d) (TxLatency=%ld) to (%d, %d, %d) "
                            "(RxLatency=%ld) - received BEFORE it was sent!%s",
                            tx.iHub + 1, tx.iSlot + 1, tx.iPort + 1,
                            static_cast<long>(entry.transmitSide), rx.iHub + 1, rx.iSlot + 1,
                            rx.iPort + 1, static_cast<long>(entry.receiveSide), kConnectionHint),
                kMessageNotice);
            failed = true;
        }
        BenchLogCounters(txCounters[i], tx, 0, entry.transmitSide);
        BenchLogCounters(rxCounters[i], rx, 0, entry.receiveSide);
    }
    const auto trial = static_cast<size_t>(iTrial - 1);
    for (size_t i = 0; i < Pairs.size(); ++i) {
        BenchPort& tx = Pairs[i]->TxPort;
        int32_t latency = LatencyCounts(entries[i].transmitSide, entries[i].receiveSide);
        if (Settings->MeasurantMode != 0) {
            latency += FrameTimeCorrection(tx, Pairs[i]->RxPort);
        }
        tx.ulTrialResult.at(trial) = static_cast<uint32_t>(latency * 10);
    }
    if (failed) {
        BenchLogMessage(kTestFailed);
    }
    return 1;
}

void BenchRegisterLatency() { RegisterTrialTest<BenchLatencyTest>(BENCH_LATENCY); }

namespace {
// The test is available from the moment the library is loaded.
const bool g_registered = (BenchRegisterLatency(), true);
} // namespace

} // namespace benchlib
