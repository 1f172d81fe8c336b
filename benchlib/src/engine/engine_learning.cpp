// Learning frames: before a trial every port sends a few frames so that the device under test
// learns where each port is, and every receiving port must have counted a frame.
#include "engine/bench_engine.h"

#include "api/group_command_exports.h"
#include "api/port_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>
#include <cstdio>

namespace benchlib {
namespace {

constexpr char kNoLearningFrame[] = "Did not receive learning frame:\n\nfrom:\tHub: %d, Slot: %d, "
                                    "Port: %d\nto:\tHub: %d, Slot: %d, Port: %d\n";
// A model that sends its burst instead of single frames.
constexpr char kBurstLearningModel[] = "Delta-190A";
constexpr int32_t kLearningBurst = 100;
constexpr int32_t kLearningRounds = 3;
// Silent restarts of a pair with a frame-relay port before the user is asked.
constexpr int32_t kMaxWanRestarts = 15;
constexpr uint32_t kSettleMs = 1000;
constexpr uint32_t kAfterBurstMs = 100;
constexpr uint32_t kBeforeCheckMs = 2000;
constexpr uint32_t kCheckMs = 500;
constexpr uint32_t kWanRestartMs = 3000;
// Actions of the ATM ports' transmission.
constexpr int32_t kAtmStart = 3, kAtmStop = 4;

bool IsWan(const BenchPort& port) { return port.uiPortType == CT_WAN_FRAME_RELAY; }

std::string NoLearningText(const BenchPort& from, const BenchPort& to) {
    std::array<char, 256> text{};
    std::snprintf(text.data(), text.size(), kNoLearningFrame, from.iHub + 1, from.iSlot + 1,
                  from.iPort + 1, to.iHub + 1, to.iSlot + 1, to.iPort + 1);
    return text.data();
}

} // namespace

bool BenchTestEngine::SendLearningFrame(const BenchPort& port, const std::string& model) {
    if (port.uiPortType == CT_ATM_SIGNALING) {
        return false;
    }
    const bool burst = port.uiPortType == CT_WAN_FRAME_RELAY || port.uiPortType == CT_GIGABIT ||
                       model == kBurstLearningModel;
    const int32_t action = burst ? HTRUN : HTSTEP;
    BENCH_ENGINE_CALL(HTRun(action, port.iHub, port.iSlot, port.iPort));
    return burst;
}

void BenchTestEngine::LearnPair(const BenchPair& pair) {
    const std::string txModel = BenchCardModel(pair.TxPort);
    const std::string rxModel = BenchCardModel(pair.RxPort);
    for (int32_t round = 0; round < kLearningRounds && !Stopped(); ++round) {
        SendLearningFrame(pair.RxPort, rxModel);
        if (SendLearningFrame(pair.TxPort, txModel)) {
            BenchWait(kAfterBurstMs);
        }
    }
}

void BenchTestEngine::RunLearningCycles() {
    for (int32_t cycle = 1; cycle <= Settings->LearningRetries && !Stopped(); ++cycle) {
        BenchPostStatus(kStatusLearning, nullptr, nullptr, cycle);
        BenchRunAtmPorts(kAtmStart, 0);
        BenchWait(kSettleMs);
        for (const auto& pair : Pairs) {
            LearnPair(*pair);
        }
        BenchRunAtmPorts(kAtmStop, 0);
    }
}

BenchTestEngine::LearningCheck BenchTestEngine::CheckLearning(int32_t& restarts) {
    for (size_t i = 0; i < Pairs.size(); ++i) {
        BenchPair& pair = *Pairs[i];
        for (;;) {
            BenchPostStatus(kStatusLearningResults, &pair.TxPort, &pair.RxPort);
            BenchWait(kCheckMs);
            HTCountStructure counters{};
            const BenchPort& rx = pair.RxPort;
            if (rx.uiPortType == CT_ATM_SIGNALING) {
                BenchReadAtmCounters(rx, counters, bManyToOne != 0 ? static_cast<int32_t>(i) : 0,
                                     0);
            } else if (IsWan(rx)) {
                BenchReadWanCounters(rx, counters, 0, 0, 0);
            } else {
                BENCH_ENGINE_CALL(HTGetCounters(&counters, rx.iHub, rx.iSlot, rx.iPort));
            }
            if (Stopped()) {
                return LearningCheck::kAborted;
            }
            if (counters.RcvTrig != 0) {
                break;
            }
            if ((IsWan(pair.TxPort) || IsWan(pair.RxPort)) && restarts < kMaxWanRestarts) {
                ++restarts;
                BenchWait(kWanRestartMs);
                return LearningCheck::kRestart;
            }
            const int32_t answer =
                BenchShowMessage(NoLearningText(pair.TxPort, pair.RxPort), kMessageQuestion);
            if (answer == kAnswerAbort) {
                bAbort = 1;
                bUserStop = 1;
                BenchRunStatus = kAnswerAborted;
                return LearningCheck::kAborted;
            }
            if (answer != kAnswerRetry) {
                break;
            }
            if (rx.uiPortType == CT_ATM_SIGNALING) {
                return LearningCheck::kRestart;
            }
            BenchPostStatus(kStatusLearning, nullptr, nullptr, static_cast<int32_t>(i + 1));
            BenchGroupPortPair(pair.RxPort, pair.TxPort);
            BENCH_ENGINE_CALL(HGClearPort());
            BenchWait(kSettleMs);
            LearnPair(pair);
            BenchWait(kSettleMs);
        }
    }
    return LearningCheck::kDone;
}

int32_t BenchTestEngine::BenchSendLearningFrames(int32_t* /*fill*/, int32_t dataLength) {
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGClearPort());
    BENCH_ENGINE_CALL(HGDataLength(dataLength));
    BenchPostStatus(kStatusLearning);
    BenchWait(kSettleMs);
    for (const auto& pair : Pairs) {
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            BENCH_ENGINE_CALL(HTBurst(kLearningBurst, p->iHub, p->iSlot, p->iPort));
        }
        // A frame-relay port sends one learning frame per run.
        for (BenchPort* p : {&pair->RxPort, &pair->TxPort}) {
            if (IsWan(*p)) {
                p->SetFrCardConfig(1);
            }
        }
    }
    if (Stopped()) {
        return 0;
    }
    int32_t restarts = 0;
    for (;;) {
        RunLearningCycles();
        if (Stopped()) {
            return 0;
        }
        BenchWait(kBeforeCheckMs);
        const LearningCheck check = CheckLearning(restarts);
        if (check == LearningCheck::kAborted) {
            return 0;
        }
        if (check == LearningCheck::kDone) {
            break;
        }
    }
    BenchGroupAllPorts();
    BENCH_ENGINE_CALL(HGClearPort());
    BENCH_ENGINE_CALL(HGDataLength(dataLength));
    bLearned = 1;
    BenchSetGaps(0);
    for (const auto& pair : Pairs) {
        for (const BenchPort* p : {&pair->TxPort, &pair->RxPort}) {
            BENCH_ENGINE_CALL(
                HTBurst(static_cast<int32_t>(p->GetBurstCount()), p->iHub, p->iSlot, p->iPort));
        }
        for (BenchPort* p : {&pair->RxPort, &pair->TxPort}) {
            if (IsWan(*p)) {
                p->SetFrCardConfig(p->GetBurstCount());
            }
        }
    }
    return Stopped() ? 0 : 1;
}

} // namespace benchlib
