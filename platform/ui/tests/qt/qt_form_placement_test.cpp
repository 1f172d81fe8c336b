#include "ui/core/desktop.h"
#include "ui/qt/form_window.h"
#include "ui/qt/qt_text.h"

#include <QImage>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

// A frameless wait notice of 4020 x 780 twips centred on an owner window of 200..800 x
// 100..500 pixels, as a caller computes it in twips at 15 twips per pixel.
TEST(QtForms, AFramelessNoticeStandsWhereItsTwipsSay) {
    Form notice;
    notice.setBorder(FormBorder::None);
    notice.setSize(4020, 780);
    FormWindow window(notice);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool)); // no task-bar entry
    const int32_t left = (800 * 15 - 200 * 15 - 4020) / 2 + 200 * 15;
    const int32_t top = (500 * 15 - 100 * 15 - 780) / 2 + 100 * 15;
    notice.move(left, top);
    notice.show();
    const double dpiX = window.logicalDpiX();
    const double dpiY = window.logicalDpiY();
    EXPECT_EQ(window.pos(), QPoint(twipsToPixels(left, dpiX), twipsToPixels(top, dpiY)));
    EXPECT_EQ(window.size(), QSize(twipsToPixels(4020, dpiX), twipsToPixels(780, dpiY)));
    if (dpiX == 96 && dpiY == 96) {
        EXPECT_EQ(window.geometry(), QRect(366, 274, 268, 52)); // centred on the owner
    }
    EXPECT_EQ(notice.placement(), (TwipsRect{left, top, 4020, 780}));
}

// The busy notice of the benchmark program: its form and the frame inside it in the desktop
// colour; a form without a colour of its own paints nothing over the window colour.
TEST(QtForms, ANoticeIsPaintedInTheDesktopColour) {
    Form notice;
    notice.setBorder(FormBorder::None);
    notice.controls().add(1, ControlKind::Static);
    const Rgb desktop = platformFacts().desktopColour;
    notice.setBackColour(desktop);
    notice.controls().setColours(1, std::nullopt, desktop);
    FormWindow window(notice);
    notice.show();
    QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, 1), toQColor(desktop));
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), toQColor(desktop));
    notice.setBackColour(std::nullopt);
    EXPECT_FALSE(window.autoFillBackground());
    EXPECT_EQ(window.palette().color(QPalette::Window),
              window.style()->standardPalette().color(QPalette::Window));
}

// A form sized by its controls whose layout asks for more than the screen gives a window is
// centred by the size it shows at: it stands on the screen whole.
TEST(QtForms, ACentredFormTallerThanTheScreenAllowsStandsOnTheScreen) {
    constexpr int kNotes = 4;
    Form form;
    form.setBorder(FormBorder::Fixed);
    ControlSet& c = form.controls();
    for (ControlId id = 1; id <= kNotes; ++id) {
        c.add(id, ControlKind::Edit).multiLine = true;
    }
    c.add(kNotes + 1, ControlKind::Button, "OK");
    FormWindow window(form);
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_GT(window.sizeHint().height(), screen.height()); // more than a window may take
    ASSERT_LT(window.minimumSizeHint().height(), screen.height());
    form.centreOnScreen();
    form.show();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << window.frameGeometry().y();
    constexpr int kFrameAndRounding = 4; // pixels: the frame's margins, twips to pixels
    EXPECT_LE(std::abs(window.frameGeometry().center().y() - screen.center().y()),
              kFrameAndRounding);
}
