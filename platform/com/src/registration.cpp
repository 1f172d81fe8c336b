#include "tbx/com/registration.h"

#include <cstdio>
#include <functional>
#include <initializer_list>

#include "tbx/com/class_registry.h"

namespace tbx::com {

namespace {

// Runs the steps in order and answers the first failure.
HRESULT firstFailure(std::initializer_list<std::function<HRESULT()>> steps) {
    for (const auto& step : steps) {
        if (const HRESULT hr = step(); failed(hr)) {
            return hr;
        }
    }
    return S_OK;
}

HRESULT writeProgId(ClassRegistry& reg, const RegistrationScript& s, std::string_view progId,
                    std::string_view curVer) {
    if (progId.empty()) {
        return S_OK;
    }
    const std::string key(progId);
    const std::string clsid = s.clsid.toString();
    return firstFailure({
        [&] { return reg.setDefaultValue(key, s.description); },
        [&] { return reg.setDefaultValue(key + "\\CLSID", clsid); },
        [&] { return curVer.empty() ? S_OK : reg.setDefaultValue(key + "\\CurVer", curVer); },
    });
}

HRESULT writeClassKey(ClassRegistry& reg, const RegistrationScript& s,
                      std::string_view modulePath) {
    const std::string key = classKey(s.clsid);
    const std::string server = inprocServerKey(s.clsid);
    auto optionalText = [&](const std::string& sub, std::string_view text) {
        return text.empty() ? S_OK : reg.setDefaultValue(key + sub, text);
    };
    return firstFailure({
        [&] { return reg.deleteTree(key); },
        [&] { return reg.setDefaultValue(key, s.description); },
        [&] { return optionalText("\\ProgID", s.progId); },
        [&] { return optionalText("\\VersionIndependentProgID", s.versionIndependentProgId); },
        [&] { return reg.createKey(key + "\\Programmable"); },
        [&] { return reg.setDefaultValue(server, modulePath); },
        [&] { return reg.setValue(server, "ThreadingModel", s.threadingModel); },
        [&] {
            return s.typeLib ? reg.setDefaultValue(key + "\\TypeLib", s.typeLib->toString()) : S_OK;
        },
    });
}

std::string versionText(const TypeLibDescription& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x", unsigned{t.majorVersion}, unsigned{t.minorVersion});
    return text;
}

std::string directoryOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? std::string_view{}
                                                       : path.substr(0, slash));
}

} // namespace

std::string classKey(const Guid& clsid) { return "CLSID\\" + clsid.toString(); }

std::string inprocServerKey(const Guid& clsid) { return classKey(clsid) + "\\InprocServer32"; }

HRESULT applyRegistrationScript(const RegistrationScript& script, std::string_view modulePath) {
    ClassRegistry& reg = classRegistry();
    return firstFailure({
        [&] { return writeProgId(reg, script, script.progId, {}); },
        [&] { return writeProgId(reg, script, script.versionIndependentProgId, script.progId); },
        [&] { return writeClassKey(reg, script, modulePath); },
    });
}

HRESULT removeRegistrationScript(const RegistrationScript& script) {
    ClassRegistry& reg = classRegistry();
    return firstFailure({
        [&] { return script.progId.empty() ? S_OK : reg.deleteTree(script.progId); },
        [&] {
            return script.versionIndependentProgId.empty()
                       ? S_OK
                       : reg.deleteTree(script.versionIndependentProgId);
        },
        [&] { return reg.deleteTree(classKey(script.clsid)); },
    });
}

HRESULT registerTypeLib(const TypeLibDescription& typeLib, std::string_view modulePath) {
    ClassRegistry& reg = classRegistry();
    const std::string libid = typeLib.libid.toString();
    const std::string key = "TypeLib\\" + libid + "\\" + versionText(typeLib);
    HRESULT hr = firstFailure({
        [&] { return reg.setDefaultValue(key, typeLib.helpString); },
        [&] { return reg.setDefaultValue(key + "\\0\\linux", modulePath); },
        [&] { return reg.setDefaultValue(key + "\\FLAGS", "0"); },
        [&] { return reg.setDefaultValue(key + "\\HELPDIR", directoryOf(modulePath)); },
    });
    for (const InterfaceDescription& iface : typeLib.interfaces) {
        if (failed(hr)) {
            break;
        }
        const std::string ikey = "Interface\\" + iface.iid.toString();
        hr = firstFailure({
            [&] { return reg.setDefaultValue(ikey, iface.name); },
            [&] { return reg.setDefaultValue(ikey + "\\TypeLib", libid); },
            [&] { return reg.setValue(ikey + "\\TypeLib", "Version", versionText(typeLib)); },
        });
    }
    return hr;
}

HRESULT unregisterTypeLib(const TypeLibDescription& typeLib) {
    ClassRegistry& reg = classRegistry();
    HRESULT hr = reg.deleteTree("TypeLib\\" + typeLib.libid.toString());
    for (const InterfaceDescription& iface : typeLib.interfaces) {
        if (failed(hr)) {
            break;
        }
        hr = reg.deleteTree("Interface\\" + iface.iid.toString());
    }
    return hr;
}

} // namespace tbx::com
