#include "host/results/result_table_helpers.h"

#include <string>

namespace host {

namespace {

// Grid kit controls of the detail headings: a drop-down list and a static text.
constexpr int32_t kDropDownHeading = 153;
constexpr int32_t kStaticHeading = 52514;
constexpr tbxui::Rgb kBlack{0, 0, 0};
constexpr int32_t kMbpsUnit = 0;
constexpr int32_t kBpsUnit = 2;
constexpr const char* kTxChoices = "Tx Mbps\nTx Kbps\nTx bps\n";
constexpr const char* kRxL3Choices = "Rx L3 Mbps\nRx L3 Kbps\nRx L3 bps\n";

void ShowUnitDropDown(tbxui::GridModel& grid, int32_t column, const char* choices, int32_t unit,
                      bool readOnly) {
    if (grid.style(0, column).control != kDropDownHeading) {
        tbxui::CellStyle style;
        style.choices = choices;
        style.control = kDropDownHeading;
        if (readOnly) {
            style.readOnly = true;
        }
        grid.setCellStyle(0, column, style);
    }
    grid.setValue(0, column, std::to_string(unit));
}

} // namespace

int32_t ClampUnit(int32_t unit) { return unit >= kMbpsUnit && unit <= kBpsUnit ? unit : kMbpsUnit; }

int32_t ShowBandwidthHeadings(tbxui::GridModel& grid, int32_t unit, const BandwidthColumns& columns,
                              BandwidthHeadingLook look) {
    const int32_t shown = ClampUnit(unit);
    ShowUnitDropDown(grid, columns.tx, kTxChoices, unit, look.readOnlyChoices);
    ShowUnitDropDown(grid, columns.rxL3, kRxL3Choices, unit, look.readOnlyChoices);
    tbxui::CellStyle staticHeading;
    staticHeading.control = kStaticHeading;
    if (look.blackStaticText) {
        staticHeading.textColour = kBlack;
    }
    grid.setCellStyle(0, columns.rxL2, staticHeading);
    grid.setValue(0, columns.rxL2, kRxL2Headings[shown]);
    return shown;
}

} // namespace host
