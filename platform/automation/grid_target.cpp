/*
 * Lets automation calls drive a grid model as a user would. Click turns a point into a cell by
 * walking the shown row heights and column widths, then makes that cell current, clicks it and
 * opens drop-down cells for editing. Keys splits its text and feeds each key to the grid's editor,
 * acting on the current cell and ignoring the point, so a click normally comes first.
 */
#include "automation/grid_target.h"

#include "ui/core/grid_model.h"

#include <algorithm>

namespace tbx::automation {
namespace {

using tbxui::CellKind;

bool IsDropCell(CellKind kind) { return kind == CellKind::Combo || kind == CellKind::DropList; }

// Offset of an index's start along one axis, or nothing when it is hidden or out of range.
template <typename Size, typename Hidden>
std::optional<int32_t> Offset(int32_t index, int32_t count, Size size, Hidden hidden) {
    // The index equal to count is valid, as IndexAt also runs up to and including it. With heights
    // 20, hidden and 30, index 2 starts at 20 because the hidden row adds nothing.
    if (index < 0 || index > count || hidden(index)) {
        return std::nullopt;
    }
    int32_t offset = 0;
    for (int32_t i = 0; i < index; ++i) {
        offset += hidden(i) ? 0 : size(i);
    }
    return offset;
}

// The index whose span holds `position`, or -1.
template <typename Size, typename Hidden>
int32_t IndexAt(int32_t position, int32_t count, Size size, Hidden hidden) {
    int32_t start = 0;
    for (int32_t i = 0; i <= count; ++i) {
        if (hidden(i)) {
            continue;
        }
        // Spans include their start but not their end. With heights 20, hidden and 30, position 19
        // gives index 0, position 20 gives index 2, and 50 or a negative position gives -1.
        if (position >= start && position < start + size(i)) {
            return i;
        }
        start += size(i);
    }
    return -1;
}

} // namespace

GridTarget::GridTarget(tbxui::GridModel& grid) : grid_(grid) {}

// Uses the same sizes and hidden tests as CellAt, so a point inside a non-empty rectangle leads
// back to the same cell.
std::optional<CellRect> GridTarget::Rect(int32_t row, int32_t col) const {
    const auto top = Offset(
        row, grid_.rowCount(), [&](int32_t r) { return grid_.shownRowHeight(r); },
        [&](int32_t r) { return grid_.isRowHidden(r); });
    const auto left = Offset(
        col, grid_.colCount(), [&](int32_t c) { return grid_.shownColWidth(c); },
        [&](int32_t c) { return grid_.isColHidden(c); });
    if (!top || !left) {
        return std::nullopt;
    }
    return CellRect{*left, *top, *left + grid_.shownColWidth(col),
                    *top + grid_.shownRowHeight(row)};
}

std::optional<std::pair<int32_t, int32_t>> GridTarget::CellAt(Point point) const {
    const int32_t row = IndexAt(
        point.y, grid_.rowCount(), [&](int32_t r) { return grid_.shownRowHeight(r); },
        [&](int32_t r) { return grid_.isRowHidden(r); });
    const int32_t col = IndexAt(
        point.x, grid_.colCount(), [&](int32_t c) { return grid_.shownColWidth(c); },
        [&](int32_t c) { return grid_.isColHidden(c); });
    if (row < 0 || col < 0) {
        return std::nullopt;
    }
    return std::make_pair(row, col);
}

bool GridTarget::Click(Point point, int32_t button, int32_t count) {
    const auto cell = CellAt(point);
    if (!cell) {
        return false;
    }
    const auto [row, col] = *cell;
    // A right click leaves the choice of current cell to the grid and tells it whether an editor
    // is open.
    if (button == 2) {
        grid_.rightClick(row, col, grid_.editorActive());
        return true;
    }
    if (!grid_.setCurrentCell(row, col)) {
        return false;
    }
    // A count of 2 sends two clicks to the cell; a count of 0 only makes it current.
    for (int32_t i = 0; i < count; ++i) {
        grid_.clickCell(row, col);
    }
    if (IsDropCell(grid_.kindOf(row, col))) {
        // StepChoice works only with an active editor, so opening it here lets "<Down>" follow a
        // click directly.
        grid_.startEdit();
    }
    return true;
}

bool GridTarget::Keys(const std::string& keys, Point /*point*/) {
    bool all = true;
    for (const std::string& key : SplitKeys(keys)) {
        // Key stands before all, so the remaining keys are still sent after one fails; the other
        // order would skip them.
        all = Key(key) && all;
    }
    return all;
}

bool GridTarget::Key(const std::string& key) {
    if (key == "<Down>" || key == "<Up>") {
        return StepChoice(key == "<Down>" ? 1 : -1);
    }
    if (key == "<Enter>") {
        return grid_.editorActive() && grid_.endEdit();
    }
    if (!grid_.editorActive() && !grid_.startEdit()) {
        return false;
    }
    // editorTyped receives the whole new text, not just the added key: "12" followed by "3" sends
    // "123".
    grid_.editorTyped(grid_.editorText() + key);
    return true;
}

// Moves an open drop-down to the neighbouring choice; the first and last choices stay put.
bool GridTarget::StepChoice(int32_t step) {
    const int32_t row = grid_.currentRow();
    const int32_t col = grid_.currentCol();
    if (!grid_.editorActive() || !IsDropCell(grid_.kindOf(row, col))) {
        return false;
    }
    const std::vector<std::string> choices = grid_.style(row, col).choiceList();
    // With no choices the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (choices.empty()) {
        return false;
    }
    const auto at = std::find(choices.begin(), choices.end(), grid_.editorText());
    // Text that matches no choice counts as -1, so a step down gives 0 and a step up gives -2,
    // clamped to 0; both select the first choice. With three choices, stepping down from index 2
    // gives 3, clamped back to 2.
    const int32_t index = at == choices.end() ? -1 : static_cast<int32_t>(at - choices.begin());
    const int32_t next = std::clamp(index + step, 0, static_cast<int32_t>(choices.size()) - 1);
    grid_.editorTyped(choices[static_cast<size_t>(next)]);
    return true;
}

} // namespace tbx::automation
