#include "pretest/mpls_card_tables.h"

#include <map>
#include <mutex>
#include <tuple>

namespace RillwayApi::mpls_card {

namespace {

struct PortTables {
    uint32_t domainIndex = 0;
    std::map<uint32_t, int32_t> pathIds; // by card path index
};

using Key = std::tuple<uint32_t, uint32_t, uint32_t>;

Key KeyOf(const PortKey& port) { return {port.hub, port.slot, port.port}; }

std::mutex& TablesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<Key, PortTables>& Tables() {
    static std::map<Key, PortTables> tables;
    return tables;
}

} // namespace

void SetRoutingDomain(const PortKey& port, uint32_t domainIndex) {
    std::lock_guard lock(TablesMutex());
    Tables()[KeyOf(port)].domainIndex = domainIndex;
}

uint32_t RoutingDomain(const PortKey& port) {
    std::lock_guard lock(TablesMutex());
    const auto found = Tables().find(KeyOf(port));
    return found == Tables().end() ? 0 : found->second.domainIndex;
}

void NotePath(const PortKey& port, uint32_t pathIndex, int32_t pathId) {
    std::lock_guard lock(TablesMutex());
    Tables()[KeyOf(port)].pathIds[pathIndex] = pathId;
}

std::optional<int32_t> PathIdOfIndex(const PortKey& port, uint32_t pathIndex) {
    std::lock_guard lock(TablesMutex());
    const auto found = Tables().find(KeyOf(port));
    if (found == Tables().end()) {
        return std::nullopt;
    }
    const auto path = found->second.pathIds.find(pathIndex);
    if (path == found->second.pathIds.end()) {
        return std::nullopt;
    }
    return path->second;
}

void ForgetPort(const PortKey& port) {
    std::lock_guard lock(TablesMutex());
    Tables().erase(KeyOf(port));
}

} // namespace RillwayApi::mpls_card
