// The explicit route of a label-switched path: "Setup Hop" with its hop grid, one row per hop
// (IP, network prefix, strict), at most 32 hops.
#pragma once

#include "networks/lsp_dialogs.h"
#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wickmere {

inline constexpr int32_t kMaxHops = 32;
// The string of a network prefix outside 1 to 32.
inline constexpr int32_t kPrefixRangeString = 532;

class CHopGrid final : public tbxui::GridModel {
public:
    enum Column : int32_t { kColIp = 1, kColPrefix = 2, kColStrict = 3, kColumns = 3 };
    // What a prefix left outside 1 to 32 becomes.
    static constexpr std::string_view kPrefixReset = "24";

    CHopGrid();
    // Headers, column styles and the row count.
    void Initialise(int32_t hops);
    void SetHopCount(int32_t hops);
    void ShowHop(int32_t row, const CHop& hop);
    void FitColumns();

    // A dotted IPv4 hop address: three dots, every part present and at most 255, and not
    // 255.255.255.255. With quiet nothing is shown.
    static bool CheckHopIp(std::string_view text, bool quiet);

protected:
    void onModifyCell(int32_t r, int32_t c, std::string& text) override;
    bool validateCell(int32_t r, int32_t c) override;
};

class MPLSLABEL final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_HOP_GRID = 539,
        IDC_HOP_COUNT = 564,
        IDC_ROUTE_ENABLED = 573,
    };
    static constexpr int32_t kDialogId = 324;

    MPLSLABEL(LspList& lsps, int32_t lspIndex);

    CHopGrid& Grid() { return grid_; }
    std::vector<tbxui::SlotGrid> slotGrids() override { return {{IDC_HOP_GRID, &grid_}}; }
    // The first hop IP that a later row repeats (without regard to case), or nothing.
    std::optional<std::string> FindDuplicateHop() const;

    int32_t hopCount = 0;
    int32_t explicitRouteEnabled = 0;

protected:
    void onInit() override;
    bool onOK() override;
    void doExchange(tbxui::DataExchange& dx) override;

private:
    void OnHopCountChanged();
    CLSPStore* Lsp() const;

    LspList& lsps_;
    int32_t lspIndex_;
    CHopGrid grid_;
};

} // namespace wickmere
