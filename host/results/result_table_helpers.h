// Helpers shared by the result tables whose detail view has the bandwidth columns.
#pragma once

#include "ui/core/grid_model.h"

#include <cstdint>

namespace host {

// The rate columns of a detail grid whose headings follow the bandwidth unit.
struct BandwidthColumns {
    int32_t tx;
    int32_t rxL3;
    int32_t rxL2;
};

// How a table draws those headings: the unit drop-downs read-only, the static heading black.
struct BandwidthHeadingLook {
    bool readOnlyChoices = false;
    bool blackStaticText = false;
};

// The rate headings for each shown unit (Mbps, Kbps, bps).
inline constexpr const char* kTxHeadings[] = {"Tx L2 Mbps", "Tx L2 Kbps", "Tx L2 bps"};
inline constexpr const char* kRxL3Headings[] = {"Rx L3 Mbps", "Rx L3 Kbps", "Rx L3 bps"};
inline constexpr const char* kRxL2Headings[] = {"Rx L2 Mbps", "Rx L2 Kbps", "Rx bps"};

// The unit shown for `unit`: itself when Mbps, Kbps or bps, else Mbps.
int32_t ClampUnit(int32_t unit);

// Heading row of the rate columns for `unit`: the Tx and Rx L3 columns become unit drop-downs
// (styled once) set to `unit`, the Rx L2 column a static heading. Answers the unit shown.
int32_t ShowBandwidthHeadings(tbxui::GridModel& grid, int32_t unit, const BandwidthColumns& columns,
                              BandwidthHeadingLook look = {});

} // namespace host
