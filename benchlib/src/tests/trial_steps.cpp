#include "tests/trial_steps.h"

#include "api/group_command_exports.h"
#include "api/port_group_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <array>

namespace benchlib {

namespace {

constexpr int32_t kFieldRange = 6;
constexpr size_t kVfdDataWords = 48;
constexpr int32_t kCleanUpTrigger1Offset = 384;
constexpr int32_t kCleanUpTrigger2Offset = 432;

} // namespace

// A guarded chassis call of `test`, reported under `unit`.
#define TRIAL_STEP_CALL(expression)                                                                \
    test.GuardedCall(__LINE__, unit, #expression, [&] { return static_cast<int32_t>(expression); })

void ClearVariableFields(BenchTestEngine& test, std::string_view unit, int32_t count) {
    test.BenchGroupAllPorts();
    std::array<int32_t, kVfdDataWords> zeros{};
    for (const int32_t field : {HVFD_1, HVFD_2, HVFD_3}) {
        HTVfdArgs vfd{HVFD_NONE, kFieldRange, 0, zeros.data(), count};
        TRIAL_STEP_CALL(HGVFD(field, &vfd));
    }
}

void SetUpSingleBursts(BenchTestEngine& test, std::string_view unit, int32_t dataLength) {
    test.SetFillPatterns();
    test.BenchSetGaps(0);
    test.BenchGroupAllPorts();
    TRIAL_STEP_CALL(HGDataLength(dataLength));
    TRIAL_STEP_CALL(HGTransmitMode(SINGLE_BURST_MODE));
}

bool LearningDue(const BenchTestEngine& test) {
    return (test.iLearningMode == kLearningOnce && test.bLearned == 0) ||
           test.iLearningMode == kLearningEveryTrial;
}

bool LearnWithSenderFields(BenchTestEngine& test, int32_t dataLength) {
    if (test.bOneToMany != 0) {
        test.BenchGroupTransmitPorts();
        test.BenchGroupVfd3(HVFD_ENABLED);
    }
    if (LearningDue(test) && test.BenchSendLearningFrames(nullptr, dataLength) == 0) {
        return false;
    }
    if (test.bOneToMany != 0) {
        test.BenchGroupTransmitPorts();
        test.BenchGroupVfd3(HVFD_NONE);
    }
    return true;
}

void FinishTrialSetUp(BenchTestEngine& test, std::string_view unit, int32_t dataLength) {
    test.BenchGroupAllPorts();
    TRIAL_STEP_CALL(HGDataLength(dataLength));
    test.BenchAllocFill(0);
}

int32_t StartTrialTraffic(BenchTestEngine& test, std::string_view unit) {
    if (test.Settings->Bidirection != 0) {
        test.BenchGroupAllPorts();
    } else {
        test.BenchGroupTransmitPorts();
    }
    if (test.bOneToMany != 0) {
        test.BenchGroupVfd3(HVFD_ENABLED);
    }
    if (test.Stopped()) {
        return 0;
    }
    if (test.Settings->OfferedLoad != 0) {
        TRIAL_STEP_CALL(HGRunFixedTime(static_cast<uint32_t>(test.Settings->TrialLength)));
    } else {
        TRIAL_STEP_CALL(HGRun(HTRUN));
    }
    return test.Stopped() ? 0 : 1;
}

void TurnTriggersOff(BenchTestEngine& test, std::string_view unit) {
    HTTriggerArgs first{};
    first.offset = kCleanUpTrigger1Offset;
    first.range = kFieldRange;
    TRIAL_STEP_CALL(HGTrigger(HTTRIGGER_1, HTTRIGGER_OFF, &first));
    HTTriggerArgs second{};
    second.offset = kCleanUpTrigger2Offset;
    second.range = kFieldRange;
    TRIAL_STEP_CALL(HGTrigger(HTTRIGGER_2, HTTRIGGER_OFF, &second));
    TRIAL_STEP_CALL(HGSetGroup(nullptr));
}

#undef TRIAL_STEP_CALL

} // namespace benchlib
