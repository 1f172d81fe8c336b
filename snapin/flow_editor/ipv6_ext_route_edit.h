// IPv6ExtRouteEdit: the "Route Address Editor", a modal dialog over one Routing record. Its grid
// holds up to 20 addresses; OK stores one to four unicast addresses in row order.
#pragma once

#include "networks/ipv6_route_grid.h"

#include "sheet/page_context.h"
#include "ui/core/dialog.h"

#include <cstdint>

namespace wickmere {
class Setup;
}

namespace wickmere::flow_editor {

class IPv6ExtRouteEdit final : public tbxui::Dialog {
public:
    static constexpr int32_t kDialogId = 1410;
    static constexpr const char* kTitle = "Route Address Editor";
    static constexpr int32_t kMaxAddresses = 4;
    enum : tbxui::ControlId {
        IDC_RE_ROW_LABEL = 1001,
        IDC_RE_ROWS,
        IDC_RE_RESIZE,
        IDC_RE_GRID,
        IDC_RE_OK = 1,
        IDC_RE_CANCEL = 2,
    };

    // The record is a Routing record (its addresses from byte 4 on).
    IPv6ExtRouteEdit(PageContext context, uint8_t* record, int32_t addressCount);

    IPv6RouteGrid& Grid() { return grid_; }
    std::vector<tbxui::SlotGrid> slotGrids() override { return {{IDC_RE_GRID, &grid_}}; }
    // The number of addresses OK stored.
    int32_t StoredCount() const { return stored_; }

protected:
    void onInit() override;
    bool onOK() override;

private:
    void ShowMessage(const char* text);

    PageContext context_;

    Setup& setup_;
    IPv6RouteGrid grid_;
    int32_t stored_ = 0;
};

} // namespace wickmere::flow_editor
