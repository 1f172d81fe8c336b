#include "model/learning_parameters.h"

namespace RillwayApi {

FlowLearningParameters& EngineLearningParameters() {
    static FlowLearningParameters parameters;
    return parameters;
}

void TakeLearningParameters(const FlowSetupRecord& record) {
    FlowLearningParameters& parameters = EngineLearningParameters();
    parameters.TrainingCount = record.TrainingCount;
    parameters.TrainingRate = record.TrainingRate;
    parameters.TrainingMethod = record.TrainingMethod;
    parameters.customFrameLength = record.trainingCustomLength;
    parameters.frameLength = record.trainingFrameLength;
}

} // namespace RillwayApi
