// The channel grid's context menus and commands: adding and removing channels, copy down and
// the fills, expanding and collapsing the PVC grids.
#include "core/setup.h"
#include "core/wan_port.h"
#include "ports/wan_dialogs.h"
#include "ports/wan_grid.h"
#include "sheet/page_host.h"
#include "ui/core/desktop.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr int32_t kLastDs0 = kT1Ds0Count - 1;

bool FillsColumn(int32_t c) {
    return c != CWANChannelGrid::kColCrc && c != CWANChannelGrid::kColDataLink &&
           c != CWANChannelGrid::kColLmi && c != CWANChannelGrid::kColDirection;
}

// The DS0s after (or before) the given one, wrapping inside the line.
std::vector<uint32_t> NextDs0s(int32_t& at, size_t count, bool increment) {
    std::vector<uint32_t> ds0s;
    for (size_t k = 0; k < count; ++k) {
        at = increment ? (at >= kLastDs0 ? 0 : at + 1) : (at <= 0 ? kLastDs0 : at - 1);
        ds0s.push_back(uint32_t(at));
    }
    return ds0s;
}

} // namespace

int32_t CWANChannelGrid::ContextMenu(int32_t row, int32_t column, tbxui::MenuTemplate& menu) const {
    menu.clear();
    const CWANPort* port = Port();
    if (port == nullptr || port->clearChannel != 0) {
        return kWanMenuNone;
    }
    using tbxui::menuCommand;
    if (column == 0) {
        menu = {menuCommand(kCmdAddChannels, "Add Channel(s)"),
                menuCommand(kCmdRemoveChannels, "Remove Channel(s)"), tbxui::menuSeparator(),
                menuCommand(kCmdWanExpandAll, "&Expand All"),
                menuCommand(kCmdWanCollapseAll, "&Collapse All")};
        return kWanMenuChannels;
    }
    const auto& sel = selection();
    if (sel.size() != 1 || sel[0].left != column || sel[0].right != column ||
        !sel[0].contains(row, column) || column == kColT1Setup || column == kColDs0Config) {
        return kWanMenuNone;
    }
    menu = {menuCommand(kCmdWanCopyDown, "Copy Down"),
            menuCommand(kCmdWanFillIncrement, "Fill Incr."),
            menuCommand(kCmdWanFillDecrement, "Fill Decr.")};
    menu[1].greyed = !FillsColumn(column);
    menu[2].greyed = !FillsColumn(column);
    return kWanMenuPort;
}

bool CWANChannelGrid::onRightClick(int32_t r, int32_t c, bool /*fromEditor*/) {
    tbxui::MenuTemplate menu;
    tbxui::IPopupMenus* popups = owner_.PopupMenus();
    if (ContextMenu(r, c, menu) == kWanMenuNone || popups == nullptr) {
        return true;
    }
    if (const tbxui::CommandId chosen = popups->popup(menu); chosen != 0) {
        RunCommand(int32_t(chosen));
    }
    return true;
}

bool CWANChannelGrid::RunCommand(int32_t id) {
    switch (id) {
    case kCmdAddChannels:
        OnAddChannels();
        return true;
    case kCmdRemoveChannels:
        OnRemoveChannels();
        return true;
    case kCmdWanCopyDown:
    case kCmdWanFillIncrement:
    case kCmdWanFillDecrement:
        CopyOrFill(id);
        return true;
    case kCmdWanExpandAll: {
        tbxui::WaitCursor wait;
        expandAll(false);
        return true;
    }
    case kCmdWanCollapseAll: {
        tbxui::WaitCursor wait;
        clearSelection();
        collapseAll();
        return true;
    }
    default:
        return false;
    }
}

void CWANChannelGrid::OnAddChannels() {
    CWANPort* port = Port();
    if (port == nullptr) {
        return;
    }
    const CChannel* current = ChannelOfRow(currentRow());
    const int32_t initial =
        current != nullptr && current->line != nullptr ? current->line->lineIndex + 1 : 1;
    CChannelAddDlg dialog(port, std::max(initial, 1));
    if (owner_.RunModal(dialog) != tbxui::IDOK) {
        return;
    }
    FillChannelRows();
    redraw();
    owner_.Modified();
}

void CWANChannelGrid::OnRemoveChannels() {
    CWANPort* port = Port();
    const auto& sel = selection();
    const bool wholeRows =
        sel.size() == 1 && sel[0].top >= 1 && sel[0].left <= 1 && sel[0].right >= colCount();
    if (port == nullptr || !wholeRows) {
        owner_.Message(kNoChannelRow, tbxui::MB_OK);
        return;
    }
    const int32_t top = sel[0].top;
    const int32_t bottom = std::min(sel[0].bottom, rowCount());
    std::vector<CChannel*> gone;
    for (int32_t r = bottom; r >= top; --r) {
        if (CChannel* channel = ChannelOfRow(r)) {
            gone.push_back(channel);
        }
    }
    clearSelection();
    removeRows(top, bottom); // their PVC grids go before their channels
    for (CChannel* channel : gone) {
        port->RemoveChannel(channel);
    }
    port->ResetDlciList();
    port->RebuildDs0Maps();
    FillChannelRows();
    redraw();
    owner_.Modified();
}

// Copy Down and the fills: the first selected row gives the start, each following row the next.
void CWANChannelGrid::CopyOrFill(int32_t id) {
    CWANPort* port = Port();
    if (port == nullptr || selection().empty()) {
        return;
    }
    const tbxui::CellRange range = selection().front();
    const int32_t c = range.left;
    const bool copy = id == kCmdWanCopyDown;
    const bool increment = id == kCmdWanFillIncrement;
    if (!copy && !FillsColumn(c)) {
        return;
    }
    // The rows' channels, taken before any of them moves to another line.
    std::vector<std::pair<int32_t, CChannel*>> rows;
    for (int32_t r = std::max(range.top, 1); r <= std::min(range.bottom, rowCount()); ++r) {
        if (CChannel* channel = ChannelOfRow(r)) {
            rows.emplace_back(r, channel);
        }
    }
    if (rows.size() < 2) {
        return;
    }
    const CChannel& first = *rows.front().second;
    const int32_t lines = int32_t(port->lines.size());
    int32_t line = first.line != nullptr ? first.line->lineIndex : 0;
    int32_t ds0 =
        first.ds0s.empty()
            ? (increment ? 0 : kLastDs0)
            : int32_t(increment ? *std::max_element(first.ds0s.begin(), first.ds0s.end())
                                : *std::min_element(first.ds0s.begin(), first.ds0s.end()));
    const std::vector<uint32_t> firstDs0s = first.ds0s;
    const int32_t step = copy ? 0 : increment ? 1 : -1;
    int32_t k = 0;
    for (auto& [r, channel] : rows) {
        if (k++ == 0) {
            continue;
        }
        switch (c) {
        case kColT1:
            line = copy ? line
                        : (increment ? (line + 1 >= lines ? 0 : line + 1)
                                     : (line - 1 < 0 ? lines - 1 : line - 1));
            MoveChannel(*channel, line);
            break;
        case kColDs0:
            channel->ds0s = copy ? firstDs0s : NextDs0s(ds0, firstDs0s.size(), increment);
            break;
        case kColCrc:
            channel->crc = first.crc;
            break;
        case kColDataLink:
            DataLinkChanged(r, first.dataLink);
            break;
        case kColLmi:
            channel->lmi = first.lmi;
            break;
        case kColDirection:
            channel->direction = first.direction;
            break;
        case kColIfg:
            channel->interFrameGap = uint16_t(first.interFrameGap + step * (k - 1));
            break;
        case kColNn1:
            channel->nN1 = uint8_t(first.nN1 + step * (k - 1));
            break;
        case kColNn3:
            channel->nN3 = uint8_t(first.nN3 + step * (k - 1));
            break;
        case kColNt1:
            channel->nT1 = uint8_t(first.nT1 + step * (k - 1));
            break;
        case kColNt2:
            channel->nT2 = uint8_t(first.nT2 + step * (k - 1));
            break;
        default:
            return;
        }
    }
    if (c == kColDs0) {
        port->RebuildDs0Maps();
    }
    FillChannelRows();
    redraw();
    owner_.Modified();
}

} // namespace wickmere
