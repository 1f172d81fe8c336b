/*
 * Application settings are kept in the per-user store in two families of keys: AppProfile works
 * below kProfileBase, the free functions below kFormsBase. Each call builds the full key path from
 * its names and goes straight to the Store, so nothing is cached here and a read sees what the
 * store holds at that moment. Reads treat a missing value and one of another type alike and fall
 * back to the caller's default or to nullopt. They differ on failed writes: AppProfile passes on
 * the store's false, while the free functions throw SettingsError.
 */
#include "tbx/settings/app_settings.h"

namespace tbx::settings {

namespace {

constexpr std::string_view kProfileBase = "Software\\BrannockSystems\\";
constexpr std::string_view kFormsBase = "Software\\Program Settings\\";

// Error number of the run time for an invalid call or argument.
constexpr int32_t kInvalidCall = 5;

// Types are matched exactly and nothing is converted: a number 42 read through getString gives the
// default, not "42".
template <typename T> std::optional<T> valueAs(std::optional<Value> value) {
    if (value && std::holds_alternative<T>(*value)) {
        return std::get<T>(std::move(*value));
    }
    return std::nullopt;
}

// App "Demo" and section "Window" give Software\Program Settings\Demo\Window. A '\' inside either
// name adds a further level.
Key formsKey(std::string_view app, std::string_view section) {
    return Key{Root::CurrentUser, std::string(kFormsBase).append(app).append("\\").append(section)};
}

void requireNames(std::string_view app, std::string_view section) {
    if (app.empty() || section.empty()) {
        throw SettingsError(kInvalidCall, "Invalid procedure call or argument");
    }
}

} // namespace

// A Store cannot be copied, so the profile refers to the caller's object, which must outlive it.
AppProfile::AppProfile(std::string appName, Store& store)
    : base_(std::string(kProfileBase).append(appName)), store_(store) {}

Key AppProfile::sectionKey(std::string_view section) const {
    return Key{Root::CurrentUser, std::string(base_).append("\\").append(section)};
}

int32_t AppProfile::getInt(std::string_view section, std::string_view entry, int32_t dflt) const {
    return valueAs<int32_t>(store_.getValue(sectionKey(section), entry)).value_or(dflt);
}

std::string AppProfile::getString(std::string_view section, std::string_view entry,
                                  std::string_view dflt) const {
    return valueAs<std::string>(store_.getValue(sectionKey(section), entry))
        .value_or(std::string(dflt));
}

std::optional<Bytes> AppProfile::getBinary(std::string_view section, std::string_view entry) const {
    return valueAs<Bytes>(store_.getValue(sectionKey(section), entry));
}

bool AppProfile::writeInt(std::string_view section, std::string_view entry, int32_t value) {
    return store_.setValue(sectionKey(section), entry, value);
}

bool AppProfile::writeString(std::string_view section, std::string_view entry,
                             std::string_view value) {
    return store_.setValue(sectionKey(section), entry, std::string(value));
}

bool AppProfile::writeBinary(std::string_view section, std::string_view entry, const Bytes& value) {
    return store_.setValue(sectionKey(section), entry, value);
}

void saveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view text, Store& store) {
    requireNames(app, section);
    // An empty name would address the section key's default value, which getAllSettings leaves
    // out.
    if (key.empty()) {
        throw SettingsError(kInvalidCall, "Invalid procedure call or argument");
    }
    if (!store.setValue(formsKey(app, section), key, std::string(text))) {
        throw SettingsError(kInvalidCall,
                            "The settings store cannot be written: " + store.file().string());
    }
}

std::string getSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view dflt, Store& store) {
    return valueAs<std::string>(store.getValue(formsKey(app, section), key))
        .value_or(std::string(dflt));
}

// Lists the text values in the order they were first written, leaving out the default value and
// values of other types. When nothing is left the answer is nullopt, never an empty list.
std::optional<SettingPairs> getAllSettings(std::string_view app, std::string_view section,
                                           Store& store) {
    SettingPairs pairs;
    for (NamedValue& v : store.values(formsKey(app, section))) {
        if (!v.name.empty() && std::holds_alternative<std::string>(v.value)) {
            pairs.emplace_back(std::move(v.name), std::get<std::string>(std::move(v.value)));
        }
    }
    return pairs.empty() ? std::nullopt : std::optional<SettingPairs>(std::move(pairs));
}

void deleteSetting(std::string_view app, std::string_view section, Store& store) {
    requireNames(app, section);
    if (!store.deleteTree(formsKey(app, section))) {
        throw SettingsError(kInvalidCall, "Invalid procedure call or argument");
    }
}

} // namespace tbx::settings
