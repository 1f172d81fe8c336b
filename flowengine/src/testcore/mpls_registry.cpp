// The process's label-switched paths: created from the records that FlowAddMplsLsp hands on, in
// the order they came, and named by the flow added after them.
#include "core/flow_errors.h"
#include "model/pretest_protocols.h"

#include <cstring>
#include <string>

namespace RillwayApi {

CMplsLSPRegistry& CMplsLSPRegistry::Instance() {
    static CMplsLSPRegistry registry;
    return registry;
}

void CMplsLSPRegistry::Add(std::unique_ptr<CMplsLSP> path) { paths_.push_back(std::move(path)); }

void CMplsLSPRegistry::BindIds(const std::vector<int32_t>& flowLabels) {
    auto label = flowLabels.begin();
    for (; bound_ < paths_.size(); ++bound_) {
        while (label != flowLabels.end() && *label >= 0) {
            ++label;
        }
        if (label == flowLabels.end()) {
            continue; // a path no label names keeps id 0, which no dynamic label is
        }
        paths_[bound_]->BindId(*label++);
    }
}

void CMplsLSPRegistry::Clear() {
    paths_.clear();
    bound_ = 0;
}

int32_t AddMplsLsp(const FlowLspRecord* record) {
    if (record == nullptr) {
        return 0;
    }
    if (strnlen(record->ingressName, kLspIngressNameSize) == 0) {
        RaiseFlowError("LSP has no ingress port", kSeverityError, kErrorOutOfRange, true);
        return 0;
    }
    if (record->hopCount < 0 || record->hopCount > static_cast<int32_t>(kLspMaxHops)) {
        RaiseFlowError("LSP explicit route hop count " + std::to_string(record->hopCount) +
                           " is out of range",
                       kSeverityError, kErrorOutOfRange, true);
        return 0;
    }
    CMplsLSPRegistry& registry = CMplsLSPRegistry::Instance();
    const auto tunnelId = static_cast<uint16_t>(registry.Count() + 1);
    registry.Add(std::make_unique<CMplsLSP>(*record, tunnelId));
    return 1;
}

} // namespace RillwayApi
