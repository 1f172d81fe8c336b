// The folders of the user that runs a program: the home folder, the configuration and data
// folders of the XDG base directories, and the system directory (where the original programs
// used the Windows directory) in which bare settings and defaults file names lie.
//
// The system directory is the one TBX_SYSTEM_DIR names, else the user's own
// "tarnbox/system" in the configuration folder, made on first write. A machine-wide folder fixed
// when the system was built (TBX_SYSTEM_DIR_DEFAULT of the build) holds defaults an
// administrator put there: it is read when the user's own folder lacks a file, never written.
#pragma once

#include <filesystem>
#include <string_view>

namespace tbx::folders {

// $HOME, else the home folder of the user's password entry, else the temporary folder.
std::filesystem::path HomeDirectory();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path DataHome();

// Where bare settings and defaults names are read and written: TBX_SYSTEM_DIR when set, else
// ConfigHome()/tarnbox/system.
std::filesystem::path SystemDirectory();
// The machine-wide folder read after the system directory; empty when TBX_SYSTEM_DIR is set
// (it then names the one folder of such files).
std::filesystem::path MachineSystemDirectory();
// The bare name in the system directory, or in the machine-wide folder when only that one holds
// it; the system directory's path when neither does (where it is written).
std::filesystem::path SystemFileForReading(std::string_view name);

// The user's data folder of a program: DataHome()/tarnbox/<program>.
std::filesystem::path ProgramDataFolder(std::string_view program);

// Makes `folder` (and what leads to it) when missing; true when it is an absolute path to a real
// folder of the user's that only the user may enter, its permissions narrowed when they were
// wider.
bool MakePrivateFolder(const std::filesystem::path& folder);

} // namespace tbx::folders
