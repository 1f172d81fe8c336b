#include "connkit/link_book.h"

#include "connkit/qv10.h"

#include <algorithm>

namespace connkit {

// The book lives as long as the process: objects held by other function-local statics (the card
// version form's chassis list) still forget their links in it while the process ends.
LinkBook& linkBook() {
    static LinkBook* const book = new LinkBook;
    return *book;
}

void LinkBook::opened(const void* owner) {
    forget(owner);
    // Links opened or closed behind the book leave rows it cannot name: it starts again from
    // the library's count, knowing only the link just opened.
    const int32_t total = qv().QVGetTotalLinks();
    if (total < 1) {
        return;
    }
    if (static_cast<int32_t>(rows_.size()) != total - 1) {
        rows_.assign(static_cast<size_t>(total - 1), nullptr);
    }
    rows_.push_back(owner);
}

std::optional<size_t> LinkBook::rowOf(const void* owner) const {
    const auto it = std::find(rows_.begin(), rows_.end(), owner);
    if (owner == nullptr || it == rows_.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(it - rows_.begin());
}

bool LinkBook::holds(const void* owner) const { return rowOf(owner).has_value(); }

bool LinkBook::inStep() const {
    return qv().QVGetTotalLinks() == static_cast<int32_t>(rows_.size());
}

bool LinkBook::select(const void* owner) {
    const std::optional<size_t> row = rowOf(owner);
    if (!row || !inStep()) {
        return false;
    }
    return qv().QVSetCurrentLinkByIndex(static_cast<int32_t>(*row)) >= 0;
}

void LinkBook::closed(const void* owner, int32_t rowsBefore) {
    const std::optional<size_t> row = rowOf(owner);
    if (row && qv().QVGetTotalLinks() < rowsBefore) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*row));
    }
}

void LinkBook::forget(const void* owner) {
    if (const std::optional<size_t> row = rowOf(owner)) {
        rows_[*row] = nullptr;
    }
}

} // namespace connkit
