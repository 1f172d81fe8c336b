#include "tbx/com/registration.h"

#include <cstdio>

#include "class_keys.h"
#include "tbx/settings/store.h"

namespace tbx::com {

namespace {

using settings::Batch;
using settings::Key;
using settings::Root;

Key classesKey(std::string_view path) { return Key{Root::ClassesRoot, std::string(path)}; }

void setText(Batch& batch, const std::string& path, std::string_view text,
             std::string_view name = {}) {
    batch.setValue(classesKey(path), name, std::string(text));
}

void addProgId(Batch& batch, const RegistrationScript& s, std::string_view progId,
               std::string_view curVer) {
    if (progId.empty()) {
        return;
    }
    const std::string key(progId);
    setText(batch, key, s.description);
    setText(batch, key + "\\CLSID", s.clsid.toString());
    if (!curVer.empty()) {
        setText(batch, key + "\\CurVer", curVer);
    }
}

void addClassKey(Batch& batch, const RegistrationScript& s, std::string_view modulePath) {
    const std::string key = classKey(s.clsid);
    batch.deleteTree(classesKey(key));
    setText(batch, key, s.description);
    if (!s.progId.empty()) {
        setText(batch, key + "\\ProgID", s.progId);
    }
    if (!s.versionIndependentProgId.empty()) {
        setText(batch, key + "\\VersionIndependentProgID", s.versionIndependentProgId);
    }
    batch.createKey(classesKey(key + "\\Programmable"));
    setText(batch, inprocServerKey(s.clsid), modulePath);
    setText(batch, inprocServerKey(s.clsid), s.threadingModel, "ThreadingModel");
    if (s.typeLib) {
        setText(batch, key + "\\TypeLib", s.typeLib->toString());
    }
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

HRESULT applyBatch(const Batch& batch) {
    return settings::Store::user().apply(batch) ? S_OK : REGDB_E_WRITEREGDB;
}

} // namespace

std::string classKey(const Guid& clsid) { return "CLSID\\" + clsid.toString(); }

std::string inprocServerKey(const Guid& clsid) { return classKey(clsid) + "\\InprocServer32"; }

std::optional<std::string> classesText(std::string_view path, std::string_view name) {
    const auto value = settings::Store::user().getValue(classesKey(path), name);
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

HRESULT applyRegistrationScript(const RegistrationScript& script, std::string_view modulePath) {
    Batch batch;
    addProgId(batch, script, script.progId, {});
    addProgId(batch, script, script.versionIndependentProgId, script.progId);
    addClassKey(batch, script, modulePath);
    return applyBatch(batch);
}

HRESULT removeRegistrationScript(const RegistrationScript& script) {
    Batch batch;
    for (std::string_view progId : {script.progId, script.versionIndependentProgId}) {
        if (!progId.empty()) {
            batch.deleteTree(classesKey(progId));
        }
    }
    batch.deleteTree(classesKey(classKey(script.clsid)));
    return applyBatch(batch);
}

HRESULT registerTypeLib(const TypeLibDescription& typeLib, std::string_view modulePath) {
    const std::string libid = typeLib.libid.toString();
    const std::string key = "TypeLib\\" + libid + "\\" + versionText(typeLib);
    Batch batch;
    setText(batch, key, typeLib.helpString);
    setText(batch, key + "\\0\\linux", modulePath);
    setText(batch, key + "\\FLAGS", "0");
    setText(batch, key + "\\HELPDIR", directoryOf(modulePath));
    for (const InterfaceDescription& iface : typeLib.interfaces) {
        const std::string ikey = "Interface\\" + iface.iid.toString();
        setText(batch, ikey, iface.name);
        setText(batch, ikey + "\\TypeLib", libid);
        setText(batch, ikey + "\\TypeLib", versionText(typeLib), "Version");
    }
    return applyBatch(batch);
}

HRESULT unregisterTypeLib(const TypeLibDescription& typeLib) {
    Batch batch;
    batch.deleteTree(classesKey("TypeLib\\" + typeLib.libid.toString()));
    for (const InterfaceDescription& iface : typeLib.interfaces) {
        batch.deleteTree(classesKey("Interface\\" + iface.iid.toString()));
    }
    return applyBatch(batch);
}

} // namespace tbx::com
