// The DS0 dialog of one T1 line: a row per channel of the line and a column per DS0, a cell
// ticked where the channel uses the DS0; a Shift-click completes a range in a row.
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/grid_model.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wickmere {

class CT1E1Defn;

class CDS0GridWnd : public tbxui::GridModel {
public:
    static constexpr int32_t kDs0Columns = 24;
    using RowFlags = std::array<bool, kDs0Columns>;

    // A row per channel of the line, in line order, ticked from the channels' DS0 lists.
    void Initialise(const CT1E1Defn& line);
    const std::vector<RowFlags>& Flags() const { return flags_; }
    // The DS0s ticked in a row (1 the first), ascending.
    std::vector<uint32_t> TickedDs0s(int32_t r) const;

protected:
    void onButtonClicked(int32_t r, int32_t c) override;

private:
    void Show(int32_t r, int32_t c);

    std::vector<RowFlags> flags_;
    bool rangeArmed_ = false;
};

class CChannelDS0Dlg : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId { IDC_DS0_GRID = 539, IDC_DS0_NOTE = 540, IDC_DS0_HELP = 591 };
    static constexpr int32_t kDuplicateString = 33171;
    static constexpr int32_t kHelpContext = 0x20000 + 533; // the dialog's own help topic
    static constexpr const char* kNote =
        "To select/deselect a group of cells:,\nClick one cell, then hold down Shift key and "
        "click another.";

    explicit CChannelDS0Dlg(CT1E1Defn* line);
    CDS0GridWnd& Grid() { return grid_; }
    std::vector<tbxui::SlotGrid> slotGrids() override { return {{IDC_DS0_GRID, &grid_}}; }
    // Each channel of the line takes the DS0s ticked in its row; the line's DS0 map follows.
    void ApplyToLine();
    int32_t helpContext() const override { return kHelpContext; }

protected:
    void onInit() override;
    bool onOK() override;

private:
    CT1E1Defn* line_;
    CDS0GridWnd grid_;
};

} // namespace wickmere
