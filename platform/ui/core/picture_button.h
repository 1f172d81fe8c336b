// Where a picture button of a grid cell draws its picture: centred in the button, at least one
// pixel in from its top-left corner; nothing while the grid prints, and nothing for a picture
// wider than the button.
#pragma once

#include "ui/core/owner_windows.h"
#include "ui/core/ui_types.h"

#include <optional>

namespace tbxui {

struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The colour a picture button leaves transparent.
inline constexpr Rgb kPictureButtonTransparent{0, 0, 255};

std::optional<PixelPoint> pictureButtonOrigin(const PixelRect& button, int32_t pictureWidth,
                                              int32_t pictureHeight, bool printing);

} // namespace tbxui
