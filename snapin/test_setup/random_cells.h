// The true random cells of a table grid, one slot a cell of the table: a cell's entry is found,
// added and removed at once, whatever the number of cells.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wickmere {

// One true random cell.
struct tagRandomCell {
    int32_t row = 0; // 0: the slot holds no cell
    int32_t column = 0;
    int32_t followsDefault = 1; // 1: takes the table-wide range whenever it changes
    int32_t min = 0;
    int32_t max = 0;
    int16_t unit = 0;
    int32_t seed = 0;
};

class RandomCellTable {
public:
    tagRandomCell* Find(int32_t row, int32_t column) {
        const std::optional<size_t> i = Index(row, column);
        return i && slots_[*i].row != 0 ? &slots_[*i] : nullptr;
    }
    const tagRandomCell* Find(int32_t row, int32_t column) const {
        const std::optional<size_t> i = Index(row, column);
        return i && slots_[*i].row != 0 ? &slots_[*i] : nullptr;
    }
    // Adds the cell, or gives an existing entry of the same cell its values.
    void Put(const tagRandomCell& cell) {
        if (cell.row < 1 || cell.column < 1) {
            return;
        }
        Fit(cell.row, cell.column);
        tagRandomCell& slot = slots_[*Index(cell.row, cell.column)];
        count_ += slot.row == 0 ? 1 : 0;
        slot = cell;
    }
    void Erase(int32_t row, int32_t column) {
        if (tagRandomCell* slot = Find(row, column)) {
            *slot = tagRandomCell{0, 0, 0, 0, 0, 0, 0};
            --count_;
        }
    }
    // Drops the cells outside rows by columns.
    void Cut(int32_t rows, int32_t columns) {
        for (tagRandomCell& slot : slots_) {
            if (slot.row != 0 && (slot.row > rows || slot.column > columns)) {
                slot = tagRandomCell{0, 0, 0, 0, 0, 0, 0};
                --count_;
            }
        }
    }
    void Clear() {
        slots_.assign(slots_.size(), tagRandomCell{0, 0, 0, 0, 0, 0, 0});
        count_ = 0;
    }
    size_t Count() const { return count_; }
    template <class Visit> void ForEach(Visit visit) {
        for (tagRandomCell& slot : slots_) {
            if (slot.row != 0) {
                visit(slot);
            }
        }
    }

private:
    std::optional<size_t> Index(int32_t row, int32_t column) const {
        if (row < 1 || column < 1 || row > rows_ || column > columns_) {
            return std::nullopt;
        }
        return size_t(row - 1) * size_t(columns_) + size_t(column - 1);
    }
    // Room for the cell: the slots laid out again for the larger size.
    void Fit(int32_t row, int32_t column) {
        if (row <= rows_ && column <= columns_) {
            return;
        }
        const int32_t rows = std::max(row, rows_);
        const int32_t columns = std::max(column, columns_);
        std::vector<tagRandomCell> slots(size_t(rows) * size_t(columns),
                                         tagRandomCell{0, 0, 0, 0, 0, 0, 0});
        for (const tagRandomCell& slot : slots_) {
            if (slot.row != 0) {
                slots[size_t(slot.row - 1) * size_t(columns) + size_t(slot.column - 1)] = slot;
            }
        }
        slots_ = std::move(slots);
        rows_ = rows;
        columns_ = columns;
    }

    int32_t rows_ = 0;
    int32_t columns_ = 0;
    std::vector<tagRandomCell> slots_;
    size_t count_ = 0;
};

} // namespace wickmere
