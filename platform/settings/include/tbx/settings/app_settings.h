// The two ways programs keep settings per application in the settings store.
#pragma once

#include "tbx/settings/store.h"

#include <stdexcept>

namespace tbx::settings {

// An application profile: key Software\BrannockSystems\<app> of the current user, one subkey
// per section (a section may itself be a path, "State\2.00.00\"). A default is answered only
// when the value is absent (or of another type); writes create the sections.
class AppProfile {
public:
    explicit AppProfile(std::string appName, Store& store = Store::user());

    int32_t getInt(std::string_view section, std::string_view entry, int32_t dflt) const;
    std::string getString(std::string_view section, std::string_view entry,
                          std::string_view dflt) const;
    std::optional<Bytes> getBinary(std::string_view section, std::string_view entry) const;

    bool writeInt(std::string_view section, std::string_view entry, int32_t value);
    bool writeString(std::string_view section, std::string_view entry, std::string_view value);
    bool writeBinary(std::string_view section, std::string_view entry, const Bytes& value);

    Key sectionKey(std::string_view section) const;

private:
    std::string base_;
    Store& store_;
};

// Error of the per-application text settings; `code()` is the run-time error number.
class SettingsError : public std::runtime_error {
public:
    SettingsError(int32_t code, const std::string& text) : std::runtime_error(text), code_(code) {}
    int32_t code() const { return code_; }

private:
    int32_t code_;
};

using SettingPairs = std::vector<std::pair<std::string, std::string>>;

// Per-application text settings in three levels: application, section, key. They live under
// Software\Program Settings\<app>\<section> of the current user. Writes and deletions that fail
// throw SettingsError; reads never throw.
void saveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view text, Store& store = Store::user());
std::string getSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view dflt, Store& store = Store::user());
// The section's pairs in the order they were first written; nothing (not an empty list) when
// the section is missing or holds no value.
std::optional<SettingPairs> getAllSettings(std::string_view app, std::string_view section,
                                           Store& store = Store::user());
// Removes the section with all its values; a missing section is an error.
void deleteSetting(std::string_view app, std::string_view section, Store& store = Store::user());

} // namespace tbx::settings
