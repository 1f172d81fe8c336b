// An in-process server: its class table, class factories, lock count and self-registration,
// and the four entry points every server library exports.
//
// A server library defines one static module and exports its entry points:
//
//   const com::ClassEntry classes[] = {{widgetScript, &com::createObjectFor<Widget>}};
//   com::ServerModule module(classes, &widgetTypeLib);
//   TBX_COM_SERVER_EXPORTS(module)
#pragma once

#include <mutex>
#include <new>
#include <span>
#include <vector>

#include "tbx/com/object.h"
#include "tbx/com/registration.h"
#include "tbx/com/type_library.h"
#include "tbx/com/unknown.h"

namespace tbx::com {

// Creates one object of the class for interface `iid`; the object holds `lock` while it lives.
using CreateObjectFn = HRESULT (*)(LockCount& lock, const Guid& iid, void** out);

// A constructor that throws gives E_OUTOFMEMORY or E_FAIL: no exception leaves a server.
template <class T> HRESULT createObjectFor(LockCount& lock, const Guid& iid, void** out) {
    T* object = nullptr;
    try {
        object = new T();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    object->holdLock(lock);
    const HRESULT hr = object->queryInterface(iid, out);
    object->release();
    return hr;
}

struct ClassEntry {
    RegistrationScript registration;
    CreateObjectFn create = nullptr;
};

class ServerModule {
public:
    // `classes` and `typeLib` must outlive the module (static tables).
    explicit ServerModule(std::span<const ClassEntry> classes,
                          const TypeLibDescription* typeLib = nullptr);
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    // E_POINTER for a null `out`; CLASS_E_CLASSNOTAVAILABLE with *out null for a class not in
    // the table; else the class factory (created once) queried for `iid`.
    HRESULT getClassObject(const Guid* clsid, const Guid* iid, void** out);
    // S_OK when no object and no server lock is alive, else S_FALSE.
    HRESULT canUnloadNow() const;
    // Registers every class and the type library with this module's path, each also when an
    // earlier one failed; the first failing step's result.
    HRESULT registerServer();
    // Removes what registerServer entered; S_OK.
    HRESULT unregisterServer();

    LockCount& lockCount() { return lock_; }

private:
    std::span<const ClassEntry> classes_;
    const TypeLibDescription* typeLib_;
    LockCount lock_;
    std::mutex mutex_;
    std::vector<Ref<IClassFactory>> factories_; // one per class entry, made on first request
};

// Entry points of a server library, resolved by name.
using DllGetClassObjectFn = HRESULT (*)(const Guid* clsid, const Guid* iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

} // namespace tbx::com

#define TBX_COM_EXPORT extern "C" __attribute__((visibility("default")))

#define TBX_COM_SERVER_EXPORTS(module)                                                             \
    TBX_COM_EXPORT ::tbx::com::HRESULT DllGetClassObject(                                          \
        const ::tbx::com::Guid* clsid, const ::tbx::com::Guid* iid, void** out) {                  \
        return (module).getClassObject(clsid, iid, out);                                           \
    }                                                                                              \
    TBX_COM_EXPORT ::tbx::com::HRESULT DllCanUnloadNow() { return (module).canUnloadNow(); }       \
    TBX_COM_EXPORT ::tbx::com::HRESULT DllRegisterServer() { return (module).registerServer(); }   \
    TBX_COM_EXPORT ::tbx::com::HRESULT DllUnregisterServer() { return (module).unregisterServer(); }
