// What every result grid shares: its scroll bars are shown and hidden on its own view window as
// the grid asks, its headings are navy with white text, negative numbers read "N/A", and its
// visible data rows alternate white and cyan from the first one on, hidden rows skipped.
#pragma once

#include "ui/core/grid_model.h"

#include <string>
#include <string_view>

namespace host {

inline constexpr tbxui::Rgb kHeadingNavy{0, 0, 128};
inline constexpr tbxui::Rgb kWhite{255, 255, 255};
inline constexpr tbxui::Rgb kBlack{0, 0, 0};
inline constexpr tbxui::Rgb kShadeCyan{100, 255, 255};
inline constexpr const char* kNotAvailable = "N/A";

class ResultGrid : public tbxui::GridModel {
public:
    // Row 0 navy with white text, column 0 white with black text.
    void SetHeadingStyles();
    // Whether a cell text reads as a number below 0 (a text that is no number reads as 0).
    static bool ReadsNegative(std::string_view text);
    // The interior of a visible data row by the alternation: white for the first visible data
    // row, then the opposite of the nearest visible row above, whose interior `above` gives.
    template <typename Interior> tbxui::Rgb Shade(int32_t r, Interior above) const {
        const int32_t previous = nearestVisibleRowAbove(r);
        if (previous <= 0) {
            return kWhite;
        }
        return above(previous) == kWhite ? kShadeCyan : kWhite;
    }

protected:
    void showScrollBars(tbxui::ScrollBars which, bool show) override {
        showViewScrollBars(which, show);
    }
};

} // namespace host
