#include "classic/trial_test.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <limits>

namespace benchlib {

namespace {

constexpr int32_t kFieldRange = 6;
constexpr size_t kVfdDataWords = 48;
constexpr int32_t kCleanUpTrigger1Offset = 384;
constexpr int32_t kCleanUpTrigger2Offset = 432;
// Idle polls after which a burst counts as ended.
constexpr int32_t kIdleLimit = 3;
// The wait for advertised routes to settle.
constexpr uint32_t kRouteSettleMs = 2000;

} // namespace

// A guarded chassis call, reported under the test's unit and the call's text as the test's
// reports name it.
#define TRIAL_STEP_CALL(text, expression)                                                          \
    GuardedCall(__LINE__, unit_, text, [&] { return static_cast<int32_t>(expression); })

bool BenchTrialTest::OpenSummaryReport(int32_t which) {
    if (which != -1 || BenchOpenReportFile(TestName()) == 0) {
        return false;
    }
    BenchWriteReportHeader();
    return true;
}

bool BenchTrialTest::SetPairBursts(const std::function<bool(BenchPort&, bool)>& setBurst,
                                   uint32_t& manyToOneTotal) {
    manyToOneTotal = 0;
    for (const auto& pair : Pairs) {
        if (!setBurst(pair->TxPort, bOneToMany != 0) || !setBurst(pair->RxPort, false)) {
            return false;
        }
        if (bManyToOne != 0) {
            manyToOneTotal += pair->TxPort.GetBurstCount();
            if (static_cast<int32_t>(manyToOneTotal) <= 0) {
                manyToOneTotal = 1;
            }
        }
    }
    return true;
}

bool BenchTrialTest::TakeBurstCount(BenchPort& port, uint64_t burst) {
    if (burst > std::numeric_limits<uint32_t>::max() ||
        port.SetBurstCount(static_cast<uint32_t>(burst)) == 0) {
        BenchStopTest();
        return false;
    }
    return true;
}

void BenchTrialTest::SendBurstCount(const BenchPort& port) {
    const bool transmitting = std::any_of(Pairs.begin(), Pairs.end(),
                                          [&](const auto& pair) { return &pair->TxPort == &port; });
    TRIAL_STEP_CALL(
        burstTexts_.of(transmitting),
        HTBurst(static_cast<int32_t>(port.GetBurstCount()), port.iHub, port.iSlot, port.iPort));
}

void BenchTrialTest::ClearGroupTriggers() {
    HTTriggerArgs cleared{};
    cleared.range = kFieldRange;
    TRIAL_STEP_CALL(call_text::kTriggerOff[0], HGTrigger(HTTRIGGER_1, HTTRIGGER_OFF, &cleared));
    TRIAL_STEP_CALL(call_text::kTriggerOff[1], HGTrigger(HTTRIGGER_2, HTTRIGGER_OFF, &cleared));
}

void BenchTrialTest::ClearVariableFields(int32_t count) {
    BenchGroupAllPorts();
    std::array<int32_t, kVfdDataWords> zeros{};
    for (const int32_t field : {HVFD_1, HVFD_2, HVFD_3}) {
        HTVfdArgs vfd{HVFD_NONE, kFieldRange, 0, zeros.data(), count};
        TRIAL_STEP_CALL(call_text::kGroupVfd.at(size_t(field - HVFD_1)), HGVFD(field, &vfd));
    }
}

void BenchTrialTest::SetUpSingleBursts(int32_t dataLength) {
    SetFillPatterns();
    BenchSetGaps(0);
    BenchGroupAllPorts();
    TRIAL_STEP_CALL(call_text::kDataLength, HGDataLength(dataLength));
    TRIAL_STEP_CALL("HGTransmitMode(SINGLE_BURST_MODE)", HGTransmitMode(SINGLE_BURST_MODE));
}

bool BenchTrialTest::LearningDue() const {
    return (iLearningMode == kLearningOnce && bLearned == 0) ||
           iLearningMode == kLearningEveryTrial;
}

bool BenchTrialTest::LearnWithSenderFields(int32_t dataLength) {
    if (bOneToMany != 0) {
        BenchGroupTransmitPorts();
        BenchGroupVfd3(HVFD_ENABLED);
    }
    if (LearningDue() && BenchSendLearningFrames(nullptr, dataLength) == 0) {
        return false;
    }
    if (bOneToMany != 0) {
        BenchGroupTransmitPorts();
        BenchGroupVfd3(HVFD_NONE);
    }
    return true;
}

void BenchTrialTest::FinishTrialSetUp(int32_t dataLength) {
    BenchGroupAllPorts();
    TRIAL_STEP_CALL(call_text::kDataLength, HGDataLength(dataLength));
    BenchAllocFill(0);
}

int32_t BenchTrialTest::SetUpAfterBursts(int32_t dataLength,
                                         const std::function<bool()>& setUpTriggers) {
    ClearVariableFields(0);
    BenchLearnRouterAddresses();
    SetUpSingleBursts(dataLength);
    BenchSetupVfdTable(0);
    if (Stopped() || (bPrepared == 0 && !setUpTriggers())) {
        return 0;
    }
    if (!LearnWithSenderFields(dataLength)) {
        return 0;
    }
    if (Settings->RouterTest != 0 && Settings->NextHopTest != 0) {
        BenchAdvertiseRoutes();
        BenchWait(kRouteSettleMs);
        BenchSetupStreamFills();
    }
    FinishTrialSetUp(dataLength);
    return Stopped() ? 0 : 1;
}

int32_t BenchTrialTest::StartTrialTraffic() {
    if (Settings->Bidirection != 0) {
        BenchGroupAllPorts();
    } else {
        BenchGroupTransmitPorts();
    }
    if (bOneToMany != 0) {
        BenchGroupVfd3(HVFD_ENABLED, call_text::kGroupVfd3AtStart);
    }
    if (Stopped()) {
        return 0;
    }
    if (Settings->OfferedLoad != 0) {
        TRIAL_STEP_CALL(call_text::kRunFixedTime,
                        HGRunFixedTime(static_cast<uint32_t>(Settings->TrialLength)));
    } else {
        TRIAL_STEP_CALL("HGRun(HTRUN)", HGRun(HTRUN));
    }
    return Stopped() ? 0 : 1;
}

void BenchTrialTest::WaitDone(BenchPort& sender, HTCountStructure& sent, BenchPort& receiver,
                              HTCountStructure& received) {
    const uint32_t scheduled = sender.GetBurstCount();
    if (BenchWaitTransmitDone(sender, sent, receiver, received, kIdleLimit, scheduled) == 0 &&
        bUserStop == 0 && Settings->OfferedLoad == 0) {
        BenchWarnShortTransmit(sender, receiver, sent.XmtPkt, received.RcvTrig, scheduled);
    }
}

void BenchTrialTest::WaitSent(BenchPort& sender, HTCountStructure& sent, BenchPort& receiver,
                              HTCountStructure& received, int32_t atmStream) {
    if (sender.uiPortType == CT_ATM_SIGNALING) {
        BenchReadAtmCounters(sender, sent, atmStream, 0);
        return;
    }
    WaitDone(sender, sent, receiver, received);
}

void BenchTrialTest::ReadPortCounters(const BenchPort& port, HTCountStructure& counters,
                                      int32_t atmStream) {
    if (port.uiPortType == CT_ATM_SIGNALING) {
        BenchReadAtmCounters(port, counters, atmStream, 0);
        return;
    }
    if (port.uiPortType == CT_WAN_FRAME_RELAY) {
        counters = HTCountStructure{};
        BenchReadWanCounters(port, counters, 0, 0, 0);
        return;
    }
    BenchReadCounters(counters, port.iHub, port.iSlot, port.iPort);
}

void BenchTrialTest::ReadPairCounters(const BenchPort& tx, HTCountStructure& a, int32_t txStream,
                                      const BenchPort& rx, HTCountStructure& b, int32_t rxStream) {
    if (tx.uiPortType == CT_WAN_FRAME_RELAY) {
        a = HTCountStructure{};
        BenchReadWanCounters(tx, a, 0, 1, 0);
    } else {
        ReadPortCounters(tx, a, txStream);
    }
    ReadPortCounters(rx, b, rxStream);
}

void BenchTrialTest::TurnTriggersOff() {
    HTTriggerArgs first{};
    first.offset = kCleanUpTrigger1Offset;
    first.range = kFieldRange;
    TRIAL_STEP_CALL(call_text::kTriggerOff[0], HGTrigger(HTTRIGGER_1, HTTRIGGER_OFF, &first));
    HTTriggerArgs second{};
    second.offset = kCleanUpTrigger2Offset;
    second.range = kFieldRange;
    TRIAL_STEP_CALL(call_text::kTriggerOff[1], HGTrigger(HTTRIGGER_2, HTTRIGGER_OFF, &second));
    TRIAL_STEP_CALL(call_text::kSetGroupNull, HGSetGroup(nullptr));
}

#undef TRIAL_STEP_CALL

} // namespace benchlib
