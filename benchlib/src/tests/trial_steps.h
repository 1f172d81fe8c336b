// Steps of a trial's set-up and start that the rate tests and the back-to-back test take alike.
// Chassis calls that fail are reported under the calling test's `unit`.
#pragma once

#include "engine/bench_engine.h"

#include <cstdint>
#include <string_view>

namespace benchlib {

// Turns variable fields 1 to 3 of every port off with a zero pattern; `count` is the count the
// off records carry.
void ClearVariableFields(BenchTestEngine& test, std::string_view unit, int32_t count);
// Fill patterns and gaps of every port, then the frames' data length and single-burst mode.
void SetUpSingleBursts(BenchTestEngine& test, std::string_view unit, int32_t dataLength);
// Whether this trial sends learning frames first: the first trial when learning once, every
// trial when learning every trial.
bool LearningDue(const BenchTestEngine& test);
// Sends the learning frames when due, the senders' variable field 3 on meanwhile in a
// one-to-many run; false when they could not be sent.
bool LearnWithSenderFields(BenchTestEngine& test, int32_t dataLength);
// The end of a trial's set-up: every port back to the trial's data length, the fill released.
void FinishTrialSetUp(BenchTestEngine& test, std::string_view unit, int32_t dataLength);
// Starts the trial: both directions or the senders only, variable field 3 on in a one-to-many
// run, for the trial length under an offered load or else until stopped. 0 when stopped.
int32_t StartTrialTraffic(BenchTestEngine& test, std::string_view unit);
// Turns both triggers off at the clean-up offsets and ends the grouping.
void TurnTriggersOff(BenchTestEngine& test, std::string_view unit);

} // namespace benchlib
