#include "flow_editor/atm_circuit_lists.h"

#include "core/atm_port.h"

#include <algorithm>

namespace wickmere::flow_editor {

namespace {

std::vector<int32_t> SortedDistinct(std::vector<int32_t> values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

int32_t ListedOrFirst(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end() ? value : list.front();
}

} // namespace

AtmCircuitLists ChooseAtmCircuit(const CATMPort& port, int32_t vpi, int32_t vci) {
    AtmCircuitLists lists;
    if (vpi == kNoCircuitValue && vci != kNoCircuitValue) {
        return lists;
    }
    if (vpi == kNoCircuitValue && port.GetFirstVc(&vpi, &vci) == nullptr) {
        return lists;
    }
    std::vector<int32_t> vpis;
    for (const auto& vc : port.Vcs()) {
        vpis.push_back(vc->entry.vpi);
    }
    lists.vpis = SortedDistinct(std::move(vpis));
    if (lists.vpis.empty()) {
        return lists;
    }
    lists.vpi = ListedOrFirst(lists.vpis, vpi);
    std::vector<int32_t> vcis;
    for (const auto& vc : port.Vcs()) {
        if (vc->entry.vpi == lists.vpi) {
            vcis.push_back(vc->entry.vci);
        }
    }
    lists.vcis = SortedDistinct(std::move(vcis));
    lists.vci = ListedOrFirst(lists.vcis, vci);
    return lists;
}

} // namespace wickmere::flow_editor
