// The snap-in's cell controls of the set-up pages' grids: the address cells, the numeric cell,
// the combo box cell that takes a choice at once, the fold button in front of the IPv4 networks
// grid's port rows, and the picture and expand buttons of static-text cells. A grid puts a
// control into cells by its control id in their style.
#pragma once

#include "ui/core/grid_model.h"
#include "ui/core/picture_button.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace wickmere {

// The address cell: IPv4 (id 23) or IPv6 (id 156) address text, on the edit window 52512.
class CGridIPCtrl {
public:
    static constexpr int32_t kIPv4Id = tbxui::kCellIpv4;
    static constexpr int32_t kIPv6Id = tbxui::kCellIpv6;
    static constexpr int32_t kEditWindowId = tbxui::kCellEdit;

    explicit CGridIPCtrl(int32_t mode) : ipv6Mode(mode) {}
    int32_t ControlId() const { return ipv6Mode != 0 ? kIPv6Id : kIPv4Id; }
    tbxui::CellStyle Style() const;
    // Whether the cell takes a text an edit would produce.
    bool IsValidText(std::string_view text) const;

    int32_t ipv6Mode;
};

// The numeric cell (id 185): digits and, unless integerOnly, one decimal point. The grid's
// numeric cells all follow one setting.
class CGXNumericEditControl {
public:
    static constexpr int32_t kId = tbxui::kCellNumeric;

    CGXNumericEditControl(tbxui::GridModel& grid, bool wholeNumbers);
    tbxui::CellStyle Style() const;
    bool IsValidText(std::string_view text) const;

    uint8_t integerOnly;

private:
    tbxui::GridModel& grid_;
};

// The combo box cell (id 176): a choice picked or a text typed in its open box is the cell's
// value at once.
class CGXComboBoxEx {
public:
    static constexpr int32_t kId = tbxui::kCellComboBox;
    static constexpr uint32_t kWindowStyle = 0x200043;

    static tbxui::CellStyle Style(std::string_view choices);
    // The box reported a selection or edit change with its text: the grid takes it while the
    // box stays open. False when the cell refused it.
    static bool OnBoxChange(tbxui::GridModel& grid, std::string_view text);
};

// The fold button in front of a port row's text in the IPv4 networks grid. The row's item
// (none for a row without one) says whether the row is folded (0) or unfolded (1).
class CBitmapBtnEdit {
public:
    static constexpr int32_t kFoldedPicture = 284;
    static constexpr int32_t kUnfoldedPicture = 285;
    static constexpr int32_t kOtherPicture = 287;
    static constexpr int32_t kButtonSize = tbxui::kExpandButtonSize;
    static constexpr int32_t kFolded = 0;
    static constexpr int32_t kUnfolded = 1;

    using RowItemState = std::function<std::optional<int32_t>(int32_t row)>;
    using RowAction = std::function<void(int32_t row)>;

    CBitmapBtnEdit(RowItemState itemState, RowAction expandPortRows, RowAction collapsePortRows);

    // The button a row shows: folded for state 0 or no item, unfolded for 1, else the plain one.
    tbxui::ExpandButton Button(int32_t row) const;
    int32_t Picture(int32_t row) const { return tbxui::expandButtonPicture(Button(row)); }
    void OnClick(int32_t row) const;

private:
    RowItemState itemState_;
    RowAction expand_;
    RowAction collapse_;
};

// A grid whose expand-edit cells (id 184) carry the fold button of a CBitmapBtnEdit.
class FoldButtonGrid : public tbxui::GridModel {
public:
    void SetFoldButton(const CBitmapBtnEdit* button) { fold_ = button; }

protected:
    tbxui::ExpandButton expandButtonState(int32_t r, int32_t c) const override;
    void onExpandButton(int32_t r, int32_t c) override;

private:
    const CBitmapBtnEdit* fold_ = nullptr;
};

// The expand edit (id 184): a text cell whose button hides or shows the rows below it down to
// the next filled row. States: 0 no rows to fold, 1 folded, 2 shown.
class CExpandEdit {
public:
    static constexpr int32_t kId = tbxui::kCellExpandEdit;
    static constexpr int32_t kButtonSize = tbxui::kExpandButtonSize;
    static int32_t ExpandState(const tbxui::GridModel& grid, int32_t r, int32_t c);
    static int32_t Picture(const tbxui::GridModel& grid, int32_t r, int32_t c) {
        return tbxui::expandButtonPicture(grid.expandButtonOf(r, c));
    }
};

// The bitmap text: a text cell with up to three 16 x 16 picture buttons in front of it.
class CBitmapText {
public:
    static constexpr int32_t kId = tbxui::kCellBitmapText;
    static constexpr int32_t kButtonSize = tbxui::kPictureButtonSize;

    CBitmapText(tbxui::GridModel& grid, int32_t first, int32_t second = 0, int32_t third = 0);
    int32_t ButtonCount() const { return int32_t(grid_.bitmapTextPictures().size()); }
    // What a cell of this control asks beyond the plain text cell's width.
    int32_t ExtraWidth() const;

private:
    tbxui::GridModel& grid_;
};

// A picture button child of a bitmap-text cell: where it draws its picture, if anywhere (blue is
// left transparent).
inline std::optional<tbxui::PixelPoint> CMyBitmapButtonChildOrigin(const tbxui::PixelRect& button,
                                                                   int32_t width, int32_t height,
                                                                   bool printing) {
    return tbxui::pictureButtonOrigin(button, width, height, printing);
}

} // namespace wickmere
