/*
 * Runs the whole program inside a test process and works it as a user would: the program has the
 * calling thread, while a second thread runs the journey's script. The two threads meet at a gate
 * object on the program's thread, to which the steps queue their work: a question waits for its
 * answer, while input is queued without waiting, since a click may open a modal dialog that keeps
 * its handler busy. Steps look for their control until it is shown or a deadline passes, then act
 * on it through a guarded pointer. A step that fails throws on the script's thread, where the run
 * reports it as a test failure and ends the program. The installation has to exist before the run,
 * because it lays out the folders and sets the environment the program starts in, and puts the
 * environment back afterwards.
 */
#include "journey.h"

#include "host/program/host_program.h"
#include "test_paths.h"
#include "ui/qt/application.h"
#include "ui/qt/grid_view.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace journey {

namespace fs = std::filesystem;

namespace {

// The wait between two looks for something that is not there yet.
constexpr std::chrono::milliseconds kPollPause{10};
// Each wait of a step ends after this long by default (the address-sanitizer build is slow).
constexpr std::chrono::milliseconds kDefaultDeadline{60000};
// The program's own event loop; a modal window runs one more while it is open.
constexpr int kMainLoopLevel = 1;
// The exit status a journey gives the program's loops when it ends a program itself.
constexpr int kAbandoned = 99;
// The milliseconds between two mouse events a step sends itself, as QTest spaces its own.
constexpr int kMouseEventGap = 1;

// A shown text as a user reads it: without the mnemonic marks ("&&" is an "&") and without a
// menu entry's shortcut after its tab.
QString plain(const QString& text) {
    // A mark is dropped and the character after it taken as it stands, so "&Save && Close\tCtrl+S"
    // reads "Save & Close". A lone "&" at the very end has nothing to mark and is kept.
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\t')) {
            break;
        }
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

std::string utf8(const QString& text) { return text.toStdString(); }

// Captions go through plain, while typed or chosen text is returned as it is, since an "&" there
// belongs to the user's data. The window title comes last, for a window that is none of the kinds
// above it; another widget has no text and gives an empty string, so it can't be found by its
// caption.
QString shownText(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return plain(button->text());
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return plain(label->text());
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* text = qobject_cast<QTextEdit*>(widget)) {
        return text->toPlainText();
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
        return box->currentText();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return plain(group->title());
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        return spin->text();
    }
    if (widget->isWindow()) {
        return widget->windowTitle();
    }
    return {};
}

// Null until a main window is visible, so the steps call this inside a wait or test its result.
QMainWindow* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<QMainWindow*>(widget); main != nullptr && main->isVisible()) {
            return main;
        }
    }
    return nullptr;
}

// An empty title stands for the window a user could work in now: the active modal dialog if there
// is one, else the main window. A title that is given has to match exactly, and the first visible
// window bearing it wins.
QWidget* windowTitled(const QString& title) {
    if (title.isEmpty()) {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr ? modal : mainWindow();
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title) {
            return widget;
        }
    }
    return nullptr;
}

// Goes into the failure messages, so that a step which timed out tells which windows were up, an
// unexpected dialog among them.
QString shownWindows() {
    QStringList titles;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            titles << QStringLiteral("\"%1\" (%2)")
                          .arg(widget->windowTitle(), widget->metaObject()->className());
        }
    }
    return titles.join(QStringLiteral(", "));
}

// The shown control of the window with this object name, else the first showing this text.
QWidget* controlIn(QWidget* window, const QString& control) {
    // No window gives no control, which keeps a wait going until the window appears; no control
    // name means the window itself.
    if (window == nullptr || control.isEmpty()) {
        return window;
    }
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // findChildren also descends into dialogs owned by this window. Comparing window() keeps
        // their controls out, so a name used in both is found in the window that was asked for.
        if (child->objectName() == control && child->isVisible() && child->window() == window) {
            return child;
        }
    }
    // Texts are tried once no object name has matched. Line edits are left out here, because a
    // field into which someone typed "OK" would otherwise pass for the button of that caption.
    for (QWidget* child : children) {
        if (child->isVisible() && child->window() == window && shownText(child) == control &&
            !qobject_cast<QLineEdit*>(child)) {
            return child;
        }
    }
    // A control without a name or text: the first shown one of the class so named.
    const QByteArray className = control.toLatin1();
    // inherits also accepts subclasses, so "QTabBar" finds the first shown tab bar of a derived
    // class too.
    for (QWidget* child : children) {
        if (child->isVisible() && child->window() == window && child->inherits(className)) {
            return child;
        }
    }
    return nullptr;
}

// Words the place for failure messages: no window and the control "ctl1056" give "ctl1056" in
// quotes, followed by "in the active window".
QString describe(const Place& place) {
    const QString window = place.window.isEmpty() ? QStringLiteral("the active window")
                                                  : "window \"" + place.window + "\"";
    return place.control.isEmpty() ? window : "\"" + place.control + "\" in " + window;
}

// Where a user clicks a control: a check box or radio button on its box (the one without a
// caption takes clicks nowhere else), another control in its middle.
QPoint clickPoint(QWidget& widget) {
    // The style decides where the indicator is drawn, so its rectangle is asked for with an option
    // filled from this widget; the size and layout direction in it move the box.
    const auto indicator = [&widget](QStyle::SubElement element) {
        QStyleOptionButton option;
        option.initFrom(&widget);
        return widget.style()->subElementRect(element, &option, &widget).center();
    };
    if (qobject_cast<QCheckBox*>(&widget) != nullptr) {
        return indicator(QStyle::SE_CheckBoxIndicator);
    }
    if (qobject_cast<QRadioButton*>(&widget) != nullptr) {
        return indicator(QStyle::SE_RadioButtonIndicator);
    }
    return widget.rect().center();
}

// Where an item view takes its clicks and menus.
QWidget* clickTarget(QWidget* widget) {
    // A view's mouse events arrive at its viewport, and the positions visualRect gives are in the
    // viewport's coordinates. Other widgets take their events themselves.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        return view->viewport();
    }
    return widget;
}

// A user's click or key lands in a window the window system has made active; offscreen nothing
// activates windows, so the steps do: the widgets then take and lose the focus as on a desktop.
void activateWindowOf(QWidget* widget) {
    // Accepts null and then does nothing. An already active window is left alone, so repeated
    // steps in one window cause no further activation.
    QWidget* window = widget != nullptr ? widget->window() : nullptr;
    if (window != nullptr && QApplication::activeWindow() != window) {
        QApplication::setActiveWindow(window);
    }
}

// The position is in the target's own coordinates. sendEvent returns after the handler does, and a
// handler that runs its menu with a loop of its own stays in this call until the menu closes; the
// steps therefore post this work and do not wait for it.
void rightClickAt(QWidget* target, const QPoint& at) {
    activateWindowOf(target);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    // A real right click also brings the context menu event; the test's mouse events do not.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);
}

// The item view at a place: the control itself, or the first shown view inside it (a dock
// bar's list, say).
QAbstractItemView* itemViewIn(QWidget* widget) {
    // Null is accepted and gives null, as does a control without a visible view, so callers test
    // the result once for both.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        return view;
    }
    if (widget != nullptr) {
        for (QAbstractItemView* view : widget->findChildren<QAbstractItemView*>()) {
            if (view->isVisible()) {
                return view;
            }
        }
    }
    return nullptr;
}

// A GridView on a GridTableModel lets the model turn the step's row and column into an index.
// Other views take the two numbers as plain model coordinates. Steps that address a cell go
// through here, so that reading and clicking mean the same cell.
QModelIndex cellIndex(QAbstractItemView& view, int row, int column) {
    if (auto* grid = qobject_cast<tbxui::qt::GridView*>(&view)) {
        if (auto* model = qobject_cast<tbxui::qt::GridTableModel*>(grid->model())) {
            return model->cellIndex(row, column);
        }
    }
    return view.model()->index(row, column);
}

enum class CellClick { Left, Double, Right, RightDouble };

// Runs on the program's thread. The view may have gone since the step found it, and the click is
// then dropped without a word.
void clickCellOf(const QPointer<QWidget>& view, int row, int column, CellClick how) {
    QAbstractItemView* items = itemViewIn(view.data());
    if (items == nullptr) {
        return;
    }
    const QModelIndex at = cellIndex(*items, row, column);
    // Scrolling has to come before visualRect: the rectangle is relative to the viewport and
    // changes with the scroll position, and a cell out of sight would be clicked outside the
    // visible part.
    items->scrollTo(at);
    const QPoint point = items->visualRect(at).center();
    activateWindowOf(items);
    switch (how) {
    case CellClick::Left:
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, point);
        break;
    // The single click goes first, as from a mouse: the cell has had a press and a release, with
    // the selection change they bring, when the double-click event arrives.
    case CellClick::Double:
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, point);
        break;
    case CellClick::Right:
        rightClickAt(items->viewport(), point);
        break;
    // Sends the mouse events alone, without the context menu event that rightClickAt adds, so a
    // handler of that event does not run here.
    case CellClick::RightDouble:
        QTest::mouseClick(items->viewport(), Qt::RightButton, {}, point);
        QTest::mouseDClick(items->viewport(), Qt::RightButton, {}, point);
        break;
    }
}

// A disabled entry named "Save" reads "Save (greyed)", so a list of expected entries checks the
// enabled state along with the text.
QString menuEntryText(const QAction* action) {
    return plain(action->text()) + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
}

std::vector<QString> entriesOf(const QMenu& menu) {
    std::vector<QString> entries;
    for (const QAction* action : menu.actions()) {
        if (action->isVisible() && !action->isSeparator()) {
            entries.push_back(menuEntryText(action));
        }
    }
    return entries;
}

// Finds a greyed entry too, which lets callers tell "no such entry" from "there but disabled";
// they test isEnabled themselves. The text is compared without marks and shortcut.
QAction* entryOf(const QList<QAction*>& actions, const QString& text) {
    for (QAction* action : actions) {
        if (action->isVisible() && !action->isSeparator() && plain(action->text()) == text) {
            return action;
        }
    }
    return nullptr;
}

// Null also when the open pop-up is not a menu, such as the list of a combo box, which openList
// looks for instead.
QMenu* shownPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// The first of the buttons (by their texts, in this order) that the box shows.
QAbstractButton* firstShownButton(QMessageBox& box, const std::vector<QString>& buttons) {
    // The wanted texts are the outer loop, so the caller's order decides and not the box's: asked
    // for "No" then "Cancel", a box showing Cancel before No still answers No.
    for (const QString& button : buttons) {
        for (QAbstractButton* choice : box.buttons()) {
            if (choice->isVisible() && plain(choice->text()) == button) {
                return choice;
            }
        }
    }
    return nullptr;
}

// Without a window the search covers the visible top-level windows; without a caption the first
// visible bar will do. With a caption, bars that lack such a tab are passed over, which matters
// where a window has several.
QTabBar* tabBarIn(QWidget* window, const QString& caption) {
    const QList<QWidget*> windows =
        window != nullptr ? QList<QWidget*>{window} : QApplication::topLevelWidgets();
    for (QWidget* top : windows) {
        if (!top->isVisible()) {
            continue;
        }
        for (QTabBar* bar : top->findChildren<QTabBar*>()) {
            if (!bar->isVisible()) {
                continue;
            }
            if (caption.isEmpty()) {
                return bar;
            }
            for (int i = 0; i < bar->count(); ++i) {
                if (plain(bar->tabText(i)) == caption) {
                    return bar;
                }
            }
        }
    }
    return nullptr;
}

// Gives -1 when no tab has the caption, for instance because the tabs changed after the bar was
// found.
int tabIndex(const QTabBar& bar, const QString& caption) {
    for (int i = 0; i < bar.count(); ++i) {
        if (plain(bar.tabText(i)) == caption) {
            return i;
        }
    }
    return -1;
}

void setVariable(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }

} // namespace

// Looks through live widgets, so it has to run on the program's thread, inside a step's question
// or wait. Null when no message box is visible.
QMessageBox* shownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// ---- Installation

Installation::Installation(Edition edition) : edition_(edition) {
    // The process id keeps test processes running side by side apart, and the clock's count does
    // so for installations made one after another in the same process.
    root_ = fs::temp_directory_path() /
            ("journey-" + std::to_string(::getpid()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    const fs::path built = JOURNEY_PROGRAM_DIR;
    for (const char* folder : {"bin", "files", "home", "home/.config", "system"}) {
        fs::create_directories(root_ / folder);
    }
    // The settings file is copied, so what the program writes to it stays in this installation.
    // The entries linked below are shared with the built program, and a write through a link would
    // reach the built files.
    fs::copy_file(built / (Host().baseName + ".ini"), SettingsFile());
    for (const char* shared : {"Rillway.mdb", "HTML_Files", "rtproxy"}) {
        fs::create_symlink(built / shared, ProgramDir() / shared);
    }
    fs::create_directory_symlink(fs::path(JOURNEY_SHARE_DIR), root_ / "share");
    // Kept for the destructor, which returns here in case the program changed the process's
    // working folder.
    startDir_ = fs::current_path();
    const std::pair<const char*, fs::path> variables[] = {
        {"HOME", root_ / "home"},
        {"XDG_CONFIG_HOME", root_ / "home/.config"},
        {"TBX_SYSTEM_DIR", root_ / "system"},
        // The snap-in finds the program that loaded it (its settings file and its edition) here.
        {"TBX_HOST_PROGRAM", ProgramDir() / Host().baseName},
        {"QT_QPA_PLATFORM", "offscreen"}};
    for (const auto& [name, value] : variables) {
        // getenv points into the environment, which the setVariable call below may change, so the
        // value is copied into a string first. No value at all is kept apart from an empty one,
        // because the destructor has to unset the former and restore the latter.
        const char* before = std::getenv(name);
        savedEnvironment_.emplace_back(name, before != nullptr ? std::optional<std::string>(before)
                                                               : std::nullopt);
        setVariable(name, value);
    }
}

// Puts the variables back as they were, so the next installation or test in this process starts
// from the same environment.
Installation::~Installation() {
    for (const auto& [name, before] : savedEnvironment_) {
        if (before) {
            ::setenv(name.c_str(), before->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // The overloads with an error code report failure without throwing; an exception leaving a
    // destructor would end the test process. The working folder is left before the tree is
    // removed, so the process does not stay in a deleted folder.
    std::error_code ignored;
    fs::current_path(startDir_, ignored);
    fs::remove_all(root_, ignored);
}

// Builds the description afresh at each call from the edition and the folders. The base name also
// names the settings file, so the Voice edition reads "Parlan.ini" and the other one "rillwy.ini".
host::HostInstallation Installation::Host() const {
    host::HostInstallation install;
    install.programDir = ProgramDir().string();
    install.baseName = edition_ == Edition::Voice ? "Parlan" : "rillwy";
    install.libraryDir = JOURNEY_LIBRARY_DIR;
    return install;
}

fs::path Installation::SettingsFile() const { return ProgramDir() / (Host().baseName + ".ini"); }

// ---- Driver

struct Driver::Shared {
    // Guards gate, which the script's thread reads when it posts and the program's thread clears
    // when the program ends.
    std::mutex mutex;
    QObject* gate = nullptr; // on the program's thread; null once the program has ended
};

Driver::Driver(QObject& gate, std::chrono::milliseconds deadline)
    : shared_(std::make_shared<Shared>()), deadline_(deadline) {
    shared_->gate = &gate;
}

Driver::~Driver() = default;

void Driver::ProgramEnded() {
    // Waiting for the lock lets a post that has already seen the gate finish queuing. Once this
    // returns no later post touches the gate, so its owner may delete it.
    std::lock_guard lock(shared_->mutex);
    shared_->gate = nullptr;
}

void Driver::post(std::function<void()> work) {
    // The lock is held across the check and the queuing, so the gate can't go away between them.
    // The call returns at once; the work runs when the program's thread next handles events, in
    // the nested loop of a modal dialog too.
    std::lock_guard lock(shared_->mutex);
    if (shared_->gate == nullptr) {
        throw StepFailed("the program has ended");
    }
    QMetaObject::invokeMethod(shared_->gate, std::move(work), Qt::QueuedConnection);
}

// Meant for the script's thread: on the program's thread it would block the very loop that has to
// run the work and end at the deadline. An exception thrown by the work travels through the
// promise and is thrown again here, so a failure inside it reaches the script.
template <class T> T Driver::ask(const QString& what, std::function<T()> work) {
    auto answer = std::make_shared<std::promise<T>>();
    std::future<T> future = answer->get_future();
    // Only the posted work holds the promise: a program that ends with the work unrun breaks it.
    post([answer = std::move(answer), work = std::move(work)] {
        try {
            if constexpr (std::is_void_v<T>) {
                work();
                answer->set_value();
            } else {
                answer->set_value(work());
            }
        } catch (...) {
            answer->set_exception(std::current_exception());
        }
    });
    // Reached when the program's thread is busy for the whole deadline, for example in a command
    // that handles no events. The work stays queued and may still run later, after this call has
    // thrown.
    if (future.wait_for(deadline_) != std::future_status::ready) {
        throw StepFailed("the program's thread gave no answer in " +
                         std::to_string(deadline_.count()) + " ms while asked for " + utf8(what));
    }
    try {
        // Deleting the gate discards the calls still queued for it and with them the promise, so
        // the waiting future wakes with a broken promise at once and the script need not sit out
        // the deadline.
        return future.get();
    } catch (const std::future_error&) { // the program ended with the question unanswered
        throw StepFailed("the program ended while asked for " + utf8(what));
    }
}

// Asks on the program's thread, sleeps on the script's, and asks again, so the program keeps
// handling events between two looks. With the default 60000 ms and a pause of 10 ms that makes at
// most about 6000 looks.
void Driver::waitUntil(const QString& what, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + deadline_;
    // The condition is asked before the clock is read, so it gets at least one look however short
    // the deadline. A single question may itself take up to the deadline, so the whole wait can
    // last longer than that.
    while (!ask<bool>(what, condition)) {
        if (std::chrono::steady_clock::now() > end) {
            throw StepFailed("waited " + std::to_string(deadline_.count()) + " ms for " +
                             utf8(what) +
                             "; shown windows: " + utf8(ask<QString>(what, shownWindows)));
        }
        std::this_thread::sleep_for(kPollPause);
    }
}

// A command that runs an event loop of its own raises the loop level above 1, so level 1 means it
// has returned. An open modal dialog ends the wait as well: the command then goes no further until
// a step answers it.
void Driver::waitForCommandEnd(const QString& command) {
    waitUntil("the end of " + command, [] {
        return QApplication::activeModalWidget() != nullptr ||
               QThread::currentThread()->loopLevel() == kMainLoopLevel;
    });
}

QPointer<QWidget> Driver::waitForWidget(const QString& what,
                                        const std::function<QWidget*()>& find) {
    // Made and read on the program's thread; the driver only hands it back.
    auto found = std::make_shared<QPointer<QWidget>>();
    // The result is shared and not a local taken by reference, because a look that timed out may
    // still run after this function has thrown. The QPointer handed back turns null if the widget
    // is deleted, so work posted with it checks it again before use.
    waitUntil(what, [found, find] {
        *found = find();
        return !found->isNull();
    });
    return *found;
}

// Accepts a disabled control, which suits steps that read a state or hover; control below is for
// those that send input.
QPointer<QWidget> Driver::shown(const Place& place) {
    return waitForWidget(describe(place),
                         [place] { return controlIn(windowTitled(place.window), place.control); });
}

// Waiting for the enabled state lets a step follow one whose handling is still to enable the
// control, such as a button greyed until a field is filled. One that stays greyed fails the step
// at the deadline instead of swallowing the click.
QPointer<QWidget> Driver::control(const Place& place) {
    return waitForWidget(describe(place) + ", shown and enabled", [place]() -> QWidget* {
        QWidget* widget = controlIn(windowTitled(place.window), place.control);
        return widget != nullptr && widget->isEnabled() ? widget : nullptr;
    });
}

void Driver::findWindow(const QString& title) {
    waitForWidget("window \"" + title + "\"", [title] { return windowTitled(title); });
}

// Needs a real title: an empty one means the active modal dialog or the main window, which stays
// found as long as the main window is up.
void Driver::waitWindowGone(const QString& title) {
    waitUntil("window \"" + title + "\" to close",
              [title] { return windowTitled(title) == nullptr; });
}

// Returns once the close is queued. The program may ask a question before it closes, so a script
// answers that first and then waits for the window to go. An empty title means the main window
// here, even while a modal dialog is open.
void Driver::closeWindow(const QString& title) {
    const QPointer<QWidget> window = waitForWidget(
        title.isEmpty() ? QStringLiteral("the main window") : "window \"" + title + "\"",
        [title]() -> QWidget* { return title.isEmpty() ? mainWindow() : windowTitled(title); });
    post([window] {
        if (window && window->windowHandle() != nullptr) {
            // As the window system delivers it: to the window's platform window.
            QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        }
    });
}

// Looks once without waiting. Empty both when no modal dialog is open and when the open one has no
// title.
QString Driver::modalTitle() {
    return ask<QString>("the modal dialog", [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr ? modal->windowTitle() : QString();
    });
}

void Driver::waitFor(const Place& place) {
    waitForWidget(describe(place),
                  [place] { return controlIn(windowTitled(place.window), place.control); });
}

// The one-text case of waitForOneOf; the whole shown text has to be equal, not just contain it.
void Driver::waitForText(const Place& place, const QString& shown) { waitForOneOf(place, {shown}); }

QString Driver::waitForOneOf(const Place& place, const std::vector<QString>& shown) {
    const auto found = std::make_shared<QString>();
    const QStringList texts(shown.begin(), shown.end());
    // Keeps what the control showed at the latest look, so the failure can tell a wrong text from
    // a control that was not there.
    const auto last = std::make_shared<QString>();
    try {
        waitUntil(describe(place) + " to show \"" + texts.join(QStringLiteral("\" or \"")) + "\"",
                  [place, texts, found, last] {
                      // Looked up anew at each try, since the program may replace the control or
                      // its window while the step waits.
                      QWidget* widget = controlIn(windowTitled(place.window), place.control);
                      *last = widget != nullptr ? shownText(widget)
                                                : QStringLiteral("(no such control)");
                      if (widget != nullptr && texts.contains(*last)) {
                          *found = *last;
                          return true;
                      }
                      return false;
                  });
    } catch (const StepFailed& failure) {
        throw StepFailed(std::string(failure.what()) + "; it showed \"" + utf8(*last) + "\"");
    }
    return *found;
}

// Finding the control waits, the click does not. What the click brings about is awaited by the
// next step, and the pointer is tested again because the widget may be gone when the click's turn
// comes.
void Driver::click(const Place& place) {
    const QPointer<QWidget> widget = control(place);
    post([widget] {
        if (widget) {
            activateWindowOf(widget);
            QTest::mouseClick(widget, Qt::LeftButton, {}, clickPoint(*widget));
        }
    });
}

// Sends the double-click event alone, at the target's centre, without the single click that
// clickCellOf puts before it.
void Driver::doubleClick(const Place& place) {
    const QPointer<QWidget> widget = control(place);
    post([widget] {
        if (widget) {
            QWidget* target = clickTarget(widget);
            activateWindowOf(target);
            QTest::mouseDClick(target, Qt::LeftButton);
        }
    });
}

void Driver::rightClick(const Place& place) {
    const QPointer<QWidget> widget = control(place);
    post([widget] {
        if (widget) {
            QWidget* target = clickTarget(widget);
            rightClickAt(target, target->rect().center());
        }
    });
}

// Goes to the platform window and not to the widget, so Qt finds the widget under the pointer
// itself and produces the enter and hover events on the way. The position is therefore mapped to
// the window's coordinates. A greyed control can be hovered too.
void Driver::hover(const Place& place) {
    const QPointer<QWidget> widget = shown(place);
    post([widget] {
        if (widget) {
            QWidget* target = clickTarget(widget);
            QWidget* window = target->window();
            activateWindowOf(target);
            QTest::mouseMove(window->windowHandle(),
                             target->mapTo(window, target->rect().center()));
        }
    });
}

// Clicks only when the state differs, as a click toggles: asking for a check that is already set
// leaves the box alone. A control that is no button counts as not checked.
void Driver::setChecked(const Place& place, bool checked) {
    const QPointer<QWidget> widget = control(place);
    const bool now = ask<bool>(describe(place) + "'s check", [widget] {
        auto* button = qobject_cast<QAbstractButton*>(widget.data());
        return button != nullptr && button->isChecked();
    });
    if (now != checked) {
        click(place);
    }
}

void Driver::typeInto(const Place& place, const QString& text) {
    const QPointer<QWidget> widget = control(place);
    post([widget, text] {
        if (!widget) {
            return;
        }
        // Picks the widget that takes the keys: an editable combo box's own field, else the
        // control itself if it is a line edit, else the first line edit inside it. A control with
        // none, such as a text edit, is typed into directly.
        QWidget* edit = widget;
        if (auto* box = qobject_cast<QComboBox*>(widget.data());
            box != nullptr && box->isEditable()) {
            edit = box->lineEdit();
        } else if (qobject_cast<QLineEdit*>(widget.data()) == nullptr) {
            if (auto* inner = widget->findChild<QLineEdit*>()) {
                edit = inner; // a spin box's or address control's (first) field
            }
        }
        activateWindowOf(edit);
        edit->setFocus(Qt::MouseFocusReason);
        // With the old text selected, the first key replaces it. An empty text sends no key, so
        // the old content then stays, selected but not cleared.
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->selectAll();
        }
        // Each key goes where the focus is when it is typed, as a keyboard's does: an address
        // control moves the focus on to its next field at a '.'.
        for (const QChar c : text) {
            QWidget* focus = QApplication::focusWidget();
            // A focus in another window is ignored and the key goes to the field found above, so
            // typing does not end up in a window that took the focus meanwhile.
            QTest::keyClicks(focus != nullptr && focus->window() == edit->window() ? focus : edit,
                             QString(c));
        }
    });
}

// A place without window and control means the widget with the focus, as for a key pressed after
// an earlier step moved the focus. A place with a window alone sends the key to the window itself,
// for example Escape to a dialog.
void Driver::key(const Place& place, int key, Qt::KeyboardModifiers modifiers) {
    const QPointer<QWidget> widget =
        place.window.isEmpty() && place.control.isEmpty()
            ? waitForWidget("the widget with the focus", [] { return QApplication::focusWidget(); })
            : control(place);
    post([widget, key, modifiers] {
        if (widget) {
            activateWindowOf(widget);
            QTest::keyClick(widget, Qt::Key(key), modifiers);
        }
    });
}

namespace {

// Where a user clicks a combo box to open its list: on its arrow (an editable box's middle is
// its edit).
QPoint arrowPoint(QComboBox& box) {
    // initFrom fills in what options of widgets have in common; whether the box is editable has to
    // be set by hand, as a style may lay out the arrow differently for the two kinds.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.subControls = QStyle::SC_All;
    return box.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &box)
        .center();
}

// The list of a combo box that is open over the windows, none when none is.
QAbstractItemView* openList() {
    // Menus are pop-ups too and are ruled out first. A combo box's list sits inside a pop-up
    // container, so the view is searched for below the pop-up.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr || qobject_cast<QMenu*>(popup) != nullptr) {
        return nullptr;
    }
    auto* list = popup->findChild<QAbstractItemView*>();
    return list != nullptr && list->isVisible() ? list : nullptr;
}

QString describeCell(const Place& grid, int row, int column) {
    return QStringLiteral("cell (%1, %2) of ").arg(row).arg(column) + describe(grid);
}

enum class EndEdit { No, WithReturn };

// Picks the entry as a user does from the box's open list: the box reports it activated, and a
// grid's drop-down editor is ended with Return. Posted, as what the choice starts may open a
// modal dialog; false when the box has no such entry.
bool pickEntry(QComboBox& box, const QString& item, EndEdit end) {
    // The text is compared exactly and with its case, trailing spaces included. Whether the entry
    // exists is answered now, while the choice itself runs later from the event loop.
    const int index = box.findText(item);
    if (index < 0) {
        return false;
    }
    const QPointer<QComboBox> picked = &box;
    QMetaObject::invokeMethod(
        &box,
        [picked, index, end] {
            if (picked) {
                // setCurrentIndex does not emit activated, the signal that tells a user's choice
                // from one made by code, so it is emitted by hand. The index is set first, so that
                // a handler reading the box sees the new entry.
                picked->setCurrentIndex(index);
                Q_EMIT picked->activated(index);
            }
            // Tested again, because a handler of activated may have closed the editor and deleted
            // the box.
            if (picked && end == EndEdit::WithReturn) {
                QTest::keyClick(picked, Qt::Key_Return);
            }
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace

// Handles a combo box and a list alike. The question only finds the item and queues the choice, so
// a missing item fails here by name while a dialog opened by the choice does not hold up the
// answer.
void Driver::chooseItem(const Place& place, const QString& item) {
    const QPointer<QWidget> widget = control(place);
    const bool chosen = ask<bool>("item \"" + item + "\" of " + describe(place), [widget, item] {
        if (auto* box = qobject_cast<QComboBox*>(widget.data())) {
            return pickEntry(*box, item, EndEdit::No);
        }
        // A list inside the control (a dock bar's, say) takes the choice as the list would.
        QList<QAbstractItemView*> views;
        if (auto* view = qobject_cast<QAbstractItemView*>(widget.data())) {
            views << view;
        } else if (widget) {
            views = widget->findChildren<QAbstractItemView*>();
        }
        // Hidden views, such as the lists of folded bars, are skipped, and the first visible one
        // holding the item takes the click.
        for (QAbstractItemView* view : views) {
            if (!view->isVisible()) {
                continue;
            }
            // Looks down the first column from the top row for one exact match. An empty model has
            // no such start index and yields no match.
            const QModelIndexList found = view->model()->match(
                view->model()->index(0, 0), Qt::DisplayRole, item, 1, Qt::MatchExactly);
            if (found.isEmpty()) {
                continue;
            }
            // Scrolled first, since the rectangle read below depends on the scroll position.
            view->scrollTo(found.front());
            const QPointer<QWidget> viewport = view->viewport();
            const QPoint at = view->visualRect(found.front()).center();
            // Posted: choosing an item may start work that opens a modal dialog.
            QMetaObject::invokeMethod(
                view,
                [viewport, at] {
                    // The view may be gone by the time the queued click runs.
                    if (viewport) {
                        activateWindowOf(viewport);
                        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
                    }
                },
                Qt::QueuedConnection);
            return true;
        }
        return false;
    });
    if (!chosen) {
        throw StepFailed("no item \"" + utf8(item) + "\" in " + utf8(describe(place)));
    }
}

// Reads a greyed control too. Empty if the control vanished between being found and being read.
QString Driver::text(const Place& place) {
    const QPointer<QWidget> widget = shown(place);
    return ask<QString>("the text of " + describe(place),
                        [widget] { return widget ? shownText(widget) : QString(); });
}

// Looks once and does not wait, so a window that is not up yet gives no buttons; wait for it
// first. Buttons of dialogs owned by the window are left out by the comparison of window().
std::vector<QString> Driver::buttons(const QString& window) {
    return ask<std::vector<QString>>("the buttons of window \"" + window + "\"", [window] {
        std::vector<QString> texts;
        if (QWidget* shown = windowTitled(window)) {
            for (QPushButton* button : shown->findChildren<QPushButton*>()) {
                if (button->isVisible() && button->window() == shown) {
                    texts.push_back(plain(button->text()));
                }
            }
        }
        return texts;
    });
}

bool Driver::isChecked(const Place& place) {
    const QPointer<QWidget> widget = shown(place);
    return ask<bool>("whether " + describe(place) + " is checked", [widget] {
        const auto* button = qobject_cast<const QAbstractButton*>(widget.data());
        return button != nullptr && button->isChecked();
    });
}

bool Driver::isEnabled(const Place& place) {
    const QPointer<QWidget> widget = shown(place);
    return ask<bool>("whether " + describe(place) + " is enabled",
                     [widget] { return widget && widget->isEnabled(); });
}

// Walks the path from the menu bar: with "File", "Export", "Text" the first names the bar's menu,
// "Export" is clicked to open its submenu, and "Text" is checked and then clicked.
void Driver::chooseMenuEntry(std::initializer_list<QString> path) {
    const std::vector<QString> entries(path);
    const QString what = "menu entry " + QStringList(path).join(QStringLiteral(" > "));
    if (entries.size() < 2) {
        throw StepFailed(utf8(what) + ": a menu and an entry are needed");
    }
    // A modal dialog blocks the menu bar for a user, so the step waits until the last one has
    // closed before it opens a menu.
    waitUntil(what + " (the main window's menu bar)", [] {
        return QApplication::activeModalWidget() == nullptr && mainWindow() != nullptr;
    });
    // Each menu opens as a user opens it (so its entries are brought up to date), the last
    // entry is clicked; a failure leaves no menu open.
    const auto failure = std::make_shared<QString>();
    ask<void>(what, [entries, failure] {
        QMenuBar* bar = mainWindow()->menuBar();
        QAction* top = entryOf(bar->actions(), entries.front());
        if (top == nullptr || top->menu() == nullptr) {
            *failure = "no menu \"" + entries.front() + "\" in the menu bar";
            return;
        }
        QMenu* menu = top->menu();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
        // Starts at 1, as entry 0 is the title in the bar. The last round only checks that the
        // entry is there and enabled; its click follows after the loop.
        for (size_t i = 1; i < entries.size(); ++i) {
            QAction* entry = entryOf(menu->actions(), entries[i]);
            if (entry == nullptr || !entry->isEnabled()) {
                const std::vector<QString> shown = entriesOf(*menu);
                *failure = "menu " + entries[i - 1] + " has " +
                           (entry == nullptr ? "no entry \"" + entries[i] + "\""
                                             : "\"" + entries[i] + "\" greyed") +
                           "; its entries: " +
                           QStringList(shown.begin(), shown.end()).join(QStringLiteral(", "));
                // Closes the menu before giving up; left open, it would stay the active pop-up and
                // take the input of later steps.
                menu->hide();
                return;
            }
            if (i + 1 < entries.size()) {
                if (entry->menu() == nullptr) {
                    *failure = "\"" + entries[i] + "\" opens no submenu";
                    menu->hide();
                    return;
                }
                // Clicked, a submenu entry opens its submenu from the menu.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                menu = entry->menu();
                // If the click did not show the submenu, it is opened directly: its entries have
                // to be laid out before their positions can be read in the next round.
                if (!menu->isVisible()) {
                    menu->popup(QCursor::pos());
                }
            }
        }
        QAction* last = entryOf(menu->actions(), entries.back());
        QPointer<QMenu> shown = menu;
        const QPoint at = menu->actionGeometry(last).center();
        // The click runs the entry's command, which may open a modal dialog: it is posted.
        QMetaObject::invokeMethod(
            menu, [shown, at] { QTest::mouseClick(shown, Qt::LeftButton, {}, at); },
            Qt::QueuedConnection);
    });
    if (!failure->isEmpty()) {
        throw StepFailed(utf8(what + ": " + *failure));
    }
}

// Presses on a menu's title, drags the given number of pixels down with the button held, and lets
// go there. This is the sequence in which a slight slip of the mouse could be mistaken for a
// choice in the menu that has just opened.
void Driver::clickMenuTitle(const QString& menuText, int below) {
    waitUntil("the menu bar's " + menuText, [menuText] {
        QMainWindow* main = mainWindow();
        return QApplication::activeModalWidget() == nullptr && main != nullptr &&
               entryOf(main->menuBar()->actions(), menuText) != nullptr;
    });
    post([menuText, below] {
        QMainWindow* main = mainWindow();
        QAction* top = main != nullptr ? entryOf(main->menuBar()->actions(), menuText) : nullptr;
        // The window is looked up again, as it may have changed between the wait and the posted
        // work; without a title or a platform window nothing is sent.
        if (top == nullptr || main->windowHandle() == nullptr) {
            return;
        }
        QMenuBar* bar = main->menuBar();
        const QPoint at = bar->mapTo(main, bar->actionGeometry(top).center());
        activateWindowOf(bar);
        QTest::mousePress(main->windowHandle(), Qt::LeftButton, {}, at);
        // The menu the press opened has the pointer: the window system hands it the moves, the
        // button still down, and the release, wherever they are.
        QWidget* popup = QApplication::activePopupWidget();
        // If the press opened no pop-up, the moves and the release go to the main window.
        // Positions are kept in global coordinates and mapped to whichever window receives them.
        QWindow* grabbing = popup != nullptr ? popup->windowHandle() : main->windowHandle();
        const QPoint pressed = main->mapToGlobal(at);
        const auto send = [grabbing](const QPoint& global, Qt::MouseButtons held,
                                     Qt::MouseButton button, QEvent::Type type) {
            // Advances QTest's own clock too, so the mouse events QTest sends afterwards carry
            // later times than these.
            QTest::lastMouseTimestamp += kMouseEventGap;
            qt_handleMouseEvent(grabbing, grabbing->mapFromGlobal(global), global, held, button,
                                type, {}, QTest::lastMouseTimestamp);
        };
        // Three pixels send moves at 1, 2 and 3 below the press and a release at 3; zero sends no
        // move and releases on the title itself.
        for (int down = 1; down <= below; ++down) {
            send(pressed + QPoint(0, down), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        }
        // QTest noted the left button as held at the press, and the release below does not pass
        // through it. Without clearing this, later QTest events would still report the button as
        // down.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        send(pressed + QPoint(0, below), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        QCoreApplication::processEvents();
    });
}

// Looks once; empty when no menu is open or the open one has no title.
QString Driver::openMenuTitle() {
    return ask<QString>(QStringLiteral("the open menu"), [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr ? plain(menu->title()) : QString();
    });
}

// Reads the entries without opening the menu, so no pop-up is left for the next step to close.
// Emitting the signal lets handlers that fill or grey entries run first. A missing menu gives an
// empty list, not a failure.
std::vector<QString> Driver::menuEntries(const QString& menuText) {
    return ask<std::vector<QString>>("the entries of menu " + menuText, [menuText] {
        QMainWindow* main = mainWindow();
        QAction* top = main != nullptr ? entryOf(main->menuBar()->actions(), menuText) : nullptr;
        if (top == nullptr || top->menu() == nullptr) {
            return std::vector<QString>{};
        }
        QMenu* menu = top->menu();
        Q_EMIT menu->aboutToShow(); // as when opened
        return entriesOf(*menu);
    });
}

std::vector<QString> Driver::popupEntries() {
    waitForWidget("a pop-up menu", [] { return shownPopup(); });
    return ask<std::vector<QString>>("the pop-up menu's entries", [] {
        // The menu may have closed since the wait saw it, hence the second look and an empty list
        // in that case.
        QMenu* menu = shownPopup();
        return menu != nullptr ? entriesOf(*menu) : std::vector<QString>{};
    });
}

// Handles one level at a time. An entry with a submenu opens it, and the submenu is then the
// active pop-up, so a second call chooses inside it.
void Driver::choosePopupEntry(const QString& entryText) {
    waitForWidget("a pop-up menu", [] { return shownPopup(); });
    const bool found = ask<bool>("pop-up entry " + entryText, [entryText] {
        QMenu* menu = shownPopup();
        QAction* entry = menu != nullptr ? entryOf(menu->actions(), entryText) : nullptr;
        if (entry == nullptr || !entry->isEnabled()) {
            return false;
        }
        if (QMenu* submenu = entry->menu()) {
            // A submenu opens beside its entry, as hovering it opens it; the steps that follow
            // read and choose in it.
            menu->setActiveAction(entry);
            if (!submenu->isVisible()) {
                submenu->popup(menu->mapToGlobal(menu->actionGeometry(entry).topRight()));
            }
            return true;
        }
        QPointer<QMenu> shown = menu;
        // The position is read while the menu is open; the posted click uses it after this
        // question has been answered.
        const QPoint at = menu->actionGeometry(entry).center();
        QMetaObject::invokeMethod(
            menu, [shown, at] { QTest::mouseClick(shown, Qt::LeftButton, {}, at); },
            Qt::QueuedConnection);
        return true;
    });
    if (!found) {
        // Lists what the menu does offer, with disabled entries marked, so the failure shows
        // whether the entry was missing or merely greyed.
        const std::vector<QString> entries = popupEntries();
        throw StepFailed(
            "the pop-up menu has no enabled entry \"" + utf8(entryText) +
            "\"; its entries: " + utf8(QStringList(entries.begin(), entries.end()).join(", ")));
    }
}

// With an empty control the first visible tab bar of the window is taken. A named control has to
// be a tab bar itself; something else keeps the wait going until the deadline.
std::vector<QString> Driver::tabCaptions(const Place& place) {
    const QPointer<QWidget> bar = waitForWidget("a tab bar in " + describe(place), [place] {
        QWidget* found = controlIn(windowTitled(place.window), place.control);
        return place.control.isEmpty() ? tabBarIn(found, {}) : qobject_cast<QTabBar*>(found);
    });
    return ask<std::vector<QString>>("the tab captions", [bar] {
        std::vector<QString> captions;
        if (auto* tabs = qobject_cast<QTabBar*>(bar.data())) {
            for (int i = 0; i < tabs->count(); ++i) {
                captions.push_back(plain(tabs->tabText(i)));
            }
        }
        return captions;
    });
}

// Finds the bar as tabCaptions does. Empty if the bar has gone or has no current tab.
QString Driver::currentTab(const Place& place) {
    const QPointer<QWidget> bar = waitForWidget("a tab bar in " + describe(place), [place] {
        QWidget* found = controlIn(windowTitled(place.window), place.control);
        return place.control.isEmpty() ? tabBarIn(found, {}) : qobject_cast<QTabBar*>(found);
    });
    return ask<QString>("the current tab", [bar] {
        auto* tabs = qobject_cast<QTabBar*>(bar.data());
        return tabs != nullptr ? plain(tabs->tabText(tabs->currentIndex())) : QString();
    });
}

// Returns before the click has been handled. It serves changes of tab that bring up a dialog: the
// script can answer that first, where tabTo would wait for the change.
QPointer<QWidget> Driver::clickTab(const QString& caption, const QString& window) {
    QPointer<QWidget> bar = waitForWidget("a tab \"" + caption + "\"", [caption, window] {
        QWidget* shown = windowTitled(window);
        // Without this test a missing window would reach tabBarIn as null, which searches the
        // visible windows at large and could find a tab of the same caption elsewhere.
        return shown != nullptr ? tabBarIn(shown, caption) : nullptr;
    });
    post([bar, caption] {
        auto* tabs = qobject_cast<QTabBar*>(bar.data());
        if (tabs != nullptr) {
            activateWindowOf(tabs);
            QTest::mouseClick(tabs, Qt::LeftButton, {},
                              tabs->tabRect(tabIndex(*tabs, caption)).center());
        }
    });
    return bar;
}

void Driver::tabTo(const QString& caption, const QString& window) {
    const QPointer<QWidget> bar = clickTab(caption, window);
    // The index is worked out anew at each look, so tabs added or removed by the change do not
    // upset the comparison.
    waitUntil("tab \"" + caption + "\" to become current", [bar, caption] {
        auto* tabs = qobject_cast<QTabBar*>(bar.data());
        return tabs != nullptr && tabs->currentIndex() == tabIndex(*tabs, caption);
    });
}

// A GridView answers from its grid, not from its model's row count. Where the control holds no
// view the count is -1, which keeps that apart from an empty list's 0.
int Driver::rowCount(const Place& grid) {
    const QPointer<QWidget> view = shown(grid);
    return ask<int>("the rows of " + describe(grid), [view] {
        QAbstractItemView* items = itemViewIn(view.data());
        if (auto* table = qobject_cast<tbxui::qt::GridView*>(items)) {
            return int(table->grid().rowCount());
        }
        return items != nullptr ? items->model()->rowCount() : -1;
    });
}

// Counts the model's columns, so columns hidden in the view are included; -1 again means no view.
int Driver::columnCount(const Place& grid) {
    const QPointer<QWidget> view = shown(grid);
    return ask<int>("the columns of " + describe(grid), [view] {
        QAbstractItemView* items = itemViewIn(view.data());
        return items != nullptr ? items->model()->columnCount() : -1;
    });
}

QString Driver::cellText(const Place& grid, int row, int column) {
    const QPointer<QWidget> view = shown(grid);
    const QString what = QStringLiteral("cell (%1, %2) of ").arg(row).arg(column) + describe(grid);
    // The optional separates an empty cell, which is a valid answer, from a cell that does not
    // exist. The latter fails at once without waiting for rows to arrive.
    const auto text = ask<std::optional<QString>>(what, [view, row, column] {
        QAbstractItemView* items = itemViewIn(view.data());
        if (items == nullptr) {
            return std::optional<QString>();
        }
        const QModelIndex at = cellIndex(*items, row, column);
        return at.isValid() ? std::optional<QString>(at.data(Qt::DisplayRole).toString())
                            : std::nullopt;
    });
    if (!text) {
        throw StepFailed("no " + utf8(what));
    }
    return *text;
}

void Driver::clickCell(const Place& grid, int row, int column) {
    cellText(grid, row, column); // the cell is there
    const QPointer<QWidget> view = control(grid);
    post([view, row, column] { clickCellOf(view, row, column, CellClick::Left); });
}

// Reads the cell first for the check alone: a missing cell throws here, whereas the posted click
// has no way to report it. The other clicks on cells do the same.
void Driver::doubleClickCell(const Place& grid, int row, int column) {
    cellText(grid, row, column);
    const QPointer<QWidget> view = control(grid);
    post([view, row, column] { clickCellOf(view, row, column, CellClick::Double); });
}

void Driver::rightClickCell(const Place& grid, int row, int column) {
    cellText(grid, row, column);
    const QPointer<QWidget> view = control(grid);
    post([view, row, column] { clickCellOf(view, row, column, CellClick::Right); });
}

void Driver::rightDoubleClickCell(const Place& grid, int row, int column) {
    cellText(grid, row, column);
    const QPointer<QWidget> view = control(grid);
    post([view, row, column] { clickCellOf(view, row, column, CellClick::RightDouble); });
}

// Double-clicks the cell to start its edit and waits until the widget the view holds at that index
// is a visible combo box. A cell edited in some other way runs into the deadline. The editor is
// left open for the caller.
QPointer<QWidget> Driver::cellEditorList(const Place& grid, int row, int column) {
    doubleClickCell(grid, row, column);
    const QPointer<QWidget> view = control(grid);
    return waitForWidget("the drop-down editor of " + describeCell(grid, row, column),
                         [view, row, column]() -> QWidget* {
                             QAbstractItemView* items = itemViewIn(view.data());
                             if (items == nullptr) {
                                 return nullptr;
                             }
                             auto* box = qobject_cast<QComboBox*>(
                                 items->indexWidget(cellIndex(*items, row, column)));
                             return box != nullptr && box->isVisible() ? box : nullptr;
                         });
}

// Chooses and ends the edit with Return in one step, which commits the entry to the cell;
// openCellList and clickListEntry do it by mouse and leave the Return to the script.
void Driver::chooseCellItem(const Place& grid, int row, int column, const QString& item) {
    const QPointer<QWidget> editor = cellEditorList(grid, row, column);
    const QString cell = describeCell(grid, row, column);
    const bool chosen = ask<bool>("entry \"" + item + "\" of " + cell, [editor, item] {
        auto* box = qobject_cast<QComboBox*>(editor.data());
        return box != nullptr && pickEntry(*box, item, EndEdit::WithReturn);
    });
    if (!chosen) {
        throw StepFailed("no entry \"" + utf8(item) + "\" in the drop-down editor of " +
                         utf8(cell));
    }
}

// Leaves the list open, ready for listEntries and clickListEntry. The arrow is what gets clicked,
// because the middle of an editable box would just place the cursor.
void Driver::openCellList(const Place& grid, int row, int column) {
    const QPointer<QWidget> editor = cellEditorList(grid, row, column);
    post([editor] {
        if (auto* box = qobject_cast<QComboBox*>(editor.data())) {
            activateWindowOf(box);
            QTest::mouseClick(box, Qt::LeftButton, {}, arrowPoint(*box));
        }
    });
    waitForWidget("the list of the drop-down editor of " + describeCell(grid, row, column),
                  [] { return openList(); });
}

// The entries come as the model holds them, spaces at the end included, and such a text has to be
// given the same way to clickListEntry.
std::vector<QString> Driver::listEntries() {
    waitForWidget(QStringLiteral("an open drop-down list"), [] { return openList(); });
    return ask<std::vector<QString>>(QStringLiteral("the open drop-down list's entries"), [] {
        std::vector<QString> entries;
        QAbstractItemView* list = openList();
        // The list is fetched again after the wait, and the null test in the loop covers one that
        // closed in between.
        for (int r = 0; list != nullptr && r < list->model()->rowCount(); ++r) {
            entries.push_back(list->model()->index(r, 0).data().toString());
        }
        return entries;
    });
}

void Driver::clickListEntry(const QString& entry) {
    waitForWidget(QStringLiteral("an open drop-down list"), [] { return openList(); });
    const bool found = ask<bool>("entry \"" + entry + "\" of the open drop-down list", [entry] {
        QAbstractItemView* list = openList();
        const QModelIndexList at =
            list != nullptr ? list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                   entry, 1, Qt::MatchExactly)
                            : QModelIndexList();
        if (at.isEmpty()) {
            return false;
        }
        // A long list shows part of its entries, so the wanted one is brought into view before its
        // position is read.
        list->scrollTo(at.front());
        const QPointer<QWidget> viewport = list->viewport();
        // The middle of the part of the entry the list shows.
        const QPoint point =
            list->visualRect(at.front()).intersected(list->viewport()->rect()).center();
        // Posted: what the choice starts may open a modal dialog. The pointer comes to the
        // entry first, as a user's does (a list opened by a click takes no click at once
        // where the pointer has not moved away from the opening click).
        QMetaObject::invokeMethod(
            viewport,
            [viewport, point] {
                if (viewport) {
                    QWidget* window = viewport->window();
                    QTest::mouseMove(window->windowHandle(), viewport->mapTo(window, point));
                }
                // The move may have led to the list being closed and deleted, so the pointer is
                // tested a second time before the click.
                if (viewport) {
                    QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
                }
            },
            Qt::QueuedConnection);
        return true;
    });
    if (!found) {
        throw StepFailed("no entry \"" + utf8(entry) + "\" in the open drop-down list");
    }
}

QImage Driver::cellPicture(const Place& grid, int row, int column) {
    cellText(grid, row, column); // the cell is there
    const QPointer<QWidget> view = control(grid);
    return ask<QImage>(
        QStringLiteral("the picture of cell (%1, %2) of ").arg(row).arg(column) + describe(grid),
        [view, row, column] {
            QAbstractItemView* items = itemViewIn(view.data());
            if (items == nullptr) {
                return QImage();
            }
            // A decoration may be an icon, drawn at the view's icon size, or a ready pixmap. The
            // conversion to QImage happens here because a pixmap belongs to the GUI thread, while
            // an image can be handed to the script's thread. A cell without a picture gives a null
            // image.
            const QVariant shown = cellIndex(*items, row, column).data(Qt::DecorationRole);
            if (shown.typeId() == QMetaType::QIcon) {
                return shown.value<QIcon>().pixmap(items->iconSize()).toImage();
            }
            return shown.value<QPixmap>().toImage();
        });
}

// Items count from 0. An item out of range or a control that is no combo box gives a null image,
// the same as an item without an icon.
QImage Driver::itemPicture(const Place& combo, int item) {
    const QPointer<QWidget> widget = control(combo);
    return ask<QImage>("the picture of item " + QString::number(item) + " of " + describe(combo),
                       [widget, item] {
                           auto* box = qobject_cast<QComboBox*>(widget.data());
                           if (box == nullptr || item < 0 || item >= box->count()) {
                               return QImage();
                           }
                           return box->itemIcon(item).pixmap(box->iconSize()).toImage();
                       });
}

// Gives a line per row with the columns joined, so cells "1" and "On" read "1 | On". Columns
// hidden in the view appear as well, since the model is read.
std::vector<QString> Driver::listRows(const Place& list) {
    const QPointer<QWidget> view = shown(list);
    return ask<std::vector<QString>>("the rows of " + describe(list), [view] {
        std::vector<QString> rows;
        QAbstractItemView* items = itemViewIn(view.data());
        if (items == nullptr) {
            return rows;
        }
        const QAbstractItemModel& model = *items->model();
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c) {
                cells << model.index(r, c).data(Qt::DisplayRole).toString();
            }
            rows.push_back(cells.join(QStringLiteral(" | ")));
        }
        return rows;
    });
}

// Looks once. No box gives no value, while a box without text gives an empty one, so a script can
// check that nothing was asked.
std::optional<QString> Driver::messageBoxText() {
    return ask<std::optional<QString>>("the message box", [] {
        QMessageBox* box = shownMessageBox();
        return box != nullptr ? std::optional<QString>(box->text()) : std::nullopt;
    });
}

QString Driver::answerMessageBox(const QString& button) {
    return answerMessageBox(std::vector<QString>{button});
}

// Takes the first of the given buttons that the box shows and returns the box's text, for messages
// whose buttons differ from case to case. A box with none of them fails at once.
QString Driver::answerMessageBox(const std::vector<QString>& buttons) {
    waitForWidget("a message box", [] { return shownMessageBox(); });
    const QString wanted =
        QStringList(buttons.begin(), buttons.end()).join(QStringLiteral("\" or \""));
    const auto text =
        ask<std::optional<QString>>("button \"" + wanted + "\" of the message box", [buttons] {
            QMessageBox* box = shownMessageBox();
            const QPointer<QAbstractButton> clicked = firstShownButton(*box, buttons);
            if (!clicked) {
                return std::optional<QString>();
            }
            // Queued on the box, so the click is dropped if the box is deleted first. Clicking
            // within the question would let the box's follow-up work, perhaps another dialog,
            // delay the answer.
            QMetaObject::invokeMethod(
                box,
                [clicked] {
                    if (clicked) {
                        QTest::mouseClick(clicked, Qt::LeftButton);
                    }
                },
                Qt::QueuedConnection);
            return std::optional<QString>(box->text());
        });
    if (!text) {
        throw StepFailed("the message box \"" + utf8(messageBoxText().value_or(QString())) +
                         "\" has no button \"" + utf8(wanted) + "\"");
    }
    return *text;
}

// ---- Journey

Journey::Journey(const Installation& installation)
    : installation_(installation), deadline_(kDefaultDeadline) {}

// Call it on the thread that is to be the GUI thread. It returns when the program has ended and
// the script's thread is done, with the program's exit status; a failed step is reported as a test
// failure besides.
int Journey::Run(const std::function<void(Driver&)>& script, const std::vector<std::string>& args) {
    std::vector<std::string> words{installation_.Host().baseName};
    words.insert(words.end(), args.begin(), args.end());
    // QApplication keeps references to argc and argv for its whole life. These and the words they
    // point into are declared before it and so outlive it.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int argc = int(words.size());
    const std::unique_ptr<QApplication> qtApp = tbxui::qt::makeApplication(argc, argv.data());
    // Made on this thread, so calls queued to it run in the program's event loops.
    auto gate = std::make_unique<QObject>();
    Driver driver(*gate, deadline_);
    std::atomic<bool> ended{false};
    // Started before the program: the first steps queue on the gate and are carried out as soon as
    // the program handles events.
    std::thread drive([&] {
        std::string failure;
        try {
            script(driver);
            // The journey is over: the program is to end by itself now.
            const auto end = std::chrono::steady_clock::now() + deadline_;
            // The script has to leave the program on its way out, say by closing the main window.
            // The wait is bounded, so a question that nobody answered becomes a failure with the
            // open windows named.
            while (!ended && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(kPollPause);
            }
            if (!ended) {
                failure = "the program did not end after the journey; shown windows: " +
                          utf8(driver.ask<QString>("the shown windows", shownWindows)) +
                          "; message box: \"" +
                          utf8(driver.messageBoxText().value_or(QStringLiteral("none"))) + "\"";
            }
        } catch (const std::exception& error) {
            // Covers failed steps as well as other standard exceptions from the script; one that
            // escaped the thread's function would terminate the test process.
            failure = error.what();
        }
        if (failure.empty()) {
            return;
        }
        ADD_FAILURE() << "journey: " << failure;
        // Ends the program: every loop, the nested ones of modal dialogs too, and any that
        // opens afterwards.
        try {
            // The condition stays false on purpose: each look asks the loops to exit again, until
            // ProgramEnded makes the next post throw or the deadline passes.
            driver.waitUntil("the program to end", [] {
                QCoreApplication::exit(kAbandoned);
                return false;
            });
        } catch (const StepFailed&) { // already ended
        }
    });
    // Holds this thread until the program ends. The arguments go without the program's name, which
    // was put first in argv.
    const int status = host::RunHost(*qtApp, installation_.Host(), std::vector<std::string>(args));
    // Set before the gate is closed, so a script thread that is just waiting for the end sees it
    // and stops without asking anything more.
    ended = true;
    // Steps from now on fail at once; questions the program left unanswered go with the gate.
    driver.ProgramEnded();
    // Comes after ProgramEnded, so no post can reach the deleted object, and before the join,
    // since the script's thread may be waiting for an answer that this deletion cuts short.
    gate.reset();
    // The thread uses the driver, the flag and the script by reference, so it has to finish before
    // this function returns.
    drive.join();
    return status;
}

} // namespace journey
