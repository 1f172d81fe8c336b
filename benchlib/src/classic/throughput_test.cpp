#include "classic/throughput_test.h"

#include "classic/pair_results.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>

namespace benchlib {
namespace {

constexpr int32_t kCrcLength = 4;
constexpr int32_t kDefaultGapBits = 96;
constexpr int32_t kBitsPerByte = 8;
constexpr int32_t kSignatureBits = 48;
constexpr int32_t kFieldRange = 6;
constexpr size_t kVfdDataWords = 48;
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kMsPerSecond = 1000;
constexpr int32_t kStatusTriggers = 37;
// From this trial length on a transmit time in 100 ns counts no longer fits 31 bits: the
// trial's duration stands for it.
constexpr int32_t kLongestTimedTrial = 215;
// The transmit time is taken at the frame whose count, in the low five bytes, is the burst.
constexpr int32_t kBurstCountBytes = 5;
// ATM bursts from this many frames on are sent without the burst function.
constexpr uint32_t kLargestAtmBurst = 2097152;
// The variable-field pattern that marks the last frame of a frame-relay burst.
constexpr uint8_t kBurstEndPattern = 3;
constexpr char kRepetitionFailed[] = "This repetition failed!";

} // namespace

BenchThroughputTest::BenchThroughputTest(PortPairStruct* pairs, uint32_t pairCount,
                                         TestParamStruct* params, ProgressCallback progress,
                                         MessageCallback message)
    : BenchTrialTest(pairs, pairCount, params, progress, message, kUnit),
      Search(Pairs, Settings->StepPercent, Settings->Tolerance,
             [this](const BenchPort& port) { return BenchCardModel(port); }) {
    iGapBits = kDefaultGapBits;
    ClearPairResults(pairs, pairCount);
}

std::string BenchThroughputTest::TestName() {
    return Settings->AcceptableLossRate > 0 ? "Acceptable Loss Throughput" : "Throughput";
}

int32_t BenchThroughputTest::SearchSteps(int32_t /*frameSize*/) {
    return Search.EstimateIterations(Settings->TestRate);
}

bool BenchThroughputTest::BothDirections() const {
    return Settings->Bidirection != 0 && Settings->BidirThroughput != 0;
}

ThroughputRun BenchThroughputTest::RunValues() const {
    ThroughputRun run;
    run.frameSize = iFrameSize;
    run.trialLength = Settings->TrialLength;
    run.minRate = Settings->MinRate;
    run.maxRate = Settings->MaxRate;
    run.acceptableLoss = Settings->AcceptableLossRate;
    run.bidirectional = Settings->Bidirection != 0;
    run.bidirThroughput = Settings->BidirThroughput != 0;
    run.oneToOne = bOneToOne != 0;
    run.oneToMany = bOneToMany != 0;
    run.manyToOne = bManyToOne != 0;
    run.perReceiver = ulPerReceiver;
    run.manyToOneTotal = ulManyToOneTotal;
    return run;
}

void BenchThroughputTest::OpenSearch(BenchPort& port) {
    const auto rate = [&](int32_t gap) {
        return BenchFrameRate(iFrameSize, gap, port.ulLineSpeed);
    };
    port.ulGapLow = port.GetMinGapBits() - kUpperBoundGapMargin;
    if (port.ulGapLimit < port.ulGapHigh) {
        port.ulGapHigh = port.ulGapLimit - 1;
        port.ulGapBits = port.ulGapHigh;
        port.ulRateBound[3] = rate(port.ulGapHigh);
    }
    Search.LastLowRateGap = port.ulGapLimit;
    Search.LastHighRateGap = port.ulGapLow;
    port.ulRateBound[2] = rate(port.ulGapHigh);
    port.ulRateBound[0] = rate(port.ulGapLimit);
    port.ulRateBound[1] = rate(port.ulGapLow);
}

bool BenchThroughputTest::SetBurst(BenchPort& port, bool shared) {
    iGapBits = port.ulGapHigh;
    const auto seconds = static_cast<uint64_t>(Settings->TrialLength);
    uint64_t burst = uint64_t{port.ulRateBound[2]} * seconds;
    if (shared) {
        const uint64_t pairCount = Pairs.size();
        const uint64_t perSecond = burst / seconds;
        burst = std::max((perSecond - perSecond % pairCount) * seconds, pairCount);
        ulPerReceiver = static_cast<uint32_t>(burst / pairCount);
    }
    if (!TakeBurstCount(port, burst)) {
        return false;
    }
    SendBurstCount(port);
    return !Stopped();
}

bool BenchThroughputTest::SetUpTriggers() {
    BenchGroupReceivePorts();
    ClearGroupTriggers();
    for (size_t i = 0; i < Pairs.size() && !Stopped(); ++i) {
        BenchPair& pair = *Pairs[i];
        BenchPostStatus(kStatusTriggers, &pair.TxPort, &pair.RxPort);
        BenchWait(kSettleMs);
        std::array<int32_t, kSignatureLength> id{};
        pair.RxPort.GetMACSource(id.data());
        pair.RxPort.SetTriggers(
            kBitsPerByte * pair.RxPort.GetHeaderLengthFor(pair.TxPort.iProtocol) + kSignatureBits,
            id.data(), bOneToOne, static_cast<int32_t>(i), 0, 0);
        const uint16_t type = pair.TxPort.uiPortType;
        const bool reverse = type == CT_ATM_SIGNALING ||
                             ((type == CT_ACTIVE || type == CT_FASTX || type == CT_GIGABIT) &&
                              pair.TxPort.cObeyPauseControl == 0);
        if (Settings->Bidirection != 0 && reverse) {
            pair.TxPort.GetMACSource(id.data());
            pair.TxPort.SetTriggers(kBitsPerByte *
                                            pair.TxPort.GetHeaderLengthFor(pair.RxPort.iProtocol) +
                                        kSignatureBits,
                                    id.data(), bOneToOne, static_cast<int32_t>(i), 0, 0);
        }
    }
    bPrepared = 1;
    return !Stopped();
}

void BenchThroughputTest::ArmTransmitTimes() {
    std::array<int32_t, kFieldRange> first{1};
    BenchGroupTransmitPorts();
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return;
        }
        BenchPort& tx = pair->TxPort;
        BenchPostStatus(kStatusSetup, &tx, &pair->RxPort);
        BenchWait(kSettleMs);
        // A frame-relay or ATM sender times its burst itself.
        if (ThroughputSearch::IsLinkPort(tx)) {
            continue;
        }
        if (bOneToMany != 0) {
            return;
        }
        if (Settings->BidirThroughput != 0) {
            continue;
        }
        HTLatencyArgs latency{};
        latency.range = kFieldRange;
        latency.offset = kBitsPerByte * tx.GetHeaderLength() + kSignatureBits;
        const uint64_t burst = tx.GetBurstCount();
        for (int32_t i = 0; i < kBurstCountBytes; ++i) {
            latency.pattern[i] = static_cast<int32_t>((burst >> (kBitsPerByte * i)) & 0xFF);
        }
        BENCH_ENGINE_CALL_AS(call_text::kLatencyArmSender,
                             HTLatency(HT_LATENCY_RXTX, &latency, tx.iHub, tx.iSlot, tx.iPort));
        if (Stopped()) {
            return;
        }
        HTVfdArgs counter{HVFD_INCR, kFieldRange, latency.offset, first.data(), 0};
        BENCH_ENGINE_CALL_AS(call_text::kSenderVfd1,
                             HTVFD(HVFD_1, &counter, tx.iHub, tx.iSlot, tx.iPort));
    }
}

int32_t BenchThroughputTest::SetUpTrial() {
    const int32_t dataLength = iFrameSize - kCrcLength;
    if (BenchBringUpAtm() == 0) {
        return 0;
    }
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGClearPort());
    BenchAllocFill(dataLength);
    BenchDetectRunMode();
    if (BenchSetupTokenRingHeaders() == 0 || Stopped()) {
        return 0;
    }
    if (iRepetition == 0) {
        for (const auto& pair : Pairs) {
            for (BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
                // ATM ports search their rate bounds directly.
                if ((port == &pair->TxPort || Settings->Bidirection != 0) &&
                    !ThroughputSearch::IsLinkPort(*port)) {
                    OpenSearch(*port);
                }
            }
        }
    }
    if (!SetPairBursts([this](BenchPort& port, bool shared) { return SetBurst(port, shared); },
                       ulManyToOneTotal)) {
        return 0;
    }
    SetUpWanPorts();
    ClearVariableFields(kFieldRange);
    BenchLearnRouterAddresses();
    if (Settings->RouterTest != 0 && Settings->NextHopTest != 0) {
        BenchAdvertiseRoutes();
    }
    SetUpSingleBursts(dataLength);
    BenchSetupVfdTable(0);
    if (Stopped() || (bPrepared == 0 && !SetUpTriggers())) {
        return 0;
    }
    ArmTransmitTimes();
    BenchGroupAllPorts();
    std::array<int32_t, kVfdDataWords> zeros{};
    HTVfdArgs off{HVFD_NONE, kFieldRange, 0, zeros.data(), 0};
    BENCH_ENGINE_CALL_AS(call_text::kGroupVfd3, HGVFD(HVFD_3, &off));
    if (Stopped()) {
        return 0;
    }
    if (!LearnWithSenderFields(dataLength)) {
        return 0;
    }
    if (Settings->RouterTest != 0 && Settings->NextHopTest != 0) {
        BenchSetupStreamFills();
    }
    MarkWanBurstEnds();
    FinishTrialSetUp(dataLength);
    return Stopped() ? 0 : 1;
}

int32_t BenchThroughputTest::RunTrial() {
    BenchGroupTransmitPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    BENCH_ENGINE_CALL(HGClearPort());
    BenchGroupReceivePorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    BenchWait(kSettleMs);
    BENCH_ENGINE_CALL(HGClearPort());
    SendAtmBursts();
    return StartTrialTraffic();
}

void BenchThroughputTest::SendAtmBurst(const BenchPort& port, uint16_t streams, bool transmitting) {
    ATMPerConnBurstCount burst{};
    burst.uiStartConnIdx = 0;
    burst.uiConnCount = streams;
    burst.ucFunction = port.GetBurstCount() < kLargestAtmBurst ? 1 : 0;
    burst.uiMultiBurstCount = 1;
    burst.ulInterBurstGap = static_cast<uint32_t>(port.ulGapHigh);
    burst.ulFrameBurstSize = port.GetBurstCount();
    BENCH_ENGINE_CALL_AS(call_text::kAtmStreamBurst.of(transmitting),
                         HTSetStructure(ATM_PER_STREAM_BURST, 0, streams, 0, &burst, sizeof burst,
                                        port.iHub, port.iSlot, port.iPort));
}

void BenchThroughputTest::SendAtmBursts() {
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return;
        }
        if (pair->TxPort.uiPortType == CT_ATM_SIGNALING) {
            SendAtmBurst(pair->TxPort, static_cast<uint16_t>(Pairs.size()), true);
        }
        if (Settings->Bidirection != 0 && pair->RxPort.uiPortType == CT_ATM_SIGNALING) {
            SendAtmBurst(pair->RxPort, 1, false);
        }
    }
}

void BenchThroughputTest::StopAndCleanUp() {
    BenchTestEngine::StopAndCleanUp();
    bPrepared = 0;
    bArpLearned = 0;
    bFillDoneTx = 0;
    bFillDoneRx = 0;
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    TurnTriggersOff();
}

void BenchThroughputTest::SetUpWanPorts() {
    if (BenchHasWanPort() == 0) {
        return;
    }
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return;
        }
        BenchSetupWanStreamMarks(pair->TxPort, pair->RxPort);
    }
    BenchSetupWanPorts(0);
}

void BenchThroughputTest::MarkWanBurstEnds() {
    if (BenchHasWanPort() == 0) {
        return;
    }
    std::array<int32_t, kSignatureLength> signature{};
    GetTestSignature(signature.data());
    for (const auto& pair : Pairs) {
        if (Stopped()) {
            return;
        }
        BenchPort& tx = pair->TxPort;
        if (tx.uiPortType != CT_WAN_FRAME_RELAY) {
            continue;
        }
        // The signature as a 48-bit big-endian number plus the burst count less one, carried
        // from the least significant byte.
        std::array<uint8_t, kSignatureLength> mark{};
        uint64_t carry = tx.GetBurstCount() - 1;
        for (int32_t i = kSignatureLength - 1; i >= 0; --i) {
            const uint64_t sum =
                static_cast<uint64_t>(signature[static_cast<size_t>(i)] & 0xFF) + (carry & 0xFF);
            mark[static_cast<size_t>(i)] = static_cast<uint8_t>(sum);
            carry = (carry >> kBitsPerByte) + (sum >> kBitsPerByte);
        }
        const auto apply = [&](auto& stream) {
            std::copy(mark.begin(), mark.end(), std::begin(stream.ucVFD1StartVal));
            stream.ucVFD1Pattern = kBurstEndPattern;
        };
        apply(tx.FrStream8023.at(0));
        apply(tx.FrStreamIP.at(0));
        apply(tx.FrStreamIPX.at(0));
        apply(tx.FrStreamUDP.at(0));
        tx.DefineFrStreams(0);
    }
}

uint64_t BenchThroughputTest::TransmitTime(const BenchPort& tx, uint32_t wanTime) {
    if (Settings->TrialLength >= kLongestTimedTrial) {
        return static_cast<uint64_t>(Settings->TrialLength) * kTicksPerSecond;
    }
    if (tx.uiPortType == CT_WAN_FRAME_RELAY) {
        return wanTime;
    }
    if (Settings->BidirThroughput != 0) {
        return 0;
    }
    HTLatencyArgs latency{};
    BENCH_ENGINE_CALL_AS(call_text::kLatencyReport.transmitting,
                         HTLatency(HT_LATENCY_REPORT, &latency, tx.iHub, tx.iSlot, tx.iPort));
    return static_cast<uint32_t>(latency.latency);
}

int32_t BenchThroughputTest::AtmStreamOf(size_t pair, bool transmitting) const {
    const int32_t mode = transmitting ? bOneToMany : bManyToOne;
    return mode != 0 ? static_cast<int32_t>(pair) : 0;
}

int32_t BenchThroughputTest::CollectTrialResults() {
    BenchWait(Settings->DelayAfterTransmit * kMsPerSecond);
    Search.BeginRepetition(RunValues());
    const size_t count = Pairs.size();
    std::vector<HTCountStructure> txCounters(count), rxCounters(count);
    for (size_t i = 0; i < count; ++i) {
        BenchPair& pair = *Pairs[i];
        WaitSent(pair.TxPort, txCounters[i], pair.RxPort, rxCounters[i], AtmStreamOf(i, true));
        if (Settings->Bidirection != 0) {
            WaitSent(pair.RxPort, rxCounters[i], pair.TxPort, txCounters[i], AtmStreamOf(i, false));
        }
        BenchCheckErrorCounters(pair.TxPort, pair.RxPort, txCounters[i], rxCounters[i]);
        if (Stopped()) {
            return 0;
        }
    }
    const int32_t trial = iTrial - 1;
    for (size_t i = 0; i < count; ++i) {
        BenchPair& pair = *Pairs[i];
        BenchPort& tx = pair.TxPort;
        BenchPort& rx = pair.RxPort;
        HTCountStructure& a = txCounters[i];
        HTCountStructure& b = rxCounters[i];
        BenchPostStatus(kStatusReceivingResults, &tx, &rx);
        ReadPairCounters(tx, a, AtmStreamOf(i, true), rx, b, AtmStreamOf(i, false));
        if (Stopped()) {
            return 0;
        }
        if (b.RcvTrig > a.XmtPkt) {
            BenchWarnExcessReceive(tx, rx, a.XmtPkt, b.RcvTrig);
        }
        uint64_t time = 0;
        if (BothDirections()) {
            if (a.RcvTrig > b.XmtPkt) {
                BenchWarnExcessReceive(rx, tx, b.XmtPkt, a.RcvTrig);
            }
        } else if (tx.uiPortType == CT_ATM_SIGNALING) {
            // The ATM counter read leaves the transmit time where the byte count stands.
            time = a.RcvByte;
        } else {
            time = TransmitTime(tx, a.RcvByte);
            if (Stopped()) {
                return 0;
            }
        }
        if (Settings->BidirThroughput == 0) {
            BenchLogCounters(a, tx, 0, static_cast<uint32_t>(time));
        } else {
            BenchLogCounters(a, tx, b.XmtPkt != a.RcvTrig ? 1 : 0, 0);
        }
        BenchLogCounters(b, rx, a.XmtPkt != b.RcvTrig ? 1 : 0, 0);
        Search.JudgePair(i, a, b, time, trial);
        for (const BenchPort* p : {&tx, &rx}) {
            if (p->uiPortType == CT_TOKENRING) {
                BenchCheckRing(*p);
            }
        }
        if (i + 1 == count && Search.RepetitionFailed()) {
            BenchLogMessage(kRepetitionFailed);
        }
        if (Stopped()) {
            return 0;
        }
    }
    return Search.Conclude(trial, iRepetition);
}

void BenchRegisterThroughput() { RegisterTrialTest<BenchThroughputTest>(BENCH_THROUGHPUT); }

namespace {
// The test is available from the moment the library is loaded.
const bool g_registered = (BenchRegisterThroughput(), true);
} // namespace

} // namespace benchlib
