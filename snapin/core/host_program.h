// Where the snap-in finds the program that loaded it: the running program, or the one that
// TBX_HOST_PROGRAM names (tests and examples that load the snap-in outside the host program).
// Its settings file, its edition and its directory follow from that path.
#pragma once

#include <string>

namespace wickmere {

struct HostProgram {
    std::string directory;     // also the flow engine's configuration directory
    std::string baseName;      // file name without its extension
    std::string settingsFile;  // directory + "/" + baseName + ".ini"
    bool voiceEdition = false; // base name "Parlan", in any case
};

HostProgram locateHostProgram();
// The same for a given program path.
HostProgram hostProgramAt(const std::string& programPath);

} // namespace wickmere
