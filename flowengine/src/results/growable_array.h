// A growable array of plain records with the rogue database's growth rule: an empty array gets
// room for 16 elements, zero-filled; before an append that would leave fewer than 3 free
// elements the capacity becomes capacity x 1.5 + 0.5, cut to a whole number (16, 24, 36, 54 ...).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace RillwayApi {

// The reallocation the arrays grow by (a test may make it fail).
using GrowableArrayRealloc = void* (*)(void*, size_t);
inline GrowableArrayRealloc gGrowableArrayRealloc = std::realloc;

template <typename T> class GrowableArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved byte for byte");

public:
    static constexpr size_t kInitialCapacity = 16;
    static constexpr size_t kLowWater = 3;

    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    ~GrowableArray() { std::free(mFirst); }

    // Appends a copy; null (nothing appended) when the array cannot grow.
    T* Append(const T& value) {
        if (!Reserve()) {
            return nullptr;
        }
        std::memcpy(static_cast<void*>(mFirst + mSize), &value, sizeof(T));
        return mFirst + mSize++;
    }
    void PopBack() { --mSize; }
    void Release() {
        std::free(mFirst);
        mFirst = nullptr;
        mSize = 0;
        mCapacity = 0;
    }

    T* Data() const { return mFirst; }
    size_t Size() const { return mSize; }
    size_t Capacity() const { return mCapacity; }
    bool Empty() const { return mSize == 0; }
    T& operator[](size_t i) const { return mFirst[i]; }
    T& Back() const { return mFirst[mSize - 1]; }

    // The capacity after the one given: x 1.5 + 0.5, cut.
    static constexpr size_t NextCapacity(size_t capacity) {
        return static_cast<size_t>(static_cast<double>(capacity) * 1.5 + 0.5);
    }

private:
    bool Reserve() {
        if (mFirst == nullptr) {
            mFirst = static_cast<T*>(gGrowableArrayRealloc(nullptr, kInitialCapacity * sizeof(T)));
            if (mFirst == nullptr) {
                return false;
            }
            std::memset(static_cast<void*>(mFirst), 0, kInitialCapacity * sizeof(T));
            mCapacity = kInitialCapacity;
        }
        if (mCapacity - mSize >= kLowWater) {
            return true;
        }
        const size_t grown = NextCapacity(mCapacity);
        void* moved = gGrowableArrayRealloc(static_cast<void*>(mFirst), grown * sizeof(T));
        if (moved == nullptr) {
            return false;
        }
        mFirst = static_cast<T*>(moved);
        std::memset(static_cast<void*>(mFirst + mCapacity), 0, (grown - mCapacity) * sizeof(T));
        mCapacity = grown;
        return true;
    }

    T* mFirst = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
};

} // namespace RillwayApi
