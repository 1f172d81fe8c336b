#include "model/learning_parameters.h"

namespace RillwayApi {

FlowLearningParameters& LearningParameters() {
    static FlowLearningParameters parameters;
    return parameters;
}

void TakeLearningParameters(const FlowSetupRecord& record) {
    FlowLearningParameters& parameters = LearningParameters();
    parameters.TrainingCount = record.TrainingCount;
    parameters.TrainingRate = record.TrainingRate;
    parameters.TrainingMethod = record.TrainingMethod;
    parameters.customFrameLength = record.trainingCustomLength;
    parameters.frameLength = record.trainingFrameLength;
}

} // namespace RillwayApi
