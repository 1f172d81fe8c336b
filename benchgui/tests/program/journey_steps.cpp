// The emulator's headers come before Qt's, whose keywords they use as names.
#include "program_fixture.h"

#include "journey_steps.h"

#include "benchgui/mainwin/frm_main.h"
#include "benchgui/setup/frm_setup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

namespace benchgui::testing {

namespace {

// Call it on the GUI thread. A control that is missing or is no check box reads as unchecked.
bool checked(int control) {
    auto* box = qobject_cast<QCheckBox*>(GuiDriver::control(kSetupDialog, control));
    return box != nullptr && box->isChecked();
}

// The page of "Setup Test Configuration" with "Offered (actual) Load".
constexpr int kPreferencePage = 1;

} // namespace

// Visibility is tested as well as type, because a closed dialog can stay among the top-level
// widgets until it is deleted. All five types derive from QDialog, which the static_cast relies
// on.
QDialog* ShownPrompt() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool prompt = qobject_cast<QMessageBox*>(w) != nullptr ||
                            qobject_cast<QFileDialog*>(w) != nullptr ||
                            qobject_cast<QPrintDialog*>(w) != nullptr ||
                            qobject_cast<QPageSetupDialog*>(w) != nullptr ||
                            qobject_cast<QInputDialog*>(w) != nullptr;
        if (prompt && w->isVisible()) {
            return static_cast<QDialog*>(w);
        }
    }
    return nullptr;
}

void CancelPrompt(const GuiDriver& d) {
    d.waitUntil("a prompt", [] { return ShownPrompt() != nullptr; });
    // Posted, not asked, so that a modal loop opened by the click cannot hold up this thread; the
    // wait below tells when the prompt has closed.
    d.post([] {
        for (QPushButton* b : ShownPrompt()->findChildren<QPushButton*>()) {
            if (b->isVisible() && b->text().remove('&') == QStringLiteral("Cancel")) {
                QTest::mouseClick(b, Qt::LeftButton);
                // Without this return, reject() would run after the click, when ShownPrompt() may
                // already give null.
                return;
            }
        }
        ShownPrompt()->reject();
    });
    d.waitUntil("the prompt to close", [] { return ShownPrompt() == nullptr; });
}

void PickFirstPair(const GuiDriver& d) {
    d.clickListRow(kMainWindow, IDC_MAIN_LISTFROM, 0);
    d.clickListRow(kMainWindow, IDC_MAIN_LISTTO, 1);
    d.click(kMainWindow, IDC_MAIN_COMMANDADD);
    // The count must be exactly 1, so the pair list has to be empty beforehand.
    d.waitUntil("the pair", [] { return ListCount(kMainWindow, IDC_MAIN_LISTPAIRS) == 1; });
}

void SetShortTests(const GuiDriver& d, std::initializer_list<int> tests, bool offeredLoad,
                   int seconds) {
    OpenOneTrialOf64Bytes(d, tests);
    for (const int test : tests) {
        // Tests count from 1, tabs from 0, and the boxes of each tab have consecutive identities:
        // test 3 uses tab 2 and IDC_SETUP_TEXTDURATION + 2.
        const int page = test - 1;
        d.clickTab(kSetupDialog, IDC_SETUP_SSTAB2, page);
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTDURATION + page, QString::number(seconds));
        // The rate is carried over as the text shown, so the maximum matches the initial rate
        // without any number parsing or rounding.
        const QString initial = d.ask([page] {
            QWidget* box = GuiDriver::control(kSetupDialog, IDC_SETUP_TEXTINITIALRATE + page);
            return box == nullptr ? QString() : box->property("text").toString();
        });
        d.typeInto(kSetupDialog, IDC_SETUP_TEXTMAXRATE + page, initial);
    }
    d.clickTab(kSetupDialog, IDC_SETUP_SSTAB1, kPreferencePage);
    // A click toggles the box, so it is clicked only when its state differs from the one wanted.
    if (d.ask([] { return checked(IDC_SETUP_CHECKOFFEREDLOAD); }) != offeredLoad) {
        d.clickCheckBox(kSetupDialog, IDC_SETUP_CHECKOFFEREDLOAD);
    }
    d.click(kSetupDialog, IDC_SETUP_COMMAND1);
    d.waitWindowGone(kSetupDialog);
}

std::vector<std::string> AwaitRunEnd(const GuiDriver& d, const QString& answer) {
    std::vector<std::string> messages;
    for (;;) {
        d.waitUntil("the end of the run or a message",
                    [] { return RunEnded() || GuiDriver::messageOnShow(); });
        // A message goes first even if the run has ended too, so the list is returned only once no
        // message is on show.
        if (!d.ask([] { return GuiDriver::messageOnShow(); })) {
            return messages;
        }
        // The text is read before the answer, which closes the box.
        messages.push_back(d.messageText().toStdString());
        d.answerMessage(d.messageButtons().contains(answer) ? answer : QStringLiteral("OK"));
    }
}

void LeaveResults(const GuiDriver& d) {
    d.chooseMenu(kResultsWindow, "IDD_SHEET_EXIT");
    // Either outcome ends this wait, since the question may not come; waiting for the window alone
    // would time out behind an open question.
    d.waitUntil("the results window to go or a question", [] {
        return GuiDriver::window(kResultsWindow) == nullptr || GuiDriver::messageOnShow();
    });
    if (d.ask([] { return GuiDriver::messageOnShow(); })) {
        d.answerMessage("No");
    }
    d.waitWindowGone(kResultsWindow);
}

} // namespace benchgui::testing
