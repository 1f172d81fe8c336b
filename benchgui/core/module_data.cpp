#include "benchgui/core/module_data.h"

#include <cstring>

namespace benchgui {

static_assert(sizeof(PortPairStruct) == 3720);
static_assert(std::tuple_size_v<decltype(PortSetup::WorkAtmConfig)> == 264);

PortStructure* PortSetup::portRow(int32_t portIndex) {
    if (portIndex < 1 || portIndex > kMaxPorts) {
        return nullptr;
    }
    return &PortTable[size_t(portIndex - 1)];
}

namespace {

bool pairExists(const PortSetup& data, int32_t index) {
    return data.Pairs && index >= 0 && index < data.PairCount && index < data.Pairs->size();
}

} // namespace

bool GetPortPair(const PortSetup& data, int32_t index, PortPairStruct& record) {
    if (!pairExists(data, index)) {
        return false;
    }
    std::memcpy(&record, &data.Pairs->at(index), sizeof record);
    return true;
}

bool PutPortPair(PortSetup& data, int32_t index, const PortPairStruct& record) {
    if (!pairExists(data, index)) {
        return false;
    }
    std::memcpy(&data.Pairs->at(index), &record, sizeof record);
    return true;
}

} // namespace benchgui
