/*
 * Tests the Qt views of the shortcut bar, tool bar and status bar against the models they show.
 * Each test changes a model and looks at the widgets found by object name, or clicks a widget and
 * looks at what the model reports through its callbacks. Pictures are small one-colour files, some
 * with a dot of another colour, so a single pixel tells which picture was drawn and whether its
 * key colour became transparent.
 */
#include "paint_counter.h"
#include "picture_files.h"
#include "ui/core/splash.h"
#include "ui/qt/bar_views.h"
#include "ui/qt/image_list_qt.h"
#include "ui/qt/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtBars, RefusedGroupSwitchKeepsTheGroupOnScreen) {
    ShortcutBar bar;
    bar.addGroup("Setup and Run");
    bar.addGroup("Results");
    bar.addItem(0, "Ports", 1);
    bar.addItem(1, "Throughput", 2);
    bool allow = false;
    // Captures allow by reference, so setting it to true further down lets the same click through.
    bar.canSwitch = [&](int32_t) { return allow; };
    ShortcutBarView view(bar);
    // Declared after view, so it is destroyed first and leaves its parent; otherwise the parent
    // would try to delete an object on the stack.
    QLineEdit results(
        &view); // the view an item click shows takes the focus; the list takes it back
    std::vector<std::string> clicked;
    bar.onItemClick = [&](const std::string& t) {
        clicked.push_back(t);
        results.setFocus();
        bar.focusList();
    };
    view.show();
    // A widget has the keyboard focus only in the active window, and the last check needs it.
    QApplication::setActiveWindow(&view);

    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("group1")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(bar.activeGroup(), 0);
    // A click checks a checkable button by itself, so after a refusal the view has to put the
    // marks back: group0 checked, group1 not.
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("group0"))->isChecked());
    EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("group1"))->isChecked());
    allow = true;
    QTest::mouseClick(view.findChild<QPushButton*>(QStringLiteral("group1")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(bar.activeGroup(), 1);
    ASSERT_EQ(view.list()->count(), 1);
    QListWidget* list = view.list();
    // The list's viewport gets the mouse events, and visualItemRect is in viewport coordinates, so
    // the centre can be used as it is.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(clicked, std::vector<std::string>{"Throughput"});
    // The click callback gave the focus to the edit and then called focusList, which must win even
    // though it runs in the middle of the click.
    EXPECT_TRUE(list->hasFocus());
}

TEST(QtBars, ToolButtonsAndStatusPanelsFollowTheirModels) {
    ToolBar tools;
    tools.addButton("Connect", "Connect to the chassis");
    std::vector<std::string> pressed;
    tools.onClick = [&](const std::string& k) { pressed.push_back(k); };
    ToolBarView toolView(tools);
    // Added after the view was made: the view has to follow later additions as well as show the
    // buttons it found at the start.
    tools.addButton("Reservation", "Reserve cards");
    tools.setEnabled("Connect", false);
    auto* connect = toolView.findChild<QAction*>(QStringLiteral("Connect"));
    auto* reserve = toolView.findChild<QAction*>(QStringLiteral("Reservation"));
    ASSERT_NE(reserve, nullptr);
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_EQ(reserve->toolTip(), QStringLiteral("Reserve cards"));
    // The callback gets the button's key, which is also the action's object name, not its tooltip.
    reserve->trigger();
    EXPECT_EQ(pressed, std::vector<std::string>{"Reservation"});

    StatusBar status(2);
    StatusBarView statusView(status);
    status.setText(1, "Connections = 3");
    auto* panel1 = statusView.findChild<QLabel*>(QStringLiteral("panel1"));
    EXPECT_EQ(panel1->text(), QStringLiteral("Connections = 3"));
}

// A panel's long text is cut short where the bar ends: the bar, and the window it stands in, stay
// as narrow as they were, and the panel keeps the whole text.
TEST(QtBars, AStatusPanelsLongTextNeverWidensTheBar) {
    constexpr int kLongText = 2000;
    constexpr int kNarrow = 400;
    StatusBar status(2);
    StatusBarView view(status);
    status.setText(1, "Connected");
    view.resize(kNarrow, view.sizeHint().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Measured with the short text in place, as the width that the long text must not change.
    const int narrowest = view.minimumSizeHint().width();
    const std::string text = "Connected IP 127.0.0.1 Port 16385    " + std::string(kLongText, 'x');
    status.setText(1, text);
    QCoreApplication::processEvents(); // the bar's layout
    EXPECT_EQ(view.minimumSizeHint().width(), narrowest);
    EXPECT_EQ(view.width(), kNarrow);
    auto* panel1 = view.findChild<QLabel*>(QStringLiteral("panel1"));
    // The widget holding the panel must not ask for more than the bar's width either, or the
    // window's layout could be pushed wider.
    EXPECT_LT(panel1->parentWidget()->minimumSizeHint().width(), kNarrow);
    EXPECT_LE(panel1->geometry().right(), view.width());
    // Only the drawing is cut; the label still holds the full string.
    EXPECT_EQ(panel1->text(), QString::fromStdString(text));
}

namespace {

// A one-colour picture registered under a resource number.
void registerFilled(const QTemporaryDir& dir, int32_t id, QColor colour) {
    const QString file = dir.filePath(QStringLiteral("%1.png").arg(id));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(colour);
    // A failed ASSERT leaves only this helper: the test that called it is marked as failed but
    // goes on running.
    ASSERT_TRUE(picture.save(file));
    registerImage(id, fromQt(file));
}

} // namespace

TEST(QtBars, StatusPanelPictureIsPaintedAtOnceBesideItsText) {
    QTemporaryDir dir;
    registerFilled(dir, 151, Qt::green);
    registerFilled(dir, 153, Qt::red);
    StatusBar status(2);
    StatusBarView view(status);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* picture = view.findChild<QLabel*>(QStringLiteral("picture1"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isHidden());
    PaintCounter counter;
    // The filter counts from here on, after the first showing of the window, and the label is
    // still hidden at this point.
    picture->installEventFilter(&counter);

    const struct {
        int32_t picture;
        const char* text;
        QColor colour;
    } kStates[] = {{151, "Connected", Qt::green}, {153, "Disconnected", Qt::red}};
    for (const auto& state : kStates) {
        // Each round compares with its own starting count, so paints from the round before cannot
        // satisfy the check.
        const int before = counter.paints;
        status.setText(1, state.text);
        status.setPicture(1, state.picture);
        // No event loop between: the new picture is already on screen.
        EXPECT_GT(counter.paints, before) << state.picture;
        ASSERT_FALSE(picture->pixmap().isNull()) << state.picture;
        EXPECT_EQ(picture->pixmap().toImage().pixelColor(8, 8), state.colour);
        EXPECT_FALSE(picture->isHidden());
        EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("panel1"))->text(),
                  QString::fromLatin1(state.text));
    }
    // Picture 0 means none: the label is hidden and its pixmap dropped, so the old picture does
    // not linger.
    status.setPicture(1, 0);
    EXPECT_TRUE(picture->isHidden());
    EXPECT_TRUE(picture->pixmap().isNull());
}

TEST(QtBars, ShortcutItemsAndGroupButtonsAnswerTheirPlaces) {
    ShortcutBar bar;
    bar.addGroup("Setup and Run");
    bar.addGroup("Results");
    // Forty items are far more than a view 300 pixels high can show, so the last one starts out of
    // sight.
    for (int32_t i = 0; i < 40; ++i) {
        bar.addItem(0, "Test " + std::to_string(i), 1);
    }
    // The packed value has red in its lowest byte: 0x808040 is red 0x40, green 0x80 and blue 0x80,
    // the colour expected of the list's palette below.
    bar.setGroupBackground(0, Rgb::fromPacked(0x808040));
    ShortcutBarView view(bar);
    view.resize(150, 300);
    view.show();
    const auto first = bar.itemRect(0);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->top, 0);
    EXPECT_GT(first->height, 0);
    const auto button = bar.groupButtonRect(1);
    ASSERT_TRUE(button.has_value());
    EXPECT_LT(button->top, 0); // the group buttons stand above the list
    EXPECT_EQ(view.list()->palette().color(QPalette::Base), QColor(0x40, 0x80, 0x80));

    // An item outside the visible part still answers with a rectangle, here below the viewport's
    // lower edge; scrolling then brings its top inside. Index 40 is one past the last item and has
    // none.
    EXPECT_GT(bar.itemRect(39)->top, view.list()->viewport()->height());
    EXPECT_TRUE(bar.scrollItemIntoView(39));
    EXPECT_LT(bar.itemRect(39)->top, view.list()->viewport()->height());
    EXPECT_EQ(bar.itemRect(40), std::nullopt);
}

TEST(QtBars, ItemPicturesComeFromTheImageListWithTheKeyColourClear) {
    QTemporaryDir dir;
    QImage picture = test::solidPicture(32, QColor(255, 0, 255)); // key colour all round
    // One blue pixel amid the key colour shows that only the key turns transparent and other
    // colours stay as they are.
    picture.setPixel(16, 16, qRgb(0, 0, 255));
    ImageList large(32, Rgb{255, 0, 255});
    ASSERT_EQ(test::addPictureFile(large, dir, picture), 0);

    const QIcon icon = iconOf(large, 0);
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(32, 32).toImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
    EXPECT_EQ(shown.pixel(16, 16), qRgb(0, 0, 255));
    // The list holds one picture, so index 1 is out of range and gives a null icon.
    EXPECT_TRUE(iconOf(large, 1).isNull());

    ShortcutBar bar;
    bar.addGroup("Setup and Run");
    bar.addItem(0, "Throughput", 0);
    // No small list is given; large icons must work without one.
    bar.setGroupImages(0, &large, nullptr);
    ShortcutBarView view(bar);
    EXPECT_FALSE(view.list()->item(0)->icon().isNull());
}

TEST(QtBars, ToolButtonsShowThePicturesOfTheirImageList) {
    QTemporaryDir dir;
    registerFilled(dir, 151, Qt::green);
    registerFilled(dir, 153, Qt::red);
    ImageList images(16, Rgb{128, 128, 128});
    // The buttons refer to positions in this list, not to resource numbers: 151 becomes picture 0
    // and 153 picture 1.
    images.addResource(151);
    images.addResource(153);
    ToolBar tools;
    tools.addButton("Connect", "Connect to the chassis", 0);
    tools.addButton("Disconnect", "Disconnect from the chassis", 1);
    ToolBarView view(tools);
    auto* disconnect = view.findChild<QAction*>(QStringLiteral("Disconnect"));
    EXPECT_TRUE(disconnect->icon().isNull());

    // The buttons already exist, so setting the list must fill in their icons afterwards and give
    // the bar the list's icon size.
    tools.setImages(&images);
    const QImage shown = disconnect->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(view.findChild<QAction*>(QStringLiteral("Connect"))
                  ->icon()
                  .pixmap(16, 16)
                  .toImage()
                  .pixelColor(8, 8),
              QColor(Qt::green));
    EXPECT_EQ(view.iconSize(), QSize(16, 16));
}

namespace {

// A square picture of the key colour with one dot of another colour at its centre.
std::string savedKeyedPicture(const QTemporaryDir& dir, int size, QColor key, QColor dot) {
    // The size is part of the name, so the 32 and 16 pixel pictures do not overwrite each other in
    // the shared folder.
    const QString file = dir.filePath(QStringLiteral("keyed%1.png").arg(size));
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(key);
    picture.setPixelColor(size / 2, size / 2, dot);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(picture.save(file));
    return fromQt(file);
}

} // namespace

TEST(QtBars, SmallIconModeShowsTheSmallPicturesAndResultsPaintTheirBackground) {
    QTemporaryDir dir;
    ImageList large(32, Rgb{255, 0, 255});
    large.addFile(savedKeyedPicture(dir, 32, QColor(255, 0, 255), Qt::blue));
    // Each list has its own key colour: magenta for the large pictures, grey for the small. The
    // differently coloured dots, blue and green, tell which list an icon came from.
    ImageList small(16, Rgb{128, 128, 128});
    small.addFile(savedKeyedPicture(dir, 16, QColor(128, 128, 128), Qt::green));
    ShortcutBar bar;
    for (const char* name : {"Setup and Run", "Results"}) {
        const int32_t group = bar.addGroup(name);
        bar.addItem(group, "Throughput", 0);
        bar.setGroupImages(group, &large, &small);
    }
    bar.setGroupBackground(1, Rgb::fromPacked(0x808040));
    ShortcutBarView view(bar);
    view.resize(150, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QListWidget* list = view.list();
    EXPECT_EQ(list->iconSize(), QSize(32, 32));
    EXPECT_EQ(list->item(0)->icon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::blue));

    // Switching the mode must replace both the icon size and the icons of items already in the
    // list.
    bar.setSmallIcons(true);
    EXPECT_EQ(list->iconSize(), QSize(16, 16));
    const QImage shown = list->item(0)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0); // the grey key is clear
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::green));

    // Below the items, the list shows its own background, then that of the Results group.
    const QPoint empty(list->viewport()->width() - 2, list->viewport()->height() - 2);
    // Group 0 was given no background, so this is the list's default. It is kept to check that
    // returning from group 1 restores it and leaves no trace of that group's colour.
    const QColor own = list->viewport()->grab().toImage().pixelColor(empty);
    ASSERT_TRUE(bar.setActiveGroup(1));
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(empty), QColor(0x40, 0x80, 0x80));
    ASSERT_TRUE(bar.setActiveGroup(0));
    EXPECT_EQ(list->viewport()->grab().toImage().pixelColor(empty), own);
}
