// Self-registration of a class and of a type library under HKCR of the per-user settings
// store. Each call is one change of the store: readers see all of it or, when the store cannot
// be written (REGDB_E_WRITEREGDB), none of it; the registration is then held for the running
// process alone, so that the program can still make its classes (without keeping them).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tbx/com/guid.h"
#include "tbx/com/hresult.h"
#include "tbx/com/type_library.h"

namespace tbx::com {

// What a server enters for one class (ProgIDs may be empty: then no ProgID key is written).
struct RegistrationScript {
    std::string_view description; // "VantaSnapIn Class"
    Guid clsid;
    std::string_view progId;                   // "IBenchkit.VantaSnapIn.1"
    std::string_view versionIndependentProgId; // "IBenchkit.VantaSnapIn"
    std::optional<Guid> typeLib;
    std::string_view threadingModel = "Apartment";
};

// Enters the class: both ProgID keys (description, CLSID, and CurVer for the version
// independent one) and CLSID\{clsid}, which is first removed whole, with ProgID,
// VersionIndependentProgID, an empty Programmable key, InprocServer32 = `modulePath`
// (ThreadingModel value) and TypeLib.
HRESULT applyRegistrationScript(const RegistrationScript& script, std::string_view modulePath);
// Removes the ProgID keys and CLSID\{clsid} whole; the CLSID key itself stays.
HRESULT removeRegistrationScript(const RegistrationScript& script);

// Records the library (TypeLib\{libid}\<major.minor> with its help string, module path,
// flags and help directory) and its interfaces (Interface\{iid} with name and TypeLib).
HRESULT registerTypeLib(const TypeLibDescription& typeLib, std::string_view modulePath);
HRESULT unregisterTypeLib(const TypeLibDescription& typeLib);

// Key paths used by registration and creation.
std::string classKey(const Guid& clsid);        // "CLSID\{...}"
std::string inprocServerKey(const Guid& clsid); // "CLSID\{...}\InprocServer32"

} // namespace tbx::com
