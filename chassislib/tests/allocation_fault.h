// Makes one allocation of the library fail: the next nothrow allocation of exactly the given
// size answers null, as it would when memory runs out. The drivers that embed other drivers
// make them with nothrow allocations, so a test can make one of those fail.
#pragma once

#include <cstddef>

namespace allocation_fault {

// Refuses the next nothrow allocation of `size` bytes (once).
void RefuseNextNothrowAllocation(std::size_t size);
// True while the refusal has not been used.
bool RefusalPending();

} // namespace allocation_fault
