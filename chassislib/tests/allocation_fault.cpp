#include "allocation_fault.h"

#include <atomic>
#include <new>

namespace allocation_fault {
namespace {

std::atomic<std::size_t> g_refused_size{0};

} // namespace

void RefuseNextNothrowAllocation(std::size_t size) { g_refused_size = size; }

bool RefusalPending() { return g_refused_size.load() != 0; }

} // namespace allocation_fault

// Replaces the nothrow allocation of the whole test program (the library's too): it goes
// through the ordinary allocation unless the refused size comes.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    std::size_t refused = size;
    if (size != 0 && allocation_fault::g_refused_size.compare_exchange_strong(refused, 0)) {
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
