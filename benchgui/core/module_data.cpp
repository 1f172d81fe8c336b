#include "benchgui/core/module_data.h"

#include <cstring>
#include <utility>

namespace benchgui {

static_assert(sizeof(PortPairStruct) == 3720);
static_assert(std::tuple_size_v<decltype(PortSetup::WorkAtmConfig)> == 264);

const PortStructure* PortSetup::portRow(int32_t portIndex) const {
    if (portIndex < 1 || portIndex > kMaxPorts) {
        return nullptr;
    }
    return &PortTable[size_t(portIndex - 1)];
}

PortStructure* PortSetup::portRow(int32_t portIndex) {
    return const_cast<PortStructure*>(std::as_const(*this).portRow(portIndex));
}

namespace {

bool pairExists(const PortSetup& ports, int32_t index) {
    return ports.Pairs && index >= 0 && index < ports.PairCount && index < ports.Pairs->size();
}

} // namespace

bool GetPortPair(const PortSetup& ports, int32_t index, PortPairStruct& record) {
    if (!pairExists(ports, index)) {
        return false;
    }
    std::memcpy(&record, &ports.Pairs->at(index), sizeof record);
    return true;
}

bool PutPortPair(PortSetup& ports, int32_t index, const PortPairStruct& record) {
    if (!pairExists(ports, index)) {
        return false;
    }
    std::memcpy(&ports.Pairs->at(index), &record, sizeof record);
    return true;
}

} // namespace benchgui
