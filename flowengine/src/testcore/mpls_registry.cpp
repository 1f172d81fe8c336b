// The process's label-switched paths, in the order they were added, named by the flow added after
// them.
#include "testcore/pretest_protocols.h"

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

} // namespace RillwayApi
