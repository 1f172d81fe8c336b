#include "networks/subnet_data.h"

#include "core/address_text.h"
#include "core/setup.h"
#include "networks/ipv6_address_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace wickmere {

namespace {

constexpr int32_t kHubsPerGroup = 4;
constexpr int32_t kSlotsPerHub = 20;
constexpr int32_t kWideSlotsPerHub = 32;
constexpr int kByteBits = 8;

const FlowIPv4NetworkEntry* Ipv4Network(int32_t portIndex, int32_t networkIndex) {
    Setup* setup = CurrentSetup();
    CPortData* port = setup != nullptr ? setup->GetPort(portIndex) : nullptr;
    if (port == nullptr || networkIndex < 0 || size_t(networkIndex) >= port->ipv4Networks.size()) {
        return nullptr;
    }
    return &port->ipv4Networks[size_t(networkIndex)];
}

std::vector<uint16_t> SortedVlans(const FlowIPv4NetworkEntry& entry) {
    std::vector<uint16_t> ids;
    if (entry.vlanIds != nullptr) {
        ids.assign(entry.vlanIds, entry.vlanIds + entry.vlanIdCount);
    }
    std::ranges::sort(ids);
    return ids;
}

std::string LongPortPart(int32_t portIndex) {
    Setup* setup = CurrentSetup();
    if (setup == nullptr || portIndex < 0) {
        return {};
    }
    std::string name = setup->GetPortDisplayName(size_t(portIndex));
    setup->ApplyPortAlias(name);
    return name;
}

std::string ShortPortPart(int32_t portIndex, int32_t chassisCount) {
    Setup* setup = CurrentSetup();
    VANTAPORT* place = nullptr;
    if (setup == nullptr || setup->GetPort(portIndex, &place) == nullptr || place == nullptr) {
        return std::to_string(portIndex + 1);
    }
    const int32_t hub = place->nHub % kHubsPerGroup;
    std::string text;
    switch (place->nController) {
    case 1:
    case 3:
    case 5:
        text = std::to_string(hub * kSlotsPerHub + place->nSlot + 1);
        break;
    case 4:
    case 7:
        text = std::to_string(hub * kWideSlotsPerHub + place->nSlot / 2 + 1) +
               (place->nSlot % 2 == 0 ? "A" : "B") + std::to_string(place->nPort + 1);
        break;
    case 6:
    case 9:
        text = std::to_string(hub * kWideSlotsPerHub + place->nSlot + 1) + "-" +
               std::to_string(place->nPort + 1);
        break;
    default:
        return std::to_string(portIndex + 1);
    }
    return chassisCount >= 2 ? std::to_string(place->nLinkIndex + 1) + ":" + text : text;
}

} // namespace

CSubnetData::CSubnetData(int32_t portIndex_, int32_t networkIndex_, int32_t kind_,
                         CChannel* channel_, CFRDefn* pvc_)
    : portIndex(portIndex_), networkIndex(networkIndex_), kind(kind_), channel(channel_),
      pvc(pvc_) {}

CSubnetData::CSubnetData(int32_t portIndex_, uint16_t vpi_, uint16_t vci_, int32_t kind_)
    : portIndex(portIndex_), networkIndex(-1), kind(kind_), channel(nullptr), pvc(nullptr),
      vpi(vpi_), vci(vci_) {}

std::string CSubnetData::NameWithPort(const std::string& portPart, bool shortForm) const {
    auto tagged = [&](const std::string& address, size_t networks) {
        if (vlanId != kNoVlanTag) {
            return portPart + "-" + address + "-V" + std::to_string(vlanId);
        }
        return networks < 2 ? portPart : portPart + "-" + address;
    };
    Setup* setup = CurrentSetup();
    CPortData* port = setup != nullptr ? setup->GetPort(portIndex) : nullptr;
    switch (kind) {
    case kSubnetIPv4: {
        const FlowIPv4NetworkEntry* entry = Ipv4Network(portIndex, networkIndex);
        if (entry == nullptr) {
            return {};
        }
        Ipv4Bytes network{};
        std::memcpy(network.data(), entry->network, network.size());
        return tagged(ipv4Text(network, true), port->ipv4Networks.size());
    }
    case kSubnetIPv6: {
        if (port == nullptr || networkIndex < 0 ||
            size_t(networkIndex) >= port->ipv6Networks.size()) {
            return {};
        }
        IPv6Words words{};
        IPv6BytesToWords(
            words.data(),
            port->ipv6Networks.AddressesOf(size_t(networkIndex)).interfaceAddress.data(),
            kIPv6AddressSize);
        return tagged(FormatIPv6Address(IPv6DisplayFormat::Compact, words),
                      port->ipv6Networks.size());
    }
    case kSubnetAtmVc:
        return portPart + (shortForm ? "-(" : "-VPI/VCI(") + std::to_string(vpi) + "/" +
               std::to_string(vci) + ")";
    case kSubnetPpp:
        return portPart + "-" + (channel != nullptr ? channel->ppp.name : std::string());
    case kSubnetFrameRelay:
        return portPart + "-" + (pvc != nullptr ? pvc->name : std::string());
    case kSubnetHdlc:
        return portPart + "-HDLC";
    default:
        return portPart + "-";
    }
}

const std::string& CSubnetData::GetDisplayName(std::string& text) const {
    std::string name = NameWithPort(LongPortPart(portIndex), false);
    if (!name.empty()) {
        text = std::move(name);
    }
    return text;
}

const std::string& CSubnetData::GetShortDisplayName(std::string& text, int32_t chassisCount) const {
    std::string name = NameWithPort(ShortPortPart(portIndex, chassisCount), true);
    if (!name.empty()) {
        text = std::move(name);
    }
    return text;
}

bool CSubnetData::IsSameSubnet(const CSubnetData& other) const {
    if (kind != kSubnetIPv4 || networkIndex < 0 || other.networkIndex < 0) {
        return kind == kSubnetAtmVc && portIndex == other.portIndex && vpi == other.vpi &&
               vci == other.vci;
    }
    const FlowIPv4NetworkEntry* mine = Ipv4Network(portIndex, networkIndex);
    const FlowIPv4NetworkEntry* theirs = Ipv4Network(other.portIndex, other.networkIndex);
    if (mine == nullptr || theirs == nullptr) {
        return false;
    }
    return std::memcmp(mine->network, theirs->network, sizeof mine->network) == 0 &&
           std::memcmp(mine->gateway, theirs->gateway, sizeof mine->gateway) == 0 &&
           std::memcmp(mine->mask, theirs->mask, sizeof mine->mask) == 0 &&
           SortedVlans(*mine) == SortedVlans(*theirs);
}

void CSubnetData::GetWanAddress(uint32_t& value) const {
    if (!IsRoutedKind()) {
        return;
    }
    const FlowIPv4NetworkEntry* first = Ipv4Network(portIndex, 0);
    value = 0;
    if (first != nullptr) {
        for (uint8_t byte : first->address) {
            value = value << kByteBits | byte;
        }
    }
}

int32_t CSubnetData::GetDlci() const {
    return kind == kSubnetFrameRelay && pvc != nullptr ? pvc->dlci : 0;
}

bool CSubnetData::IsRoutedKind() const {
    return kind == kSubnetPpp || kind == kSubnetFrameRelay || kind == kSubnetHdlc;
}

} // namespace wickmere
