// The engine's learning (training) parameters: the five values FlowAddSetup copies from the
// set-up record, which the learning phase and the test's configuration dump read.
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>

namespace RillwayApi {

// The training method that trains nothing.
inline constexpr uint32_t kNoTrainingMethod = 1;

struct FlowLearningParameters {
    uint32_t TrainingCount = 0;
    uint32_t TrainingRate = 0;
    uint32_t TrainingMethod = 0; // 1: no training; FlowLearnTest refuses
    uint8_t customFrameLength = 0;
    uint32_t frameLength = 0;
};

FlowLearningParameters& EngineLearningParameters();
// A rate the trainers and the address resolution can send at: above 0 as the caller's signed
// value, so that a negative rate never passes as a huge one (and a gap of 0).
inline bool IsUsableTrainingRate(uint32_t rate) { return static_cast<int32_t>(rate) > 0; }
// Copies the set-up record's training block; a training rate of 0 or below with a training
// method that trains raises -501 "Training rate must be greater than 0".
void TakeLearningParameters(const FlowSetupRecord& record);

} // namespace RillwayApi
