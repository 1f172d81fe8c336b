// The multicast group grid of the "Multicast" page: a group row per group with a check box per
// IGMP-enabled port, and under it the VLAN rows that say on which VLANs a receiver joins.
#pragma once

#include "core/snapin_views.h"
#include "sheet/page_context.h"
#include "ui/core/command_table.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wickmere {

class Setup;

inline constexpr int32_t kMaxMulticastVlan = 4095;
inline constexpr std::string_view kUntaggedText = "Untagged";

class CMulticastGrid final : public tbxui::GridModel {
public:
    // The row-header control of the group rows.
    static constexpr int32_t kExpandCollapseControl = 184;
    static constexpr std::string_view kCorner = "MC Group/Port-VLAN";
    // Sent to the page when the grid became empty or not (WM_USER + 400).
    static constexpr int32_t kEmptyChangedMessage = 1424;
    static constexpr int32_t kMenuMulticast = 366;
    static constexpr tbxui::CommandId kCmdWizard = 33201;
    static constexpr tbxui::CommandId kCmdAddVlan = 33206;
    static constexpr tbxui::CommandId kCmdDeleteVlan = 33207;
    static constexpr tbxui::CommandId kCmdDeleteGroup = 33209;
    static constexpr tbxui::CommandId kCmdExpand = 33210;
    static constexpr tbxui::CommandId kCmdCollapse = 33211;
    static constexpr tbxui::CommandId kCmdExpandAll = 33212;
    static constexpr tbxui::CommandId kCmdCollapseAll = 33213;
    static constexpr tbxui::CommandId kCmdProperties = 33214;
    // The last emptiness reported to the page, shared by every grid of the program.
    static inline bool gridWasEmpty = true;

    explicit CMulticastGrid(PageContext context);

    void BuildPortMaps();
    int32_t LabelPortColumns();
    void LoadGroups();
    void StoreGroups();
    uint32_t GetRowGroupAddress(int32_t r) const;
    // 4096 for "Untagged", else the decimal value (0 when empty); column -1: the first
    // non-empty cell.
    int32_t GetVlanCell(int32_t r, int32_t c) const;
    std::vector<int32_t> GetCheckedPorts(int32_t r) const;
    bool GetVlanRowRange(int32_t r, int32_t& first, int32_t& last) const;
    void InsertVlanRows(int32_t r, int32_t c, int32_t base, int32_t count, int32_t step);
    void InsertUntaggedRow(int32_t r, int32_t c);
    // A group row at r: the address in the row header, a check box in every port column.
    void InsertGroupRow(int32_t r, const std::string& address);
    void DeleteGroupRows(int32_t r);
    void PruneUntaggedRows();
    // Sorts a group's VLAN rows port by port in column order, each port's values ascending.
    void SortVlanRows(int32_t r);
    // Puts each checked port's "Untagged" row directly before its first VLAN ID row.
    void MoveUntaggedRows(int32_t r);
    void StripeRows(int32_t first, int32_t last);
    void BeginUpdate();
    void EndUpdate();
    // Tells the page when the grid's emptiness differs from the one last reported.
    void NotifyEmptyChanged();
    int32_t ColumnOfPort(int32_t port) const;
    int32_t PortOfColumn(int32_t c) const;

    static const tbxui::MenuTemplates& Menus();
    // The "Multicast" popup's items as a right click on row r enables them.
    tbxui::MenuTemplate PopupMenuFor(int32_t r) const;
    // Runs a menu command; the wizard's and its dialogs' go to the extra commands set.
    void RunCommand(tbxui::CommandId command);
    void SetPopupMenus(tbxui::IPopupMenus* popups) { popups_ = popups; }
    void SetPageMessages(std::function<void(int32_t message, int32_t arg)> sink) {
        pageMessages_ = std::move(sink);
    }
    void SetExtraCommands(std::function<void(tbxui::CommandId)> run) {
        extraCommands_ = std::move(run);
    }

    // A VLAN value wrapped into 1..4095.
    static int32_t WrapVlan(int32_t value);
    // Marks the host document modified.
    void Modified() const;

protected:
    bool validateCell(int32_t r, int32_t c) override;
    // The group's VLAN rows shown or hidden, then the rows after it striped again.
    void onExpandButton(int32_t r, int32_t c) override;
    // A group row's check box changed.
    void onButtonClicked(int32_t r, int32_t c) override;
    bool onRightClick(int32_t r, int32_t c, bool fromEditor) override;
    bool onKeyDown(int32_t vk, bool shift) override;
    void composeStyle(int32_t r, int32_t c, tbxui::CellStyle& style) const override;

private:
    // White on navy: the corner and the column headers.
    static tbxui::CellStyle HeaderStyle();
    void SetVlanRowStyle(int32_t r);
    // The selected rows (or the current cell's) of one kind, ascending.
    std::vector<int32_t> SelectedRows(bool groupRows) const;
    void EnableMenuItems(tbxui::MenuTemplate& menu, int32_t r) const;
    void DeleteGroups();
    void DeleteVlanRows();
    void ShowVlanRows(bool expand, bool all);
    std::string PortHeader(int32_t c) const;

    PageContext context_;

    Setup& setup_;
    std::unordered_map<int32_t, int32_t> columnToPort_;
    std::unordered_map<int32_t, int32_t> portToColumn_;
    tbxui::IPopupMenus* popups_ = viewPopupMenus(); // the screen's unless a caller sets its own
    std::function<void(int32_t, int32_t)> pageMessages_;
    std::function<void(tbxui::CommandId)> extraCommands_;
};

} // namespace wickmere
