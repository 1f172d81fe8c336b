/*
 * Finds by bisection, anew for each trial, the largest burst that passes without loss. SetUpTrial
 * gives the ports their first burst and sets the triggers, RunTrial clears the counters and starts
 * the ports, and CollectTrialResults judges what arrived and lets SearchStep choose the next
 * burst. CollectTrialResults returns 1 once the search has settled, and 0 for another repetition
 * or after a stop. The steps share each port's ulRateBound: during the search [0] is the lower
 * bound, [1] the upper bound and [2] the burst in use, all in frames.
 */
#include "classic/back_to_back_test.h"

#include "host/bench_ui.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "api/port_group_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace benchlib {
namespace {

constexpr int32_t kCrcLength = 4;
constexpr char kRepetitionFailed[] = "This repetition failed!";
constexpr uint32_t kNotCounted = 0xFFFFFFFF;
constexpr int32_t kDefaultGapBits = 96;
// Search steps: frames of a size that fit into the window at 10 Mbit/s, each with its 160 bits
// of preamble and gap.
constexpr double kStepLineRate = 10000000.0;
constexpr int32_t kFrameOverheadBits = 160;
constexpr int32_t kBitsPerByte = 8;
// The triggers look for the peer's MAC address and the signature behind the header.
constexpr int32_t kSignatureBits = 48;
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kMsPerSecond = 1000;
constexpr int32_t kStatusTriggers = 37;
constexpr double kPercent = 100.0;
constexpr float kMsPerSecondF = 1000.0F;
// Result fields of the caller's port records.
constexpr size_t kResultOffset = 428;
constexpr size_t kResultBytes = 12;

// Zeroes the result fields of both records of each pair in the caller's own memory, so the array
// must really hold count entries.
void ClearResults(PortPairStruct* pairs, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        for (PortStructure* record : {&pairs[i].TxPort, &pairs[i].RxPort}) {
            std::memset(reinterpret_cast<uint8_t*>(record) + kResultOffset, 0, kResultBytes);
        }
    }
}

} // namespace

BenchBackToBackTest::BenchBackToBackTest(PortPairStruct* pairs, uint32_t pairCount,
                                         TestParamStruct* params, ProgressCallback progress,
                                         MessageCallback message)
    : BenchTrialTest(pairs, pairCount, params, progress, message, BenchTestEngine::kUnit) {
    iGapBits = kDefaultGapBits;
    ClearResults(pairs, pairCount);
}

// Counts how many halvings the frames of one window allow. With a window of 1 second and 64-byte
// frames, 10000000 / (8 * 64 + 160) is about 14880 frames, whose log2 of 13.86 is cut to 13,
// giving 14 steps. The floor of 1.0 keeps the logarithm from going negative, so the result is at
// least 1.
int32_t BenchBackToBackTest::SearchSteps(int32_t frameSize) {
    const double frames =
        iWindowSeconds * kStepLineRate / (kBitsPerByte * frameSize + kFrameOverheadBits);
    return static_cast<int32_t>(std::log2(std::max(frames, 1.0))) + 1;
}

// At least 1, because SearchStep and FillProgress divide by it.
uint32_t BenchBackToBackTest::FullRate(const BenchPort& port) const {
    return std::max<uint32_t>(port.ulMaxFrameRate, 1);
}

// A refused burst stops the whole test and leaves the port's bounds untouched. iWindowSeconds must
// not be 0 here, as the burst is divided by it.
bool BenchBackToBackTest::SetFirstBurst(BenchPort& port, uint32_t burst) {
    if (port.SetBurstCount(burst) == 0) {
        BenchStopTest();
        return false;
    }
    port.ulRateBound[2] = burst;
    port.ulRateBound[3] = burst / static_cast<uint32_t>(iWindowSeconds);
    SendBurstCount(port);
    // Nothing has passed yet: a burst of one frame is tried like any other before the search
    // may settle on it.
    port.ulRateBound[0] = 0;
    // One above the first burst, so that a pass at the first attempt ends the search: with 14880
    // frames the bound is 14881, and Judge finds no room between them. After a failure the bound
    // drops to the burst that failed.
    port.ulRateBound[1] = burst + 1;
    ulBurst = burst;
    return true;
}

bool BenchBackToBackTest::SetUpTriggers() {
    ClearGroupTriggers();
    for (size_t i = 0; i < Pairs.size(); ++i) {
        BenchPair& pair = *Pairs[i];
        BenchPostStatus(kStatusTriggers, &pair.TxPort, &pair.RxPort);
        for (const BenchPort* p : {&pair.TxPort, &pair.RxPort}) {
            HTLatencyArgs latency{};
            BENCH_ENGINE_CALL_AS(call_text::kLatencyOff.of(p == &pair.TxPort),
                                 HTLatency(HT_LATENCY_OFF, &latency, p->iHub, p->iSlot, p->iPort));
        }
        if (pair.TxPort.uiPortType == CT_WAN_FRAME_RELAY) {
            FRTriggerCfg cleared{};
            BENCH_ENGINE_CALL_AS(call_text::kFrTriggerOff,
                                 HTSetStructure(FR_TRIGGER, 0, 0, 0, &cleared, sizeof cleared,
                                                pair.TxPort.iHub, pair.TxPort.iSlot,
                                                pair.TxPort.iPort));
        }
        std::array<int32_t, kSignatureLength> mac{};
        pair.RxPort.GetMACSource(mac.data());
        // The offset is in bits, and the header length is that of the sending port's protocol: a
        // 14-byte header gives 48 + 8 * 14 = 160. The reverse direction below does the same with
        // the ports exchanged.
        const int32_t offset =
            kSignatureBits + kBitsPerByte * pair.RxPort.GetHeaderLengthFor(pair.TxPort.iProtocol);
        pair.RxPort.SetTriggers(offset, mac.data(), bOneToOne, static_cast<int32_t>(i),
                                bOneToMany == 0 ? 1 : 0, 0);
        if (Settings->Bidirection != 0) {
            pair.TxPort.GetMACSource(mac.data());
            const int32_t reverse = kSignatureBits + kBitsPerByte * pair.TxPort.GetHeaderLengthFor(
                                                                        pair.RxPort.iProtocol);
            pair.TxPort.SetTriggers(reverse, mac.data(), bOneToOne, static_cast<int32_t>(i), 1, 0);
        }
        if (Stopped()) {
            return false;
        }
    }
    // Set only once all pairs have their triggers, so a stop halfway leaves it clear. While it is
    // set, SetUpTrial skips the WAN setup; StopAndCleanUp clears it again.
    bPrepared = 1;
    return true;
}

int32_t BenchBackToBackTest::SetUpTrial() {
    const int32_t dataLength = iFrameSize - kCrcLength;
    BenchDetectRunMode();
    if (BenchBringUpAtm() == 0) {
        return 0;
    }
    // Later repetitions keep the bursts that SearchStep has already loaded into the ports; running
    // the rest again would put the first burst back.
    if (iRepetition > 0) {
        return 1;
    }
    BenchAllocFill(dataLength);
    BenchDetectRunMode();
    if (BenchSetupTokenRingHeaders() == 0) {
        return 0;
    }
    BenchGroupTransmitPorts();
    // The first trial saves the window and later trials restore it, since the search changes it: a
    // 10-second window that ended at 3 starts the next trial at 10.
    if (iSavedTrialLength == 0) {
        iSavedTrialLength = iWindowSeconds;
    } else {
        iWindowSeconds = iSavedTrialLength;
    }
    ulTotalBurst = 0;
    const auto pairCount = static_cast<uint32_t>(Pairs.size());
    const auto window = static_cast<uint32_t>(iWindowSeconds);
    for (const auto& pair : Pairs) {
        // At this point ulRateBound[2] is read as frames per second and multiplied by the window.
        // SetFirstBurst then overwrites it with the burst in frames, so it has to hold a rate
        // again before another trial starts.
        uint32_t burst = pair->TxPort.ulRateBound[2] * window;
        if (bOneToMany != 0) {
            const uint32_t perSecond = burst / window;
            // Rounds the rate down to a multiple of the pair count so that all receivers get equal
            // shares, with at least one frame each. For 1000 frames per second, 3 pairs and 10
            // seconds the burst is 999 * 10 = 9990 and the share 3330; a rate of 2 would round to
            // 0 and is raised to 3.
            burst = std::max((perSecond - perSecond % pairCount) * window, pairCount);
            ulShare = std::max<uint32_t>(burst / pairCount, 1);
        }
        if (!SetFirstBurst(pair->TxPort, burst) ||
            !SetFirstBurst(pair->RxPort, window * pair->RxPort.ulRateBound[2])) {
            return 0;
        }
        if (bManyToOne != 0) {
            ulTotalBurst += pair->TxPort.GetBurstCount();
        }
    }
    // Loss divides by this total, so it must not stay 0 in the other run modes.
    ulTotalBurst = std::max<uint32_t>(ulTotalBurst, 1);
    if (bPrepared == 0 && BenchHasWanPort() != 0) {
        for (const auto& pair : Pairs) {
            if (Stopped()) {
                return 0;
            }
            BenchSetupWanStreamMarks(pair->TxPort, pair->RxPort);
        }
        BenchSetupWanPorts(0);
    }

    // The trigger setup goes along as a callback, because it belongs after the bursts are set;
    // SetUpAfterBursts runs it in its place among the shared steps.
    return SetUpAfterBursts(dataLength, [this] { return SetUpTriggers(); });
}

int32_t BenchBackToBackTest::RunTrial() {
    BenchGroupTransmitPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    BENCH_ENGINE_CALL(HGClearPort());
    BenchGroupReceivePorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    // Frames still under way when the transmitters stopped get a second to arrive, so that the
    // clear that follows removes them too and they don't count for the new burst.
    BenchWait(kSettleMs);
    BENCH_ENGINE_CALL(HGClearPort());
    // The group chosen here is the one the start command below acts on: all ports when both
    // directions send, otherwise the transmit ports alone.
    if (Settings->Bidirection != 0) {
        BenchGroupAllPorts();
    } else {
        BenchGroupTransmitPorts();
    }
    BENCH_ENGINE_CALL(HGClearPort());
    if (bOneToMany != 0) {
        BenchGroupVfd3(HVFD_ENABLED, call_text::kGroupVfd3AtStart);
    }
    // With an offered load the ports run for the window that SetUpTrial or SearchStep has set;
    // otherwise the start carries no duration.
    if (Settings->OfferedLoad != 0) {
        BENCH_ENGINE_CALL_AS(call_text::kRunFixedWindow,
                             HGRunFixedTime(static_cast<uint32_t>(iWindowSeconds)));
    } else {
        BENCH_ENGINE_CALL(HGRun(HTRUN));
    }
    return Stopped() ? 0 : 1;
}

void BenchBackToBackTest::Warn(const BenchPort& from, const BenchPort& to,
                               const HTCountStructure& fromCounters,
                               const HTCountStructure& toCounters) {
    // The warnings have no say in the verdict; Judge goes by the loss alone.
    if (fromCounters.XmtPkt < toCounters.RcvTrig) {
        BenchWarnExcessReceive(from, to, fromCounters.XmtPkt, toCounters.RcvTrig);
    }
    const uint32_t collisions = fromCounters.Collision;
    // The marker for a missing count is tested first, because as an unsigned number it would
    // exceed the allowance. A count equal to the allowance gives no warning.
    if (collisions != kNotCounted && collisions > static_cast<uint32_t>(iCollisionAllowance)) {
        BenchWarnCollisions(from, to, static_cast<uint32_t>(iCollisionAllowance), collisions);
    }
    BenchCheckErrorCounters(from, to, fromCounters, toCounters);
}

// Where several pairs share one port, the pair's index picks its stream on that port; otherwise it
// is stream 0. One to many, pair 2 transmits on stream 2 and receives on stream 0.
int32_t BenchBackToBackTest::AtmStreamOf(size_t pair, bool transmitting) const {
    const int32_t mode = transmitting ? bOneToMany : bManyToOne;
    return mode != 0 ? static_cast<int32_t>(pair) : 0;
}

// What counts as sent depends on the run mode: the receiver's share one to many, the burst of all
// senders together many to one, and otherwise the transmit counter. The result is negative when
// more arrived than expected, and Judge takes that as a pass.
double BenchBackToBackTest::Loss(const BenchPair& pair, const HTCountStructure& txCounters,
                                 const HTCountStructure& rxCounters) {
    const double received = rxCounters.RcvTrig;
    const double sent = txCounters.XmtPkt;
    if (bOneToMany != 0) {
        if (pair.TxPort.uiPortType == CT_ATM_SIGNALING) {
            // Streams that share one connection are counted over all receivers together.
            const uint32_t all = BenchSumSharedConnectionFrames(0);
            const double arrived = all != 0 ? all : received;
            return sent == 0 ? kPercent : (sent - arrived) * kPercent / sent;
        }
        const double share = std::max<uint32_t>(ulShare, 1);
        // With a share of 3330 frames and 3297 received, the loss is 33 * 100 / 3330, about 0.99
        // percent.
        return (share - received) * kPercent / share;
    }
    if (bManyToOne != 0) {
        if (pair.RxPort.uiPortType == CT_ATM_SIGNALING) {
            const uint32_t all = BenchSumSharedConnectionFrames(1);
            // Without a shared count this falls through to the plain comparison of the pair's own
            // counters at the end.
            if (all != 0) {
                return (all - received) * kPercent / all;
            }
        } else {
            // The one receiver hears all senders, so each pair is measured against the total
            // burst: 1990 of 2000 frames is a loss of 0.5 percent.
            return (ulTotalBurst - received) * kPercent / ulTotalBurst;
        }
    }
    // A transmit port that sent nothing has lost everything it was to send.
    if (txCounters.XmtPkt == 0) {
        return kPercent;
    }
    return (txCounters.XmtPkt - received) * kPercent / txCounters.XmtPkt;
}

BenchBackToBackTest::Verdict BenchBackToBackTest::Judge(BenchPort& sender, double loss,
                                                        uint32_t result) {
    const uint32_t burst = sender.GetBurstCount();
    // A burst of one frame can't be made smaller, so its failure ends the search for this port. No
    // failure writes a result; the slot keeps what the last pass left there.
    if (loss > 0) {
        return burst > 1 ? Verdict::kFailed : Verdict::kSettled;
    }
    sender.ulTrialResult.at(static_cast<size_t>(iTrial)) = result;
    // Goes on only while an untried burst lies between this one and the upper bound. A pass at 100
    // with the bound at 102 leaves 101 to try; a pass at 101 has 102 < 102 false and settles.
    if (sender.ulRateBound[0] < burst && burst + 1 < sender.ulRateBound[1]) {
        return Verdict::kPassed;
    }
    return Verdict::kSettled;
}

int32_t BenchBackToBackTest::CollectTrialResults() {
    BenchWait(Settings->DelayAfterTransmit * kMsPerSecond);
    const size_t count = Pairs.size();
    std::vector<HTCountStructure> txCounters(count), rxCounters(count);
    // Waits for the senders of all pairs before the loop below reads any final counters, so that
    // no pair is judged while another is still sending.
    for (size_t i = 0; i < count; ++i) {
        BenchPair& pair = *Pairs[i];
        WaitSent(pair.TxPort, txCounters[i], pair.RxPort, rxCounters[i], AtmStreamOf(i, true));
        if (Settings->Bidirection != 0) {
            WaitSent(pair.RxPort, rxCounters[i], pair.TxPort, txCounters[i], AtmStreamOf(i, false));
        }
        if (Stopped()) {
            return 0;
        }
    }
    BenchPort* failed = nullptr;
    BenchPort* passed = nullptr;
    // A frame-relay receiver that counted nothing gets one more repetition before it is judged.
    const bool retried = iWanRetries > 0;
    // Cleared after its old value was noted, which limits the retry to one: the first empty count
    // sets it to 1 and asks for a repetition with the same burst, and a second one in a row is
    // judged as it stands.
    iWanRetries = 0;
    for (size_t i = 0; i < count; ++i) {
        BenchPair& pair = *Pairs[i];
        BenchPostStatus(kStatusReceivingResults, &pair.TxPort, &pair.RxPort);
        HTCountStructure& tx = txCounters[i];
        HTCountStructure& rx = rxCounters[i];
        ReadPortCounters(pair.TxPort, tx, AtmStreamOf(i, true));
        ReadPortCounters(pair.RxPort, rx, AtmStreamOf(i, false));
        if (Stopped()) {
            return 0;
        }
        if (pair.RxPort.uiPortType == CT_WAN_FRAME_RELAY && rx.RcvTrig == 0 && !retried) {
            // The next repetition sets the frame-relay ports up in full again.
            bWanConfigured = 0;
            ++iWanRetries;
            return 0;
        }
        Warn(pair.TxPort, pair.RxPort, tx, rx);
        if (Settings->Bidirection != 0) {
            Warn(pair.RxPort, pair.TxPort, rx, tx);
        }
        BenchLogCounters(tx, pair.TxPort, 0, 0);
        BenchLogCounters(rx, pair.RxPort, tx.XmtPkt != rx.RcvTrig ? 1 : 0, 0);
        // One to many, the share is recorded instead of the burst; WriteOfferedLine multiplies it
        // by the pair count again.
        const uint32_t result = bOneToMany != 0 ? ulShare : pair.TxPort.GetBurstCount();
        const Verdict verdict = Judge(pair.TxPort, Loss(pair, tx, rx), result);
        if (verdict == Verdict::kFailed) {
            failed = &pair.TxPort;
        } else if (verdict == Verdict::kPassed) {
            passed = &pair.TxPort;
        }
        if (Settings->Bidirection != 0) {
            // The cast makes the subtraction one of doubles: a surplus of received frames gives a
            // negative loss where unsigned counters would wrap to a huge one.
            const double reverse = rx.XmtPkt == 0 ? 0.0
                                                  : (static_cast<double>(rx.XmtPkt) - tx.RcvTrig) *
                                                        kPercent / rx.XmtPkt;
            const Verdict back = Judge(pair.RxPort, reverse, pair.RxPort.GetBurstCount());
            if (back == Verdict::kFailed) {
                failed = &pair.RxPort;
            } else if (back == Verdict::kPassed) {
                passed = &pair.RxPort;
            }
        }
    }
    // One failure outweighs the passes of other ports, because a step moves all ports together. If
    // several ports failed, the last one in the loop is the reference; if none failed or passed
    // with room left, the search is over.
    if (failed != nullptr) {
        BenchLogMessage(kRepetitionFailed);
        return SearchStep(*failed, true);
    }
    if (passed != nullptr) {
        return SearchStep(*passed, false);
    }
    return 1;
}

// Moves one bound to the burst just tried, before that burst is replaced; min and max let the
// bounds only close in. The verdict is the reference port's, so a port that passed itself also
// gets its upper bound lowered after a failure.
bool BenchBackToBackTest::SetNextBurst(BenchPort& port, bool failed, uint32_t burst, bool shared,
                                       int32_t& done) {
    const uint32_t current = port.GetBurstCount();
    if (failed) {
        port.ulRateBound[1] = std::min(port.ulRateBound[1], current);
    } else {
        port.ulRateBound[0] = std::max(port.ulRateBound[0], current);
    }
    burst = std::max<uint32_t>(burst, 1);
    const auto pairCount = static_cast<uint32_t>(Pairs.size());
    if (shared) {
        // Keeps the shares equal, with at least one frame each: 100 frames for 3 pairs become 99,
        // a share of 33.
        burst = std::max(burst - burst % pairCount, pairCount);
        ulShare = burst / pairCount;
    }
    if (port.SetBurstCount(burst) == 0) {
        BenchStopTest();
        return false;
    }
    port.ulRateBound[2] = burst;
    port.ulRateBound[3] = FullRate(port);
    // The caller starts with done at 1, and one port with a burst strictly between its bounds is
    // enough to keep the search going.
    if (burst < port.ulRateBound[1] && burst > port.ulRateBound[0]) {
        done = 0;
    }
    SendBurstCount(port);
    return true;
}

// Bisects on the reference port: a failure at 14880 with a lower bound of 0 gives 7440 next, and a
// pass there gives 11160. At a full rate of 14880 frames per second, 7440 frames last 0.5 seconds,
// so a port with a rate of 148800 gets 74400. After a failure at 101 with 100 passed, the midpoint
// is 100 again; that isn't above the lower bound, so the port settles.
int32_t BenchBackToBackTest::SearchStep(BenchPort& p, bool failed) {
    if (failed) {
        ulLowerBound = p.ulRateBound[0];
        ulUpperBound = p.GetBurstCount();
        p.ulRateBound[1] = std::min(p.ulRateBound[1], p.GetBurstCount());
    } else {
        ulLowerBound = p.GetBurstCount();
        ulUpperBound = p.ulRateBound[1];
        p.ulRateBound[0] = std::max(p.ulRateBound[0], p.GetBurstCount());
    }
    // A one-frame burst that passed with room above it goes on like any other: the search only
    // settles on it once two frames failed.
    const uint32_t next = std::max<uint32_t>((ulLowerBound + ulUpperBound) / 2, 1);
    // The reference port tries exactly the burst the search chose; the duration of that burst
    // sets the window and, at their own full rates, the other ports' bursts.
    const double duration = static_cast<double>(next) / FullRate(p);
    // Whole seconds, never below 1, since the window serves as a run time and as a divisor.
    iWindowSeconds = std::max(static_cast<int32_t>(std::lround(duration)), 1);
    const auto burstOf = [&](const BenchPort& port) {
        // The reference port is recognised by its address, so it has to be a port inside Pairs; it
        // takes the chosen burst as it is, without a round trip through the duration.
        return &port == &p ? next : static_cast<uint32_t>(std::llround(FullRate(port) * duration));
    };
    ulTotalBurst = 0;
    int32_t done = 1;
    for (const auto& pair : Pairs) {
        if (!SetNextBurst(pair->TxPort, failed, burstOf(pair->TxPort), bOneToMany != 0, done)) {
            return 0;
        }
        if (bManyToOne != 0) {
            ulTotalBurst += pair->TxPort.GetBurstCount();
        }
        if (Settings->Bidirection != 0 &&
            !SetNextBurst(pair->RxPort, failed, burstOf(pair->RxPort), false, done)) {
            return 0;
        }
    }
    return done;
}

// Clears the setup flags so that the next run prepares the ports from the start, then stops both
// groups before the triggers are turned off.
void BenchBackToBackTest::StopAndCleanUp() {
    BenchTestEngine::StopAndCleanUp();
    if (iSavedTrialLength != 0) {
        iWindowSeconds = iSavedTrialLength;
    }
    bPrepared = 0;
    bLearned = 0;
    bArpLearned = 0;
    bFillDoneTx = 0;
    bFillDoneRx = 0;
    BenchGroupTransmitPorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    BenchGroupReceivePorts();
    BENCH_ENGINE_CALL(HGRun(HTSTOP));
    TurnTriggersOff();
}

int32_t BenchBackToBackTest::FillProgress(TestProgressStruct& progress) {
    BenchTestEngine::FillProgress(progress);
    if (Pairs.empty()) {
        return 0;
    }
    // The first pair's transmit port stands for the whole test. Dividing its bounds by the full
    // rate turns frames into seconds, which go out as whole milliseconds: 7440 and 14880 frames at
    // 14880 per second become 500 and 1000.
    const BenchPort& tx = Pairs[0]->TxPort;
    const auto full = static_cast<float>(FullRate(tx));
    fLastPassed = static_cast<float>(tx.ulRateBound[0]) / full;
    fLastFailed = static_cast<float>(tx.ulRateBound[1]) / full;
    fCurrent = static_cast<float>(tx.ulRateBound[2]) / full;
    progress.Value1 = static_cast<uint32_t>(fLastPassed * kMsPerSecondF);
    progress.Value2 = static_cast<uint32_t>(fLastFailed * kMsPerSecondF);
    progress.Value3 = static_cast<uint32_t>(fCurrent * kMsPerSecondF);
    return 0;
}

void BenchBackToBackTest::UpdateStatusPanel(const TestProgressStruct& progress) {
    BenchTestEngine::UpdateStatusPanel(progress);
    if (!BenchStatusPanelOpen()) {
        return;
    }
    const auto seconds = [](StatusPanelId id, uint32_t value, const char* format) {
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), format, value * 0.001);
        BenchSetStatusPanelText(id, text.data());
    };
    seconds(kPanelLastPassed, progress.Value1, "%.3f sec.");
    seconds(kPanelLastFailed, progress.Value2, "%.3f sec.");
    seconds(kPanelCurrent, progress.Value3, "%.3f sec");
}

void BenchRegisterBackToBack() { RegisterTrialTest<BenchBackToBackTest>(BENCH_BACK_TO_BACK); }

namespace {
// The test is available from the moment the library is loaded.
const bool g_registered = (BenchRegisterBackToBack(), true);
} // namespace

} // namespace benchlib
