// The class registration keys (the HKCR root of the per-user settings store): ProgIDs, class
// identities with their server paths, type libraries and interfaces.
//
// Key paths are segments separated by backslashes ("CLSID\{...}\InprocServer32"); segment
// names compare without regard to ASCII case. Values are texts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tbx/com/hresult.h"

namespace tbx::com {

class ClassRegistry {
public:
    virtual ~ClassRegistry() = default;

    virtual bool hasKey(std::string_view key) const = 0;
    // The key's default (unnamed) value; nothing when the key or the value is missing.
    virtual std::optional<std::string> defaultValue(std::string_view key) const = 0;
    virtual std::optional<std::string> value(std::string_view key, std::string_view name) const = 0;

    // Writes create the key and its missing parents. REGDB_E_WRITEREGDB when the store
    // cannot be written.
    virtual HRESULT createKey(std::string_view key) = 0;
    virtual HRESULT setDefaultValue(std::string_view key, std::string_view text) = 0;
    virtual HRESULT setValue(std::string_view key, std::string_view name,
                             std::string_view text) = 0;
    // Removes the key with everything below it; S_OK when it does not exist.
    virtual HRESULT deleteTree(std::string_view key) = 0;
};

// The registry every registration and creation of this process uses.
ClassRegistry& classRegistry();
// Replaces it (tests); null restores the default.
void setClassRegistry(std::shared_ptr<ClassRegistry> registry);

} // namespace tbx::com
