#include "ui/core/control_set.h"
#include "ui/core/image_list.h"
#include "ui/core/splash.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(ImageList, GrowsByFileOrResourceAndItemsNameTheirPicture) {
    registerImage(135, "/opt/tbx/res/test_small.bmp");
    ImageList small(16, Rgb{128, 128, 128});
    EXPECT_EQ(small.addResource(135), 0);
    EXPECT_EQ(small.addFile("/opt/tbx/res/flow.bmp"), 1);
    EXPECT_EQ(small.addResource(999), 2); // unknown number: a place without a picture
    EXPECT_EQ(small.count(), 3);
    EXPECT_EQ(small.path(0), "/opt/tbx/res/test_small.bmp");
    EXPECT_EQ(small.path(2), "");
    EXPECT_EQ(small.path(3), "");
    EXPECT_EQ(small.path(-1), "");

    ControlSet c;
    c.add(1, ControlKind::ComboList);
    c.setImages(1, &small);
    c.addItem(1, "Port 1");
    c.setItemImage(1, 0, 1);
    EXPECT_EQ(c.state(1).items[0].image, 1);
    EXPECT_EQ(c.state(1).images, &small);
}
