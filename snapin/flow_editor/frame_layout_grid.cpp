#include "flow_editor/frame_layout_grid.h"

#include <string>

namespace wickmere::flow_editor {

void FrameLayoutGrid::Initialise(int32_t stripHeight, int32_t tagCount) {
    setRowCount(1);
    setRowHeight(0, stripHeight);
    setRowHidden(1, true); // the strip shows its heading cells only
    ShowLayout(tagCount);
}

void FrameLayoutGrid::ShowLayout(int32_t tagCount) {
    const int32_t tags = tagCount > 0 ? tagCount : 0;
    tbxui::GridUpdateLock lock(*this);
    setColCount(tags + kFixedColumns);
    std::vector<std::string> labels = {"DST", "SRC"};
    for (int32_t n = tags; n >= 1; --n) {
        labels.push_back("Tag " + std::to_string(n));
    }
    labels.insert(labels.end(), {"E-Type", "Payload", "CRC"});
    tbxui::CellStyle part;
    part.interior = kPartColour;
    setColWidth(0, kRowHeaderWidth);
    for (int32_t c = 1; c <= colCount(); ++c) {
        setValue(0, c, labels.at(size_t(c - 1)));
        setCellStyle(0, c, part);
    }
    // The strip's own widths fit the labels; a wider client's shares replace them.
    fitColWidths({0, 1, 0, colCount()}, false);
    redraw();
}

std::vector<std::string> FrameLayoutGrid::Labels() const {
    std::vector<std::string> labels;
    for (int32_t c = 1; c <= colCount(); ++c) {
        labels.push_back(value(0, c));
    }
    return labels;
}

int32_t FrameLayoutGrid::ShareWidth(int32_t c) const {
    const int32_t width = colWidth(c);
    const int32_t share = clientSize().width / (colCount() + kWidthDivisorExtra);
    return c == 0 || share <= width ? width : share;
}

void FrameLayoutGrid::composeColWidth(int32_t c, int32_t& width) const {
    const int32_t payload = colCount() - 1;
    if (c != payload) {
        width = ShareWidth(c);
        return;
    }
    int32_t rest = clientSize().width - ShareWidth(colCount()) - 1;
    for (int32_t k = 0; k < payload; ++k) {
        rest -= ShareWidth(k);
    }
    if (rest >= width) {
        width = rest;
    }
}

} // namespace wickmere::flow_editor
