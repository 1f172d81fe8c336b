// FrameLayoutGrid: the strip under the VLAN stack editor's tag grid that draws a frame's parts
// as one row of labelled heading cells, one cell per stacked tag, outermost tag first.
#pragma once

#include "ui/core/grid_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wickmere::flow_editor {

class FrameLayoutGrid : public tbxui::GridModel {
public:
    // The columns around the tags: DST, SRC before them; E-Type, Payload, CRC after.
    static constexpr int32_t kFixedColumns = 5;
    static constexpr tbxui::Rgb kPartColour{18, 243, 18};
    // Every column but Payload takes the client width divided by the columns plus this.
    static constexpr int32_t kWidthDivisorExtra = 6;
    static constexpr int32_t kRowHeaderWidth = 8;

    // One row; the heading row as high as the dialog's layout control.
    void Initialise(int32_t stripHeight, int32_t tagCount);
    // Columns and labels for that many tags (none below 1).
    void ShowLayout(int32_t tagCount);
    // The labels from left to right.
    std::vector<std::string> Labels() const;

protected:
    void composeColWidth(int32_t c, int32_t& width) const override;

private:
    // A column's width other than Payload's: its own, or its share of the client width.
    int32_t ShareWidth(int32_t c) const;
};

} // namespace wickmere::flow_editor
