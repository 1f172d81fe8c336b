// Creating objects by class identity or ProgID from registered in-process servers.
#pragma once

#include <cstdint>
#include <string_view>

#include "tbx/com/unknown.h"

namespace tbx::com {

inline constexpr uint32_t CLSCTX_INPROC_SERVER = 1;
inline constexpr uint32_t CLSCTX_INPROC_HANDLER = 2;
inline constexpr uint32_t CLSCTX_LOCAL_SERVER = 4;
inline constexpr uint32_t CLSCTX_DEFAULT = 7; // the three above

// Text beginning with "{" is read as a class identity (CO_E_CLASSSTRING when malformed); any
// other text is a ProgID looked up in the class registry, following CurVer of a version
// independent ProgID (REGDB_E_CLASSNOTREG when it is not registered).
HRESULT classIdFromText(std::string_view text, Guid* clsid);

// A class object registered for this process: createInstance asks it before it looks in the
// class registry. Answers a cookie for revokeClassObject (0 with a null factory).
uint32_t registerClassObject(const Guid& clsid, IClassFactory* factory);
// The factory registered under the cookie goes; false for an unknown cookie.
bool revokeClassObject(uint32_t cookie);

// Loads the server that CLSID\{clsid}\InprocServer32 names and asks its class factory for one
// object with interface `iid`. Results: REGDB_E_CLASSNOTREG (no registration, or `context`
// without an in-process server), E_ACCESSDENIED (the recorded path is not absolute, or the
// file's owner or mode is refused), CO_E_DLLNOTFOUND (the library does not load),
// CO_E_ERRORINDLL (no DllGetClassObject), or the server's own failure. Never throws.
HRESULT createInstance(const Guid& clsid, IUnknownLike* outer, uint32_t context, const Guid& iid,
                       void** out);

template <class T> HRESULT createInstance(const Guid& clsid, Ref<T>& out) {
    return createInstance(clsid, nullptr, CLSCTX_DEFAULT, T::iid, out.put());
}

// classIdFromText, then createInstance.
template <class T> HRESULT createInstance(std::string_view classText, Ref<T>& out) {
    out.reset();
    Guid clsid;
    const HRESULT hr = classIdFromText(classText, &clsid);
    return failed(hr) ? hr : createInstance(clsid, out);
}

// Unloads every server library loaded by createInstance whose DllCanUnloadNow answers S_OK.
void freeUnusedLibraries();

} // namespace tbx::com
