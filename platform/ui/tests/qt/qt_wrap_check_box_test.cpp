// A check box whose layout lets its caption wrap: the window keeps the width of its form, the
// caption takes as many lines as it needs, and a click on any of them toggles the box.
#include "ui/core/form.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/form_window.h"
#include "ui/qt/gallery.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

constexpr ControlId kCheck = 1, kOk = 2;
constexpr int32_t kWidthTwips = 3000; // 200 pixels on a 96 dpi screen
constexpr int32_t kHeightTwips = 1500;
constexpr char kCaption[] = "Do not show this dialog in the future unless the settings changed.";

class NarrowForm : public Form {
public:
    explicit NarrowForm(bool wrap) {
        setCaption("Narrow");
        setSize(kWidthTwips, kHeightTwips);
        controls().add(kCheck, ControlKind::Check, kCaption);
        controls().add(kOk, ControlKind::Button, "OK");
        LayoutNode check = control(kCheck);
        if (wrap) {
            check = std::move(check).wrapped();
        }
        controls().setLayout({column({std::move(check), buttonRow({kOk})}), std::nullopt});
    }
};

TEST(QtWrapCheckBox, AWrappedCaptionKeepsTheFormsWidthAndEveryLineToggles) {
    NarrowForm form(true);
    FormWindow window(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = qobject_cast<QCheckBox*>(window.binder().widget(kCheck));
    ASSERT_NE(box, nullptr);
    const int oneLine = box->fontMetrics().height();
    EXPECT_LE(window.width(), kWidthTwips / 15 * 11 / 10);
    EXPECT_GE(box->height(), 2 * oneLine);
    EXPECT_TRUE(layoutFaults(window, &form.controls()).empty());
    // The last line of the caption, at its left end, is part of the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() - 3));
    EXPECT_EQ(form.controls().check(kCheck), 1);
}

TEST(QtWrapCheckBox, WithoutWrappingTheCaptionStaysOnOneLine) {
    NarrowForm form(false);
    FormWindow window(form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = qobject_cast<QCheckBox*>(window.binder().widget(kCheck));
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QString::fromLatin1(kCaption)));
    EXPECT_LT(box->height(), 2 * box->fontMetrics().height());
}

} // namespace
