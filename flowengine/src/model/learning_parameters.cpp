#include "model/learning_parameters.h"

#include "core/flow_errors.h"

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
    // The trainers send at the training rate and divide by it.
    if (parameters.TrainingMethod != kNoTrainingMethod &&
        !IsUsableTrainingRate(parameters.TrainingRate)) {
        RaiseFlowError("Training rate must be greater than 0", kSeverityError, kErrorOutOfRange,
                       true);
    }
}

} // namespace RillwayApi
