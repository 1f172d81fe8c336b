// Writing a whole file at once: a temporary file beside the target, renamed over it only when
// everything was written, so a failed write leaves the old file (or none) as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace tbx::settings {

// Who may read the file written: as the target it replaces (a new file as the umask allows),
// or its owner alone, whatever the target allowed.
enum class FileAccess { AsTarget, OwnerOnly };
inline constexpr unsigned kOwnerOnlyMode = 0600;

bool replaceWholeFile(const std::filesystem::path& target, std::string_view bytes,
                      FileAccess access = FileAccess::AsTarget);

} // namespace tbx::settings
