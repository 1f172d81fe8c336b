#include "core/sounds.h"

#include "ui/core/desktop.h"

#include <filesystem>

namespace wickmere {

namespace {
using tbx::settings::Key;
using tbx::settings::Root;
using tbx::settings::ValueType;
constexpr const char* kCurrent = "\\.Current";
} // namespace

void CSounds::RegisterSounds(const std::string& libraryDir) {
    if (store_.openKey(Root::CurrentUser, kRootKey)) {
        return; // registered before: the user's own choices stay
    }
    const auto created = store_.createKey(Root::CurrentUser, kRootKey);
    if (!created || !created->second) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(libraryDir) / kSoundFolder;
    tbx::settings::Batch batch;
    for (size_t e = 0; e < kEventNames.size(); ++e) {
        const std::filesystem::path file = folder / kEventFiles[e];
        std::error_code ec;
        const std::string sound =
            std::filesystem::is_regular_file(file, ec) ? file.string() : kSystemSound;
        const Key key{Root::CurrentUser, std::string(kRootKey) + "\\" + kEventNames[e] + kCurrent};
        batch.createKey(key).setValue(key, "", sound);
    }
    store_.apply(batch);
}

void CSounds::Play(int32_t index) {
    if (index < 0 || size_t(index) >= kEventNames.size()) {
        return;
    }
    const auto key = store_.openKey(Root::CurrentUser, std::string(kRootKey) + "\\" +
                                                           kEventNames[size_t(index)] + kCurrent);
    if (!key) {
        return;
    }
    const auto value = store_.queryDefault(*key, 260);
    if (!value || value->first != ValueType::String || value->second.empty() ||
        value->second == kSystemSound) {
        return;
    }
    tbxui::desktop().playSound(value->second);
}

} // namespace wickmere
