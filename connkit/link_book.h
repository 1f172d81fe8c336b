// Which row of the chassis library's link table holds which connection's link. The library
// appends a row for every link it opens and closes the gap when one closes; the book keeps the
// rows of the links this component opened in the same order, so that a connection's own link
// can be made current by its row, never another link whose address merely begins with its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace connkit {

class LinkBook {
public:
    // The link the library opened last (its last row) belongs to `owner`. A book that lost
    // step with the library (links opened or closed behind it) forgets the other rows.
    void opened(const void* owner);
    // Makes owner's link current; false (and nothing selected) when the book has no link of
    // the owner or no longer matches the library's table.
    bool select(const void* owner);
    // Notes that the current link was closed when the library's row count dropped since
    // `rowsBefore`.
    void closed(const void* owner, int32_t rowsBefore);
    // The owner goes away; its link, if any, stays open in the library.
    void forget(const void* owner);
    bool holds(const void* owner) const;
    // Whether the book matches the library's table (no link opened or closed behind it).
    bool inStep() const;

private:
    std::optional<size_t> rowOf(const void* owner) const;
    std::vector<const void*> rows_;
};

LinkBook& linkBook();

} // namespace connkit
