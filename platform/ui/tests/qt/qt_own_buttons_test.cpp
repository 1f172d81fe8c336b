// The buttons a dialog window shows: the dialog's own OK, Cancel and Help (IDOK, IDCANCEL, IDHELP
// or the ids it names) or, for a dialog with none of its own, the window's row; never both. Each
// shown button does its part when clicked without a handler of the presenter's, and Return
// presses the default one.
#include "ui/core/dialog.h"
#include "ui/core/help.h"
#include "ui/core/window_layout.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/qt_text.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tbxui::qt {
namespace {

constexpr ControlId kName = 100;
constexpr ControlId kCollect = 392; // a dialog's own OK and Cancel under ids of its own
constexpr ControlId kQuit = 391;
constexpr ControlId kOwnHelp = 591;
constexpr int32_t kTopic = 534;

// A dialog whose OK takes the typed name, refused while it is empty.
class NameDialog : public Dialog {
public:
    explicit NameDialog(int32_t topic = 0) : topic_(topic) {
        controls().add(kName, ControlKind::Edit, "lab");
    }
    int32_t helpContext() const override { return topic_; }
    std::string taken;

protected:
    bool onOK() override {
        taken = controls().text(kName);
        return !taken.empty();
    }

private:
    int32_t topic_;
};

std::unique_ptr<Dialog> WithStandardButtons() {
    auto d = std::make_unique<NameDialog>(kTopic);
    ControlSet& c = d->controls();
    c.add(IDOK, ControlKind::Button, "OK");
    c.add(IDCANCEL, ControlKind::Button, "Cancel");
    c.add(IDHELP, ControlKind::Button, "&Help");
    c.setDefaultButton(IDOK);
    c.setLayout({column({control(kName), buttonRow({IDOK, IDCANCEL, IDHELP})}), std::nullopt});
    return d;
}

std::unique_ptr<Dialog> WithButtonsOfItsOwnIds() {
    auto d = std::make_unique<NameDialog>(kTopic);
    d->setButtons({kCollect, kQuit, kOwnHelp});
    ControlSet& c = d->controls();
    c.add(kCollect, ControlKind::Button, "&OK");
    c.add(kQuit, ControlKind::Button, "&Cancel");
    c.add(kOwnHelp, ControlKind::Button, "Help");
    c.setDefaultButton(kCollect);
    c.setLayout({column({control(kName), buttonRow({kCollect, kQuit, kOwnHelp})}), std::nullopt});
    return d;
}

std::unique_ptr<Dialog> WithoutButtons(int32_t topic) {
    auto d = std::make_unique<NameDialog>(topic);
    d->controls().setLayout({control(kName), std::nullopt});
    return d;
}

std::unique_ptr<Dialog> DoingWithout() {
    std::unique_ptr<Dialog> d = WithoutButtons(kTopic);
    d->setWindowButtons(false);
    return d;
}

// What the user does once the window shows: clicks the shown button of this text, or presses
// the key; the texts of every shown button are read first.
struct Case {
    const char* name;
    std::function<std::unique_ptr<Dialog>()> make;
    QString click; // empty: `key` instead
    int key;
    int32_t result;
    bool helped; // Help asked for the dialog's topic (the window then closed with Escape)
    QStringList shown;
};

const Case kCases[] = {
    {"own IDOK, OK", WithStandardButtons, "OK", 0, IDOK, false, {"OK", "Cancel", "Help"}},
    {"own IDOK, Cancel",
     WithStandardButtons,
     "Cancel",
     0,
     IDCANCEL,
     false,
     {"OK", "Cancel", "Help"}},
    {"own IDOK, Return",
     WithStandardButtons,
     {},
     Qt::Key_Return,
     IDOK,
     false,
     {"OK", "Cancel", "Help"}},
    {"own IDOK, Help", WithStandardButtons, "Help", 0, IDCANCEL, true, {"OK", "Cancel", "Help"}},
    {"own ids, OK", WithButtonsOfItsOwnIds, "OK", 0, IDOK, false, {"OK", "Cancel", "Help"}},
    {"own ids, Cancel",
     WithButtonsOfItsOwnIds,
     "Cancel",
     0,
     IDCANCEL,
     false,
     {"OK", "Cancel", "Help"}},
    {"own ids, Return",
     WithButtonsOfItsOwnIds,
     {},
     Qt::Key_Return,
     IDOK,
     false,
     {"OK", "Cancel", "Help"}},
    {"own ids, Help", WithButtonsOfItsOwnIds, "Help", 0, IDCANCEL, true, {"OK", "Cancel", "Help"}},
    {"window row, OK", [] { return WithoutButtons(0); }, "OK", 0, IDOK, false, {"OK", "Cancel"}},
    {"window row, Cancel",
     [] { return WithoutButtons(0); },
     "Cancel",
     0,
     IDCANCEL,
     false,
     {"OK", "Cancel"}},
    {"window row, Return",
     [] { return WithoutButtons(0); },
     {},
     Qt::Key_Return,
     IDOK,
     false,
     {"OK", "Cancel"}},
    {"window row with a topic, Help",
     [] { return WithoutButtons(kTopic); },
     "Help",
     0,
     IDCANCEL,
     true,
     {"OK", "Cancel", "Help"}},
    {"doing without, Escape", DoingWithout, {}, Qt::Key_Escape, IDCANCEL, false, {}},
};

QPushButton* ShownButton(const QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().remove(QLatin1Char('&')) == text) {
            return button;
        }
    }
    return nullptr;
}

TEST(QtOwnButtons, EachShownButtonDoesItsPartAndNoDialogShowsTwoRows) {
    MemoryHelp help;
    installHelp(&help);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        help.requests.clear();
        QtDialogRunner runner;
        QStringList shown;
        runner.onShown = [&](DialogWindow& w) {
            for (const QPushButton* button : w.findChildren<QPushButton*>()) {
                if (button->isVisible()) {
                    shown << button->text().remove(QLatin1Char('&'));
                }
            }
            if (c.click.isEmpty()) {
                QTest::keyClick(w.focusWidget() != nullptr ? w.focusWidget() : &w, Qt::Key(c.key));
            } else if (QPushButton* button = ShownButton(w, c.click)) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
            if (w.isVisible()) {
                QTest::keyClick(&w, Qt::Key_Escape); // what the click left open
            }
        };
        const std::unique_ptr<Dialog> dialog = c.make();
        EXPECT_EQ(runner.runModal(*dialog), c.result);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(!help.requests.empty(), c.helped);
        if (c.helped && !help.requests.empty()) {
            EXPECT_EQ(help.requests.front().context, uint32_t(kTopic));
        }
    }
    installHelp(nullptr);
}

// OK asks the presenter first: a refusal keeps the window open with what the user typed.
TEST(QtOwnButtons, OwnOkRefusedByThePresenterKeepsTheWindowOpen) {
    QtDialogRunner runner;
    bool stayedOpen = false;
    runner.onShown = [&](DialogWindow& w) {
        auto* name = w.findChild<QWidget*>(controlName(kName));
        QTest::keyClick(name, Qt::Key_End);
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(name, Qt::Key_Backspace);
        }
        QTest::mouseClick(ShownButton(w, QStringLiteral("OK")), Qt::LeftButton);
        stayedOpen = w.isVisible();
        QTest::mouseClick(ShownButton(w, QStringLiteral("Cancel")), Qt::LeftButton);
    };
    const std::unique_ptr<Dialog> dialog = WithButtonsOfItsOwnIds();
    EXPECT_EQ(runner.runModal(*dialog), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(static_cast<NameDialog&>(*dialog).taken, "");
}

} // namespace
} // namespace tbxui::qt
