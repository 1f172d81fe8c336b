// The contract between the set-up sheet's pages: the change codes a page publishes to the others
// on the change bus (sheet/change_bus.h), and the second base of every page that publishes and
// applies them.
#pragma once

#include <cstdint>

namespace wickmere {

// The second base of every page of the set-up sheet, its two operations called in this order.
class PageSync {
public:
    virtual ~PageSync() = default;
    // Turns the page's pending change flags into change codes of the snap-in.
    virtual void PublishChanges() = 0;
    // Reacts to the flags other pages' codes raised on this page.
    virtual void ApplyChanges() = 0;
};

// Change codes a page publishes to the others on the change bus.
inline constexpr int32_t kFirstChangeCode = 20000;
inline constexpr int32_t kLastChangeCode = 20009;

} // namespace wickmere
