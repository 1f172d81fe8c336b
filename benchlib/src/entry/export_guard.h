// No C++ exception leaves an exported function: an allocation failure becomes -14, any other
// failure -1.
#pragma once

#include <cstdint>
#include <new>

namespace benchlib {

inline constexpr int32_t kOutOfMemory = -14;
inline constexpr int32_t kUnspecifiedError = -1;

template <typename Body> int32_t GuardExport(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    } catch (...) {
        return kUnspecifiedError;
    }
}

} // namespace benchlib
