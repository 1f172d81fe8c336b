// The connection dialog's boxes as a user types in them: the whole offered address selected and
// typed over, a slip removed with Delete, the port box holding at most the largest TCP port; and a
// connection of a 2,000-character description, which the confirmation and the main window's
// status bar cut short rather than growing past the screen, at this start and the next.
#include "program_fixture.h"

#include "benchgui/mainwin/frm_main.h"
#include "connkit/form_connect.h"
#include "connkit/form_connect_confirm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <string>

namespace benchgui::testing {
namespace {

constexpr size_t kLongDescription = 2000;
constexpr char kIPBox[] = "IPBox";
constexpr char kPortBox[] = "NumberBox";

// GUI thread: the text of a box of the connection dialog.
std::string boxText(const char* name) {
    QWidget* w = GuiDriver::window(kConnectionsDialog);
    auto* box = w == nullptr ? nullptr : w->findChild<QLineEdit*>(name);
    return box == nullptr ? std::string() : box->text().toStdString();
}

// GUI thread: the main window's size, laid out.
QSize mainSize() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return GuiDriver::window(kMainWindow)->size();
}

// The user confirms the connection, the dialog in sight; what of it was not.
std::string ConfirmInSight(const GuiDriver& d) {
    d.waitForWindow(kConfirmDialog);
    std::string unseen = d.ask([] {
        return OutOfSight(kConfirmDialog,
                          {connkit::IDC_CONFIRM_COMMANDOK, connkit::IDC_CONFIRM_COMMANDCANCEL});
    });
    d.click(kConfirmDialog, connkit::IDC_CONFIRM_COMMANDOK);
    d.waitUntil("the connection", [] { return PanelText(kMainWindow, 1) == "Connected"; });
    return unseen;
}

std::string mainWindowUnseen() {
    return OutOfSight(kMainWindow, {IDC_MAIN_COMMANDTHROUGHPUT, IDC_MAIN_COMMANDBACK2BACK});
}

// The user connects, confirming the connection; what of the confirmation and then of the main
// window was out of sight.
constexpr char kAllInSight[] = "confirmation: ; main window: ";
std::string connectedInSight(const GuiDriver& d) {
    d.chooseMenu(kMainWindow, "mnuConnect");
    const std::string confirmation = ConfirmInSight(d);
    return "confirmation: " + confirmation + "; main window: " + d.ask(mainWindowUnseen);
}

TEST_F(BenchkitProgramTest, AddressBoxesEditAsAnyBoxAndALongDescriptionIsCutShort) {
    std::string description;
    while (description.size() < kLongDescription) {
        description += "Lab chassis " + std::to_string(description.size()) + " ";
    }
    std::string address, largestPort, listUnseen, connectUnseen;
    QSize before, after;
    const int first = runProgram([&](GuiDriver& d) {
        d.waitForWindow(kMainWindow);
        before = d.ask(mainSize);
        d.chooseMenu(kMainWindow, "mnuSetupConnection");
        d.waitForWindow(kConnectionsDialog);
        // The offered "0.0.0.0" selected whole and typed over, a slip in front deleted.
        d.clickInto(kConnectionsDialog, kIPBox);
        d.pressKey(kConnectionsDialog, kIPBox, Qt::Key_A, Qt::ControlModifier);
        d.typeKeys(kConnectionsDialog, kIPBox, "9127.0.0.1");
        d.pressKey(kConnectionsDialog, kIPBox, Qt::Key_Home);
        d.pressKey(kConnectionsDialog, kIPBox, Qt::Key_Delete);
        address = d.ask([] { return boxText(kIPBox); });
        // The port box: more than the largest port, then the emulator's.
        d.clickInto(kConnectionsDialog, kPortBox);
        d.pressKey(kConnectionsDialog, kPortBox, Qt::Key_A, Qt::ControlModifier);
        d.typeKeys(kConnectionsDialog, kPortBox, "99999");
        largestPort = d.ask([] { return boxText(kPortBox); });
        d.pressKey(kConnectionsDialog, kPortBox, Qt::Key_A, Qt::ControlModifier);
        d.typeKeys(kConnectionsDialog, kPortBox, QString::fromStdString(emulatorPort()));
        d.typeInto(kConnectionsDialog, connkit::IDC_CONNECT_TEXTDESCRIPTION,
                   QString::fromStdString(description));
        d.click(kConnectionsDialog, connkit::IDC_CONNECT_COMMANDADD);
        d.waitUntil("the new connection", [] {
            return ListCount(kConnectionsDialog, connkit::IDC_CONNECT_LISTCONNECTIONS) == 1;
        });
        listUnseen = d.ask([] {
            return OutOfSight(kConnectionsDialog,
                              {connkit::IDC_CONNECT_COMMANDOK, connkit::IDC_CONNECT_COMMANDCANCEL});
        });
        d.click(kConnectionsDialog, connkit::IDC_CONNECT_COMMANDOK);
        d.waitWindowGone(kConnectionsDialog);
        connectUnseen = connectedInSight(d);
        after = d.ask(mainSize);
        d.chooseMenu(kMainWindow, "mnuFileExit"); // nothing to save
        waitForEnd(d);
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(largestPort, "65535");
    EXPECT_EQ(listUnseen, "");
    EXPECT_EQ(connectUnseen, kAllInSight);
    EXPECT_EQ(after, before) << "the connection's text in the status bar";

    // The next start connects the stored connection at once; connected again, it is confirmed.
    std::string startUnseen;
    const int second = runProgram([&](GuiDriver& d) {
        d.waitForWindow(kMainWindow);
        d.waitUntil("the connection", [] { return PanelText(kMainWindow, 1) == "Connected"; });
        startUnseen = d.ask(mainWindowUnseen);
        d.chooseMenu(kMainWindow, "mnuDisconnect");
        connectUnseen = connectedInSight(d);
        d.chooseMenu(kMainWindow, "mnuFileExit"); // nothing to save
        waitForEnd(d);
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(startUnseen, "");
    EXPECT_EQ(connectUnseen, kAllInSight);
}

} // namespace
} // namespace benchgui::testing
