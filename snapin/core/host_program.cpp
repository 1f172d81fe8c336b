#include "core/host_program.h"

#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace wickmere {

namespace {
constexpr const char* kHostProgramVariable = "TBX_HOST_PROGRAM";
constexpr const char* kVoiceProgram = "Parlan";
} // namespace

HostProgram hostProgramAt(const std::string& programPath) {
    const std::filesystem::path path(programPath);
    HostProgram host;
    host.directory = path.parent_path().string();
    host.baseName = path.stem().string();
    host.settingsFile = (path.parent_path() / (host.baseName + ".ini")).string();
    host.voiceEdition = strcasecmp(host.baseName.c_str(), kVoiceProgram) == 0;
    return host;
}

HostProgram locateHostProgram() {
    if (const char* named = std::getenv(kHostProgramVariable); named != nullptr && *named != 0) {
        return hostProgramAt(named);
    }
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return hostProgramAt(ec ? std::string() : self.string());
}

} // namespace wickmere
