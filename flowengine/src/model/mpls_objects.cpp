#include "model/mpls_objects.h"

#include <iterator>
#include <utility>

namespace RillwayApi {

namespace {

constexpr const char* kLspStatusTexts[] = {"UNKNOWN",   "NOT INITIALIZED", "INITIALIZED",
                                           "SIGNALING", "ESTABLISHED",     "TOREDOWN"};

MplsInterfaceFactory& FactorySlot() {
    static MplsInterfaceFactory factory;
    return factory;
}

} // namespace

MplsInterfaceFactory SetMplsInterfaceFactory(MplsInterfaceFactory factory) {
    return std::exchange(FactorySlot(), std::move(factory));
}

std::unique_ptr<CMplsInterface> NewMplsInterface() {
    if (!FactorySlot()) {
        return std::make_unique<CMplsInterface>();
    }
    return FactorySlot()();
}

const char* MplsLspStatusText(uint8_t status) {
    return status < std::size(kLspStatusTexts) ? kLspStatusTexts[status] : kLspStatusTexts[0];
}

} // namespace RillwayApi
