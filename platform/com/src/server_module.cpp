#include "tbx/com/server_module.h"

#include <algorithm>

#include "tbx/com/library.h"

namespace tbx::com {

namespace {

class ClassFactory final : public Object<IClassFactory> {
public:
    ClassFactory(const ClassEntry& entry, LockCount& lock) : entry_(entry), lock_(lock) {}

    HRESULT createInstance(IUnknownLike* outer, const Guid& riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        return entry_.create(lock_, riid, out);
    }
    HRESULT lockServer(bool lock) override {
        lock ? lock_.lock() : lock_.unlock();
        return S_OK;
    }

private:
    const ClassEntry& entry_;
    LockCount& lock_;
};

} // namespace

ServerModule::ServerModule(std::span<const ClassEntry> classes, const TypeLibDescription* typeLib)
    : classes_(classes), typeLib_(typeLib), factories_(classes.size()) {}

ServerModule::~ServerModule() = default;

HRESULT ServerModule::getClassObject(const Guid* clsid, const Guid* iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (clsid == nullptr || iid == nullptr) {
        return E_INVALIDARG;
    }
    const auto entry = std::find_if(classes_.begin(), classes_.end(), [&](const ClassEntry& e) {
        return e.registration.clsid == *clsid;
    });
    if (entry == classes_.end()) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    Ref<IClassFactory> factory;
    {
        std::lock_guard guard(mutex_);
        Ref<IClassFactory>& slot = factories_[static_cast<std::size_t>(entry - classes_.begin())];
        if (!slot) {
            slot = makeObject<ClassFactory>(*entry, lock_);
        }
        factory = slot;
    }
    return factory->queryInterface(*iid, out);
}

HRESULT ServerModule::canUnloadNow() const { return lock_.value() == 0 ? S_OK : S_FALSE; }

// Every class is entered even when the store refuses one: the process then holds them all.
HRESULT ServerModule::registerServer() {
    const std::string path = modulePath(this);
    HRESULT result = S_OK;
    const auto note = [&result](HRESULT hr) {
        if (failed(hr) && succeeded(result)) {
            result = hr;
        }
    };
    for (const ClassEntry& entry : classes_) {
        note(applyRegistrationScript(entry.registration, path));
    }
    if (typeLib_ != nullptr) {
        note(registerTypeLib(*typeLib_, path));
    }
    return result;
}

HRESULT ServerModule::unregisterServer() {
    for (const ClassEntry& entry : classes_) {
        removeRegistrationScript(entry.registration);
    }
    if (typeLib_ != nullptr) {
        unregisterTypeLib(*typeLib_);
    }
    return S_OK;
}

} // namespace tbx::com
