/*
 * Computes where a button's picture starts from the two sizes, or nothing when it is not to be
 * drawn.
 */
#include "ui/core/picture_button.h"

#include <algorithm>

namespace tbxui {

std::optional<PixelPoint> pictureButtonOrigin(const PixelRect& button, int32_t pictureWidth,
                                              int32_t pictureHeight, bool printing) {
    const int32_t width = button.right - button.left;
    const int32_t height = button.bottom - button.top;
    if (printing || pictureWidth <= 0 || pictureHeight <= 0 || pictureWidth > width) {
        return std::nullopt;
    }
    // Width 20 and picture 16 give offset 2; equal sizes give 0, raised to 1, as is a taller
    // picture's negative difference.
    return PixelPoint{button.left + std::max(1, (width - pictureWidth) / 2),
                      button.top + std::max(1, (height - pictureHeight) / 2)};
}

} // namespace tbxui
