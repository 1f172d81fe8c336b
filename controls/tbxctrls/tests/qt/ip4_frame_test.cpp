// The address window in a layout: a sunken edge around it, a height from its text and margins,
// the first digit clear of the edge, and clicks reaching the field under the pointer.
#include "../../qt/control_widgets.h"

#include "tbxctrls/exports.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using tbxctrls::qt::Ip4Widget;

// The leftmost column at the text's middle height drawn darker than the white field.
int firstInk(const QImage& image, int y, int from) {
    for (int x = from; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
            return x;
        }
    }
    return -1;
}

TEST(QtAddressFrame, ALayoutGivesTheWindowItsHeightAndTheTextClearsTheSunkenEdge) {
    tbxctrls::qt::installQtControlServices();
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* address = new Ip4Widget(&dialog);
    layout->addWidget(address);
    layout->addStretch(1);
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(TbxIP4WndSetText(address, "10.1.20.3"));

    const int text = address->window().textHeight();
    EXPECT_EQ(address->height(), address->sizeHint().height()); // not squeezed, not stretched
    EXPECT_GE(address->height(), text + 2 + 2 * 2);
    EXPECT_GE(address->sizeHint().width(), 16 * address->window().digitWidth() + 2 + 2 * 2);

    const QImage image = address->grab().toImage();
    const int middle = address->height() / 2;
    EXPECT_NE(image.pixel(0, middle), image.pixel(address->width() / 2, 1 + 2)); // the edge
    const int origin = address->clientOrigin().x();
    EXPECT_GE(origin, 2);
    EXPECT_GE(firstInk(image, middle, origin), origin + 1); // the "1" of 10 clears the edge

    // A click on the third field, measured from the window's own edge.
    const int thirdField =
        origin + 2 * 4 * address->window().digitWidth() + 1 + address->window().digitWidth();
    QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(thirdField, middle));
    EXPECT_EQ(address->window().caret() / 4, 2);
}

} // namespace
