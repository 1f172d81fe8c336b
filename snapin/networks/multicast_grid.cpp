#include "networks/multicast_grid.h"

#include "core/multicast_group.h"
#include "core/setup.h"
#include "core/setup_parameters.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/ipv4_address_text.h"
#include "networks/network_messages.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace wickmere {

namespace {

constexpr size_t kInitialBuckets = 17;
using tbxui::kWhite;
constexpr tbxui::Rgb kLightCyan{100, 255, 255};
constexpr tbxui::Rgb kNavy{0, 0, 128};
constexpr std::string_view kVlanTip = "Click to change VLAN value";
constexpr std::string_view kVlanRangeText = "VLAN ID must be 1 ~ 4095 !";
constexpr std::string_view kDuplicateVlanText = "Duplicate VLAN ID!";
constexpr const char* kUpdatingText = "\"Updating IP Multicast group information ... \"";

int32_t ReadDecimal(const std::string& text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

CMulticastGrid::CMulticastGrid(PageContext context)
    : context_(context), setup_(context.setup), columnToPort_(kInitialBuckets),
      portToColumn_(kInitialBuckets) {
    setRowStyle(0, HeaderStyle());
    setColStyle(0, HeaderStyle());
}

int32_t CMulticastGrid::WrapVlan(int32_t value) { return (value - 1) % kMaxMulticastVlan + 1; }

void CMulticastGrid::BuildPortMaps() {
    auto& ids = setup_.Ports().igmpIds;
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    columnToPort_.clear();
    portToColumn_.clear();
    if (ids.empty()) {
        return;
    }
    columnToPort_.rehash(ids.size() * 2);
    portToColumn_.rehash(ids.size() * 2);
    for (size_t k = 0; k < ids.size(); ++k) {
        columnToPort_[int32_t(k + 1)] = ids[k];
        portToColumn_[ids[k]] = int32_t(k + 1);
    }
}

int32_t CMulticastGrid::ColumnOfPort(int32_t port) const {
    const auto it = portToColumn_.find(port);
    return it == portToColumn_.end() ? -1 : it->second;
}

int32_t CMulticastGrid::PortOfColumn(int32_t c) const {
    const auto it = columnToPort_.find(c);
    return it == columnToPort_.end() ? -1 : it->second;
}

void CMulticastGrid::BeginUpdate() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->ShowProgress(kUpdatingText);
    }
    suspendUndo(true);
}

void CMulticastGrid::EndUpdate() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->HideProgress();
    }
    suspendUndo(false);
    redraw();
}

void CMulticastGrid::NotifyEmptyChanged() {
    const bool empty = rowCount() == 0;
    if (empty == gridWasEmpty) {
        return;
    }
    gridWasEmpty = empty;
    if (pageMessages_) {
        pageMessages_(kEmptyChangedMessage, empty ? 1 : 0);
    }
}

int32_t CMulticastGrid::LabelPortColumns() {
    BeginUpdate();
    const auto& ids = setup_.Ports().igmpIds;
    setColCount(int32_t(ids.size()));
    int32_t c = 1;
    for (const int32_t port : ids) {
        if (port >= 0 && size_t(port) < setup_.Ports().entries.size()) {
            setValue(0, c++, "  " + setup_.GetPortDisplayName(size_t(port)) + "  ");
        }
    }
    fitColWidths({0, 0, rowCount(), colCount()});
    EndUpdate();
    return colCount();
}

tbxui::CellStyle CMulticastGrid::HeaderStyle() {
    tbxui::CellStyle header;
    header.interior = kNavy;
    header.textColour = kWhite;
    return header;
}

void CMulticastGrid::SetVlanRowStyle(int32_t r) {
    tbxui::CellStyle style;
    style.control = tbxui::kCellEdit;
    setRowStyle(r, style);
}

void CMulticastGrid::composeStyle(int32_t, int32_t c, tbxui::CellStyle& style) const {
    if (c == 0) {
        // The row headers stay white on navy under the rows' stripes.
        style.interior = kNavy;
        style.textColour = kWhite;
    }
}

void CMulticastGrid::LoadGroups() {
    setRowCount(0);
    setValue(0, 0, kCorner);
    if (LabelPortColumns() == 0) {
        return;
    }
    BeginUpdate();
    int32_t r = 1;
    for (const auto& group : setup_.MulticastGroups()) {
        InsertGroupRow(r, group->GetAddress());
        const int32_t groupRow = r;
        for (const int32_t port : group->GetPortList()) {
            const int32_t c = ColumnOfPort(port);
            if (c < 0) {
                continue;
            }
            setValue(groupRow, c, "1");
            group->SelectPortVlans(port, true);
            const int32_t p = r;
            for (int32_t vlan = group->GetFirstVlan(); vlan != -1; vlan = group->GetNextVlan()) {
                ++r;
                if (vlan == kUntaggedJoin) {
                    InsertUntaggedRow(p + 1, c);
                } else {
                    InsertVlanRows(r, c, vlan, 1, 0);
                }
            }
        }
        ++r;
    }
    StripeRows(1, -1);
    fitColWidths({0, 0, rowCount(), colCount()});
    NotifyEmptyChanged();
    EndUpdate();
}

void CMulticastGrid::InsertGroupRow(int32_t r, const std::string& address) {
    tbxui::CellStyle checkStyle;
    checkStyle.control = tbxui::kCellCheckBox;
    tbxui::CellStyle headerStyle;
    headerStyle.control = kExpandCollapseControl;
    insertRows(r, 1);
    setRowStyle(r, checkStyle);
    setCellStyle(r, 0, headerStyle);
    setValue(r, 0, address);
}

uint32_t CMulticastGrid::GetRowGroupAddress(int32_t r) const {
    uint32_t address = 0;
    TextToIPv4(value(r, 0), address);
    return address;
}

int32_t CMulticastGrid::GetVlanCell(int32_t r, int32_t c) const {
    if (c == -1) {
        for (int32_t k = 1; k <= colCount(); ++k) {
            if (!value(r, k).empty()) {
                return GetVlanCell(r, k);
            }
        }
        return 0;
    }
    const std::string text = value(r, c);
    return text == kUntaggedText ? kUntaggedJoin : ReadDecimal(text);
}

std::vector<int32_t> CMulticastGrid::GetCheckedPorts(int32_t r) const {
    std::vector<int32_t> ports;
    for (int32_t c = 1; c <= colCount(); ++c) {
        if (ReadDecimal(value(r, c)) != 0) {
            ports.push_back(PortOfColumn(c));
        }
    }
    return ports;
}

bool CMulticastGrid::GetVlanRowRange(int32_t r, int32_t& first, int32_t& last) const {
    first = r + 1;
    last = first;
    while (last <= rowCount() && GetRowGroupAddress(last) == 0) {
        ++last;
    }
    --last;
    return last >= first;
}

void CMulticastGrid::InsertVlanRows(int32_t r, int32_t c, int32_t base, int32_t count,
                                    int32_t step) {
    insertRows(r, count);
    tbxui::CellStyle tip;
    tip.toolTip = std::string(kVlanTip);
    for (int32_t k = 0; k < count; ++k) {
        SetVlanRowStyle(r + k);
        const int32_t vlan = WrapVlan(base + k * step);
        setValue(r + k, c, std::to_string(vlan));
        setCellStyle(r + k, c, tip);
    }
}

void CMulticastGrid::InsertUntaggedRow(int32_t r, int32_t c) {
    insertRows(r, 1);
    SetVlanRowStyle(r);
    setValue(r, c, kUntaggedText);
    tbxui::CellStyle tip;
    tip.toolTip = std::string(kVlanTip);
    setCellStyle(r, c, tip);
}

void CMulticastGrid::DeleteGroupRows(int32_t r) {
    int32_t first = 0;
    int32_t last = 0;
    GetVlanRowRange(r, first, last);
    removeRows(r, std::max(r, last));
}

void CMulticastGrid::PruneUntaggedRows() {
    for (int32_t r = rowCount(); r >= 1; --r) {
        if (GetRowGroupAddress(r) != 0) {
            continue;
        }
        for (int32_t c = 1; c <= colCount(); ++c) {
            if (value(r, c) != kUntaggedText) {
                continue;
            }
            if (r == rowCount() || GetRowGroupAddress(r + 1) != 0 || value(r + 1, c).empty()) {
                removeRows(r, r);
            }
            break;
        }
    }
}

void CMulticastGrid::SortVlanRows(int32_t r) {
    int32_t first = 0;
    int32_t last = 0;
    if (!GetVlanRowRange(r, first, last)) {
        return;
    }
    std::vector<int32_t> keys;
    for (int32_t c = colCount(); c >= 1; --c) {
        if (ReadDecimal(value(r, c)) != 0) {
            keys.push_back(c);
        }
    }
    sortRows(first, last, keys);
}

void CMulticastGrid::MoveUntaggedRows(int32_t r) {
    int32_t first = 0;
    int32_t last = 0;
    if (!GetVlanRowRange(r, first, last)) {
        return;
    }
    for (int32_t c = 1; c <= colCount(); ++c) {
        if (ReadDecimal(value(r, c)) == 0) {
            continue;
        }
        int32_t untagged = -1;
        int32_t vlan = -1;
        for (int32_t k = first; k <= last; ++k) {
            const std::string text = value(k, c);
            if (text == kUntaggedText && untagged == -1) {
                untagged = k;
            } else if (!text.empty() && text != kUntaggedText && vlan == -1) {
                vlan = k;
            }
        }
        if (untagged == -1 || vlan == -1 || untagged + 1 == vlan) {
            continue;
        }
        moveRows(untagged, untagged, vlan);
    }
}

void CMulticastGrid::StripeRows(int32_t first, int32_t last) {
    if (rowCount() == 0 || colCount() == 0) {
        return;
    }
    const tbxui::WaitCursor wait;
    if (last == -1) {
        last = rowCount();
    }
    tbxui::CellStyle whiteRow;
    whiteRow.interior = kWhite;
    tbxui::CellStyle cyanRow;
    cyanRow.interior = kLightCyan;
    const int32_t above = nearestVisibleRowAbove(first);
    bool cyan = above > 0 && style(above, 1).interior == kWhite;
    for (int32_t r = first; r <= last; ++r) {
        if (isRowHidden(r)) {
            continue;
        }
        setRowStyle(r, cyan ? cyanRow : whiteRow);
        cyan = !cyan;
    }
    redraw();
}

void CMulticastGrid::StoreGroups() {
    // Without port columns the grid shows no group: the set-up keeps its groups.
    if (colCount() == 0) {
        return;
    }
    auto& groups = setup_.MulticastGroups();
    groups.clear();
    context_.changes.multicastGroupsChanged = 1;
    int32_t column = 1;
    int32_t port = PortOfColumn(column);
    CMulticastIPGroup* current = nullptr;
    for (int32_t r = 1; r <= rowCount(); ++r) {
        const uint32_t address = GetRowGroupAddress(r);
        if (address != 0) {
            auto group = std::make_unique<CMulticastIPGroup>();
            std::string text;
            IPv4ToText(address, text);
            group->SetAddress(text);
            group->SetPorts(GetCheckedPorts(r));
            groups.push_back(std::move(group));
            current = groups.back().get();
            current->SelectPortVlans(port, true);
            continue;
        }
        if (current == nullptr) {
            continue;
        }
        int32_t vlan = GetVlanCell(r, column);
        // One round of the columns at most: a row with every cell empty holds no join.
        for (int32_t step = 1; vlan == 0 && step < colCount(); ++step) {
            const int32_t c = (column - 1 + step) % colCount() + 1;
            vlan = GetVlanCell(r, c);
            if (vlan != 0) {
                column = c;
                port = PortOfColumn(column);
                current->SelectPortVlans(port, true);
            }
        }
        if (vlan != 0) {
            current->AddVlan(vlan);
        }
    }
}

void CMulticastGrid::onExpandButton(int32_t r, int32_t c) {
    toggleRowsBelow(r, c);
    StripeRows(r + 1, -1);
}

void CMulticastGrid::Modified() const {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

bool CMulticastGrid::validateCell(int32_t r, int32_t c) {
    if (r == 0 || c == 0 || GetRowGroupAddress(r) != 0) {
        return true;
    }
    Modified();
    const std::string text = editorActive() ? editorText() : value(r, c);
    if (text == value(r, c)) {
        return true;
    }
    const int32_t vlan = ReadDecimal(text);
    if (vlan < 1 || vlan > kMaxMulticastVlan) {
        ShowNetworkMessage(std::string(kVlanRangeText), kNetMessageOk);
        return false;
    }
    for (int32_t k = r + 1; k <= rowCount() && GetRowGroupAddress(k) == 0; ++k) {
        if (GetVlanCell(k, c) == vlan) {
            ShowNetworkMessage(std::string(kDuplicateVlanText), kNetMessageOk);
            return false;
        }
    }
    return true;
}

} // namespace wickmere
