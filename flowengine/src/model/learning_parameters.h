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
// Copies the set-up record's training block; a training rate of 0 with a training method that
// trains raises -501 "Training rate must be greater than 0".
void TakeLearningParameters(const FlowSetupRecord& record);

} // namespace RillwayApi
