#include "api/port_group.h"

namespace qvtbx {

int32_t PortGroup::Index(int32_t hub, int32_t slot, int32_t port) {
    if (hub < 0 || hub >= kHubs || slot < 0 || slot >= kSlots || port < 0 || port >= kPorts) {
        return -1;
    }
    return (hub * kSlots + slot) * kPorts + port;
}

void PortGroup::Clear() {
    members_.reset();
    card_types_.fill(0);
}

int32_t PortGroup::Add(int32_t hub, int32_t slot, int32_t port, int32_t card_type) {
    const int32_t index = Index(hub, slot, port);
    if (index < 0) {
        return -18;
    }
    members_.set(static_cast<size_t>(index));
    card_types_[static_cast<size_t>(index)] = static_cast<int8_t>(card_type);
    return 0;
}

bool PortGroup::Contains(int32_t hub, int32_t slot, int32_t port) const {
    const int32_t index = Index(hub, slot, port);
    return index >= 0 && members_.test(static_cast<size_t>(index));
}

} // namespace qvtbx
