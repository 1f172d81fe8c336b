#include "classic/throughput_search.h"

#include "util/bench_utilities.h"

#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace benchlib {
namespace {

constexpr double kPercent = 100.0;
constexpr double kStepShrink = 0.7071;
constexpr int32_t kMaxShrinks = 200;
constexpr float kFirstCut = 0.8F;
constexpr float kSecondsPerTick = 0.0000001F;
constexpr uint32_t kGigabitSpeed = 1000000000;
constexpr uint32_t kFastEthernet = 100000000;

// Cards that give no reverse result of their own when the transmitter obeys pause frames.
constexpr std::string_view kPauseModels[] = {"Delta-310", "Delta-300", "Kappa-430", "Eta-670",
                                             "Eta-650"};

uint32_t RoundedShare(uint32_t rate, double percent) {
    return static_cast<uint32_t>(std::floor(rate * percent * 0.01 + 0.5));
}

// A loss below 0 or not a number counts as none in the shared-port pair sets.
double SharedLoss(double expected, double received) {
    const double loss = (expected - received) * kPercent / expected;
    return std::isnan(loss) || loss < 0 ? 0.0 : loss;
}

} // namespace

ThroughputSearch::ThroughputSearch(std::vector<std::unique_ptr<BenchPair>>& pairs,
                                   double stepPercent, double tolerance, ModelReader model)
    : RateStep(stepPercent), RateTolerance(tolerance), pairs_(pairs), model_(std::move(model)) {}

int32_t ThroughputSearch::EstimateIterations(double testRate) const {
    const int32_t base = std::max(static_cast<int32_t>((kPercent - testRate) / RateStep) + 2, 1);
    double step = RateStep;
    int32_t shrinks = 0;
    while (step > RateTolerance && shrinks < kMaxShrinks) {
        step *= kStepShrink;
        ++shrinks;
    }
    return base + shrinks;
}

bool ThroughputSearch::IsLinkPort(const BenchPort& port) {
    return port.uiPortType == CT_WAN_FRAME_RELAY || port.uiPortType == CT_ATM_SIGNALING;
}

bool ThroughputSearch::RoomAbove(const BenchPort& port) {
    return IsLinkPort(port) ? port.ulRateBound[2] > port.ulRateBound[0]
                            : port.ulGapHigh < port.ulGapLimit;
}

bool ThroughputSearch::RoomBelow(const BenchPort& port) {
    return IsLinkPort(port) ? port.ulRateBound[2] < port.ulRateBound[1]
                            : port.ulGapHigh >= port.ulGapLow;
}

uint32_t ThroughputSearch::RateOf(const BenchPort& port, int32_t gap) const {
    return BenchFrameRate(run_.frameSize, gap, port.ulLineSpeed);
}

int32_t ThroughputSearch::GapOf(const BenchPort& port, uint32_t rate) const {
    return static_cast<int32_t>(BenchGapBits(rate, run_.frameSize, port.ulLineSpeed));
}

int32_t ThroughputSearch::Granular(const BenchPort& port, int32_t gap) const {
    if (port.ulLineSpeed == kGigabitSpeed) {
        const int32_t unit = GigabitGapGranularity(model_(port));
        gap = static_cast<int32_t>(std::floor(static_cast<double>(gap) / unit + 0.5)) * unit;
        return std::max(gap, kSearchMinGap);
    }
    if (port.ulLineSpeed == kFastEthernet) {
        return std::max(gap / kFastEthernetGapUnit * kFastEthernetGapUnit, kSearchMinGap);
    }
    return gap;
}

void ThroughputSearch::BeginRepetition(const ThroughputRun& run) {
    run_ = run;
    done_ = 1;
    passIndex_ = -1;
    failIndex_ = -1;
    repetitionLoss_ = false;
    callLoss_ = false;
    ratio_ = 0;
    transmitTimes_.assign(pairs_.size(), 0);
}

double ThroughputSearch::ForwardLoss(const HTCountStructure& tx, const HTCountStructure& rx) const {
    const double received = rx.RcvTrig;
    if (run_.oneToOne) {
        return tx.XmtPkt == 0 ? kPercent : (tx.XmtPkt - received) * kPercent / tx.XmtPkt;
    }
    if (run_.oneToMany) {
        return SharedLoss(run_.perReceiver, received);
    }
    if (run_.manyToOne) {
        return SharedLoss(run_.manyToOneTotal, received);
    }
    return 0.0;
}

void ThroughputSearch::JudgePair(size_t index, const HTCountStructure& tx,
                                 const HTCountStructure& rx, uint64_t transmitTime, int32_t trial) {
    BenchPair& pair = *pairs_[index];
    const auto i = static_cast<int32_t>(index);
    const auto entry = static_cast<size_t>(trial);
    const bool reverseJudged = run_.bidirectional && run_.bidirThroughput;
    if (tx.XmtPkt != rx.RcvTrig || (run_.bidirectional && rx.XmtPkt != tx.RcvTrig)) {
        repetitionLoss_ = true;
        callLoss_ = true;
    }
    const double loss = ForwardLoss(tx, rx);
    if (loss <= run_.acceptableLoss) {
        pair.RxPort.ulTrialReceived.at(entry) = rx.RcvTrig;
        if (RoomAbove(pair.TxPort)) {
            passIndex_ = i;
            done_ = 0;
        }
        if (reverseJudged) {
            const double reverse =
                !run_.oneToOne ? loss
                : rx.XmtPkt == 0
                    ? kPercent
                    : (rx.XmtPkt - static_cast<double>(tx.RcvTrig)) * kPercent / rx.XmtPkt;
            if (reverse <= run_.acceptableLoss) {
                pair.TxPort.ulTrialReceived.at(entry) = tx.RcvTrig;
                if (RoomAbove(pair.RxPort)) {
                    passIndex_ = i;
                    done_ = 0;
                }
            } else if (RoomBelow(pair.RxPort)) {
                failIndex_ = i;
                done_ = 0;
            }
        }
    } else if (RoomBelow(pair.TxPort)) {
        failIndex_ = i;
        done_ = 0;
    }
    // Without a transmit time of its own (both directions judged, or none read) a pair took
    // the trial's duration.
    const uint64_t duration = static_cast<uint64_t>(run_.trialLength) * kTicksPerSecond;
    transmitTimes_[index] = run_.bidirThroughput || transmitTime == 0 ? duration : transmitTime;
    if (done_ == 0) {
        SearchDone = 0;
    }
}

void ThroughputSearch::RecordResults(int32_t trial) {
    const auto entry = static_cast<size_t>(trial);
    const auto pairCount = static_cast<uint32_t>(pairs_.size());
    float seconds = 0;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        BenchPair& pair = *pairs_[i];
        BenchPort& tx = pair.TxPort;
        const float own = static_cast<float>(transmitTimes_[i]) * kSecondsPerTick;
        seconds += own;
        const double burst = tx.GetBurstCount();
        const auto perSecond = static_cast<uint32_t>(std::floor(burst / run_.trialLength + 0.5));
        if (run_.oneToMany) {
            tx.ulTrialResult.at(entry) = perSecond / pairCount;
        } else if (tx.uiPortType == CT_TOKENRING) {
            tx.ulTrialResult.at(entry) = static_cast<uint32_t>(std::floor(burst / own + 0.5));
            tx.ulTrialIntendedRate.at(entry) = perSecond;
        } else if (tx.uiPortType == CT_ATM_SIGNALING) {
            tx.ulTrialResult.at(entry) = tx.ulRateBound[2];
            pair.RxPort.ulTrialResult.at(entry) = pair.RxPort.ulRateBound[2];
            tx.ulRateBound[0] = tx.ulRateBound[2];
            pair.RxPort.ulRateBound[0] = pair.RxPort.ulRateBound[2];
        } else {
            tx.ulRateBound[0] = tx.ulRateBound[2];
            pair.RxPort.ulRateBound[0] = pair.RxPort.ulRateBound[2];
            tx.ulTrialResult.at(entry) = tx.ulRateBound[0];
            if (run_.bidirectional && run_.bidirThroughput) {
                const std::string model = model_(tx);
                const bool pauseModel = tx.uiPortType == CT_GIGABIT ||
                                        std::find(std::begin(kPauseModels), std::end(kPauseModels),
                                                  model) != std::end(kPauseModels);
                if (!(pauseModel && tx.cObeyPauseControl != 0)) {
                    pair.RxPort.ulTrialResult.at(entry) = pair.RxPort.ulRateBound[0];
                }
            }
        }
    }
    AverageTransmitTime.at(entry) = seconds / static_cast<float>(pairCount);
}

void ThroughputSearch::MoveFailedBound(BenchPort& port) {
    port.ulGapLow = port.ulGapHigh;
    LastHighRateGap = port.ulGapHigh;
    LastLowRateGap = port.ulGapLimit;
    port.ulRateBound[1] = RateOf(port, port.ulGapLow);
}

void ThroughputSearch::MovePassedBound(BenchPort& port) {
    port.ulGapLimit = port.ulGapHigh;
    LastHighRateGap = port.ulGapLow;
    LastLowRateGap = port.ulGapHigh;
    port.ulRateBound[0] = RateOf(port, port.ulGapLimit);
}

bool ThroughputSearch::MoveBounds() {
    const bool failed = failIndex_ != -1;
    if (!failed && passIndex_ == -1) {
        return false;
    }
    for (const auto& pair : pairs_) {
        BenchPort& tx = pair->TxPort;
        BenchPort& rx = pair->RxPort;
        if (IsLinkPort(tx)) {
            if (failed) {
                tx.ulRateBound[1] = tx.ulRateBound[2];
                if (run_.bidirectional) {
                    rx.ulRateBound[1] = rx.ulRateBound[2];
                }
            } else {
                tx.ulRateBound[0] = tx.ulRateBound[2];
                rx.ulGapLimit = rx.ulGapHigh;
                if (run_.bidirectional) {
                    rx.ulRateBound[0] = rx.ulRateBound[2];
                }
            }
            continue;
        }
        if (failed) {
            RateStep *= kStepShrink;
            MoveFailedBound(tx);
            if (run_.bidirectional) {
                MoveFailedBound(rx);
            }
        } else {
            MovePassedBound(tx);
            if (run_.bidirectional) {
                MovePassedBound(rx);
            }
        }
    }
    return true;
}

bool ThroughputSearch::PickNextRate(int32_t repetition) {
    const bool failed = failIndex_ != -1;
    BenchPort& port = pairs_[static_cast<size_t>(failed ? failIndex_ : passIndex_)]->TxPort;
    const bool link = IsLinkPort(port);
    if (!link) {
        port.ulRateBound[1] = RateOf(port, port.ulGapLow);
        port.ulRateBound[0] = RateOf(port, port.ulGapLimit);
    }
    const auto hi = static_cast<int32_t>(port.ulRateBound[1]);
    const auto lo = static_cast<int32_t>(port.ulRateBound[0]);
    int32_t next = (hi + lo) / 2;
    if (repetition == 0 && failed) {
        next = static_cast<int32_t>(static_cast<float>(hi) * kFirstCut);
    }
    const uint32_t line = port.ulMaxFrameRate;
    const auto minimum = static_cast<int32_t>(RoundedShare(line, run_.minRate));
    const auto maximum = static_cast<int32_t>(RoundedShare(line, run_.maxRate));
    if (minimum == maximum) {
        return false;
    }
    if (next < minimum) {
        next = minimum;
    }
    if (next > maximum) {
        next = maximum;
    }
    const double width = line > 0 ? (port.ulRateBound[1] - static_cast<uint32_t>(lo)) * 100U /
                                        static_cast<double>(line)
                                  : 0.0;
    if ((width <= RateTolerance && maximum >= hi) || next == lo || lo >= maximum) {
        done_ = 1;
        next = lo;
    } else {
        done_ = 0;
    }
    port.ulRateBound[2] = static_cast<uint32_t>(next);
    int32_t gap = Granular(port, GapOf(port, static_cast<uint32_t>(next)));
    if (!link) {
        gap = std::max(gap, port.GetMinGapBits());
        if (gap >= LastLowRateGap || gap <= LastHighRateGap) {
            done_ = 1;
        }
    }
    chosenGap_ = gap;
    ratio_ = line > 0 ? static_cast<float>(next) / static_cast<float>(line) : 0.0F;
    return true;
}

void ThroughputSearch::SpreadRatio(BenchPort& port) {
    const auto rate =
        static_cast<uint32_t>(std::floor(port.ulMaxFrameRate * static_cast<double>(ratio_) + 0.5));
    port.ulRateBound[2] = rate;
    if (IsLinkPort(port)) {
        return;
    }
    const int32_t gap = Granular(port, GapOf(port, rate));
    if (gap > port.ulGapLow && gap > port.GetMinGapBits()) {
        done_ = 0;
        port.ulGapHigh = gap;
        port.ulRateBound[0] = RateOf(port, port.ulGapLimit);
        port.ulRateBound[1] = RateOf(port, port.ulGapLow);
    }
    // A port whose gap does not move keeps testing the rate of that gap: its burst, its gap and
    // the rate a pass records stay one and the same.
    port.ulRateBound[2] = RateOf(port, port.ulGapHigh);
}

bool ThroughputSearch::ReopenAtLowerBound() {
    // The repetition at the lower bound passes without room and ends the trial on a rate that
    // a passing repetition confirmed; repeating the rate that failed would never end. Before
    // anything passed there is no lower bound to confirm.
    for (const auto& pair : pairs_) {
        if (pair->TxPort.ulRateBound[0] == 0) {
            return false;
        }
    }
    for (const auto& pair : pairs_) {
        for (BenchPort* port : {&pair->TxPort, &pair->RxPort}) {
            if ((port == &pair->RxPort && !run_.bidirectional) || IsLinkPort(*port)) {
                continue;
            }
            port->ulRateBound[2] = port->ulRateBound[0];
            port->ulGapHigh = port->ulGapLimit;
        }
    }
    return true;
}

int32_t ThroughputSearch::Conclude(int32_t trial, int32_t repetition) {
    if (failIndex_ == -1) {
        RecordResults(trial);
    }
    if (SearchDone != 1) {
        if (!MoveBounds() || !PickNextRate(repetition)) {
            return 1;
        }
        for (const auto& pair : pairs_) {
            SpreadRatio(pair->TxPort);
            if (run_.bidirectional) {
                SpreadRatio(pair->RxPort);
            }
            BenchPort& tx = pair->TxPort;
            if (tx.ulMaxFrameRate > 0) {
                tx.dLoad = tx.ulRateBound[0] * kPercent / tx.ulMaxFrameRate;
                if (run_.bidirectional) {
                    pair->RxPort.dLoad = tx.dLoad;
                }
            }
        }
        double passed = 0;
        double line = 0;
        for (const auto& pair : pairs_) {
            passed += pair->TxPort.ulRateBound[0];
            line += pair->TxPort.ulMaxFrameRate;
            if (run_.bidirectional) {
                passed += pair->RxPort.ulRateBound[0];
                line += pair->RxPort.ulMaxFrameRate;
            }
        }
        AggregatePercent.at(static_cast<size_t>(trial)) =
            static_cast<float>(passed / line * kPercent);
        SearchDone = done_;
    }
    if (callLoss_ && static_cast<float>(run_.minRate) < ratio_) {
        if (SearchDone == 1 && !ReopenAtLowerBound()) {
            return SearchDone;
        }
        SearchDone = 0;
    }
    return SearchDone;
}

} // namespace benchlib
