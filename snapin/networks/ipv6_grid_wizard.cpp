// The IPv6 networks grid's dialog commands: the network wizard's generated subnets and the
// fills with their byte window.
#include "core/bit_field.h"
#include "core/port_data.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_grid.h"
#include "networks/network_messages.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"
#include "ui/core/dialog.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr uint32_t kDefaultPrefix = 64;
constexpr uint8_t kDefaultFirstByte = 0x0A;
constexpr uint8_t kInterfaceHost = 2;
constexpr uint8_t kWizardHost = 3;
constexpr uint8_t kRouterHost = 1;
constexpr int32_t kNoVlan = CIPv6NetworkWiz::kNoVlan;
constexpr uint16_t kLastVlanId = 4095;

// 2^prefix - 1, the most subnet steps a prefix allows, held at the top of the word.
uint64_t StepBound(int32_t prefix) {
    constexpr int32_t kWordBits = 64;
    return prefix >= kWordBits ? UINT64_MAX : (uint64_t{1} << prefix) - 1;
}

int32_t NextVlan(int32_t v) { return v >= kLastVlanId ? 1 : v + 1; }

} // namespace

bool IPv6Grid::IsInterfaceAddressUsed(const IPv6Bytes& address, int32_t port) const {
    const Ipv6NetworkList& list = Port(port)->ipv6Networks;
    for (size_t n = 0; n < list.size(); ++n) {
        if (list.AddressesOf(n).interfaceAddress == address) {
            return true;
        }
    }
    return false;
}

std::vector<int32_t> IPv6Grid::CollectPortRows(const tbxui::CellRange& range) const {
    std::vector<int32_t> rows;
    for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, dataRows_); ++r) {
        int32_t p = 0;
        int32_t n = 0;
        if (GetRowNetwork(r, p, n) && n == 0) {
            rows.push_back(r);
        }
    }
    return rows;
}

int32_t IPv6Grid::AddWizardNetworks(int32_t row, int32_t count, IPv6Bytes& interfaceAddress,
                                    const IPv6Bytes& router, IPv6Bytes& wizard, int32_t prefix,
                                    int32_t& vlanId, bool stepVlan, int32_t vlansPerSubnet) {
    int32_t p = 0;
    int32_t n = 0;
    if (!GetRowNetwork(row, p, n)) {
        return 0;
    }
    Ipv6NetworkList& list = Port(p)->ipv6Networks;
    const auto existing = int32_t(list.size());
    int32_t result = 0;
    if (existing + count > kMaxNetworks) {
        count = std::max(kMaxNetworks - existing, 0);
        result = 1;
    }
    const auto bits = size_t(std::clamp(prefix, 0, kMaxPrefix));
    const uint64_t bound = StepBound(prefix);
    // Steps past the port's used interface addresses; false when the subnets ran out.
    auto stepPastUsed = [&](uint64_t& steps) {
        steps = 0;
        while (IsInterfaceAddressUsed(interfaceAddress, p)) {
            if (steps >= bound) {
                return false;
            }
            NextIPv6Subnet(interfaceAddress.data(), uint32_t(bits));
            ++steps;
        }
        return true;
    };
    int32_t counted = 0;
    while (counted < count) {
        uint64_t steps = 0;
        if (!stepPastUsed(steps)) {
            return 0;
        }
        if (steps > 1) {
            counted += int32_t(std::min<uint64_t>(steps - 1, uint64_t(count)));
            if (counted >= count) {
                break;
            }
        }
        CopyBitField(wizard.data(), interfaceAddress.data(), bits);
        std::vector<uint16_t> ids{kDefaultVlanId};
        const bool vlanOn = vlanId <= kLastVlanId;
        if (vlanOn) {
            ids.clear();
            int32_t v = vlanId;
            for (int32_t k = 0; k < vlansPerSubnet; ++k) {
                ids.push_back(uint16_t(v));
                v = NextVlan(v);
            }
            std::ranges::sort(ids);
            if (stepVlan) {
                vlanId = v;
            }
        }
        list.Append(uint16_t(bits), {interfaceAddress, wizard, router}, std::move(ids), vlanOn);
        ++counted;
    }
    uint64_t steps = 0;
    stepPastUsed(steps);
    CopyBitField(wizard.data(), interfaceAddress.data(), bits);
    return result;
}

void IPv6Grid::OnNetworkWizard() {
    Modified();
    const tbxui::WaitCursor wait;
    SavePortInfo();
    const std::vector<tbxui::CellRange> ranges = GetSelectionRanges();
    const int32_t baseRow = ranges.empty() ? 1 : std::max(ranges.front().top, 1);
    int32_t baseP = 0;
    int32_t baseN = 0;
    if (!GetRowNetwork(baseRow, baseP, baseN) || runner_ == nullptr) {
        return;
    }
    CIPv6NetworkWiz wizard(Port(baseP)->GetPortClass() == kFlowPortEthernet,
                           context_.host.Loomhall());
    wizard.prefixLength = int32_t(kDefaultPrefix);
    wizard.interfaceAddress[0] = kDefaultFirstByte;
    wizard.interfaceAddress[kIPv6AddressSize - 1] = kInterfaceHost;
    NextIPv6Subnet(wizard.interfaceAddress.data(), kDefaultPrefix);
    for (uint64_t k = 0; k < StepBound(int32_t(kDefaultPrefix)) &&
                         IsInterfaceAddressUsed(wizard.interfaceAddress, baseP);
         ++k) {
        NextIPv6Subnet(wizard.interfaceAddress.data(), kDefaultPrefix);
    }
    wizard.routerAddress[0] = kDefaultFirstByte;
    wizard.routerAddress[kIPv6AddressSize - 1] = kRouterHost;
    wizard.wizardAddress[kIPv6AddressSize - 1] = kWizardHost;
    CopyBitField(wizard.wizardAddress.data(), wizard.interfaceAddress.data(), kDefaultPrefix);
    wizard.format = format_;
    if (runner_->runModal(wizard) != tbxui::IDOK || wizard.networksPerPort <= 0) {
        return;
    }
    const int32_t base = wizard.vlanEnabled != 0 ? wizard.baseId : kNoVlan;
    int32_t v = base;
    const bool stepVlan =
        (wizard.vlanEnabled != 0 && wizard.vlanAcross != 0) || wizard.vlanWithin != 0;
    const bool restartPerPort = wizard.vlanEnabled != 0 && wizard.vlanWithin != 0;
    IPv6Bytes iface = wizard.interfaceAddress;
    IPv6Bytes wiz = wizard.wizardAddress;
    bool cut = false;
    // One walk over the selected port rows; the rows move as collapsed ports stay one row.
    auto walk = [&](int32_t perPort, int32_t resetValue) {
        int32_t previous = -1;
        for (const tbxui::CellRange& range :
             ranges.empty() ? std::vector<tbxui::CellRange>{{1, 1, 1, 1}} : ranges) {
            for (int32_t row : CollectPortRows(range)) {
                int32_t p = 0;
                int32_t n = 0;
                GetRowNetwork(row, p, n);
                if (restartPerPort && p != previous) {
                    v = resetValue;
                }
                previous = p;
                CollapsePort(row);
                cut = AddWizardNetworks(row, perPort, iface, wizard.routerAddress, wiz,
                                        wizard.prefixLength, v, stepVlan, wizard.vlanCount) == 1 ||
                      cut;
            }
        }
    };
    if (wizard.grouping == 0) {
        walk(wizard.networksPerPort, base);
    } else {
        for (int32_t round = 0; round < wizard.networksPerPort; ++round) {
            walk(1, v);
        }
    }
    rowsChanged_ = 1;
    flags_.addressesChanged = 1;
    redraw();
    if (cut) {
        ShowNetworkMessage(kLimitWarning, kNetMessageExclamation);
    }
}

void IPv6Grid::OnFill(bool decrement, bool random) {
    if (runner_ == nullptr) {
        return;
    }
    ipv6filldlg dialog(context_.host.Loomhall());
    dialog.randomMode = random ? 1 : 0;
    if (runner_->runModal(dialog) != tbxui::IDOK) {
        return;
    }
    randomFill_ = random ? 1 : 0;
    FillAddresses({dialog.offset, dialog.length, dialog.step}, decrement);
    randomFill_ = 0;
}

} // namespace wickmere
