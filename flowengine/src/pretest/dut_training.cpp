#include "pretest/dut_training.h"

#include "model/learning_parameters.h"
#include "ports/port_set.h"
#include "pretest/ip_trainer.h"
#include "testcore/object_factories.h"
#include "testcore/pretest_protocols.h"

namespace RillwayApi {

namespace {

constexpr int32_t kTrainedDutTypes[] = {kFlowDutLayer2Switch, kFlowDutLayer3Device};

} // namespace

int32_t RunDutTraining() {
    if (EngineLearningParameters().TrainingMethod == kNoTrainingMethod) {
        return 1;
    }
    PortSet& ports = PortSet::Instance();
    ports.SetNeighborDiscoveryPending(false);
    for (const int32_t dutType : kTrainedDutTypes) {
        CIPTrainer* trainer = CreateTrainerByDutType(dutType);
        if (trainer == nullptr) {
            return -1;
        }
        trainer->Run();
        if (trainer->NeighborDiscoveryNeeded()) {
            ports.SetNeighborDiscoveryPending(true);
        }
    }
    return 1;
}

} // namespace RillwayApi
