#include "ui/core/desktop.h"

#include "process/run_program.h"
#include "ui/core/installed_service.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace tbxui {

namespace {

InstalledService<IDesktop, MemoryDesktop> installedDesktop;

} // namespace

IDesktop& desktop() { return installedDesktop.get(); }

void installDesktop(IDesktop* d) { installedDesktop.install(d); }

bool startProgram(const std::vector<std::string>& argv) {
    return tbx::process::StartProgram(argv) == 0;
}

std::optional<std::string> findProgram(std::string_view name, std::string_view searchPath) {
    while (!name.empty()) {
        const size_t colon = searchPath.find(':');
        std::string dir(searchPath.substr(0, colon));
        if (!dir.empty()) {
            std::string candidate = dir + "/" + std::string(name);
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        if (colon == std::string_view::npos) {
            break;
        }
        searchPath.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

namespace {

struct SoundPlayer {
    const char* name;
    const char* quiet; // an option that keeps the player from writing to the terminal
};
constexpr std::array kSoundPlayers{SoundPlayer{"pw-play", nullptr}, SoundPlayer{"paplay", nullptr},
                                   SoundPlayer{"aplay", "-q"}};

} // namespace

bool playSoundFile(const std::string& path, const ProgramStarter& start,
                   std::optional<std::string_view> searchPath) {
    if (path.empty() || ::access(path.c_str(), R_OK) != 0) {
        return false;
    }
    const char* envPath = std::getenv("PATH");
    const std::string_view dirs = searchPath.value_or(envPath != nullptr ? envPath : "");
    for (const SoundPlayer& player : kSoundPlayers) {
        if (auto program = findProgram(player.name, dirs)) {
            std::vector<std::string> argv{*program};
            if (player.quiet != nullptr) {
                argv.emplace_back(player.quiet);
            }
            argv.push_back(path);
            return start(argv);
        }
    }
    return false;
}

int32_t twipsToPixels(int32_t twips, double dpi) {
    return int32_t(std::lround(double(twips) * dpi / kTwipsPerInch));
}

int32_t pixelsToTwips(int32_t pixels, double dpi) {
    return int32_t(std::lround(double(pixels) * kTwipsPerInch / dpi));
}

} // namespace tbxui
