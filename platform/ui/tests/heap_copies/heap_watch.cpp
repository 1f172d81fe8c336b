#include "heap_watch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace heap_watch {
namespace {

constexpr std::size_t kMostLiveBlocks = std::size_t{1} << 16;

// Plain storage, so that following the blocks allocates nothing itself.
struct State {
    bool watching = false;
    std::string_view text;
    void* live[kMostLiveBlocks];
    std::size_t liveCount = 0;
    std::size_t freedHolding = 0;
    bool overflowed = false;
};
State state;

bool holdsText(const void* block) {
    const std::size_t size = malloc_usable_size(const_cast<void*>(block));
    return size >= state.text.size() &&
           memmem(block, size, state.text.data(), state.text.size()) != nullptr;
}

void allocated(void* block) {
    if (!state.watching) {
        return;
    }
    if (state.liveCount == kMostLiveBlocks) {
        state.overflowed = true;
        return;
    }
    state.live[state.liveCount++] = block;
}

void freeing(void* block) {
    if (!state.watching) {
        return;
    }
    // Blocks are mostly freed soon after they were allocated: search from the newest.
    for (std::size_t i = state.liveCount; i > 0; --i) {
        if (state.live[i - 1] == block) {
            state.freedHolding += holdsText(block) ? 1 : 0;
            state.live[i - 1] = state.live[--state.liveCount];
            return;
        }
    }
}

} // namespace

Watch::Watch(std::string_view text) {
    state.text = text;
    state.liveCount = 0;
    state.freedHolding = 0;
    state.overflowed = false;
    state.watching = true;
}

Watch::~Watch() { state.watching = false; }

std::size_t Watch::freedHolding() const { return state.freedHolding; }

std::size_t Watch::liveHolding() const {
    return std::size_t(std::count_if(state.live, state.live + state.liveCount, holdsText));
}

bool Watch::overflowed() const { return state.overflowed; }

} // namespace heap_watch

// The program's allocation functions: the array, nothrow and sized forms of the library reach
// these two.
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    heap_watch::allocated(block);
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) {
        heap_watch::freeing(block);
    }
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
