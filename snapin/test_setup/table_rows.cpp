#include "test_setup/table_rows.h"

#include <cstring>

namespace wickmere {

namespace {

template <class T> void put(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <class T> T take(std::span<const uint8_t>& in) {
    T value;
    std::memcpy(&value, in.data(), sizeof(T));
    in = in.subspan(sizeof(T));
    return value;
}

constexpr size_t kRangeBytes = CMyObj::kRandomBytes - CMyObj::kPlainBytes;

} // namespace

void CMyObj::Set(int32_t row, int32_t column, const CopiedCell& cell) {
    row_ = row;
    column_ = column;
    value_ = cell.value;
    if (value_ != kCopiedRandom) {
        range_.reset();
    } else if (cell.range != nullptr) {
        if (range_ == nullptr) {
            range_ = std::make_unique<RandomRange>();
        }
        *range_ = *cell.range;
    }
}

void CMyObj::Get(int32_t& row, int32_t& column, CopiedCell& cell) const {
    row = row_;
    column = column_;
    cell.value = value_;
    if (value_ != kCopiedRandom) {
        cell.range.reset();
    } else if (range_ != nullptr) {
        if (cell.range == nullptr) {
            cell.range = std::make_unique<RandomRange>();
        }
        *cell.range = *range_;
    }
}

void CMyObj::Serialize(std::vector<uint8_t>& out) const {
    put(out, row_);
    put(out, column_);
    put(out, value_);
    if (value_ == kCopiedRandom && range_ != nullptr) {
        put(out, range_->max);
        put(out, range_->min);
        put(out, range_->unit);
    }
}

bool CMyObj::Serialize(std::span<const uint8_t>& in) {
    if (in.size() < kPlainBytes) {
        return false;
    }
    std::span<const uint8_t> rest = in;
    const auto row = take<int32_t>(rest);
    const auto column = take<int32_t>(rest);
    const auto value = take<double>(rest);
    std::unique_ptr<RandomRange> range;
    if (value == kCopiedRandom) {
        if (rest.size() < kRangeBytes) {
            return false;
        }
        range = std::make_unique<RandomRange>();
        range->max = take<int32_t>(rest);
        range->min = take<int32_t>(rest);
        range->unit = take<int16_t>(rest);
    }
    row_ = row;
    column_ = column;
    value_ = value;
    range_ = std::move(range);
    in = rest;
    return true;
}

std::vector<uint8_t> CMyObList::Serialize() const {
    std::vector<uint8_t> out;
    put(out, int32_t(rows_.size()));
    for (const std::unique_ptr<CMyObj>& row : rows_) {
        row->Serialize(out);
    }
    return out;
}

std::optional<CMyObList> CMyObList::Load(std::span<const uint8_t> block) {
    if (block.size() < sizeof(int32_t)) {
        return std::nullopt;
    }
    const auto count = take<int32_t>(block);
    if (count < 0 || size_t(count) > block.size() / CMyObj::kPlainBytes) {
        return std::nullopt;
    }
    CMyObList list;
    list.rows_.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto row = std::make_unique<CMyObj>();
        if (!row->Serialize(block)) {
            return std::nullopt;
        }
        list.AddTail(std::move(row));
    }
    return list;
}

} // namespace wickmere
