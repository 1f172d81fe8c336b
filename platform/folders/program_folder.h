// Where a program keeps the files the original programs wrote into their own folder (a settings
// file beside the program, its logs, reports and session folders): that folder while the user
// may write there, else the user's data folder of the program, made on first use. A program that
// falls back so says where, once, on its standard error.
#pragma once

#include <filesystem>
#include <string_view>

namespace tbx::folders {

// ProgramDataFolder(program) when `programDir` is a folder the user may not write, else
// `programDir` (also when it is not there).
std::filesystem::path ProgramFilesFolder(const std::filesystem::path& programDir,
                                         std::string_view program);

// The file `name` of ProgramFilesFolder(). In the data folder a file missing there is first
// copied from the program's folder, so that what the installation put beside the program (the
// snap-in to load, for one) holds until the user's copy changes it.
std::filesystem::path ProgramFile(const std::filesystem::path& programDir, std::string_view program,
                                  std::string_view name);

} // namespace tbx::folders
