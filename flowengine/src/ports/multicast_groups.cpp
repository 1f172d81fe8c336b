#include "ports/multicast_groups.h"

#include "ports/port_base.h"

#include <algorithm>

namespace RillwayApi {

namespace {

bool AddUniquePort(std::vector<RW_CPort*>& ports, RW_CPort* port) {
    const bool present = std::ranges::any_of(
        ports, [port](const RW_CPort* p) { return p->PortId() == port->PortId(); });
    if (!present) {
        ports.push_back(port);
    }
    return !present;
}

} // namespace

bool MulticastGroupEntry::AddTxPort(RW_CPort* port) { return AddUniquePort(mTxPorts, port); }

bool MulticastGroupEntry::AddRxPort(RW_CPort* port) { return AddUniquePort(mRxPorts, port); }

MulticastGroupRegistry& MulticastGroupRegistry::Instance() {
    static MulticastGroupRegistry registry;
    return registry;
}

MulticastGroupEntry* MulticastGroupRegistry::Create(uint32_t group) {
    auto [it, inserted] = mEntries.try_emplace(group);
    if (!inserted) {
        return nullptr;
    }
    it->second = std::make_unique<MulticastGroupEntry>(group);
    return it->second.get();
}

MulticastGroupEntry* MulticastGroupRegistry::Find(uint32_t group) const {
    const auto found = mEntries.find(group);
    return found != mEntries.end() ? found->second.get() : nullptr;
}

} // namespace RillwayApi
