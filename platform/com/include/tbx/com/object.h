// `Object<Interfaces...>`: the reference count and interface query of a component class.
//
//   class Widget final : public com::Object<IWidget, IOther> { ... };
//   com::Ref<Widget> w = com::makeObject<Widget>(args...);
//
// queryInterface answers IUnknownLike (through the first interface) and each listed interface;
// a class adds more by overriding `findInterface`. An object created by a server's class
// factory holds its module's lock count until it is destroyed, so the server is not unloaded
// while it lives.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <tuple>
#include <utility>

#include "tbx/com/unknown.h"

namespace tbx::com {

// Objects and locks that keep one server module loaded.
class LockCount {
public:
    void lock() { count_.fetch_add(1, std::memory_order_relaxed); }
    void unlock() { count_.fetch_sub(1, std::memory_order_acq_rel); }
    int32_t value() const { return count_.load(std::memory_order_acquire); }

private:
    std::atomic<int32_t> count_{0};
};

template <class... Interfaces> class Object : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

public:
    HRESULT queryInterface(const Guid& riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = riid == IUnknownLike::iid ? static_cast<IUnknownLike*>(static_cast<First*>(this))
                                         : findInterface(riid);
        if (*out == nullptr) {
            return E_NOINTERFACE;
        }
        addRef();
        return S_OK;
    }
    uint32_t addRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32_t release() override {
        const uint32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // Makes the object hold `lock` until it is destroyed (class factories call this).
    void holdLock(LockCount& lock) {
        lock.lock();
        lock_ = &lock;
    }

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

protected:
    // The object starts with one reference, which its creator owns.
    Object() = default;
    virtual ~Object() {
        if (lock_ != nullptr) {
            lock_->unlock();
        }
    }

    // The interface `riid` of this object without an added reference, or null.
    virtual void* findInterface(const Guid& riid) {
        void* found = nullptr;
        ((found == nullptr && riid == Interfaces::iid ? void(found = static_cast<Interfaces*>(this))
                                                      : void()),
         ...);
        return found;
    }

private:
    std::atomic<uint32_t> count_{1};
    LockCount* lock_ = nullptr;
};

// Creates an object of class T and takes over its first reference.
template <class T, class... Args> Ref<T> makeObject(Args&&... args) {
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace tbx::com
