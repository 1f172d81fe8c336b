#include "cards/message/tracking_table.h"

namespace qvtbx {

void TrackingTable::ResetRow(int32_t port) {
    if (IsRow(port)) {
        rows_[static_cast<size_t>(port)] = Row{};
    }
}

void TrackingTable::Store(int32_t port, uint32_t stream, const U64& count) {
    if (!IsRow(port)) {
        return;
    }
    Row& row = rows_[static_cast<size_t>(port)];
    for (int32_t i = 0; i < row.count; ++i) {
        if (row.entries[static_cast<size_t>(i)].stream == stream) {
            row.entries[static_cast<size_t>(i)].count = count;
            return;
        }
    }
    if (row.count < kEntries) {
        row.entries[static_cast<size_t>(row.count++)] = {stream, count};
    }
}

U64 TrackingTable::Lookup(int32_t port, uint32_t stream) const {
    if (IsRow(port)) {
        const Row& row = rows_[static_cast<size_t>(port)];
        for (int32_t i = 0; i < row.count; ++i) {
            if (row.entries[static_cast<size_t>(i)].stream == stream) {
                return row.entries[static_cast<size_t>(i)].count;
            }
        }
    }
    return U64{0, 0};
}

int32_t TrackingTable::Count(int32_t port) const {
    return IsRow(port) ? rows_[static_cast<size_t>(port)].count : 0;
}

U64 TrackingTable::TimeBase(int32_t port) const {
    return IsRow(port) ? rows_[static_cast<size_t>(port)].time_base : U64{0, 0};
}

void TrackingTable::SetTimeBase(int32_t port, const U64& time) {
    if (IsRow(port)) {
        rows_[static_cast<size_t>(port)].time_base = time;
    }
}

} // namespace qvtbx
