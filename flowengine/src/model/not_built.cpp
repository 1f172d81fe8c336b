#include "model/not_built.h"

#include "core/flow_errors.h"

#include <string>

namespace RillwayApi {

void RaiseOperationNotBuilt(std::string_view operation) {
    RaiseFlowError("Internal Error: " + std::string(operation) + " not built", kSeverityError,
                   kErrorInternal, true);
}

} // namespace RillwayApi
