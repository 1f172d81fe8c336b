// Previous per-stream counts of real-time tracking, one row per port of a message card, so that
// each tracking-counter reply can give every stream's rate since the reply before.
#pragma once

#include "base/u64_arith.h"

#include <array>
#include <cstdint>

namespace qvtbx {

class TrackingTable {
public:
    static constexpr int32_t kRows = 8;
    static constexpr int32_t kEntries = 64;

    // Every entry, count and time base of the row to 0.
    void ResetRow(int32_t port);
    // Replaces the stream's count, or appends the stream. A full row (the configuration never
    // admits more than 64 streams) keeps its entries: the extra stream's rate is then always
    // measured from 0. Ports outside the rows are ignored.
    void Store(int32_t port, uint32_t stream, const U64& count);
    // The stream's stored count; 0 when there is none.
    U64 Lookup(int32_t port, uint32_t stream) const;
    int32_t Count(int32_t port) const;
    U64 TimeBase(int32_t port) const;
    void SetTimeBase(int32_t port, const U64& time);

private:
    struct Entry {
        uint32_t stream;
        U64 count;
    };
    struct Row {
        std::array<Entry, kEntries> entries;
        int32_t count;
        U64 time_base;
    };
    static bool IsRow(int32_t port) { return port >= 0 && port < kRows; }

    std::array<Row, kRows> rows_{};
};

} // namespace qvtbx
