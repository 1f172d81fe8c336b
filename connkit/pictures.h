// The small pictures of the component's dialogs, drawn by the program and written once as
// bitmap files into the user's own cache folder, where image lists take them from.
#pragma once

#include "ui/core/ui_types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace connkit {

// The colour of the picture's point (x, y), counted from the top left corner.
using PixelColour = std::function<tbxui::Rgb(int32_t x, int32_t y)>;

// Writes a 24-bit bitmap of that size under the name into the component's picture folder, whole
// and replacing any earlier one at once, and returns its path; nothing when the user has no cache
// folder or the picture cannot be written.
std::optional<std::string> writePicture(const std::string& name, int32_t width, int32_t height,
                                        const PixelColour& colour);

} // namespace connkit
