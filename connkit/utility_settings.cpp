// The settings of the application object in the settings store, under the caller's application
// name: the connections, the confirmation choice and the folders.
#include "connkit/form_connect_confirm.h"
#include "connkit/tarnbox.h"
#include "connkit/utility.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "tbx/settings/app_settings.h"

#include <array>

namespace connkit {
namespace {

namespace settings = tbx::settings;

constexpr char kConnectionsSection[] = "Connections";
constexpr char kConnectionKey[] = "Connection";
constexpr char kConfirmSection[] = "ConfirmConnect";
constexpr char kConfirmKey[] = "ConfirmConnect";
constexpr char kConfirmShown[] = "1";
constexpr char kConfirmNotShown[] = "0";
constexpr char kDefFilesSection[] = "DefFiles";
constexpr std::array<const char*, 5> kDefFilesKeys = {"Use", "DefConfigPath", "DefResultsPath",
                                                      "LastConfigPath", "LastResultsPath"};
constexpr char kSeparator[] = "    "; // between the connection text and the description
constexpr size_t kFlagLength = 2;     // "1 " or "0 " before a stored connection text

// Runs one step of a writer that passes failing steps over.
template <class Fn> void passOver(Fn step) {
    try {
        step();
    } catch (const std::exception&) {
        // the next step runs all the same
    }
}

// The part of a text before its first run of four blanks; nothing when it has none.
std::optional<std::string> connectionTextOf(const std::string& text) {
    const size_t at = text.find(kSeparator);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    return text.substr(0, at);
}

} // namespace

bool Utility::IsKnownConnection(const std::string& storedValue) {
    const std::optional<std::string> stored =
        connectionTextOf(storedValue.size() > kFlagLength ? storedValue.substr(kFlagLength) : "");
    if (!stored) {
        return false;
    }
    const com::Ref<ITarnboxList> whole = WholeList();
    for (int32_t i = 1; i <= whole->getCount(); ++i) {
        if (connectionTextOf(whole->Item(i)->getConnectionString()) == stored) {
            return true;
        }
    }
    return false;
}

void Utility::SaveConnectionRegistry(const std::string& myAppName) {
    passOver([&] { settings::deleteSetting(myAppName, kConnectionsSection, *store_); });
    const com::Ref<ITarnboxList> whole = WholeList();
    int32_t n = 1;
    for (int32_t i = 1; i <= whole->getCount(); ++i) {
        passOver([&] {
            const com::Ref<ITarnbox> c = whole->Item(i);
            const std::string flag = c->getConnectChecked() ? "1 " : "0 ";
            settings::saveSetting(myAppName, kConnectionsSection,
                                  kConnectionKey + std::to_string(n),
                                  flag + c->getConnectionString(), *store_);
        });
        ++n;
    }
}

void Utility::GetConnectionRegistry(const std::string& myAppName) {
    const std::optional<settings::SettingPairs> pairs =
        settings::getAllSettings(myAppName, kConnectionsSection, *store_);
    if (!pairs) {
        return;
    }
    for (const auto& [key, value] : *pairs) {
        if (IsKnownConnection(value)) {
            continue;
        }
        // A value that does not parse is passed over: the connections after it still load.
        try {
            const com::Ref<Tarnbox> box = com::makeObject<Tarnbox>();
            box->AssignProperties(value);
            WholeList()->Add(box);
            if (box->getConnectChecked()) {
                ConnectList()->Add(box);
            }
        } catch (const ck::Error&) {
        }
    }
}

void Utility::SaveConnConfirmRegistry(const std::string& myAppName) {
    settings::saveSetting(myAppName, kConfirmSection, kConfirmKey,
                          formConnectConfirm().DoNotShow() ? kConfirmNotShown : kConfirmShown,
                          *store_);
}

void Utility::GetConnConfirmRegistry(const std::string& myAppName) {
    const std::string text =
        settings::getSetting(myAppName, kConfirmSection, kConfirmKey, kConfirmShown, *store_);
    formConnectConfirm().setDoNotShow(text != kConfirmShown);
}

void Utility::SaveDefFilesRegistry(const std::string& myAppName) {
    passOver([&] { settings::deleteSetting(myAppName, kDefFilesSection, *store_); });
    const std::array<std::string, 5> values = {useDefFiles_ ? "True" : "False", defConfigPath_,
                                               defResultsPath_, lastConfigPath_, lastResultsPath_};
    for (size_t i = 0; i < values.size(); ++i) {
        passOver([&] {
            settings::saveSetting(myAppName, kDefFilesSection, kDefFilesKeys[i], values[i],
                                  *store_);
        });
    }
}

void Utility::GetDefFilesRegistry(const std::string& myAppName) {
    (void)GetDefFilesRegistryEx(myAppName);
}

bool Utility::GetDefFilesRegistryEx(const std::string& myAppName) {
    const std::optional<settings::SettingPairs> pairs =
        settings::getAllSettings(myAppName, kDefFilesSection, *store_);
    if (!pairs) {
        return false;
    }
    // Taken by position, not by key, one by one: a short section fills what it holds.
    const std::array<std::string*, 4> texts = {&defConfigPath_, &defResultsPath_, &lastConfigPath_,
                                               &lastResultsPath_};
    try {
        if (pairs->empty()) {
            return false;
        }
        useDefFiles_ = ck::cBool((*pairs)[0].second);
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i + 1 >= pairs->size()) {
                return false;
            }
            *texts[i] = (*pairs)[i + 1].second;
        }
    } catch (const ck::Error&) {
        return false;
    }
    return true;
}

void Utility::SaveConnkitRegistry(const std::string& myAppName) {
    SaveConnectionRegistry(myAppName);
    SaveDefFilesRegistry(myAppName);
    SaveConnConfirmRegistry(myAppName);
}

void Utility::GetConnkitRegistry(const std::string& myAppName) {
    GetConnectionRegistry(myAppName);
    GetDefFilesRegistry(myAppName);
    GetConnConfirmRegistry(myAppName);
}

} // namespace connkit
