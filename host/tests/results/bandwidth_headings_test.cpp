// The rate headings of the detail grids: unit drop-downs, the static Rx L2 heading, the unit
// shown for a stored unit out of range and the tables' own look.
#include "host/results/result_table_helpers.h"

#include <gtest/gtest.h>

namespace host_test {
namespace {

using host::BandwidthColumns;
using host::ShowBandwidthHeadings;

constexpr BandwidthColumns kColumns{2, 3, 4};
constexpr int32_t kLastColumn = 4;

struct UnitCase {
    int32_t unit;
    int32_t shown;
    const char* rxL2Heading;
};

TEST(BandwidthHeadingsTest, ShowsTheUnitAndItsRxL2Heading) {
    constexpr UnitCase kCases[] = {
        {0, 0, "Rx L2 Mbps"}, {1, 1, "Rx L2 Kbps"},  {2, 2, "Rx bps"},
        {3, 0, "Rx L2 Mbps"}, {-1, 0, "Rx L2 Mbps"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.unit);
        tbxui::GridModel grid;
        grid.setColCount(kLastColumn);
        EXPECT_EQ(ShowBandwidthHeadings(grid, c.unit, kColumns), c.shown);
        // The drop-downs hold the unit as stored; the static heading names the unit shown.
        EXPECT_EQ(grid.value(0, kColumns.tx), std::to_string(c.unit));
        EXPECT_EQ(grid.value(0, kColumns.rxL3), std::to_string(c.unit));
        EXPECT_EQ(grid.value(0, kColumns.rxL2), c.rxL2Heading);
    }
}

TEST(BandwidthHeadingsTest, StylesTheDropDownsOnceAndFollowsTheTableLook) {
    tbxui::GridModel grid;
    grid.setColCount(kLastColumn);
    ShowBandwidthHeadings(grid, 1, kColumns);
    const tbxui::CellStyle tx = grid.style(0, kColumns.tx);
    EXPECT_EQ(tx.choices, "Tx Mbps\nTx Kbps\nTx bps\n");
    EXPECT_FALSE(tx.readOnly.has_value());
    EXPECT_EQ(grid.style(0, kColumns.rxL3).choices, "Rx L3 Mbps\nRx L3 Kbps\nRx L3 bps\n");
    EXPECT_NE(grid.style(0, kColumns.rxL2).control, tx.control);
    EXPECT_FALSE(grid.style(0, kColumns.rxL2).textColour.has_value());

    // A drop-down already in place keeps its style; only the unit changes.
    tbxui::CellStyle edited;
    edited.choices = "edited\n";
    grid.setCellStyle(0, kColumns.tx, edited);
    ShowBandwidthHeadings(grid, 2, kColumns);
    EXPECT_EQ(grid.style(0, kColumns.tx).choices, "edited\n");
    EXPECT_EQ(grid.value(0, kColumns.tx), "2");

    tbxui::GridModel dark;
    dark.setColCount(kLastColumn);
    ShowBandwidthHeadings(dark, 0, kColumns, {.readOnlyChoices = true, .blackStaticText = true});
    EXPECT_EQ(dark.style(0, kColumns.tx).readOnly, true);
    EXPECT_EQ(dark.style(0, kColumns.rxL3).readOnly, true);
    EXPECT_EQ(dark.style(0, kColumns.rxL2).textColour, (tbxui::Rgb{0, 0, 0}));
}

} // namespace
} // namespace host_test
