/*
 * Plays the user of the running program from a thread other than the GUI's. A step typically polls
 * a condition on the GUI thread through ask until it holds, then posts its mouse or key events as
 * a queued call and returns without waiting for their effect. A caller that depends on the effect
 * has to wait for it. Posted functions capture values and look their widgets up again when they
 * run. The static finders and the helpers of the unnamed namespaces touch widgets directly, so
 * they belong inside such functions. Windows are found by the start of their title, numbered
 * controls by the object name "ctl" and the number.
 */
#include "gui_driver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <thread>

namespace benchgui::testing {
namespace {

// The pause between two looks at a condition. It leaves the GUI thread time for its own events,
// and a wait can overrun its condition by about this much.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Turns "&No" into "No", so that callers name a button as the user reads it. The text is taken by
// value because remove edits it in place.
QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// Qt lists hidden top-level widgets too, for as long as they exist, hence the visibility check.
// Null if none of the class is on show.
template <class W> W* shown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<W*>(w); found != nullptr && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

// The message box on show that has not been answered yet: an answered box may still be on show
// for a moment, and the next one may come before it has gone.
constexpr char kAnswered[] = "answeredByUser";
// A box without the mark has an invalid property, which reads as false, so it counts as pending
// until answerMessage marks it.
QMessageBox* pendingBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box != nullptr && box->isVisible() && !box->property(kAnswered).toBool()) {
            return box;
        }
    }
    return nullptr;
}

// The milliseconds between two mouse events a step sends itself, as QTest spaces its own.
constexpr int kMouseEventGap = 1;

// The entry of that name among a menu bar's or a menu's.
QAction* entryNamed(const QWidget* menu, const QString& menuName) {
    // Null is let through so that callers can pass on the result of a lookup, such as shownMenu()
    // with no menu open.
    if (menu == nullptr) {
        return nullptr;
    }
    for (QAction* a : menu->actions()) {
        if (a->property("menuName").toString() == menuName) {
            return a;
        }
    }
    return nullptr;
}

// The title of the window's menu of that name in its menu bar.
QAction* menuTitle(const QWidget* window, const QString& menuName) {
    // A window without a menu bar gives null here, just as a missing window does.
    return entryNamed(window != nullptr ? window->findChild<QMenuBar*>() : nullptr, menuName);
}

// The active popup may be something else, such as the list of a combo box; the cast then gives
// null.
QMenu* shownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Disabled entries count as well; only hidden ones and separators are passed over.
QAction* firstEntry(const QMenu& menu) {
    for (QAction* a : menu.actions()) {
        if (a->isVisible() && !a->isSeparator()) {
            return a;
        }
    }
    return nullptr;
}

// For use inside posted functions, where the test's thread is no longer waiting for a result.
// qFatal ends the process with the name of what is missing, where a null pointer would crash
// without a word.
QWidget* required(QWidget* w, const QString& what) {
    if (w == nullptr) {
        qFatal("no %s", qPrintable(what));
    }
    return w;
}

} // namespace

void GuiDriver::post(std::function<void()> action) const {
    // Queued even if called on the GUI thread, so the action runs from the event loop and post
    // returns at once. A click that opens a modal dialog may not return until the dialog closes;
    // the caller is not held up by it and can go on to operate the dialog.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action),
                              Qt::QueuedConnection);
}

void GuiDriver::waitUntil(const std::string& what, const std::function<bool()>& holds) const {
    // The steady clock is not moved by changes of the system time, so the deadline keeps its
    // length.
    const auto end = std::chrono::steady_clock::now() + deadline_;
    // The condition is asked before the clock is read: one that already holds costs no pause, and
    // even a deadline of zero gets one look.
    while (!ask(holds)) {
        if (std::chrono::steady_clock::now() > end) {
            throw DriverTimeout("waited in vain for " + what +
                                "; windows on show:" + windowsOnShow());
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string GuiDriver::windowsOnShow() const {
    return ask([] {
        std::string list;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                // Goes into the text of a timeout. A message box adds what it says, because an
                // unexpected one in the way often explains why the awaited thing did not come.
                list += " [" + w->windowTitle().toStdString() + "]";
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    list += " saying \"" + box->text().toStdString() + "\"";
                }
            }
        }
        return list;
    });
}

// False as soon as the box is marked as answered, even if it is still visible for a moment. To be
// called on the GUI thread, as in a wait's condition.
bool GuiDriver::messageOnShow() { return pendingBox() != nullptr; }

QWidget* GuiDriver::window(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Prompts are left out, so a message box that bears the program's title is not taken for
        // one of its windows.
        const bool prompt =
            qobject_cast<QMessageBox*>(w) != nullptr || qobject_cast<QFileDialog*>(w) != nullptr;
        // Titles that go on, for instance with a file name, still match. The first match in Qt's
        // list is taken, so the given start has to fit only one window on show.
        if (w->isVisible() && !prompt && w->windowTitle().startsWith(title)) {
            return w;
        }
    }
    return nullptr;
}

QWidget* GuiDriver::control(const QString& title, int id) {
    QWidget* w = window(title);
    // Control 12 is the child named "ctl12", at any depth. Hidden controls are found as well, so
    // callers that need a visible one have to check.
    return w == nullptr ? nullptr : w->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id));
}

void GuiDriver::waitForWindow(const QString& title) const {
    waitUntil("the window " + title.toStdString(), [title] { return window(title) != nullptr; });
}

void GuiDriver::waitWindowGone(const QString& title) const {
    // Holds at once if the window was never on show, so wait for it to open before waiting for it
    // to go.
    waitUntil("the window " + title.toStdString() + " to close",
              [title] { return window(title) == nullptr; });
}

void GuiDriver::click(const QString& title, int id) const {
    waitUntil("an enabled control " + std::to_string(id) + " in " + title.toStdString(),
              [title, id] {
                  QWidget* c = control(title, id);
                  // A control can exist long before it can be used: one on a page behind is not
                  // visible, and one in a window blocked by program state may be disabled.
                  return c != nullptr && c->isEnabled() && c->isVisible();
              });
    // The control is looked up afresh, since events handled after the wait could have replaced or
    // removed it. Without a position, QTest clicks the middle of the widget.
    post([title, id] { QTest::mouseClick(required(control(title, id), title), Qt::LeftButton); });
}

void GuiDriver::clickCheckBox(const QString& title, int id) const {
    const auto box = [title, id] { return qobject_cast<QCheckBox*>(control(title, id)); };
    waitUntil("an enabled check box " + std::to_string(id) + " in " + title.toStdString(),
              [box] { return box() != nullptr && box()->isEnabled() && box()->isVisible(); });
    post([box] {
        QCheckBox* b = box();
        QStyleOptionButton option;
        option.initFrom(b);
        // A check box reacts only on its mark and label. In a box 200 wide whose mark and label
        // take up 60, a click in the middle would hit empty space, so the click goes to the middle
        // of the mark.
        const QRect mark = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, b);
        QTest::mouseClick(b, Qt::LeftButton, {}, mark.center());
    });
}

void GuiDriver::typeIntoNamed(const QString& title, const QString& name,
                              const QString& text) const {
    const auto find = [title, name] {
        QWidget* w = window(title);
        return w == nullptr ? nullptr : w->findChild<QLineEdit*>(name);
    };
    waitUntil("the box " + name.toStdString() + " in " + title.toStdString(),
              [find] { return find() != nullptr && find()->isEnabled(); });
    post([find, text] {
        QLineEdit* box = find();
        box->setFocus(Qt::MouseFocusReason);
        // Clears the box as a user does, key by key, so the program sees each edit. The length is
        // read once before the first Backspace: "64" takes two, an empty box none. Setting the
        // text directly would skip the key handling.
        QTest::keyClick(box, Qt::Key_End);
        for (qsizetype i = box->text().size(); i > 0; --i) {
            QTest::keyClick(box, Qt::Key_Backspace);
        }
        QTest::keyClicks(box, text);
    });
}

void GuiDriver::clickInto(const QString& title, const QString& name) const {
    const auto find = [title, name] {
        QWidget* w = window(title);
        return w == nullptr ? nullptr : w->findChild<QLineEdit*>(name);
    };
    waitUntil("the box " + name.toStdString() + " in " + title.toStdString(),
              [find] { return find() != nullptr && find()->isEnabled() && find()->isVisible(); });
    post([find] {
        QLineEdit* box = find();
        const QRect r = box->rect();
        // Close to the right edge, so the cursor lands behind any text shorter than the box. In a
        // box 100 wide, right() is 99 and the click falls at x = 97.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(r.right() - 2, r.center().y()));
    });
}

void GuiDriver::pressKey(const QString& title, const QString& name, int key,
                         Qt::KeyboardModifiers modifiers) const {
    // Does not wait first: the window and the widget have to be there when the queued call runs,
    // or required ends the program.
    post([title, name, key, modifiers] {
        QWidget* w = window(title);
        QTest::keyClick(required(w == nullptr ? nullptr : w->findChild<QWidget*>(name), name),
                        Qt::Key(key), modifiers);
    });
}

void GuiDriver::typeKeys(const QString& title, const QString& name, const QString& text) const {
    post([title, name, text] {
        QWidget* w = window(title);
        // Types at the cursor and clears nothing, unlike typeIntoNamed. It does not wait for the
        // widget either.
        QTest::keyClicks(required(w == nullptr ? nullptr : w->findChild<QWidget*>(name), name),
                         text);
    });
}

void GuiDriver::typeInto(const QString& title, int id, const QString& text) const {
    typeIntoNamed(title, QStringLiteral("ctl%1").arg(id), text);
}

void GuiDriver::chooseItem(const QString& title, int id, const QString& text) const {
    const auto find = [title, id] { return qobject_cast<QComboBox*>(control(title, id)); };
    waitUntil("the entry " + text.toStdString() + " in list " + std::to_string(id), [find, text] {
        QComboBox* list = find();
        // Lists are often filled after their window opens, so the wait covers the entry itself and
        // not just the list.
        return list != nullptr && list->isEnabled() && list->isVisible() &&
               list->findText(text) >= 0;
    });
    post([find, text] {
        QComboBox* list = find();
        list->setFocus(Qt::MouseFocusReason);
        // Home goes to the first entry and each Down moves one on, so the entry at index 3 takes
        // three. The entries passed become current in turn, and the program reacts to each. Down
        // skips disabled entries, so the count is right only if those before the wanted one are
        // enabled.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = list->findText(text); i > 0; --i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
    });
}

void GuiDriver::clickListItem(const QString& title, int id, const QString& text) const {
    const auto item = [title, id, text]() -> QListWidgetItem* {
        auto* list = qobject_cast<QListWidget*>(control(title, id));
        const QList<QListWidgetItem*> found =
            list == nullptr ? QList<QListWidgetItem*>{} : list->findItems(text, Qt::MatchExactly);
        // If several entries have the same text, the first is taken.
        return found.isEmpty() ? nullptr : found.front();
    };
    waitUntil("the entry " + text.toStdString() + " of list " + std::to_string(id),
              [item] { return item() != nullptr; });
    post([item] {
        QListWidgetItem* entry = item();
        QListWidget* list = entry->listWidget();
        // Scrolling comes first, as an entry outside the visible part has its rectangle outside
        // the viewport. The rectangle is in viewport coordinates, so the viewport gets the click
        // and not the list.
        list->scrollToItem(entry);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(entry).center());
    });
}

void GuiDriver::closeWindow(const QString& title) const {
    waitForWindow(title);
    // close() sends a close event, as the title bar's button does, so the window may still refuse
    // or ask first.
    post([title] { required(window(title), title)->close(); });
}

void GuiDriver::clickListRow(const QString& title, int id, int row) const {
    waitUntil("row " + std::to_string(row) + " of list " + std::to_string(id), [title, id, row] {
        auto* list = qobject_cast<QListWidget*>(control(title, id));
        // Rows count from 0: row 1 needs a list of at least two entries.
        return list != nullptr && list->count() > row;
    });
    post([title, id, row] {
        auto* list = qobject_cast<QListWidget*>(control(title, id));
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    });
}

void GuiDriver::clickTab(const QString& title, int id, int index) const {
    // The control may be a tab widget, whose bar is a child of it, or a bare tab bar. Anything
    // else gives null, and the wait then times out.
    const auto bar = [title, id]() -> QTabBar* {
        QWidget* c = control(title, id);
        if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
            return tabs->tabBar();
        }
        return c == nullptr ? nullptr : qobject_cast<QTabBar*>(c);
    };
    waitUntil("the tabs " + std::to_string(id),
              [bar, index] { return bar() != nullptr && bar()->count() > index; });
    post([bar, index] {
        QTabBar* tabs = bar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    });
}

void GuiDriver::chooseMenu(const QString& title, const QString& menuName) const {
    const auto find = [title, menuName]() -> QAction* {
        QWidget* w = window(title);
        if (w == nullptr) {
            return nullptr;
        }
        // Searches every action under the window, so entries of submenus are found too and no menu
        // needs to be open.
        for (QAction* a : w->findChildren<QAction*>()) {
            if (a->property("menuName").toString() == menuName) {
                return a;
            }
        }
        return nullptr;
    };
    waitUntil("the enabled menu entry " + menuName.toStdString(),
              [find] { return find() != nullptr && find()->isEnabled(); });
    // Triggers the entry without opening its menu. clickMenuTitleLow and clickOpenMenuEntry are
    // for tests of the menus themselves.
    post([find] { find()->trigger(); });
}

void GuiDriver::clickMenuTitleLow(const QString& title, const QString& menuName) const {
    waitUntil("the menu title " + menuName.toStdString(), [title, menuName] {
        QWidget* modal = QApplication::activeModalWidget();
        // Another modal window would block the press, so the step waits until none is up or the
        // active one is this window.
        return (modal == nullptr || modal == window(title)) &&
               menuTitle(window(title), menuName) != nullptr;
    });
    post([title, menuName] {
        QWidget* w = required(window(title), title);
        QAction* top = menuTitle(w, menuName);
        auto* bar = w->findChild<QMenuBar*>();
        // The title's rectangle is relative to the menu bar, while the press goes to the native
        // window, so the point is mapped. Sent there, the press takes Qt's usual way to the widget
        // under it.
        const QPoint at = bar->mapTo(w, bar->actionGeometry(top).center());
        QApplication::setActiveWindow(w);
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
        // The menu the press opened has the pointer: the window system hands it the moves, the
        // button still down, and the release, wherever they are.
        QMenu* menu = shownMenu();
        QAction* first = menu != nullptr ? firstEntry(*menu) : nullptr;
        // With no menu opened, or nothing in it to move to, the release still has to be sent, or
        // the left button would count as held in later steps.
        if (first == nullptr) {
            QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at);
            return;
        }
        QWindow* grabbing = menu->windowHandle();
        const QPoint pressed = w->mapToGlobal(at);
        const int entry = menu->mapToGlobal(menu->actionGeometry(first).center()).y();
        const auto send = [grabbing](const QPoint& global, Qt::MouseButtons held,
                                     Qt::MouseButton button, QEvent::Type type) {
            // Moves the time on with each event, so that the moves and the release carry rising
            // timestamps after the press.
            QTest::lastMouseTimestamp += kMouseEventGap;
            qt_handleMouseEvent(grabbing, grabbing->mapFromGlobal(global), global, held, button,
                                type, {}, QTest::lastMouseTimestamp);
        };
        QPoint now = pressed;
        // One pixel a move, straight down, until the pointer is level with the middle of the first
        // entry: from y = 110 to 150 that makes 40 moves. An entry at or above the press gets
        // none.
        while (now.y() < entry) {
            now.ry() += 1;
            send(now, Qt::LeftButton, Qt::NoButton, QEvent::MouseMove);
        }
        // QTest keeps its own record of the buttons held. Its press set the left one, and the
        // release below goes past it, so the record is cleared by hand; otherwise later QTest
        // events would still carry the button.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        send(now, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    });
}

QString GuiDriver::openMenu() const {
    return ask([] {
        // Empty when no menu is open, so a test can also check that one has closed.
        const QMenu* menu = shownMenu();
        return menu != nullptr ? menu->menuAction()->property("menuName").toString() : QString();
    });
}

void GuiDriver::clickOpenMenuEntry(const QString& menuName) const {
    // Only the active popup's own entries are searched; one in a submenu is found once that
    // submenu is the active popup.
    const auto find = [menuName] { return entryNamed(shownMenu(), menuName); };
    waitUntil("the entry " + menuName.toStdString() + " in the menu on show",
              [find] { return find() != nullptr && find()->isEnabled(); });
    post([find] {
        QAction* entry = find();
        QMenu* menu = shownMenu();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    });
}

void GuiDriver::pressToolButton(const QString& title, const QString& key) const {
    const auto find = [title, key]() -> QWidget* {
        QWidget* w = window(title);
        if (w == nullptr) {
            return nullptr;
        }
        for (QToolBar* bar : w->findChildren<QToolBar*>()) {
            for (QAction* a : bar->actions()) {
                // A disabled action is treated as not found, so the wait lasts until the button
                // can be pressed.
                if (a->objectName() == key && a->isEnabled()) {
                    return bar->widgetForAction(a);
                }
            }
        }
        return nullptr;
    };
    waitUntil("the tool button " + key.toStdString(), [find] { return find() != nullptr; });
    post([find] { QTest::mouseClick(find(), Qt::LeftButton); });
}

void GuiDriver::answerMessage(const QString& button) const {
    const auto find = [button]() -> QPushButton* {
        QMessageBox* box = pendingBox();
        if (box == nullptr) {
            return nullptr;
        }
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            // The whole label has to match, without its mnemonic: "No" finds "&No" but not "No to
            // All".
            if (withoutMnemonic(b->text()) == button) {
                return b;
            }
        }
        return nullptr;
    };
    waitUntil("a message box with " + button.toStdString(), [find] { return find() != nullptr; });
    post([find] {
        QPushButton* b = find();
        // Marked before the click, because the click may bring up the next box while this one is
        // still visible. A following answerMessage would otherwise find the old box again.
        b->window()->setProperty(kAnswered, true);
        QTest::mouseClick(b, Qt::LeftButton);
    });
}

QString GuiDriver::messageText() const {
    waitUntil("a message box", [] { return pendingBox() != nullptr; });
    return ask([] {
        // Looked up a second time, as the box may have gone between the wait and this call; the
        // text is then empty.
        QMessageBox* box = pendingBox();
        return box == nullptr ? QString() : box->text();
    });
}

QStringList GuiDriver::messageButtons() const {
    waitUntil("a message box", [] { return pendingBox() != nullptr; });
    return ask([] {
        QStringList texts;
        if (QMessageBox* box = pendingBox()) {
            for (QPushButton* b : box->findChildren<QPushButton*>()) {
                texts << withoutMnemonic(b->text());
            }
        }
        return texts;
    });
}

QStringList GuiDriver::fileTypes() const {
    waitUntil("a file dialog", [] { return shown<QFileDialog>() != nullptr; });
    return ask([] {
        QFileDialog* dialog = shown<QFileDialog>();
        return dialog == nullptr ? QStringList() : dialog->nameFilters();
    });
}

namespace {

// GUI thread: picks the type at `typeIndex` of the file dialog's type box with the keyboard.
void pickFileType(QFileDialog* dialog, int typeIndex) {
    // This is the name of the type box in Qt's own file dialog. A native dialog of the platform
    // has no such child widgets.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // A negative index leaves the type as it is. Index 2 takes Home and two Downs.
    if (typeIndex >= 0 && types != nullptr) {
        types->setFocus(Qt::TabFocusReason);
        QTest::keyClick(types, Qt::Key_Home);
        for (int i = 0; i < typeIndex; ++i) {
            QTest::keyClick(types, Qt::Key_Down);
        }
    }
}

// GUI thread: the file dialog's view of its folder on show and the index of an entry by name.
QModelIndex listedFile(const QString& name, QAbstractItemView*& view) {
    QFileDialog* dialog = shown<QFileDialog>();
    if (dialog == nullptr) {
        return {};
    }
    for (QAbstractItemView* each : dialog->findChildren<QAbstractItemView*>()) {
        const QString which = each->objectName();
        // The dialog holds further item views, such as its side bar, and only one of these two is
        // visible at a time, depending on whether it shows a list or details.
        if (!each->isVisible() || (which != "listView" && which != "treeView")) {
            continue;
        }
        const QAbstractItemModel* model = each->model();
        // Only the rows below the root index belong to the folder on show; the model holds other
        // folders as well.
        for (int row = 0; row < model->rowCount(each->rootIndex()); ++row) {
            const QModelIndex at = model->index(row, 0, each->rootIndex());
            if (model->data(at).toString() == name) {
                // Set only on success, so the caller may use the view only if the returned index
                // is valid.
                view = each;
                return at;
            }
        }
    }
    return {};
}

} // namespace

bool GuiDriver::fileListed(const QString& name) {
    QAbstractItemView* view = nullptr;
    return listedFile(name, view).isValid();
}

void GuiDriver::openListedFile(const QString& name) const {
    waitUntil("the file " + name.toStdString() + " in the file dialog's list",
              [name] { return fileListed(name); });
    post([name] {
        QAbstractItemView* view = nullptr;
        const QModelIndex at = listedFile(name, view);
        // The entry has to be scrolled into view before its rectangle is read, or the clicks could
        // fall outside the viewport. A single click selects it, then the double click opens it.
        view->scrollTo(at);
        const QPoint centre = view->visualRect(at).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    });
}

void GuiDriver::chooseTypeAndType(int typeIndex, const QString& text) const {
    waitUntil("a file dialog", [] { return shown<QFileDialog>() != nullptr; });
    post([typeIndex, text] {
        QFileDialog* dialog = shown<QFileDialog>();
        pickFileType(dialog, typeIndex);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::mouseClick(name, Qt::LeftButton, {}, name->rect().center());
        // End puts the cursor behind the name already there, so the text is added to it, where
        // chooseFile replaces the name. The type is picked first, as that moves the focus away
        // from the name box.
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, text);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

void GuiDriver::chooseFile(const QString& path, int typeIndex) const {
    waitUntil("a file dialog", [] { return shown<QFileDialog>() != nullptr; });
    post([path, typeIndex] {
        QFileDialog* dialog = shown<QFileDialog>();
        pickFileType(dialog, typeIndex);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus(Qt::TabFocusReason);
        // Selects and deletes any name the dialog proposes, so that the path stands alone when
        // Return accepts it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

} // namespace benchgui::testing
