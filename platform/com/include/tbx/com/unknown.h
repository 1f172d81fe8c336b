// The root of every component interface, the class-factory interface and the intrusive
// reference `Ref<T>`.
//
// Every interface is an abstract class that derives from IUnknownLike and names its identity
// as `static constexpr Guid iid`. Objects count their references; the last release destroys
// the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "tbx/com/guid.h"
#include "tbx/com/hresult.h"

namespace tbx::com {

class IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{00000000-0000-0000-C000-000000000046}");

    // Sets *out to the object's interface `riid` with one added reference and answers S_OK;
    // E_NOINTERFACE with *out null when the object has no such interface; E_POINTER for a
    // null `out`.
    virtual HRESULT queryInterface(const Guid& riid, void** out) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~IUnknownLike() = default;
};

class IClassFactory : public IUnknownLike {
public:
    static constexpr Guid iid = Guid::literal("{00000001-0000-0000-C000-000000000046}");

    // Creates one object and answers its interface `riid`; CLASS_E_NOAGGREGATION when `outer`
    // is not null (no class here is aggregatable).
    virtual HRESULT createInstance(IUnknownLike* outer, const Guid& riid, void** out) = 0;
    // Keeps the server loaded (true) or lets it go again (false).
    virtual HRESULT lockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Holds one reference to an object through its interface T.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Adds a reference to `p` (the caller keeps its own).
    explicit Ref(T* p) : p_(p) {
        if (p_ != nullptr) {
            p_->addRef();
        }
    }
    // Takes over the reference the caller holds on `p`.
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }

    Ref(const Ref& other) : Ref(other.p_) {}
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    // From a reference to a derived interface or class (never a downcast: use as<U>()).
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(Ref<U>&& other)
    noexcept : p_(other.detach()) {}
    // Each assignment gives back what the reference held itself: none leaves it to a temporary's
    // destructor (clang 14 never destroys the one that `ref = {}` makes in a template).
    Ref& operator=(const Ref& other) {
        if (other.p_ != nullptr) {
            other.p_->addRef();
        }
        replace(other.p_);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            replace(other.detach());
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~Ref() { reset(); }

    void reset() { replace(nullptr); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives the reference up to the caller.
    [[nodiscard]] T* detach() { return std::exchange(p_, nullptr); }

    // For out-parameters of type void**: releases the held object first.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

    // The same object through its interface U, or an empty reference.
    template <class U> Ref<U> as() const {
        Ref<U> r;
        if (p_ != nullptr) {
            p_->queryInterface(U::iid, r.put());
        }
        return r;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    // Holds `p` (taking over the caller's reference on it), then releases what it held before:
    // last, as that release may destroy an object that owns `p`.
    void replace(T* p) {
        if (T* old = std::exchange(p_, p)) {
            old->release();
        }
    }

    T* p_ = nullptr;
};

// The object a reference holds; an empty reference fails like a failed call, with
// ComError(E_POINTER, T::iid) (a class that was never created answers every call so).
template <class T> T& deref(const Ref<T>& ref) {
    if (!ref) {
        throw ComError(E_POINTER, T::iid);
    }
    return *ref;
}

} // namespace tbx::com
