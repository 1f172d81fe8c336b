// Window settings kept in the application's settings profile.
#pragma once

#include "tbx/settings/app_settings.h"
#include "ui/core/window_settings.h"

namespace tbxui {

// Holds no settings of its own: each call goes to the profile, so nothing is cached between calls.
// The profile is kept by reference and must outlive this object.
class ProfileWindowSettings : public IWindowSettings {
public:
    explicit ProfileWindowSettings(tbx::settings::AppProfile& profile) : profile_(profile) {}

    // May read the profile twice, so the entry should not change during the call.
    std::optional<int32_t> getInt(std::string_view section, std::string_view entry) const override;
    bool writeInt(std::string_view section, std::string_view entry, int32_t value) override;
    // Tells a missing entry from an empty text, which is returned as a value.
    std::optional<std::string> getText(std::string_view section,
                                       std::string_view entry) const override;
    bool writeText(std::string_view section, std::string_view entry,
                   std::string_view value) override;
    std::optional<std::vector<uint8_t>> getBinary(std::string_view section,
                                                  std::string_view entry) const override;
    bool writeBinary(std::string_view section, std::string_view entry,
                     const std::vector<uint8_t>& value) override;

private:
    // Not owned.
    tbx::settings::AppProfile& profile_;
};

} // namespace tbxui
