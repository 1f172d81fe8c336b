#include "tbx/com/registration.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <map>
#include <mutex>
#include <variant>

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

// The texts of registrations the store could not take (a full disk, a configuration folder
// that cannot be made), held for the life of the process: the classes a program registers then
// can still be made by this process, which says that its settings are not kept. Key paths and
// value names compare without regard to ASCII case, as in the store.
class ProcessRegistrations {
public:
    void take(const Batch& batch) {
        const std::lock_guard guard(mutex_);
        for (const Batch::Change& change : batch.changes()) {
            const std::string key = folded(change.key.path);
            if (change.kind == Batch::Kind::DeleteTree) {
                eraseBelow(key);
            } else if (change.kind == Batch::Kind::DeleteValue) {
                texts_.erase(valueKey(key, change.name));
            } else if (const auto* text = std::get_if<std::string>(&change.value);
                       change.kind == Batch::Kind::SetValue && text != nullptr) {
                texts_[valueKey(key, change.name)] = *text;
            }
        }
    }
    // A change the store took supersedes what was held of its keys.
    void forget(const Batch& batch) {
        const std::lock_guard guard(mutex_);
        for (const Batch::Change& change : batch.changes()) {
            eraseBelow(folded(change.key.path));
        }
    }
    std::optional<std::string> text(std::string_view path, std::string_view name) const {
        const std::lock_guard guard(mutex_);
        const auto found = texts_.find(valueKey(folded(path), name));
        return found != texts_.end() ? std::optional<std::string>(found->second) : std::nullopt;
    }

private:
    static std::string folded(std::string_view text) {
        std::string out(text);
        for (char& c : out) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    }
    // The key path and the value's name, apart by a byte neither holds.
    static std::string valueKey(const std::string& path, std::string_view name) {
        return path + '\0' + folded(name);
    }
    // Every value of the key and of the keys below it.
    void eraseBelow(const std::string& path) {
        for (auto it = texts_.lower_bound(path); it != texts_.end();) {
            const std::string_view held = it->first;
            if (!held.starts_with(path)) {
                break;
            }
            const char next = held[path.size()];
            it = next == '\0' || next == '\\' ? texts_.erase(it) : std::next(it);
        }
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> texts_;
};

ProcessRegistrations& processRegistrations() {
    static ProcessRegistrations held;
    return held;
}

HRESULT applyBatch(const Batch& batch) {
    if (settings::Store::user().apply(batch)) {
        processRegistrations().forget(batch);
        return S_OK;
    }
    processRegistrations().take(batch);
    return REGDB_E_WRITEREGDB;
}

} // namespace

std::string classKey(const Guid& clsid) { return "CLSID\\" + clsid.toString(); }

std::string inprocServerKey(const Guid& clsid) { return classKey(clsid) + "\\InprocServer32"; }

std::optional<std::string> classesText(std::string_view path, std::string_view name) {
    if (auto held = processRegistrations().text(path, name)) {
        return held;
    }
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
