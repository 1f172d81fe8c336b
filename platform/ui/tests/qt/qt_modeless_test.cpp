/*
 * Shows dialog presenters in real Qt windows, modeless and modal, and checks how the two sides
 * follow each other. Text set on a presenter's controls must reach the label, and a click on its
 * button must reach onCancel and close the window. Modal runs block, so those tests act from
 * onShown, which is set before runModal. The last test counts paint events during show and
 * measures where the windows stand.
 */
#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/modeless_qt.h"
#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// A presenter whose single button takes the Cancel part under an id of its own; stops counts how
// often onCancel ran.
struct StatusPanel : Dialog {
    static constexpr ControlId kFrames = 105;
    static constexpr ControlId kStop = 998;
    int stops = 0;
    StatusPanel() {
        setTitle("DefaultStatusPanel");
        controls().add(kFrames, ControlKind::Static);
        controls().add(kStop, ControlKind::Button, "Abort");
        setButtons({.cancel = kStop}); // its own button stops the run
    }
    void onCancel() override { ++stops; }
};

} // namespace

TEST(QtModeless, APanelShowsAtOnceFollowsItsFieldsAndClosesFromItsOwnButton) {
    QtModelessDialogs windows;
    StatusPanel panel;
    windows.show(panel, {.frameless = false, .toolWindow = true});
    DialogWindow* w = windows.window(panel);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));
    // The panel names a button of its own, so the window must not add a standard OK.
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("IDOK")), nullptr);

    panel.controls().setText(StatusPanel::kFrames, "1024");
    EXPECT_EQ(w->findChild<QLabel*>(controlName(StatusPanel::kFrames))->text(),
              QStringLiteral("1024"));
    QTest::mouseClick(w->findChild<QPushButton*>(controlName(StatusPanel::kStop)), Qt::LeftButton);
    EXPECT_EQ(panel.stops, 1);
    // The window is still asked after it closed: closing hides it, and it exists until destroy.
    // After destroy, w must not be used.
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(windows.visible(panel));

    windows.show(panel);
    EXPECT_TRUE(windows.visible(panel));
    windows.destroy(panel);
    EXPECT_FALSE(windows.exists(panel));
}

TEST(QtModeless, AModalDialogClosesWhenAControlEndsIt) {
    StatusPanel panel;
    QtDialogRunner runner;
    runner.onShown = [](DialogWindow& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(controlName(StatusPanel::kStop)),
                          Qt::LeftButton);
    };
    // The result is IDCANCEL although the clicked button's id is 998: the part given in setButtons
    // decides, not the id.
    EXPECT_EQ(runner.runModal(panel), IDCANCEL);
    EXPECT_EQ(panel.stops, 1);
}

TEST(QtModeless, AFixedSizeDialogCannotBeResizedAndEscapeClosesIt) {
    struct About : Dialog {
        About() {
            setTitle("About Rillway");
            setFixedSize(true);
            controls().add(1, ControlKind::Static, "Rillway 3.00");
        }
    } about;
    QtDialogRunner runner;
    QSize minimum;
    QSize maximum;
    runner.onShown = [&](DialogWindow& w) {
        // The sizes are copied out while the window is up, since they are compared after runModal
        // has returned.
        minimum = w.minimumSize();
        maximum = w.maximumSize();
        QTest::keyClick(&w, Qt::Key_Escape);
    };
    EXPECT_EQ(runner.runModal(about), IDCANCEL);
    EXPECT_EQ(minimum, maximum);
    // Equal limits alone would also hold for two empty sizes, so the size must have a real width
    // and height.
    EXPECT_FALSE(minimum.isEmpty());
}

// A progress box is painted before show returns (the blocking work follows at once), and stands
// centred on its owner, or on the screen when it has none.
TEST(QtModeless, ABoxIsPaintedAtOnceAndCentredOnItsOwnerOrTheScreen) {
    struct PanelPaints : QObject {
        int paints = 0;
        // Installed on the application, the filter sees events for all kinds of objects, hence the
        // null check after the cast. Going through window() counts paints of the panel's child
        // widgets as well.
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* w = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && w != nullptr &&
                w->window()->windowTitle() == QStringLiteral("DefaultStatusPanel")) {
                ++paints;
            }
            // Returning true would swallow the event and keep the widgets from being painted.
            return false;
        }
    } counter;
    StatusPanel panel; // the presenters outlive their windows
    StatusPanel other;
    QWidget owner;
    owner.setGeometry(200, 100, 600, 400);
    owner.show();
    QtModelessDialogs windows(&owner);
    // The filter is in place just for the call to show, and no event loop runs before it is
    // removed, so a count above zero means the painting happened inside show.
    qApp->installEventFilter(&counter);
    windows.show(panel, {.frameless = true, .toolWindow = true});
    qApp->removeEventFilter(&counter);
    EXPECT_GT(counter.paints, 0);
    const QPoint offset =
        windows.window(panel)->frameGeometry().center() - owner.frameGeometry().center();
    // manhattanLength adds the horizontal and vertical distances, so 2 allows one pixel of
    // rounding each way.
    EXPECT_LE(offset.manhattanLength(), 2);

    QtModelessDialogs unowned;
    unowned.show(other);
    const QPoint fromScreen = unowned.window(other)->frameGeometry().center() -
                              QGuiApplication::primaryScreen()->availableGeometry().center();
    // A framed window is placed by its inside; the frame the system adds may shift its centre.
    const QMargins frame = unowned.window(other)->windowHandle()->frameMargins();
    // With a frame of 4 pixels on the left and 28 on top, the allowance is 2 + 4 + 28 = 34.
    EXPECT_LE(fromScreen.manhattanLength(), 2 + frame.left() + frame.top());
}
