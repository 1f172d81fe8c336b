/*
 * Sets the two heading styles and tests cell texts for a negative number, using a terminated copy
 * because atof needs one and a string_view may lack it.
 */
#include "host/views/result_grid.h"

#include <cstdlib>

namespace host {

void ResultGrid::SetHeadingStyles() {
    tbxui::CellStyle heading;
    heading.interior = kHeadingNavy;
    heading.textColour = kWhite;
    setRowStyle(0, heading);
    tbxui::CellStyle rowHeading;
    rowHeading.interior = kWhite;
    rowHeading.textColour = kBlack;
    setColStyle(0, rowHeading);
}

bool ResultGrid::ReadsNegative(std::string_view text) {
    const std::string copy(text);
    return std::atof(copy.c_str()) < 0.0;
}

} // namespace host
