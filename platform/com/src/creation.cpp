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

} // namespace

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
