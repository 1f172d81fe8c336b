// The IPv4 networks grid's fills: Copy Down, Fill Increment, Fill Decrement and Fill Random of
// the address columns, the VLAN ID commands and the RSVP-TE and PHP switches.
#include "core/rand15.h"
#include "core/wall_clock.h"
#include "networks/ipv4_networks.h"
#include "networks/network_grid.h"
#include "networks/network_messages.h"
#include "sheet/page_host.h"

#include <cstdio>

namespace wickmere {

namespace {

using namespace ipv4net;

constexpr int32_t kOctets = 4;
constexpr uint8_t kTopOctet = 255;
constexpr const char* kSkipQuestion =
    "Warning: %s does not match with subnet mask. It will be skipped.\nContinue?";
constexpr const char* kNoVlanFirst = "The first subnet selected does not have VLAN enabled.";

} // namespace

std::vector<std::pair<int32_t, int32_t>> CNetworkGrid::SelectedCells(int32_t column) const {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const tbxui::CellRange& range : effectiveSelection()) {
        if (range.left > column || range.right < column) {
            continue;
        }
        for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, DataRows()); ++r) {
            if (!isRowHidden(r) && !style(r, column).isReadOnly()) {
                cells.emplace_back(r, column);
            }
        }
    }
    return cells;
}

uint8_t* CNetworkGrid::AddressField(int32_t row, int32_t column) {
    const RowData* data = GetRowData(row);
    CPortData& port = *Port(data->port);
    FlowIPv4NetworkEntry& entry = port.ipv4Networks[size_t(data->network)];
    switch (column) {
    case kColPortIp:
        return port.engine.ipAddress;
    case kColMplsNeighbor:
        return port.engine.mplsPeerAddress;
    case kColNetwork:
        return entry.network;
    case kColGateway:
        return entry.gateway;
    case kColMask:
        return entry.mask;
    default:
        return entry.address;
    }
}

Address CNetworkGrid::MaskOfRow(int32_t row, int32_t column) const {
    const RowData* data = GetRowData(row);
    const CPortData& port = *Port(data->port);
    const bool portColumn = column == kColPortIp || column == kColMplsNeighbor;
    return ToAddress(port.ipv4Networks[portColumn ? 0 : size_t(data->network)].mask);
}

// Stores the value into the row's field (the wizard address placed into the network first),
// shows it, and keeps the wizard address in a changed network. False when the user ends the
// command after a value the mask refuses.
bool CNetworkGrid::StoreFilled(int32_t row, int32_t column, Address value, bool& skip) {
    skip = false;
    const Address mask = MaskOfRow(row, column);
    const RowData* data = GetRowData(row);
    FlowIPv4NetworkEntry& entry = Port(data->port)->ipv4Networks[size_t(data->network)];
    if (column == kColWizardIp) {
        value = InNetwork(value, ToAddress(entry.network), mask);
    }
    if (column != kColNetwork && HostPartBad(value, mask)) {
        char text[160];
        std::snprintf(text, sizeof text, kSkipQuestion, Text(value).c_str());
        skip = true;
        return ShowNetworkMessage(text, kNetMessageYesNo | kNetMessageExclamation) == kNetAnswerYes;
    }
    std::memcpy(AddressField(row, column), value.data(), kOctets);
    setValue(row, column, Text(value));
    if (column == kColNetwork) {
        const Address wizard = InNetwork(ToAddress(entry.address), value, mask);
        std::memcpy(entry.address, wizard.data(), kOctets);
        setValue(row, kColWizardIp, Text(wizard));
    }
    if (column == kColNetwork || column == kColWizardIp) {
        flags_.networksChanged = 1;
    }
    return true;
}

bool CNetworkGrid::FillRow(int32_t row, int32_t column, const std::function<Address()>& next) {
    for (;;) {
        bool skip = false;
        if (!StoreFilled(row, column, next(), skip)) {
            return false;
        }
        if (!skip) {
            return true;
        }
    }
}

void CNetworkGrid::BeginFill(int32_t column) {
    StoreBeforeFill(column);
    commandRunning_ = true;
    beginTransaction("Fill");
}

void CNetworkGrid::EndFill(bool completed) {
    commitTransaction();
    commandRunning_ = false;
    if (completed) {
        Modified();
    }
}

void CNetworkGrid::StoreBeforeFill(int32_t column) {
    if (column == kColPortIp) {
        StorePortColumn(0);
    } else if (column == kColMplsNeighbor) {
        StorePortColumn(1);
    } else {
        StoreAll();
    }
}

void CNetworkGrid::FillStep(int32_t column, FillPattern pattern, bool increment) {
    const auto cells = SelectedCells(column);
    if (cells.empty()) {
        return;
    }
    BeginFill(column);
    Address working = ToAddress(AddressField(cells.front().first, column));
    auto step = [&](size_t octet) {
        const bool carry = increment ? working[octet] == kTopOctet : working[octet] == 0;
        working[octet] = uint8_t(increment ? working[octet] + 1 : working[octet] - 1);
        return carry;
    };
    for (size_t i = 1; i < cells.size(); ++i) {
        const int32_t row = cells[i].first;
        const bool filled = FillRow(row, column, [&] {
            if (pattern.low < 0) {
                for (size_t k = 0; k < size_t(kOctets); ++k) {
                    step(k);
                }
            } else if (step(size_t(pattern.low)) && pattern.high >= 0) {
                step(size_t(pattern.high));
            }
            Address value = ToAddress(AddressField(row, column));
            for (size_t k = 0; k < size_t(kOctets); ++k) {
                const bool stepped =
                    pattern.low < 0 || int32_t(k) == pattern.low || int32_t(k) == pattern.high;
                value[k] = stepped ? working[k] : value[k];
            }
            return value;
        });
        if (!filled) {
            EndFill(false);
            return;
        }
    }
    EndFill(true);
}

void CNetworkGrid::FillRandom(int32_t column, FillPattern pattern) {
    const auto cells = SelectedCells(column);
    if (cells.empty()) {
        return;
    }
    BeginFill(column);
    Rand15 random(uint32_t(context_.host.Clock().Now()));
    for (const auto& [row, col] : cells) {
        const bool filled = FillRow(row, column, [&, row = row] {
            Address value = ToAddress(AddressField(row, column));
            for (size_t k = 0; k < size_t(kOctets); ++k) {
                if (pattern.low < 0 || int32_t(k) == pattern.low) {
                    value[k] = uint8_t(random.Next() & kTopOctet);
                }
            }
            return value;
        });
        if (!filled) {
            EndFill(false);
            return;
        }
    }
    EndFill(true);
}

void CNetworkGrid::CopyDown(int32_t column) {
    const auto cells = SelectedCells(column);
    if (cells.empty()) {
        return;
    }
    StoreAll();
    commandRunning_ = true;
    beginTransaction("Fill");
    const std::string text = value(cells.front().first, column);
    const Address address = Parse(text);
    for (size_t i = 1; i < cells.size(); ++i) {
        const int32_t row = cells[i].first;
        if (row == cells.front().first) {
            continue;
        }
        setValue(row, column, text);
        const RowData* data = GetRowData(row);
        FlowIPv4NetworkEntry& entry = Port(data->port)->ipv4Networks[size_t(data->network)];
        switch (column) {
        case kColPortIp:
        case kColMplsNeighbor:
        case kColGateway:
            std::memcpy(AddressField(row, column), address.data(), kOctets);
            break;
        case kColNetwork:
        case kColMask: {
            std::memcpy(AddressField(row, column), address.data(), kOctets);
            const Address wizard = InNetwork(ToAddress(entry.address), ToAddress(entry.network),
                                             ToAddress(entry.mask));
            std::memcpy(entry.address, wizard.data(), kOctets);
            setValue(row, kColWizardIp, Text(wizard));
            break;
        }
        case kColWizardIp: {
            const Address wizard =
                InNetwork(address, ToAddress(entry.network), ToAddress(entry.mask));
            std::memcpy(entry.address, wizard.data(), kOctets);
            setValue(row, kColWizardIp, Text(wizard));
            break;
        }
        default:
            break;
        }
    }
    if (column == kColNetwork || column == kColMask || column == kColWizardIp) {
        flags_.networksChanged = 1;
    }
    commitTransaction();
    commandRunning_ = false;
    Modified();
}

void CNetworkGrid::VlanIdCommand(VlanIdAction action) {
    auto cells = SelectedCells(kColVlan);
    if (action == VlanIdAction::CopySubnetIds) {
        std::erase_if(cells, [this](const auto& cell) {
            return GetRowData(cell.first)->kind == kNetworkRow;
        });
    }
    if (cells.empty()) {
        return;
    }
    auto entryOf = [this](int32_t row) -> FlowIPv4NetworkEntry& {
        const RowData* data = GetRowData(row);
        return Port(data->port)->ipv4Networks[size_t(data->network)];
    };
    auto listOf = [this](int32_t row) -> Ipv4NetworkList& {
        return Port(GetRowData(row)->port)->ipv4Networks;
    };
    const int32_t first = cells.front().first;
    if (action != VlanIdAction::Remove && entryOf(first).vlanListPresent == 0) {
        ShowNetworkMessage(kNoVlanFirst, kNetMessageOk);
        return;
    }
    beginTransaction("Copy Down");
    const RowData firstData = *GetRowData(first);
    const std::vector<uint16_t> firstIds = listOf(first).VlanIds(size_t(firstData.network));
    uint16_t next = firstIds.empty() ? uint16_t{1} : firstIds.front();
    for (const auto& [row, col] : cells) {
        const RowData data = *GetRowData(row);
        Ipv4NetworkList& list = listOf(row);
        const bool on = list[size_t(data.network)].vlanListPresent != 0;
        switch (action) {
        case VlanIdAction::CopyDown:
            if (row != first && on) {
                list.SetVlanIds(size_t(data.network), firstIds);
            }
            break;
        case VlanIdAction::FillIncrement:
        case VlanIdAction::FillDecrement:
            if (on) {
                std::vector<uint16_t> ids = list.VlanIds(size_t(data.network));
                for (uint16_t& id : ids) {
                    id = next;
                    next = action == VlanIdAction::FillIncrement
                               ? NextVlan(next)
                               : (next <= 1 ? kLastVlanId : uint16_t(next - 1));
                }
                list.SetVlanIds(size_t(data.network), ids);
            }
            break;
        case VlanIdAction::Remove:
            if (on) {
                list.SetVlanIds(size_t(data.network), {1});
                list[size_t(data.network)].vlanListPresent = 0;
                setValue(row, kColVlan, "0");
                tbxui::CellStyle view;
                view.enabled = false;
                setCellStyle(row, kColVlanId, view);
            }
            break;
        case VlanIdAction::CopySubnetIds: {
            if (row == first) {
                break;
            }
            const Ipv4NetworkList& source = listOf(first);
            const size_t shared = std::min(source.size(), list.size());
            for (size_t n = 0; n < shared; ++n) {
                if (source[n].vlanListPresent != 0 && list[n].vlanListPresent != 0) {
                    list.SetVlanIds(n, source.VlanIds(n));
                }
            }
            break;
        }
        }
    }
    commitTransaction();
    flags_.vlanChanged = 1;
    Modified();
}

void CNetworkGrid::MplsSwitchCommand(int32_t column, bool enable) {
    beginTransaction("Enable");
    for (const auto& [row, col] : SelectedCells(column)) {
        if (GetRowData(row)->kind == kNetworkRow) {
            continue;
        }
        setValue(row, column, enable ? "1" : "0");
        if (column == kColRsvpTe) {
            tbxui::CellStyle neighbour;
            neighbour.readOnly = !enable;
            setCellStyle(row, kColMplsNeighbor, neighbour);
            flags_.rsvpTeChanged = 1;
        }
    }
    commitTransaction();
    Modified();
}

} // namespace wickmere
