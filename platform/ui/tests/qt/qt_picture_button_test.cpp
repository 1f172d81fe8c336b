/*
 * Builds two bound buttons, gives one a picture from an image list and takes it away again,
 * checking that its text and click handler keep working.
 */
#include "picture_files.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtPictureButtons, PageButtonsShowTheirPictureAndKeepTheirText) {
    QTemporaryDir dir;
    QImage picture = test::solidPicture(16, QColor(192, 192, 192));
    picture.setPixel(8, 8, qRgb(0, 0, 0));
    ImageList pages(16, Rgb{192, 192, 192});
    // The result is the index of the added picture; as the first one it must be 0, the index
    // passed to setButtonImage below.
    ASSERT_EQ(test::addPictureFile(pages, dir, picture), 0);

    ControlSet controls;
    controls.add(1029, ControlKind::Button, "First");
    controls.add(1044, ControlKind::Button, "&Next");
    ControlBinder binder(controls);
    QWidget band;
    auto* first = qobject_cast<QPushButton*>(binder.createWidget(1029, &band));
    auto* next = qobject_cast<QPushButton*>(binder.createWidget(1044, &band));
    ASSERT_NE(first, nullptr);

    // The widgets already exist here, so the binder has to carry the change to a live button, and
    // to that one alone.
    controls.setButtonImage(1029, &pages, 0);
    EXPECT_FALSE(first->icon().isNull());
    EXPECT_EQ(first->iconSize(), QSize(16, 16));
    EXPECT_EQ(first->text(), QStringLiteral("First"));
    EXPECT_TRUE(next->icon().isNull());

    int clicks = 0;
    controls.on(1029, Notify::Click, [&](const ControlEvent&) { ++clicks; });
    first->click();
    EXPECT_EQ(clicks, 1);

    // An index of -1 stands for no picture.
    controls.setButtonImage(1029, &pages, -1); // the picture goes again
    EXPECT_TRUE(first->icon().isNull());
}
