#include "classic/frame_loss_test.h"

#include "classic/pair_results.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <cmath>

namespace benchlib {
namespace {

constexpr int32_t kCrcLength = 4;
constexpr int32_t kDefaultGapBits = 96;
constexpr int32_t kIdleLimit = 10;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kSignatureBits = 48;
constexpr int32_t kFieldRange = 6;
constexpr uint32_t kMsPerSecond = 1000;
constexpr int32_t kStatusTriggers = 37;
constexpr double kPercent = 100.0;
// Loss is kept in units of 0.0001 %.
constexpr double kLossUnits = 10000.0;
constexpr double kPercentPerUnit = 0.0001;
constexpr uint32_t kNotCounted = 0xFFFFFFFF;
constexpr char kTestFailed[] = "This test failed!";

// A loss below 0 or not a number counts as none.
double NonNegative(double loss) { return std::isnan(loss) || loss < 0 ? 0.0 : loss; }

double Loss(double expected, double received) {
    return NonNegative((expected - received) * kPercent / expected);
}

void StoreLoss(PortStructure& record, int32_t units) {
    StoreField(record, kResultCountOffset, units);
    StoreField(record, kResultValueOffset, units * kPercentPerUnit);
}

} // namespace

BenchFrameLossTest::BenchFrameLossTest(PortPairStruct* pairs, uint32_t pairCount,
                                       TestParamStruct* params, ProgressCallback progress,
                                       MessageCallback message)
    : BenchTrialTest(pairs, pairCount, params, progress, message, kUnit) {
    iGapBits = kDefaultGapBits;
    ClearPairResults(pairs, pairCount);
}

bool BenchFrameLossTest::SetBurst(BenchPort& port, bool shared) {
    iGapBits = port.ulGapHigh;
    const auto seconds = static_cast<uint64_t>(Settings->TrialLength);
    uint64_t burst = 0;
    if (port.uiPortType == CT_WAN_FRAME_RELAY) {
        burst = uint64_t{port.ulRateBound[2]} * seconds;
    } else {
        const double bits = port.GetFramingBits() + port.GetPreambleBits() +
                            kBitsPerByte * (iFrameSize - kCrcLength) + port.ulGapHigh;
        burst = static_cast<uint64_t>(static_cast<double>(seconds) * port.ulLineSpeed / bits);
    }
    if (shared) {
        const uint64_t pairCount = Pairs.size();
        const uint64_t perSecond = burst / seconds;
        burst = std::max((perSecond - perSecond % pairCount) * seconds, pairCount);
        ulPerReceiver = static_cast<uint32_t>(std::max<uint64_t>(burst / pairCount, 1));
    }
    if (!TakeBurstCount(port, burst)) {
        return false;
    }
    SendBurstCount(port);
    return !Stopped();
}

bool BenchFrameLossTest::SetUpTriggers() {
    BenchGroupAllPorts();
    ClearGroupTriggers();
    for (size_t i = 0; i < Pairs.size() && !Stopped(); ++i) {
        BenchPair& pair = *Pairs[i];
        BenchPostStatus(kStatusTriggers, &pair.TxPort, &pair.RxPort);
        for (const BenchPort* p : {&pair.TxPort, &pair.RxPort}) {
            HTLatencyArgs latency{};
            latency.range = kFieldRange;
            BENCH_ENGINE_CALL_AS(call_text::kLatencyOff.of(p == &pair.TxPort),
                                 HTLatency(HT_LATENCY_OFF, &latency, p->iHub, p->iSlot, p->iPort));
        }
        std::array<int32_t, kSignatureLength> id{};
        pair.RxPort.GetMACSource(id.data());
        pair.RxPort.SetTriggers(
            kBitsPerByte * pair.RxPort.GetHeaderLengthFor(pair.TxPort.iProtocol) + kSignatureBits,
            id.data(), bOneToOne, static_cast<int32_t>(i), bOneToMany != 0 ? 0 : 1, 0);
        if (Settings->Bidirection != 0) {
            pair.TxPort.GetMACSource(id.data());
            pair.TxPort.SetTriggers(kBitsPerByte *
                                            pair.TxPort.GetHeaderLengthFor(pair.RxPort.iProtocol) +
                                        kSignatureBits,
                                    id.data(), bOneToOne, static_cast<int32_t>(i), 1, 0);
        }
    }
    bPrepared = 1;
    return !Stopped();
}

int32_t BenchFrameLossTest::SetUpTrial() {
    const int32_t dataLength = iFrameSize - kCrcLength;
    BenchDetectRunMode();
    if (BenchBringUpAtm() == 0) {
        return 0;
    }
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGClearPort());
    BenchAllocFill(dataLength);
    if (BenchSetupTokenRingHeaders() == 0) {
        return 0;
    }
    if (!SetPairBursts([this](BenchPort& port, bool shared) { return SetBurst(port, shared); },
                       ulManyToOneTotal)) {
        return 0;
    }
    if (bPrepared == 0 && BenchHasWanPort() != 0) {
        for (const auto& pair : Pairs) {
            if (Stopped()) {
                return 0;
            }
            BenchSetupWanStreamMarks(pair->TxPort, pair->RxPort);
        }
        BenchSetupWanPorts(0);
    }
    return SetUpAfterBursts(dataLength, [this] { return SetUpTriggers(); });
}

int32_t BenchFrameLossTest::RunTrial() {
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGClearPort());
    return StartTrialTraffic();
}

void BenchFrameLossTest::StopAndCleanUp() {
    BenchTestEngine::StopAndCleanUp();
    bPrepared = 0;
    bArpLearned = 0;
    bFillDoneTx = 0;
    bFillDoneRx = 0;
    BenchGroupTransmitPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    BenchGroupReceivePorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    TurnTriggersOff();
}

void BenchFrameLossTest::Warn(const BenchPort& from, const BenchPort& to,
                              const HTCountStructure& fromCounters,
                              const HTCountStructure& toCounters) {
    if (fromCounters.XmtPkt < toCounters.RcvPkt) {
        BenchWarnExcessReceive(from, to, fromCounters.XmtPkt, toCounters.RcvPkt);
    }
    const uint32_t collisions = fromCounters.Collision;
    if (collisions != kNotCounted && collisions > static_cast<uint32_t>(iCollisionAllowance)) {
        BenchWarnCollisions(from, to, static_cast<uint32_t>(iCollisionAllowance), collisions);
    }
    BenchCheckErrorCounters(from, to, fromCounters, toCounters);
}

int32_t BenchFrameLossTest::AtmStreamOf(size_t pair, bool transmitting) const {
    const int32_t mode = transmitting ? bOneToMany : bManyToOne;
    return mode != 0 ? static_cast<int32_t>(pair) : 0;
}

double BenchFrameLossTest::ForwardLoss(const BenchPair& pair, const HTCountStructure& tx,
                                       const HTCountStructure& rx) {
    const double received = rx.RcvPkt;
    const double sent = tx.XmtPkt;
    if (bOneToOne != 0) {
        return tx.XmtPkt == 0 ? kPercent : NonNegative((sent - received) * kPercent / sent);
    }
    // Streams that share one connection of an ATM port are counted over all pairs together.
    if (bOneToMany != 0) {
        if (pair.TxPort.uiPortType == CT_ATM_SIGNALING) {
            const uint32_t all = BenchSumSharedConnectionFrames(0);
            return NonNegative((sent - (all != 0 ? all : received)) * kPercent / sent);
        }
        return Loss(ulPerReceiver, received);
    }
    if (bManyToOne != 0) {
        if (pair.RxPort.uiPortType == CT_ATM_SIGNALING) {
            const uint32_t all = BenchSumSharedConnectionFrames(1);
            return all != 0 ? NonNegative((all - received) * kPercent / all)
                            : NonNegative((sent - received) * kPercent / sent);
        }
        return Loss(ulManyToOneTotal, received);
    }
    return 0.0;
}

int32_t BenchFrameLossTest::CollectTrialResults() {
    BenchWait(Settings->DelayAfterTransmit * kMsPerSecond);
    for (size_t i = 0; i < Pairs.size(); ++i) {
        const auto& pair = Pairs[i];
        for (const bool forward : {true, false}) {
            if (!forward && Settings->Bidirection == 0) {
                continue;
            }
            BenchPort& sender = forward ? pair->TxPort : pair->RxPort;
            BenchPort& receiver = forward ? pair->RxPort : pair->TxPort;
            HTCountStructure sent{}, received{};
            if (sender.uiPortType == CT_ATM_SIGNALING) {
                BenchReadAtmCounters(sender, sent, AtmStreamOf(i, forward), 0);
                continue;
            }
            const uint32_t scheduled = sender.GetBurstCount();
            if (BenchWaitTransmitDone(sender, sent, receiver, received, kIdleLimit, scheduled) ==
                    0 &&
                Settings->OfferedLoad == 0) {
                BenchWarnShortTransmit(sender, receiver, sent.XmtPkt, received.RcvPkt, scheduled);
            }
        }
        if (Stopped()) {
            return 0;
        }
    }
    const auto trial = static_cast<size_t>(iTrial - 1);
    bool failed = false;
    for (uint32_t i = 0; i < PairCount; ++i) {
        BenchPort& tx = Pairs[i]->TxPort;
        BenchPort& rx = Pairs[i]->RxPort;
        HTCountStructure a{}, b{};
        BenchPostStatus(kStatusReceivingResults, &tx, &rx);
        ReadPairCounters(tx, a, AtmStreamOf(i, true), rx, b, AtmStreamOf(i, false));
        if (Stopped()) {
            return 0;
        }
        Warn(tx, rx, a, b);
        if (Settings->Bidirection != 0) {
            Warn(rx, tx, b, a);
        }
        BenchLogCounters(a, tx, 0, 0);
        BenchLogCounters(b, rx, a.XmtPkt != b.RcvPkt ? 1 : 0, 0);
        const double forward = ForwardLoss(*Pairs[i], a, b);
        const uint32_t reference = bManyToOne != 0   ? ulManyToOneTotal
                                   : bOneToMany != 0 ? ulPerReceiver
                                                     : a.XmtPkt;
        rx.ulTrialReceived.at(trial) = b.RcvPkt;
        rx.ulTrialLost.at(trial) = reference - b.RcvPkt;
        const auto forwardUnits = static_cast<int32_t>(forward * kLossUnits);
        tx.ulTrialResult.at(trial) = static_cast<uint32_t>(forwardUnits);
        StoreLoss(PairRecords[i].TxPort, forwardUnits);
        double reverse = 0;
        if (Settings->Bidirection != 0) {
            reverse = NonNegative((b.XmtPkt - static_cast<double>(a.RcvPkt)) * kPercent / b.XmtPkt);
            tx.ulTrialReceived.at(trial) = a.RcvPkt;
            tx.ulTrialLost.at(trial) = b.XmtPkt - a.RcvPkt;
            const auto reverseUnits = static_cast<int32_t>(reverse * kLossUnits);
            rx.ulTrialResult.at(trial) = static_cast<uint32_t>(reverseUnits);
            StoreLoss(PairRecords[i].RxPort, reverseUnits);
        }
        failed = failed || forward > 0 || reverse > 0;
    }
    if (failed) {
        BenchLogMessage(kTestFailed);
    }
    return 1;
}

void BenchRegisterFrameLoss() { RegisterTrialTest<BenchFrameLossTest>(BENCH_FRAME_LOSS); }

namespace {
// The test is available from the moment the library is loaded.
const bool g_registered = (BenchRegisterFrameLoss(), true);
} // namespace

} // namespace benchlib
