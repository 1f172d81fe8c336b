// Journey tests: the real host program, run in-process on Qt's offscreen platform with the real
// snap-in loaded as the program loads it, driven only through its windows, as a user meets it.
//
// A journey runs the program on the test's (main) thread, exactly as the program's main does
// (host::RunHost with the program's settings file, its snap-in, its windows), while the test's
// script runs on a driver thread. Every step of the script runs on the program's thread: an
// action (a click, a key, a menu entry) is posted there and not waited for, so an action that
// opens a modal dialog does not hold the driver up; a query (a widget's text, a grid cell, "is
// this window there yet?") waits for its answer. Each wait has a deadline, and a step that
// finds no widget or window by then throws StepFailed naming what it looked for; the journey
// then fails the test with that text and ends the program. Widgets are found as a user finds
// them: a window by its title, a control by its object name or by the text it shows (the
// mnemonic's "&" left out). A step that clicks or types makes the window it lands in the active
// one, as the window system does on a desktop (offscreen nothing activates windows), so the
// widgets take and lose the focus as a user's clicks move it.
//
//     Installation installation;             // a folder of the test's own, HOME included
//     Journey journey(installation);
//     const int status = journey.Run([](Driver& user) {
//         user.chooseMenuEntry({"File", "Exit"});
//     });
//     EXPECT_EQ(status, 0);
//
// The script must not touch widgets itself: it runs on the driver thread. Its EXPECTs are fine
// (GoogleTest's assertions are thread-safe); a failed ASSERT only ends the script early, after
// which the journey waits for the program to end as usual (and fails when it does not).
//
// journey_chassis.h serves a chassis to connect to (an emulator on a port the connection dialog
// accepts, in virtual time), journey_steps.h the steps many journeys share (add the chassis in
// the connection dialog, connect, open, save, run a test). A journey test links into
// host_journey_tests (every journey/*_test.cpp), which CTest runs in the address-sanitizer build
// as every test; the program's windows run on the offscreen platform, so none shows on a desktop.
#pragma once

#include "host/app/loomhall_app.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QObject;
class QWidget;

namespace journey {

// A step that could not be done: its text says what was looked for and what was found.
class StepFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's edition: the same program under the name that chooses it.
enum class Edition { Flow, Voice };

// The program's installation for one test, in a temporary folder of its own: "bin" holds the
// settings file the build writes beside the program (copied, as the program writes to it), the
// result template, the HTML support files and the route proxy (linked to the build's); "share"
// is the build's pictures; the snap-in is loaded from the build's library folder. HOME, the
// user's settings store (XDG_CONFIG_HOME) and the system folder point into the folder too, so a
// test never reads or writes the user's own settings. The environment is put back and the folder
// removed when the installation goes. Make it before any thread starts (it sets variables of
// the process's environment).
class Installation {
public:
    explicit Installation(Edition edition = Edition::Flow);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    host::HostInstallation Host() const;
    const std::filesystem::path& Folder() const { return root_; }
    // The program's folder ("bin"), and a folder for the test's own files ("files").
    std::filesystem::path ProgramDir() const { return root_ / "bin"; }
    std::filesystem::path FilesDir() const { return root_ / "files"; }
    // The settings file beside the program.
    std::filesystem::path SettingsFile() const;

private:
    Edition edition_;
    std::filesystem::path root_;
    std::filesystem::path startDir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

// Where a step finds its widget: the window (a top-level widget shown with this title; empty:
// the active modal dialog, else the main window) and the control in it (its object name, or the
// text it shows without "&", or for a control with neither the name of its class, such as
// "tbxui::qt::GridView": the first shown one; empty: the window itself).
struct Place {
    QString window;
    QString control;
};

// The steps a script takes, on the driver thread. Waits end at the journey's deadline.
class Driver {
public:
    explicit Driver(QObject& gate, std::chrono::milliseconds deadline);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Waits for a shown window of this title; throws when none comes.
    void findWindow(const QString& title);
    // Waits until no shown window has this title.
    void waitWindowGone(const QString& title);
    // The close button of the window's title bar (empty: the main window): the close request
    // the window system hands the window (posted, as the program may ask first).
    void closeWindow(const QString& title = {});
    // The title of the active modal dialog, empty when none is open.
    QString modalTitle();
    // Waits for the control, shown and enabled, then clicks it (left button, its middle; a
    // check box or radio button on its box).
    void click(const Place& place);
    void doubleClick(const Place& place);
    // A right click, and the context menu event a real right click brings.
    void rightClick(const Place& place);
    // The mouse moved over the control's middle (over an item view's items), without a button,
    // through the window system as a real pointer's move comes.
    void hover(const Place& place);
    // Checks or clears a check box or radio button by clicking it when it is not so yet.
    void setChecked(const Place& place, bool checked);
    // Focuses an edit (a line edit, a spin box, an editable combo box), selects all its text
    // and types `text` over it.
    void typeInto(const Place& place, const QString& text);
    // Presses a key (with modifiers) in the control, or in the widget with the focus.
    void key(const Place& place, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Chooses the item of a combo box or list with this text.
    void chooseItem(const Place& place, const QString& item);
    // What the control shows: a label's, button's, edit's or window's text, a combo box's
    // current item.
    QString text(const Place& place);
    bool isEnabled(const Place& place);
    // Waits for a shown control at the place (for instance a status text that comes later);
    // throws when none comes.
    void waitFor(const Place& place);
    // Waits until the control at the place shows this text (see text()).
    void waitForText(const Place& place, const QString& shown);
    // Waits until the control at the place shows one of these texts, and answers which.
    QString waitForOneOf(const Place& place, const std::vector<QString>& shown);

    // The main window's menu bar: opens the menu of the first entry, then the submenus, and
    // clicks the last entry. Throws when an entry is missing or greyed.
    void chooseMenuEntry(std::initializer_list<QString> path);
    // A click on a main menu's title as a real mouse gives it, through the window system: the
    // left button pressed on the title's middle and released `below` pixels under it, the
    // pointer moving there a pixel at a time (below the title the release lands in the menu
    // the press opened).
    void clickMenuTitle(const QString& menu, int below = 0);
    // The title of the open menu (without "&"), empty when no menu is open.
    QString openMenuTitle();
    // The entries of a main menu as shown when opened (greyed ones marked "(greyed)").
    std::vector<QString> menuEntries(const QString& menu);
    // The open pop-up menu: waits for it, clicks its entry; an entry of a submenu opens the
    // submenu, which the next pop-up steps then read and choose in.
    void choosePopupEntry(const QString& entry);
    std::vector<QString> popupEntries();

    // The captions of the tabs of the tab bar at the place (the first shown one when the
    // control is empty), and the current one's.
    std::vector<QString> tabCaptions(const Place& place = {});
    QString currentTab(const Place& place = {});
    // Clicks the tab of this caption in the first shown tab bar of the window (see Place) that
    // has it, and waits until it is current; throws when it stays on another tab (a page that
    // refuses to be left). A window behind a modal dialog is not clicked, as a user cannot.
    void tabTo(const QString& caption, const QString& window = {});

    // A grid (GridView, or any item view) by its place: what its cells show, and clicks on them.
    // A GridView's row count is that of its rows below the headings: its cells are rows 1 to
    // rowCount(), the headings row 0; another view's rows are 0 to rowCount() - 1.
    int rowCount(const Place& grid);
    int columnCount(const Place& grid);
    QString cellText(const Place& grid, int row, int column);
    void clickCell(const Place& grid, int row, int column);
    void doubleClickCell(const Place& grid, int row, int column);
    void rightClickCell(const Place& grid, int row, int column);
    // A double click with the right button (the group list opens its options so).
    void rightDoubleClickCell(const Place& grid, int row, int column);
    // Chooses the entry of this text in a drop-down cell as a user does: a double click opens
    // the cell's editor, the entry is picked from the editor's list, and Return ends the edit.
    // Throws when the cell opens no drop-down editor or its list has no such entry.
    void chooseCellItem(const Place& grid, int row, int column, const QString& item);
    // Opens a drop-down cell's list as a user does with the mouse: a double click opens the
    // cell's editor, a click on the editor's arrow its list. Throws when the cell opens no
    // drop-down editor, or its arrow no list.
    void openCellList(const Place& grid, int row, int column);
    // The open drop-down list of a combo box (opened by a click or a key): its entries, and a
    // click on one of them. Both wait for the list; the click throws when it has no such entry.
    std::vector<QString> listEntries();
    void clickListEntry(const QString& entry);
    // The picture a cell shows (a null image when it shows none).
    QImage cellPicture(const Place& grid, int row, int column);
    // The picture in front of an item of a combo box (0 the first; a null image when it shows
    // none, or has no such item).
    QImage itemPicture(const Place& combo, int item);
    // The rows of a list view or report list (every column's text joined by " | ").
    std::vector<QString> listRows(const Place& list);

    // Waits for a message box, answers it with the button of this text and gives back the text
    // the box showed.
    QString answerMessageBox(const QString& button);
    // The text of the shown message box, none when none is shown.
    std::optional<QString> messageBoxText();

    // Waits until `condition` (run on the program's thread) holds; `what` names it in the
    // failure. For conditions the other steps cannot say.
    void waitUntil(const QString& what, const std::function<bool()>& condition);
    // Waits until the command that the last step started has run to its end: the program is
    // back in its main loop (the window the command closed has left its own loop too), or a
    // modal window asks the user something. A step after a command that replaces windows (an
    // opened profile builds the set-up sheet anew) acts on the new ones, not the old.
    void waitForCommandEnd(const QString& command);

private:
    struct Shared;
    // Runs `work` on the program's thread and waits for its answer (the deadline's time at
    // most); throws StepFailed naming `what` when none comes, and passes on what `work` threw.
    template <class T> T ask(const QString& what, std::function<T()> work);
    // Posts `work` to the program's thread without waiting for it.
    void post(std::function<void()> work);
    // Asks `find` on the program's thread until it answers a widget; throws StepFailed naming
    // `what` when the deadline passes first.
    QPointer<QWidget> waitForWidget(const QString& what, const std::function<QWidget*()>& find);
    // The shown control at the place, waited for; control() also waits until it is enabled.
    QPointer<QWidget> shown(const Place& place);
    // Double-clicks a drop-down cell and waits for the editor it opens.
    QPointer<QWidget> cellEditorList(const Place& grid, int row, int column);
    QPointer<QWidget> control(const Place& place);
    // The program has ended: every step from now on fails at once.
    void ProgramEnded();
    friend class Journey;

    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds deadline_;
};

// Runs the real host program of an installation, with a script driving it.
class Journey {
public:
    explicit Journey(const Installation& installation);
    // Every wait of a step ends after this long (a failure guard, not a timing: the steps
    // themselves wait for what they need).
    void SetDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

    // Runs the program with these command-line arguments on this thread until it ends, the
    // script on a driver thread; answers the program's exit status. A script that throws, or a
    // program that does not end by the deadline once the script is done, fails the test and
    // the program is ended.
    int Run(const std::function<void(Driver&)>& script, const std::vector<std::string>& args = {});

private:
    const Installation& installation_;
    std::chrono::milliseconds deadline_;
};

} // namespace journey
