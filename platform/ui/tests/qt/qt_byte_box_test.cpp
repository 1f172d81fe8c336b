// Edits and statics with a font of their own, centred or right-aligned text, and edits that
// show their selection only while they have the focus.
#include "shown_form.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

constexpr ControlId kName = 1;
constexpr ControlId kBytes = 2;
constexpr ControlId kLabel = 3;

// Pixels of the standard selection colour in the edit as it paints itself.
int selectedPixels(QLineEdit* edit) {
    // Compares with the style's standard palette, not the edit's own, since hiding the selection
    // changes the edit's palette and its own highlight would then match plain background.
    const QPalette standard = edit->style()->standardPalette();
    const QImage shown = edit->grab().toImage();
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Both highlight colours count, because the edit may be drawn as active or inactive;
            // in a style where the two are equal the pixel is still counted once.
            count += int(c == standard.color(QPalette::Active, QPalette::Highlight) ||
                         c == standard.color(QPalette::Inactive, QPalette::Highlight));
        }
    }
    return count;
}

} // namespace

TEST(QtByteBox, ReadOnlyCentredBoldBoxInItsOwnFontAndColours) {
    ControlSet c;
    c.add(kName, ControlKind::Edit, "Tracker");
    c.add(kBytes, ControlKind::Edit, "00 3F");
    c.add(kLabel, ControlKind::Static, "Offset");
    // The form is built before the looks are set, so the changes below have to reach widgets that
    // already exist.
    ShownForm form(c);
    auto* bytes = form.host.findChild<QLineEdit*>(controlName(kBytes));
    auto* label = form.host.findChild<QLabel*>(controlName(kLabel));
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(bytes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    c.setReadOnly(kBytes, true);
    c.setAlignment(kBytes, TextAlign::Centre);
    c.setFont(kBytes, ControlFont{"Courier New", 8, true});
    c.setColours(kBytes, Rgb{255, 255, 255}, Rgb{16, 16, 16});
    c.setHideSelection(kBytes, true);
    c.setAlignment(kLabel, TextAlign::Right);

    // No events are processed in between: each setter must have updated its widget by the time it
    // returns.
    EXPECT_TRUE(bytes->isReadOnly());
    EXPECT_EQ(bytes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // QFont::family gives the name that was asked for, not the face found for it, so this holds on
    // a machine without that font.
    EXPECT_EQ(bytes->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(bytes->font().pointSize(), 8);
    EXPECT_TRUE(bytes->font().bold());
    EXPECT_EQ(bytes->palette().color(QPalette::Text), QColor(255, 255, 255));
    EXPECT_EQ(bytes->palette().color(QPalette::Base), QColor(16, 16, 16));
    EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Other controls keep the window's font.
    EXPECT_EQ(form.host.findChild<QLineEdit*>(controlName(kName))->font(), form.host.font());

    c.setText(kBytes, "01 40"); // later pushes keep the looks
    EXPECT_TRUE(bytes->font().bold());
    EXPECT_EQ(bytes->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(QtByteBox, HiddenSelectionIsDrawnOnlyWhileTheEditHasTheFocus) {
    // Both settings run through the same steps, so the plain case proves that the pixel count does
    // find a selection when one is drawn.
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "shown");
        ControlSet c;
        c.add(kName, ControlKind::Edit, "Tracker");
        c.add(kBytes, ControlKind::Edit, "00 3F 7E");
        ShownForm form(c);
        auto* bytes = form.host.findChild<QLineEdit*>(controlName(kBytes));
        ASSERT_NE(bytes, nullptr);
        c.setReadOnly(kBytes, true);
        c.setHideSelection(kBytes, hide);
        c.setFocus(kName);
        ASSERT_FALSE(bytes->hasFocus());

        // From 0 to -1 selects the whole text.
        c.setTextSelection(kBytes, 0, -1);
        ASSERT_TRUE(bytes->hasSelectedText());
        // One check for both cases: no selected pixels when hiding, at least one when not.
        EXPECT_EQ(selectedPixels(bytes) == 0, hide);
        if (hide) { // nor while the window is inactive
            // A highlight in the background's own colour makes the selection invisible while the
            // text stays selected.
            EXPECT_EQ(bytes->palette().color(QPalette::Inactive, QPalette::Highlight),
                      bytes->palette().color(QPalette::Inactive, QPalette::Base));
        }

        c.setFocus(kBytes);
        ASSERT_TRUE(bytes->hasFocus());
        // Set again once the edit has the focus, so the check does not depend on what the focus
        // change did to the earlier selection.
        c.setTextSelection(kBytes, 0, -1);
        EXPECT_GT(selectedPixels(bytes), 0);

        c.setFocus(kName); // Qt drops the selection as the focus leaves; code sets it again
        c.setTextSelection(kBytes, 0, 5);
        // Hiding must apply again after the edit has had the focus and lost it, not just before
        // its first focus.
        EXPECT_EQ(selectedPixels(bytes) == 0, hide);
    }
}
