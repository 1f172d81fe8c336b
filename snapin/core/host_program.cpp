#include "core/host_program.h"

#include "folders/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace wickmere {

namespace {
constexpr const char* kHostProgramVariable = "TBX_HOST_PROGRAM";
constexpr const char* kVoiceProgram = "Parlan";
// The flow engine's own settings, which it reads in its configuration folder in every edition.
constexpr const char* kEngineSettingsFile = "rillwy.ini";
} // namespace

HostProgram hostProgramAt(const std::string& programPath) {
    namespace folders = tbx::folders;
    const std::filesystem::path path(programPath);
    const std::filesystem::path directory = path.parent_path();
    HostProgram host;
    host.directory = directory.string();
    host.baseName = path.stem().string();
    host.filesDirectory = folders::ProgramFilesFolder(directory, host.baseName).string();
    host.settingsFile =
        folders::ProgramFile(directory, host.baseName, host.baseName + ".ini").string();
    folders::ProgramFile(directory, host.baseName, kEngineSettingsFile);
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
