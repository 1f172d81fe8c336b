// The custom frame sizes dialog FrmSizes, "Custom Packet Sizes": the four tests' tables of
// frame sizes with their rates, on a working copy that only OK writes back, the number of sizes
// in use, every cell checked against its row when its edit ends, and the default sizes and rates.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/form.h"
#include "ui/core/workbook.h"

#include <array>
#include <functional>

namespace benchgui {

enum FrmSizesIds : tbxui::ControlId {
    IDC_SIZES_COMBOTESTTYPE = 1,
    IDC_SIZES_LABEL1,
    IDC_SIZES_TEXTNUMBER,
    IDC_SIZES_SPINBUTTONNUMBER,
    IDC_SIZES_F1BOOK1, // the grids' places in the layout
    IDC_SIZES_F1BOOK2_0,
    IDC_SIZES_F1BOOK2_1,
    IDC_SIZES_F1BOOK2_2,
    IDC_SIZES_COMMANDOK,
    IDC_SIZES_COMMANDCANCEL,
    IDC_SIZES_COMMANDDEFAULT,
};

// The grids: 0 the throughput table (F1Book1), 1 to 3 latency, packet loss and back-to-back
// (F1Book2 0 to 2).
inline constexpr int32_t kSizeGrids = kTestTypes;

class FrmSizes : public tbxui::Form {
public:
    FrmSizes(TestSetup& setup, ConfigFile& config);

    tbxui::Workbook& grid(int32_t index) { return grids_.at(size_t(index)); }
    bool gridVisible(int32_t index) const { return shown_ == index; }
    // Fired when another grid is shown.
    std::function<void()> gridsChanged;
    const CustomSizeTable& workingTable(int32_t index) const { return work_.at(size_t(index)); }

    void RefreshSizeGrids();

protected:
    void onLoad() override;

private:
    void declareControls();
    void installEvents();
    void countChanged();
    void spin(int32_t step);
    void setRowCount(int32_t n);
    void writeRows(int32_t index, int32_t n);
    void showGrid(int32_t index);
    void endEdit(int32_t index, std::string& text);
    void defaults();
    void accept();

    TestSetup& setup_;
    ConfigFile& config_;
    std::array<CustomSizeTable, kSizeGrids> work_{};
    std::array<tbxui::Workbook, kSizeGrids> grids_;
    int32_t shown_ = -1;
};

} // namespace benchgui
