// Without a chassis: the host's placeholder ports replaced by the archived ports.
#include "object/wickmere_in.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

constexpr int32_t kPlaceholderModel = -1;
constexpr int32_t kPlaceholderStatus = 3;
constexpr int32_t kPlaceholderHub = 64;
constexpr int32_t kPlaceholderSlots = 4;
constexpr int32_t kPlaceholderFirstPort = 16;
constexpr int32_t kPlaceholderPortsPerSlot = 8;
constexpr int32_t kKeyHubShift = 16;
constexpr int32_t kKeySlotShift = 8;

VANTAPORT* MakePlaceholder(int32_t hub, int32_t slot, int32_t port, int32_t index) {
    auto* record = new VANTAPORT{};
    record->nHub = hub;
    record->nSlot = slot;
    record->nPort = port;
    record->nPortIndex = index;
    record->nCardModel = kPlaceholderModel;
    record->nController = 0;
    record->ReqFirmware.nPreRelease = kPlaceholderStatus;
    return record;
}

} // namespace

bool CWickmereIn::BuildPlaceholderPorts() {
    if (m_pHostPorts == nullptr || m_pHostPorts->empty() ||
        m_pHostPorts->front()->nCardModel != kPlaceholderModel) {
        return false;
    }
    for (VANTAPORT* port : *m_pHostPorts) {
        delete port;
    }
    m_pHostPorts->clear();
    setup_.Ports().state.clear();
    struct Place {
        int32_t hub, slot, port;
        int32_t key() const { return hub << kKeyHubShift | slot << kKeySlotShift | port; }
    };
    std::vector<Place> places;
    for (const auto& [key, saved] : setup_.Ports().saved) {
        Place p{};
        if (std::sscanf(key.c_str(), "%d, %d, %d", &p.hub, &p.slot, &p.port) == 3) {
            places.push_back(p);
        }
    }
    std::ranges::stable_sort(places, {}, &Place::key);
    if (places.empty()) {
        for (int32_t slot = 0; slot < kPlaceholderSlots; ++slot) {
            for (int32_t k = 0; k < kPlaceholderPortsPerSlot; ++k) {
                places.push_back({kPlaceholderHub, slot, kPlaceholderFirstPort + k});
            }
        }
    }
    for (const Place& p : places) {
        m_pHostPorts->push_back(
            MakePlaceholder(p.hub, p.slot, p.port, int32_t(m_pHostPorts->size())));
        setup_.Ports().state.push_back(1);
    }
    return true;
}

} // namespace wickmere
