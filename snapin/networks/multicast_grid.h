// The multicast group grid of the "Multicast" page: a group row per group with a check box per
// IGMP-enabled port, and under it the VLAN rows that say on which VLANs a receiver joins.
#pragma once

#include "ui/core/grid_model.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wickmere {

class CWickmereIn;

inline constexpr int32_t kMaxMulticastVlan = 4095;
inline constexpr std::string_view kUntaggedText = "Untagged";

class CMulticastGrid final : public tbxui::GridModel {
public:
    // The row-header control of the group rows.
    static constexpr int32_t kExpandCollapseControl = 184;
    static constexpr std::string_view kCorner = "MC Group/Port-VLAN";

    explicit CMulticastGrid(CWickmereIn& snapIn);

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
    void DeleteGroupRows(int32_t r);
    void PruneUntaggedRows();
    // Sorts a group's VLAN rows port by port in column order, each port's values ascending.
    void SortVlanRows(int32_t r);
    // Puts each checked port's "Untagged" row directly before its first VLAN ID row.
    void MoveUntaggedRows(int32_t r);
    void StripeRows(int32_t first, int32_t last);
    int32_t ColumnOfPort(int32_t port) const;
    int32_t PortOfColumn(int32_t c) const;

    // A VLAN value wrapped into 1..4095.
    static int32_t WrapVlan(int32_t value);

protected:
    bool validateCell(int32_t r, int32_t c) override;
    // The group's VLAN rows shown or hidden, then the rows after it striped again.
    void onExpandButton(int32_t r, int32_t c) override;

private:
    void SetVlanRowStyle(int32_t r);
    void Modified() const;

    CWickmereIn& snapIn_;
    std::unordered_map<int32_t, int32_t> columnToPort_;
    std::unordered_map<int32_t, int32_t> portToColumn_;
};

} // namespace wickmere
