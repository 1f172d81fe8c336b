/*
 * Registers a saved bitmap under a number and follows one static control as it changes between
 * picture and text. The control set is changed through its own calls, and the label made by the
 * binder is read after each change.
 */
#include "ui/core/splash.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/qt_text.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtStaticPictures, StaticShowsThePictureOfItsResourceNumber) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("link.bmp"));
    QImage picture(12, 10, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 0));
    ASSERT_TRUE(picture.save(file));
    registerImage(31201, fromQt(file));

    ControlSet controls;
    controls.add(1210, ControlKind::Static, "Link");
    ControlBinder binder(controls);
    QWidget page;
    auto* label = qobject_cast<QLabel*>(binder.createWidget(1210, &page));
    ASSERT_NE(label, nullptr);

    controls.setPicture(1210, 31201);
    const QPixmap shown = label->pixmap();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(12, 10));
    // BMP keeps the pixels without loss, so an exact colour can be expected.
    EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(0, 128, 0));
    controls.setText(1210, "Down"); // the picture stays while the text changes
    EXPECT_FALSE(label->pixmap().isNull());

    controls.setPicture(1210, 31202); // a number nobody registered shows nothing
    EXPECT_TRUE(label->pixmap().isNull());
    EXPECT_TRUE(label->text().isEmpty());

    controls.setPicture(1210, 0); // back to the text
    EXPECT_TRUE(label->pixmap().isNull());
    // The text set while the picture was showing was kept in the control set and appears now.
    EXPECT_EQ(label->text(), QStringLiteral("Down"));
}
