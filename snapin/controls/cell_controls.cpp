#include "controls/cell_controls.h"

namespace wickmere {

namespace {

tbxui::CellStyle styleOf(int32_t control) {
    tbxui::CellStyle s;
    s.control = control;
    return s;
}

} // namespace

tbxui::CellStyle CGridIPCtrl::Style() const { return styleOf(ControlId()); }

bool CGridIPCtrl::IsValidText(std::string_view text) const {
    return tbxui::cellEditFilter(ControlId())->acceptsText(text);
}

CGXNumericEditControl::CGXNumericEditControl(tbxui::GridModel& grid, bool wholeNumbers)
    : integerOnly(wholeNumbers ? 1 : 0), grid_(grid) {
    grid.setNumericIntegerOnly(wholeNumbers);
}

tbxui::CellStyle CGXNumericEditControl::Style() const { return styleOf(kId); }

bool CGXNumericEditControl::IsValidText(std::string_view text) const {
    return tbxui::cellEditFilter(kId, grid_.numericIntegerOnly())->acceptsText(text);
}

tbxui::CellStyle CGXComboBoxEx::Style(std::string_view choices) {
    tbxui::CellStyle s = styleOf(kId);
    s.choices = std::string(choices);
    return s;
}

bool CGXComboBoxEx::OnBoxChange(tbxui::GridModel& grid, std::string_view text) {
    if (!grid.editorActive()) {
        return false;
    }
    grid.editorTyped(text);
    return grid.transferEditorText();
}

CBitmapBtnEdit::CBitmapBtnEdit(RowItemState itemState, RowAction expandPortRows,
                               RowAction collapsePortRows)
    : itemState_(std::move(itemState)), expand_(std::move(expandPortRows)),
      collapse_(std::move(collapsePortRows)) {}

tbxui::ExpandButton CBitmapBtnEdit::Button(int32_t row) const {
    const std::optional<int32_t> state = itemState_ ? itemState_(row) : std::nullopt;
    if (!state || *state == kFolded) {
        return tbxui::ExpandButton::Collapsed;
    }
    return *state == kUnfolded ? tbxui::ExpandButton::Expanded : tbxui::ExpandButton::None;
}

void CBitmapBtnEdit::OnClick(int32_t row) const {
    const std::optional<int32_t> state = itemState_ ? itemState_(row) : std::nullopt;
    if (!state) {
        return;
    }
    if (*state == kFolded && expand_) {
        expand_(row);
    } else if (*state == kUnfolded && collapse_) {
        collapse_(row);
    }
}

tbxui::ExpandButton FoldButtonGrid::expandButtonState(int32_t r, int32_t c) const {
    return fold_ != nullptr ? fold_->Button(r) : GridModel::expandButtonState(r, c);
}

void FoldButtonGrid::onExpandButton(int32_t r, int32_t c) {
    if (fold_ != nullptr) {
        fold_->OnClick(r);
    } else {
        GridModel::onExpandButton(r, c);
    }
}

int32_t CExpandEdit::ExpandState(const tbxui::GridModel& grid, int32_t r, int32_t c) {
    switch (grid.expandButtonOf(r, c)) {
    case tbxui::ExpandButton::Collapsed:
        return 1;
    case tbxui::ExpandButton::Expanded:
        return 2;
    default:
        return 0;
    }
}

CBitmapText::CBitmapText(tbxui::GridModel& grid, int32_t first, int32_t second, int32_t third)
    : grid_(grid) {
    grid.setBitmapTextPictures(first, second, third);
}

int32_t CBitmapText::ExtraWidth() const {
    return ButtonCount() * kButtonSize + tbxui::kCellButtonGap;
}

} // namespace wickmere
