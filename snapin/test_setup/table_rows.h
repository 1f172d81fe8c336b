// Copied cells of the per-iteration tables: one CMyObj a cell, a CMyObList the cells of one copy,
// and their archive bytes as they travel on the clipboard. A row is 16 bytes (row, column,
// value), 26 for a true random cell whose range follows as max, min and unit; the seed is not
// carried.
#pragma once

#include "core/imix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace wickmere {

// The value of a copied true random cell ("R") and of a copied empty cell.
inline constexpr double kCopiedRandom = -1.0;
inline constexpr double kCopiedEmpty = -2.0;

// A cell as Set takes it and Get gives it: a value and, for a true random cell, a range.
struct CopiedCell {
    double value = 0.0;
    std::unique_ptr<RandomRange> range;
};

class CMyObj {
public:
    static constexpr int32_t kSchema = 1;
    static constexpr size_t kPlainBytes = 16;
    static constexpr size_t kRandomBytes = 26;

    CMyObj() = default;
    void Set(int32_t row, int32_t column, const CopiedCell& cell);
    void Get(int32_t& row, int32_t& column, CopiedCell& cell) const;

    int32_t Row() const { return row_; }
    int32_t Column() const { return column_; }
    double Value() const { return value_; }
    const RandomRange* Range() const { return range_.get(); }

    // Appends the row's archive bytes.
    void Serialize(std::vector<uint8_t>& out) const;
    // Reads one row from the front of `in` and drops what it read; false (and nothing taken)
    // when the bytes end before the row does.
    bool Serialize(std::span<const uint8_t>& in);

private:
    int32_t row_ = 0;
    int32_t column_ = 0;
    double value_ = 0.0;
    std::unique_ptr<RandomRange> range_;
};

class CMyObList {
public:
    static constexpr int32_t kSchema = 1;
    static constexpr size_t kBlockSize = 10;

    void AddTail(std::unique_ptr<CMyObj> row) { rows_.push_back(std::move(row)); }
    void RemoveAllRows() { rows_.clear(); }
    size_t GetCount() const { return rows_.size(); }
    bool IsEmpty() const { return rows_.empty(); }
    const CMyObj& operator[](size_t i) const { return *rows_[i]; }

    std::vector<uint8_t> Serialize() const;
    // The list a block holds. A block is trusted in nothing: a negative count, a count that
    // its bytes cannot hold or a row cut short gives nothing. Bytes after the last row (a
    // block rounded up by its allocator) are left alone.
    static std::optional<CMyObList> Load(std::span<const uint8_t> block);

private:
    std::vector<std::unique_ptr<CMyObj>> rows_;
};

} // namespace wickmere
