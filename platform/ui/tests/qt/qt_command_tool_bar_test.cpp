/*
 * Checks that toolbar views on Qt follow their models, whether buttons are added before or after
 * the view is made. A command bar's buttons carry numbers that lead to CommandTable entries, whose
 * callbacks run the command and answer whether it is enabled or checked. The view holds an action
 * named "command" plus the number, which the tests look up and trigger. States are asked for again
 * after a click and on updateStates(), so a change made elsewhere waits for that call. The last
 * test covers the plain ToolBar, keyed by names.
 */
#include "picture_files.h"
#include "ui/qt/bar_views.h"
#include "ui/qt/qt_text.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtCommandToolBar, ButtonsTakeTheTableStatesAndRunTheirCommands) {
    CommandTable table;
    bool connected = false;
    int disconnects = 0;
    // The callbacks after the two texts run the command, say whether it is enabled and say whether
    // it is checked; they capture the locals by reference, so flipping connected changes the next
    // answer.
    table.add({32771, "Connect", "", [&] { connected = true; }, [&] { return !connected; }, nullptr,
               nullptr});
    table.add({32772, "Disconnect", "", [&] { ++disconnects; }, [&] { return connected; }, nullptr,
               nullptr});
    table.add({32781, "Full Screen", "", [] {}, nullptr, [&] { return connected; }, nullptr});
    CommandToolBar tools(table);
    tools.addButton(32771, "Connect", 3);
    tools.addSeparator();
    tools.addButton(32772, "Disconnect", 4);
    tools.addButton(32781, "Full Screen", 14);
    CommandToolBarView view(tools);

    ASSERT_EQ(view.actions().size(), 4);
    EXPECT_TRUE(view.actions().at(1)->isSeparator());
    auto* connect = view.findChild<QAction*>(QStringLiteral("command32771"));
    auto* disconnect = view.findChild<QAction*>(QStringLiteral("command32772"));
    auto* full = view.findChild<QAction*>(QStringLiteral("command32781"));
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_EQ(connect->toolTip(), QStringLiteral("Connect"));

    connect->trigger(); // a click updates the states at once
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_TRUE(full->isChecked());
    // QAction::trigger() does nothing on a disabled action, so the count of 1 also proves that
    // Disconnect became usable.
    disconnect->trigger();
    EXPECT_EQ(disconnects, 1);

    connected = false; // a change elsewhere shows at the next update
    tools.updateStates();
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(full->isChecked());
}

TEST(QtCommandToolBar, ButtonsAddedAfterTheViewWasMadeGetTheirActions) {
    CommandTable table;
    int clicks = 0;
    table.add({32771, "Connect", "", [&] { ++clicks; }, nullptr, nullptr, nullptr});
    table.add({32772, "Disconnect", "", [] {}, [] { return false; }, nullptr, nullptr});
    CommandToolBar tools(table);
    CommandToolBarView view(tools); // the frame defines its bar after the window is made
    EXPECT_TRUE(view.actions().isEmpty());
    tools.addButton(32771, "Connect", 0);
    tools.addSeparator();
    tools.addButton(32772, "Disconnect", 1);
    ASSERT_EQ(view.actions().size(), 3);
    EXPECT_TRUE(view.actions().at(1)->isSeparator());
    // Later additions must leave this action single; a view that rebuilt without clearing would
    // hold it more than once.
    EXPECT_EQ(view.findChildren<QAction*>(QStringLiteral("command32771")).size(), 1);
    auto* disconnect = view.findChild<QAction*>(QStringLiteral("command32772"));
    ASSERT_NE(disconnect, nullptr);
    // The enabling callback has been asked by now although the test makes no call to
    // updateStates().
    EXPECT_FALSE(disconnect->isEnabled());
    view.findChild<QAction*>(QStringLiteral("command32771"))->trigger();
    EXPECT_EQ(clicks, 1);
}

TEST(QtCommandToolBar, ButtonsShowThePicturesTheirNumbersName) {
    QTemporaryDir dir;
    QImage picture = test::solidPicture(16, QColor(192, 192, 192));
    picture.setPixel(4, 4, qRgb(0, 128, 0));
    ImageList images(16, Rgb{192, 192, 192});
    ASSERT_EQ(test::addPictureFile(images, dir, picture), 0);

    CommandTable table;
    CommandToolBar tools(table);
    tools.addButton(32771, "Connect", 0);
    tools.addButton(32772, "Disconnect", 1); // no such picture
    CommandToolBarView view(tools);
    auto* connect = view.findChild<QAction*>(QStringLiteral("command32771"));
    EXPECT_TRUE(connect->icon().isNull());
    // The list is passed by address and declared before the bar and the view, so it outlives them.
    // Setting it must reach actions that already exist: number 0 gains its icon, while number 1
    // has no picture behind it and stays bare.
    tools.setImages(&images);
    EXPECT_FALSE(connect->icon().isNull());
    EXPECT_TRUE(view.findChild<QAction*>(QStringLiteral("command32772"))->icon().isNull());
    EXPECT_EQ(view.iconSize(), QSize(16, 16));
}

TEST(QtCommandToolBar, TheFormsTextBoxIsReadOnlyAndFollowsItsText) {
    ToolBar tools;
    tools.addButton("Connect", "Connect");
    tools.addTextBox("TextIPConnections");
    ToolBarView view(tools);
    tools.setText("TextIPConnections", "Connected: 10.0.0.5");
    auto* box = view.findChild<QLineEdit*>(QStringLiteral("TextIPConnections"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(box->hasFrame());
    EXPECT_EQ(box->text(), QStringLiteral("Connected: 10.0.0.5"));
    EXPECT_EQ(view.findChild<QAction*>(QStringLiteral("TextIPConnections")), nullptr);
}
