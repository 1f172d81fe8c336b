#include "ui/core/print_canvas.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(PrintCanvas, HundredthsOfAMillimetreWithYUpMapToDeviceUnitsWithYDown) {
    // One inch in from the top-left corner, two inches wide and one high, at 600 dpi.
    const HiRect r{2540, -2540, 7620, -5080};
    const DeviceRect d = hiToDevice(r, 600, 600);
    EXPECT_EQ(d, (DeviceRect{600, 600, 1800, 1200}));
    EXPECT_EQ(deviceToHi(d, 600, 600), r);
    // A page frame's offsets stay inside the page whatever the resolution.
    const HiRect page = deviceToHi({0, 0, 4960, 7016}, 600, 600); // A4 at 600 dpi
    EXPECT_EQ(page.top, 0);
    EXPECT_LT(page.bottom, page.top);
    const HiRect inner{page.left + 50, page.top - 50, page.right - 100, page.bottom + 100};
    const DeviceRect di = hiToDevice(inner, 600, 600);
    EXPECT_GT(di.top, 0);
    EXPECT_LT(di.bottom, 7016);
}
