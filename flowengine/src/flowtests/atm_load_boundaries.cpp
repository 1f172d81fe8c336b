#include "flowtests/atm_load_boundaries.h"
#include "core/flow_errors.h"
#include "ports/port_base.h"

namespace RillwayApi {

namespace {

constexpr int32_t kUnitPercent = 0;
constexpr double kLoadBeyondLine = -3.0;
constexpr double kLoadBeyondVcs = -4.0;

} // namespace

void CheckAtmLoadBoundaries(const std::vector<RW_CPort*>& ports, uint32_t stepCount) {
    for (RW_CPort* port : ports) {
        if (!port->IsAtmPort() || port->TxStreamCount() == 0) {
            continue;
        }
        port->SetIterationLoad(stepCount > 0 ? stepCount - 1 : 0);
        const double converted = port->ConvertLoad(port->Load(), kUnitPercent);
        port->ResetLoad();
        if (converted == kLoadBeyondLine) {
            RaiseFlowError("Max Test Load exceeds  Bandwidth of fastest port", kSeverityError,
                           kErrorOutOfRange, true);
        } else if (converted == kLoadBeyondVcs) {
            RaiseFlowError("Sum of all the VC is less than the Max test Load", kSeverityError,
                           kErrorOutOfRange, true);
        }
    }
}

} // namespace RillwayApi
