// Where the snap-in finds the program that loaded it: the running program, or the one that
// TBX_HOST_PROGRAM names (tests and examples that load the snap-in outside the host program).
// Its settings file, its edition and its directory follow from that path; what it writes beside
// the program (the settings, the engine's logs and reports) goes where the host program writes
// it, beside the program while the user may write there, else in the program's data folder.
#pragma once

#include <string>

namespace wickmere {

struct HostProgram {
    std::string directory;      // the program's own (its companion programs lie there)
    std::string filesDirectory; // where it writes; also the flow engine's configuration folder
    std::string baseName;       // file name without its extension
    std::string settingsFile;   // filesDirectory + "/" + baseName + ".ini"
    bool voiceEdition = false;  // base name "Parlan", in any case
};

HostProgram locateHostProgram();
// The same for a given program path.
HostProgram hostProgramAt(const std::string& programPath);

} // namespace wickmere
