// The two sound events of a test ("Test Started", "Test Stopped") in the user's sound scheme:
// registered once with the files installed beside the snap-in, played through the desktop.
#pragma once

#include "tbx/settings/store.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere {

class CSounds {
public:
    static constexpr const char* kRootKey = "AppEvents\\Schemes\\Apps\\Rillway";
    static constexpr std::array<const char*, 2> kEventNames = {"Test Started", "Test Stopped"};
    static constexpr std::array<const char*, 2> kEventFiles = {"Start.wav", "Stop.wav"};
    static constexpr const char* kSoundFolder = "Miscellaneous";
    // The system's own sound: no file of ours, so it plays as silence here.
    static constexpr const char* kSystemSound = "ding.wav";
    enum Event : int32_t { TestStarted = 0, TestStopped = 1 };

    explicit CSounds(tbx::settings::Store& store = tbx::settings::Store::user()) : store_(store) {}

    // `libraryDir`: the folder of the snap-in module. Nothing changes once the root key exists.
    void RegisterSounds(const std::string& libraryDir);
    // Plays the event's current sound file; other indexes, an unset or empty value and the
    // system's own sound play nothing.
    void Play(int32_t index);

private:
    tbx::settings::Store& store_;
};

} // namespace wickmere
