// Plays the user of a Qt program whose event loop runs on the main thread, from a thread of its
// own: each action is posted to the GUI thread and returns at once (it may open a modal loop
// there, in which the later actions run), each question is posted and its answer waited for, and
// every wait has a deadline. Windows are named by the start of their titles (message boxes and
// file dialogs apart), controls by their identities.
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

class QWidget;

namespace benchgui::testing {

// A wait that passed its deadline.
class DriverTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GuiDriver {
public:
    explicit GuiDriver(std::chrono::milliseconds deadline) : deadline_(deadline) {}

    // Runs `action` on the GUI thread, without waiting for it.
    void post(std::function<void()> action) const;
    // Runs `question` on the GUI thread and gives back its answer.
    template <class F> auto ask(F question) const -> decltype(question()) {
        using Answer = decltype(question());
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        post([promise, question] { promise->set_value(question()); });
        if (answer.wait_for(deadline_) != std::future_status::ready) {
            throw DriverTimeout("the program did not answer in time");
        }
        return answer.get();
    }
    // Asks `holds` again and again until it is true.
    void waitUntil(const std::string& what, const std::function<bool()>& holds) const;

    // The user's steps. A window is a visible top-level window of the title given.
    void waitForWindow(const QString& title) const;
    void waitWindowGone(const QString& title) const;
    void click(const QString& window, int control) const;
    // Clicks a check box on its box: its row reaches past its label, and only the box and the
    // label take a click.
    void clickCheckBox(const QString& window, int control) const;
    // Rubs out the text of a box (End, then Backspace) and types `text` in.
    void typeInto(const QString& window, int control, const QString& text) const;
    void typeIntoNamed(const QString& window, const QString& name, const QString& text) const;
    // Clicks into the box of that name, at the end of its text.
    void clickInto(const QString& window, const QString& name) const;
    // Presses a key in the widget of that name, which has the focus; types text there as it is.
    void pressKey(const QString& window, const QString& name, int key,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void typeKeys(const QString& window, const QString& name, const QString& text) const;
    // Chooses the entry of that text in a drop-down list with the keyboard (Home, then Down).
    void chooseItem(const QString& window, int control, const QString& text) const;
    // Clicks the list's entry of that text.
    void clickListItem(const QString& window, int control, const QString& text) const;
    // Closes the window with its close box.
    void closeWindow(const QString& window) const;
    // Clicks the list's entry at `row`.
    void clickListRow(const QString& window, int control, int row) const;
    // Clicks the tab at `index` of the tab control.
    void clickTab(const QString& window, int control, int index) const;
    // Chooses the menu entry of that name (the entry must be enabled).
    void chooseMenu(const QString& window, const QString& menuName) const;
    // Presses on the title of the window's menu of that name and, the button held, moves the
    // pointer down a pixel at a time onto the menu's first entry and lets go there: a click a
    // little low on the title, as a real mouse gives it.
    void clickMenuTitleLow(const QString& window, const QString& menuName) const;
    // The name of the menu on show; empty when none is.
    QString openMenu() const;
    // Clicks the entry of that name in the menu on show.
    void clickOpenMenuEntry(const QString& menuName) const;
    // Presses the tool bar button of that key.
    void pressToolButton(const QString& window, const QString& key) const;
    // Clicks the button of that text (without its "&") in the message box on show.
    void answerMessage(const QString& button) const;
    // The text of the message box on show, and its buttons' texts (without their "&").
    QString messageText() const;
    QStringList messageButtons() const;
    // In the file dialog on show: picks the file type at `typeIndex` with the keyboard, types
    // the path over the name box's text and presses Enter.
    void chooseFile(const QString& path, int typeIndex = -1) const;
    // In the file dialog on show: picks the file type at `typeIndex` with the keyboard; clicks
    // into the name box and types `text` behind what it holds, then presses Enter.
    void chooseTypeAndType(int typeIndex, const QString& text) const;
    // In the file dialog on show: double-clicks the entry of that name in its list of files.
    void openListedFile(const QString& name) const;
    // GUI thread: whether the file dialog on show lists a file of that name in its folder.
    static bool fileListed(const QString& name);
    // The file types the file dialog on show offers.
    QStringList fileTypes() const;

    // The titles of the windows on show (and what a message box says).
    std::string windowsOnShow() const;

    // GUI thread only: the window, a control of it, whether a message box not answered yet is
    // on show.
    static bool messageOnShow();
    static QWidget* window(const QString& title);
    static QWidget* control(const QString& window, int control);

private:
    std::chrono::milliseconds deadline_;
};

} // namespace benchgui::testing
