// Writing a whole file at once: a temporary file beside the target, renamed over it only when
// everything was written, so a failed write leaves the old file (or none) as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace tbx::settings {

bool replaceWholeFile(const std::filesystem::path& target, std::string_view bytes);
// The same for a file that holds what others must not read: it ends readable and writable by
// its owner only (0600), also where it replaces a file that others could read.
bool replaceOwnerOnlyFile(const std::filesystem::path& target, std::string_view bytes);

} // namespace tbx::settings
