#include "tbx/com/creation.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "class_keys.h"
#include "tbx/com/library.h"
#include "tbx/com/registration.h"
#include "tbx/com/server_module.h"

namespace tbx::com {

namespace {

struct LoadedServer {
    Library library;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
};

// Server libraries loaded by createInstance, by path.
std::mutex serversMutex;
std::map<std::string, LoadedServer>& servers() {
    static std::map<std::string, LoadedServer> table;
    return table;
}

template <class Fn> Fn entryPoint(const Library& library, const char* name) {
    return reinterpret_cast<Fn>(symbol(library, name));
}

// The loaded server of `path`, loading it on first use; null with `hr` set on failure.
LoadedServer* serverAt(const std::string& path, HRESULT& hr) {
    auto& table = servers();
    if (const auto it = table.find(path); it != table.end()) {
        return &it->second;
    }
    LoadedServer server;
    server.library = loadLibrary(path);
    if (!server.library) {
        hr = server.library.error == EACCES ? E_ACCESSDENIED : CO_E_DLLNOTFOUND;
        return nullptr;
    }
    server.getClassObject = entryPoint<DllGetClassObjectFn>(server.library, "DllGetClassObject");
    server.canUnloadNow = entryPoint<DllCanUnloadNowFn>(server.library, "DllCanUnloadNow");
    if (server.getClassObject == nullptr) {
        freeLibrary(server.library);
        hr = CO_E_ERRORINDLL;
        return nullptr;
    }
    return &table.emplace(path, server).first->second;
}

// Class objects registered for the process, by cookie.
struct ProcessClass {
    Guid clsid;
    Ref<IClassFactory> factory;
};
std::mutex processClassesMutex;
std::map<uint32_t, ProcessClass>& processClasses() {
    static std::map<uint32_t, ProcessClass> table;
    return table;
}
uint32_t lastCookie = 0;

// The newest class object registered for the class, or null.
Ref<IClassFactory> processClassObject(const Guid& clsid) {
    std::lock_guard guard(processClassesMutex);
    const auto& table = processClasses();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->second.clsid == clsid) {
            return it->second.factory;
        }
    }
    return {};
}

} // namespace

uint32_t registerClassObject(const Guid& clsid, IClassFactory* factory) {
    if (factory == nullptr) {
        return 0;
    }
    std::lock_guard guard(processClassesMutex);
    const uint32_t cookie = ++lastCookie;
    processClasses().emplace(cookie, ProcessClass{clsid, Ref<IClassFactory>(factory)});
    return cookie;
}

bool revokeClassObject(uint32_t cookie) {
    Ref<IClassFactory> factory; // released outside the lock
    std::lock_guard guard(processClassesMutex);
    const auto it = processClasses().find(cookie);
    if (it == processClasses().end()) {
        return false;
    }
    factory = std::move(it->second.factory);
    processClasses().erase(it);
    return true;
}

HRESULT classIdFromText(std::string_view text, Guid* clsid) {
    if (clsid == nullptr) {
        return E_POINTER;
    }
    if (text.starts_with('{')) {
        const auto parsed = Guid::parse(text);
        if (!parsed) {
            return CO_E_CLASSSTRING;
        }
        *clsid = *parsed;
        return S_OK;
    }
    if (text.empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    std::string progId(text);
    if (const auto curVer = classesText(progId + "\\CurVer"); curVer && !curVer->empty()) {
        progId = *curVer;
    }
    const auto clsidText = classesText(progId + "\\CLSID");
    const auto parsed = clsidText ? Guid::parse(*clsidText) : std::nullopt;
    if (!parsed) {
        return REGDB_E_CLASSNOTREG;
    }
    *clsid = *parsed;
    return S_OK;
}

HRESULT createInstance(const Guid& clsid, IUnknownLike* outer, uint32_t context, const Guid& iid,
                       void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (const Ref<IClassFactory> own = processClassObject(clsid)) {
        return own->createInstance(outer, iid, out);
    }
    const auto path = classesText(inprocServerKey(clsid));
    if ((context & CLSCTX_INPROC_SERVER) == 0 || !path || path->empty()) {
        return REGDB_E_CLASSNOTREG;
    }
    if (!path->starts_with('/')) {
        return E_ACCESSDENIED;
    }
    Ref<IClassFactory> factory;
    {
        std::lock_guard guard(serversMutex);
        HRESULT hr = S_OK;
        LoadedServer* server = serverAt(*path, hr);
        if (server == nullptr) {
            return hr;
        }
        hr = server->getClassObject(&clsid, &IClassFactory::iid, factory.put());
        if (failed(hr)) {
            return hr;
        }
        if (!factory) {
            return E_POINTER;
        }
        // Keeps the server loaded until the new object holds it itself.
        factory->lockServer(true);
    }
    const HRESULT hr = factory->createInstance(outer, iid, out);
    factory->lockServer(false);
    return hr;
}

void freeUnusedLibraries() {
    std::lock_guard guard(serversMutex);
    auto& table = servers();
    for (auto it = table.begin(); it != table.end();) {
        LoadedServer& server = it->second;
        if (server.canUnloadNow != nullptr && server.canUnloadNow() == S_OK) {
            freeLibrary(server.library);
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace tbx::com
