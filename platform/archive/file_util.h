// File helpers shared by the archive services.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tbx::archive {

std::optional<std::vector<unsigned char>> ReadWholeFile(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`, so that a
// failure never leaves a half-written file under the final name.
bool WriteFileAtomically(const std::filesystem::path& path,
                         const std::vector<unsigned char>& bytes);

} // namespace tbx::archive
