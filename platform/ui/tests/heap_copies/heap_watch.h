// Looks for a text in the heap: the blocks freed while it watches that still held the text, and
// the blocks it saw allocated that hold it now. The test program's own allocation functions
// feed it (heap_watch.cpp); it watches one text at a time, on one thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace heap_watch {

class Watch {
public:
    // The text must outlive the watch and lie outside the heap (a stack buffer).
    explicit Watch(std::string_view text);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Blocks freed since the watch began that held the text when they were freed.
    std::size_t freedHolding() const;
    // Blocks allocated since the watch began, not freed yet, that hold the text now.
    std::size_t liveHolding() const;
    // More blocks were alive at once than the watch can follow: its counts mean nothing.
    bool overflowed() const;
};

} // namespace heap_watch
