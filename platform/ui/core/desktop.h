// Desktop services the windows use: beeps, the wait cursor, starting a program, geometry in
// twips.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tbxui {

enum class BeepKind : uint8_t { Default, Exclamation };

class IDesktop {
public:
    virtual ~IDesktop() = default;
    virtual void beep(BeepKind kind) = 0;
    // Nestable: the hourglass shows while the count is above zero.
    virtual void setWaitCursor(bool on) = 0;
    // Plays a sound file without waiting for it; a file that cannot be played is silence
    // (never a default sound) and no error.
    virtual void playSound(const std::string& path) = 0;
    // Leaves menu mode: every open menu and pop-up closes (before a box from another thread).
    virtual void closeOpenMenus() = 0;
};

// Records what was asked (the default, and what tests look at).
class MemoryDesktop : public IDesktop {
public:
    void beep(BeepKind kind) override { beeps.push_back(kind); }
    void setWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
    void playSound(const std::string& path) override { sounds.push_back(path); }
    void closeOpenMenus() override { ++menuCloses; }
    int32_t menuCloses = 0;
    std::vector<BeepKind> beeps;
    std::vector<std::string> sounds;
    int32_t waitDepth = 0;
};

IDesktop& desktop();
void installDesktop(IDesktop* d); // nullptr: back to the recording default

// Shows the wait cursor for a scope.
class WaitCursor {
public:
    WaitCursor() { desktop().setWaitCursor(true); }
    ~WaitCursor() { desktop().setWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Starts a program with an argument vector, never through a shell; argv[0] is searched on
// PATH when it holds no '/'. False when it could not be started.
bool startProgram(const std::vector<std::string>& argv);

// The program of that name in the directories of a PATH-style list, when one is executable.
std::optional<std::string> findProgram(std::string_view name, std::string_view searchPath);

using ProgramStarter = std::function<bool(const std::vector<std::string>& argv)>;
// Hands a readable sound file to the first sound player found on the search path (the
// environment's PATH when none is given). False when the file or every player is missing.
bool playSoundFile(const std::string& path, const ProgramStarter& start = startProgram,
                   std::optional<std::string_view> searchPath = std::nullopt);

// 1440 twips to the inch.
inline constexpr int32_t kTwipsPerInch = 1440;
int32_t twipsToPixels(int32_t twips, double dpi);
int32_t pixelsToTwips(int32_t pixels, double dpi);

} // namespace tbxui
