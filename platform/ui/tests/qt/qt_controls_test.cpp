/*
 * Drives real Qt widgets with synthetic keys and clicks and compares them with the ControlSet they
 * are bound to. A typical test declares controls, registers handlers, builds a form and then acts
 * from one side: a user's action must reach the model and its handlers, and a call from code must
 * show in the widget. Dialog tests go through QtDialogRunner, whose onShown callback acts while
 * runModal() has not yet returned. Two more tests cover the clipboard and the dispatcher between
 * threads. Scripted prompts and the in-memory desktop are installed as pointers to short-lived
 * objects and taken out again when a test ends.
 */
#include "regime_cases.h"
#include "samples/sample_dialog.h"
#include "shown_form.h"
#include "ui/core/application.h"
#include "ui/core/desktop.h"
#include "ui/core/prompt.h"
#include "ui/qt/control_binder.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/services.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <clocale>
#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

// One table of cases runs against the model with widgets attached, so a signal sent back by a
// widget would show up as an extra entry in the log.
TEST(QtControls, RegimeTableHoldsWithWidgetsBound) {
    for (const regime::Case& tc : regime::cases()) {
        SCOPED_TRACE(tc.name);
        ControlSet c(tc.regime);
        regime::declare(c);
        ControlBinder binder(c);
        QWidget host;
        binder.buildForm(&host);
        std::vector<std::string> log;
        tc.before(c);
        // Watching starts after the case's preparation, so the log holds just what act() causes.
        regime::watch(c, log);
        tc.act(c);
        // Lets queued events run first; a notification that arrives late would otherwise escape
        // the comparison.
        QApplication::processEvents();
        EXPECT_EQ(log, tc.expected);
        if (tc.after) {
            EXPECT_TRUE(tc.after(c));
        }
        // The widgets show what the model holds, whatever Qt would have chosen itself.
        EXPECT_EQ(find<QComboBox>(host, regime::kCombo)->currentIndex(),
                  c.selection(regime::kCombo));
        // Qt's isChecked() is also true for a grey box, which agrees with a model state of 2 being
        // non-zero.
        EXPECT_EQ(find<QCheckBox>(host, regime::kCheck)->isChecked(), c.check(regime::kCheck) != 0);
    }
}

TEST(QtControls, UserActionsOnWidgetsReachTheModel) {
    ControlSet c(Regime::ClassLibrary);
    regime::declare(c);
    // Filled before the log is attached and without a selection, so the Down key below moves from
    // -1 to item 0.
    regime::fill(c, regime::kCombo);
    ShownForm form(c);
    QWidget& host = form.host;
    std::vector<std::string> log;
    regime::watch(c, log);
    QTest::keyClicks(find<QLineEdit>(host, regime::kEdit), "ab");
    clickIndicator(find<QCheckBox>(host, regime::kCheck));
    auto* combo = find<QComboBox>(host, regime::kCombo);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down); // the user moves the selection
    EXPECT_EQ(c.text(regime::kEdit), "ab");
    EXPECT_EQ(c.check(regime::kCheck), 1);
    EXPECT_EQ(c.selection(regime::kCombo), 0);
    // Focus events depend on the window manager; the notifications of the actions must be there.
    for (const char* want : {"Change:10", "Click:13", "SelChange:11", "SelEndOk:11"}) {
        EXPECT_NE(std::find(log.begin(), log.end(), want), log.end()) << want;
    }
}

TEST(QtControls, WideSpinHoldsTheTopOfTheUnsignedRange) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Spin);
    // The top is 2^32 - 1, more than the int that a plain QSpinBox works with can hold.
    c.setRange(1, 1, 4294967295LL);
    ShownForm form(c);
    QWidget& host = form.host;
    auto* spin = find<WideSpinBox>(host, 1);
    ASSERT_NE(spin, nullptr);
    spin->setFocus();
    // Selects the old number so that the typed one replaces it; Return then commits it. Up goes
    // from 4294967294 to 4294967295, and the second Up must neither pass the top nor wrap round to
    // 1.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, "4294967294");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(c.value(1), 4294967294LL);
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up); // stops at the top
    EXPECT_EQ(c.value(1), 4294967295LL);
    EXPECT_EQ(fromQt(spin->text()), "4294967295");
}

TEST(QtControls, ApplicationKeepsNumbersInTheCLocaleAndLearnsTheScreenDepth) {
    // With nullptr setlocale() just asks. Under a locale with a decimal comma, printf and strtod
    // would write and read "1,5" where the programs expect "1.5".
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(platformFacts().screenBitsPerPixel, QGuiApplication::primaryScreen()->depth());
}

namespace {

// Gives each dialog test its own prompt, runner and settings. The prompt is installed by its
// address, so TearDown() has to withdraw it before the member is destroyed.
struct QtDialogTest : ::testing::Test {
    ScriptedPrompt prompt;
    QtDialogRunner runner;
    samples::PortSettings settings;
    void SetUp() override { installPrompts(&prompt); }
    void TearDown() override { installPrompts(nullptr); }
};

// Types as a user does, through key events, so the edit's own checks and signals take part;
// selecting first makes the text replace the old one.
void typeInto(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

TEST_F(QtDialogTest, SampleDialogStoresWhatIsTypedAndRefusesABadRate) {
    int shown = 0;
    // Runs while runModal() is still on the stack, so everything here happens in the open dialog.
    // The first OK is refused because of the rate 0; the second finds valid values and ends the
    // modal run.
    runner.onShown = [&](DialogWindow& w) {
        ++shown;
        auto* rate = find<QLineEdit>(w, samples::IDC_RATE);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->text(), QStringLiteral("100"));
        typeInto(rate, "0");
        // The answer has to be waiting before the click, because the refused OK asks its prompt
        // inside that click.
        prompt.answer(IDOK);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible()); // refused: still open
        // The refused field has its whole text selected, ready to be typed over.
        EXPECT_EQ(rate->selectedText(), QStringLiteral("0"));
        // The highest value a uint32_t can hold, and also the upper limit in the message checked
        // at the end.
        typeInto(rate, "4294967295");
        auto* address = w.findChild<IpAddressEdit*>(controlName(samples::IDC_ADDRESS));
        ASSERT_NE(address, nullptr);
        // typeInto() sets the focus for each field, so the loop does not depend on one field
        // passing it to the next; one or two digits would not do that.
        for (int i = 0; i < 4; ++i) {
            typeInto(address->field(i), std::array{"10", "1", "2", "3"}[size_t(i)]);
        }
        clickIndicator(w.findChild<QAbstractButton*>(controlName(samples::IDC_MODE_B)));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    };
    samples::PortSettingsDialog dlg(settings);
    EXPECT_EQ(runner.runModal(dlg), IDOK);
    // One showing and one prompt: the refused OK kept the same window open, and the second OK had
    // nothing to ask.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(settings.rate, 4294967295u);
    EXPECT_EQ(settings.address, (std::array<uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(settings.mode, 1);
    ASSERT_EQ(prompt.asked.size(), 1u);
    EXPECT_EQ(prompt.asked[0].text, wholeNumberMessage(1, 4294967295LL));
}

TEST_F(QtDialogTest, EscapeIsCancel) {
    runner.onShown = [](DialogWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); };
    samples::PortSettingsDialog dlg(settings);
    EXPECT_EQ(runner.runModal(dlg), IDCANCEL);
}

TEST_F(QtDialogTest, TheCloseBoxFollowsTheDialogsRule) {
    // With closeMeansOk() the close box goes through onOK(), which can refuse. close() then
    // returns false and the window stays; once refuse is cleared, the same call succeeds and
    // runModal() gives IDOK. The plain dialog at the end does not override the rule and gives
    // IDCANCEL.
    struct CloseIsOk : Dialog {
        bool refuse = true;
        bool closeMeansOk() const override { return true; }
        bool onOK() override { return !refuse; }
    } closeIsOk;
    runner.onShown = [&](DialogWindow& w) {
        EXPECT_FALSE(w.close()); // OK refused: the window stays
        EXPECT_TRUE(w.isVisible());
        closeIsOk.refuse = false;
        EXPECT_TRUE(w.close());
    };
    EXPECT_EQ(runner.runModal(closeIsOk), IDOK);
    runner.onShown = [](DialogWindow& w) { w.close(); };
    samples::PortSettingsDialog plain(settings);
    EXPECT_EQ(runner.runModal(plain), IDCANCEL);
}

TEST(QtServices, ClipboardCarriesPrivateFormatsAndText) {
    QtClipboard clip;
    const uint32_t fmt = clip.registerFormat("Frame Table cell List");
    const uint32_t other = clip.registerFormat("Load Table cell List");
    // The private bytes contain 0 and 0xFF, so they must not be handled as a C string or as text.
    // 0xE9 alone is not valid UTF-8, so a conversion through UTF-8 would lose the last letter of
    // the text.
    clip.set({{fmt, Bytes{0, 1, 0xFF}}}, std::string("caf\xE9"));
    EXPECT_TRUE(clip.has(fmt));
    EXPECT_FALSE(clip.has(other)); // the two lists never paste into each other
    EXPECT_EQ(clip.get(fmt), (Bytes{0, 1, 0xFF}));
    // Reading a second time proves that get() does not use the data up.
    EXPECT_EQ(clip.get(fmt), (Bytes{0, 1, 0xFF}));
    EXPECT_EQ(clip.text(), "caf\xE9"); // one byte per character both ways
}

TEST(QtServices, DispatcherRunsWorkerCallsOnTheUiThread) {
    QtDispatcher d;
    bool inline_ = false;
    // Called on the UI thread itself, the function must run at once; this thread could not wait
    // for its own event loop.
    d.sendBlocking([&] { inline_ = true; });
    EXPECT_TRUE(inline_);
    std::vector<bool> onUi;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        d.sendBlocking([&] { onUi.push_back(d.isUiThread()); });
        done = true;
    });
    // The worker is held in sendBlocking() until the UI thread has run its call, so events must be
    // handled here. Joining at once would leave both threads waiting for each other. done is
    // atomic because one thread sets it while the other reads it.
    while (!done) {
        QCoreApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(onUi, std::vector<bool>{true});
}

TEST(QtControls, CheckListClicksAndSeveralSelectedItemsReachTheModel) {
    ControlSet c;
    regime::declarePortCheckList(c, 1);
    c.setItemSelected(1, 2, true);
    ShownForm form(c);
    QWidget& host = form.host;
    auto* list = find<QListWidget>(host, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->item(2)->isSelected());
    list->item(0)->setCheckState(Qt::Checked); // as the user's click on the box does
    list->item(1)->setCheckState(Qt::Checked); // a disabled item keeps its state
    EXPECT_EQ(c.state(1).items[0].check, 1);
    // The model refuses the tick, and the widget, where Qt has already set it, must be put back to
    // match.
    EXPECT_EQ(c.state(1).items[1].check, 0);
    EXPECT_EQ(find<QListWidget>(host, 1)->item(1)->checkState(), Qt::Unchecked);
    list->item(0)->setSelected(true);
    EXPECT_EQ(c.selectedItems(1), (std::vector<int32_t>{0, 2}));
}

// Qt makes a list's first row current when the list takes the focus; that is not the user's
// choice: nothing is selected and nothing raised until the user picks a row.
TEST(QtControls, ASingleSelectionListReportsOnlyTheRowTheUserPicks) {
    ControlSet c;
    c.add(1, ControlKind::List);
    for (const char* text : {"Port A", "Port B", "Port C"}) {
        c.addItem(1, text, 0);
    }
    std::vector<int32_t> seen;
    c.on(1, Notify::SelChange, [&](const ControlEvent&) { seen.push_back(c.selection(1)); });
    ShownForm form(c);
    auto* list = find<QListWidget>(form.host, 1);
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.selection(1), -1);
    EXPECT_TRUE(seen.empty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    // The click picks row 2 and Up goes to row 1, which makes {2, 1}; the row Qt made current on
    // focus leaves no entry.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(c.selection(1), 1);
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 1}));
    c.setSelection(1, 0); // from code: shown, nothing raised
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_EQ(seen.size(), 2u);
}

// Moves without a button reach a control only where the presenter follows them: the list tracks
// the mouse over its items, and each move is one notification.
TEST(QtControls, AMouseMoveOverAListReachesItsHandler) {
    ControlSet c;
    c.add(1, ControlKind::List);
    c.add(2, ControlKind::List);
    c.addItem(1, "G1", 0);
    int moves = 0;
    // Registered before the form is built; the list that has this handler gets mouse tracking and
    // the other does not.
    c.on(1, Notify::MouseMove, [&](const ControlEvent&) { ++moves; });
    ShownForm form(c);
    auto* followed = find<QListWidget>(form.host, 1);
    auto* other = find<QListWidget>(form.host, 2);
    ASSERT_NE(followed, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(followed->viewport()->hasMouseTracking());
    EXPECT_FALSE(other->viewport()->hasMouseTracking());
    // The window must cover both lists for a move to hit them. bottomRight() is the last pixel
    // inside, so the size is one more: a last x of 99 needs a width of 100.
    form.host.resize(form.host.childrenRect().bottomRight().x() + 1,
                     form.host.childrenRect().bottomRight().y() + 1);
    // Through the window system, as a pointer's move comes.
    const auto moveOver = [](QWidget& view) {
        QWidget* window = view.window();
        QTest::mouseMove(window->windowHandle(), view.mapTo(window, view.rect().center()));
    };
    moveOver(*followed->viewport());
    EXPECT_EQ(moves, 1);
    moveOver(*other->viewport());
    EXPECT_EQ(moves, 1);
}

TEST(QtControls, IpAddressFieldsClampToTheirRange) {
    MemoryDesktop d;
    // The replacement desktop records the beeps for the check at the end; d is local, so it has to
    // be withdrawn before the test returns.
    installDesktop(&d);
    ControlSet c;
    c.add(1, ControlKind::IpAddress);
    c.setIpFieldRange(1, 0, 224, 239);
    c.setIpAddress(1, {224, 1, 2, 3});
    ShownForm form(c);
    QWidget& host = form.host;
    auto* ip = host.findChild<IpAddressEdit*>(controlName(1));
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->field(3)->text(), QStringLiteral("3"));
    ip->field(0)->setFocus();
    ip->field(0)->selectAll();
    // 25 lies below 224 but may still grow, so it stays. The third digit makes 250, which is
    // complete and above 239, and the field is clamped to 239.
    QTest::keyClicks(ip->field(0), "25");
    EXPECT_EQ(c.text(1), "25.1.2.3"); // not complete yet: not clamped
    QTest::keyClicks(ip->field(0), "0");
    EXPECT_EQ(c.text(1), "239.1.2.3");
    EXPECT_TRUE(ip->field(1)->hasFocus()); // three digits move on
    QTest::keyClick(ip->field(1), Qt::Key_Period);
    EXPECT_TRUE(ip->field(2)->hasFocus());
    EXPECT_EQ(ip->field(0)->text(), QStringLiteral("239"));
    EXPECT_FALSE(d.beeps.empty());
    installDesktop(nullptr);
}

TEST(QtControls, MaskedEditShowsTheMaskAndTheValueTravelsWithoutSeparators) {
    ControlSet c;
    c.add(1, ControlKind::Edit).mask = "AA-AA-AA-AA-AA-AA";
    std::string mac = "00A0C9112233";
    {
        // With false the exchange goes from the variable to the control, with true the other way.
        // The mask adds the dashes on the way out; on the way in they are dropped, so 17 shown
        // characters become 12.
        ScriptedPrompt p;
        DataExchange out(c, p, false);
        out.masked(1, mac);
    }
    ShownForm form(c);
    QWidget& host = form.host;
    auto* edit = find<QLineEdit>(host, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("00-A0-C9-11-22-33"));
    edit->setFocus();
    // From position 0 the two keys overwrite "00", and the dashes keep their places.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, "ff"); // the mask takes any character; the window judges it
    EXPECT_EQ(c.text(1), "ff-A0-C9-11-22-33");
    ScriptedPrompt p;
    DataExchange in(c, p, true);
    in.masked(1, mac);
    EXPECT_EQ(mac, "ffA0C9112233");
}

TEST(QtControls, LogEditShowsItsLinesAndShiftedClicksSaySo) {
    ControlSet c;
    c.add(1, ControlKind::Edit).multiLine = true;
    c.setReadOnly(1, true);
    c.add(2, ControlKind::Button, "Apply");
    std::vector<bool> shifts;
    c.on(2, Notify::Click, [&](const ControlEvent& e) { shifts.push_back(e.shift); });
    ShownForm form(c);
    auto* log = find<QPlainTextEdit>(form.host, 1);
    ASSERT_NE(log, nullptr);
    // Read-only holds back the user, not the code: appended lines still arrive, each with its own
    // line end, and the cursor follows to the end.
    c.appendLine(1, "Link up");
    c.appendLine(1, "Port 1 ready");
    EXPECT_EQ(log->toPlainText(), QStringLiteral("Link up\nPort 1 ready\n"));
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_TRUE(log->textCursor().atEnd());
    // The model counts CR LF as two characters and Qt counts a line break as one: "Link up" has 7,
    // so "P" is at 9 in the model and at 8 in the widget.
    c.setTextSelection(1, 9, 0); // after the CR LF of the first line: "P"
    EXPECT_EQ(log->textCursor().position(), 8);

    auto* button = find<QPushButton>(form.host, 2);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(shifts, (std::vector<bool>{false, true}));
}

TEST(QtControls, HiddenAndDisabledTabsCannotBeChosen) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Tab);
    for (const char* caption : {"General", "EIA Leads", "LMP"}) {
        c.addItem(1, caption);
    }
    c.setSelection(1, 0);
    c.setItemVisible(1, 1, false);
    c.setItemEnabled(1, 2, false);
    ShownForm form(c);
    auto* tabs = find<VetoTabBar>(form.host, 1);
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_FALSE(tabs->isTabEnabled(2));
    // The click lands on the disabled tab, and model and widget must both stay at 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(c.selection(1), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    c.setItemVisible(1, 1, true);
    // The rectangle is asked for after the tab is shown again, since a hidden tab has no place to
    // click.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(c.selection(1), 1);
}

TEST(QtControls, AHyperlinkIsUnderlinedTurnsOnHoverAndClicks) {
    ControlSet c;
    c.add(1000, ControlKind::Static, "www.example.invalid").hyperlink = true;
    c.add(1001, ControlKind::Static, "Warning");
    c.setColours(1000, Rgb{85, 26, 139}, std::nullopt); // visited
    c.setColours(1001, Rgb{255, 0, 0}, std::nullopt);
    int clicks = 0;
    c.on(1000, Notify::Click, [&](const ControlEvent&) { ++clicks; });
    ShownForm form(c);
    auto* link = find<HyperLinkLabel>(form.host, 1000);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(85, 26, 139));
    // Enter and leave are sent directly, so the test does not depend on where the real pointer is.
    // Leaving must restore the colour set through the model, not the palette's default.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText),
              link->palette().color(QPalette::Highlight));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(85, 26, 139));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(find<QLabel>(form.host, 1001)->palette().color(QPalette::WindowText),
              QColor(255, 0, 0)); // a coloured static
}

TEST(QtControls, TheDefaultButtonIsTheOneEnterPresses) {
    struct TwoButtons : Dialog {
        std::vector<ControlId> clicked;
        TwoButtons() {
            controls().add(1, ControlKind::Edit);
            for (ControlId id : {2, 3}) {
                controls().add(id, ControlKind::Button, id == 2 ? "Connect" : "Apply");
                controls().on(id, Notify::Click,
                              [this, id](const ControlEvent&) { clicked.push_back(id); });
            }
            controls().setDefaultButton(3);
        }
    } dialog;
    QtDialogRunner runner;
    runner.onShown = [&](DialogWindow& w) {
        auto* apply = w.findChild<QPushButton*>(controlName(3));
        auto* connect = w.findChild<QPushButton*>(controlName(2));
        EXPECT_TRUE(apply->isDefault());
        EXPECT_FALSE(connect->isDefault());
        // Moving the default while the dialog is open has to clear the old button too, or two
        // buttons would claim Enter.
        dialog.controls().setDefaultButton(2);
        EXPECT_TRUE(connect->isDefault());
        EXPECT_FALSE(apply->isDefault());
        auto* edit = w.findChild<QLineEdit*>(controlName(1));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        // A widget holds the keyboard focus while its window is the active one, so the window is
        // activated first. Button 2 is the default by now, yet the focused button 3 gets the
        // second Enter, hence {2, 3}.
        QApplication::setActiveWindow(&w);
        apply->setFocus(); // a button with the focus takes Enter itself
        QTest::keyClick(apply, Qt::Key_Return);
        w.reject();
    };
    runner.runModal(dialog);
    EXPECT_EQ(dialog.clicked, (std::vector<ControlId>{2, 3}));
}

TEST(QtControls, SpinArrowsGoThroughTheModelWithItsAcceleration) {
    ControlSet c;
    c.add(1, ControlKind::Spin);
    c.setRange(1, 0, 4294967295LL);
    c.setValue(1, 2147483647LL);
    // A step of 100 from 0 seconds on, so a single key press already adds 100: 2147483647 + 100 =
    // 2147483747.
    c.setAcceleration(1, {{0, 100}}); // already held long enough
    int ups = 0;
    c.on(1, Notify::SpinUp, [&](const ControlEvent&) { ++ups; });
    ShownForm form(c);
    auto* spin = find<WideSpinBox>(form.host, 1);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(c.value(1), 2147483747LL); // past INT_MAX in steps of 100
    EXPECT_EQ(spin->value(), 2147483747LL);
    EXPECT_EQ(ups, 1);
}

TEST(QtControls, TreeReportsTheUsersOpeningAndClosingButNotTheCodes) {
    ControlSet c;
    c.add(698, ControlKind::Tree);
    // addItem() returns the item's index, and children share one numbering with their parents:
    // Port A is 0, its network 1, Port B 2.
    const int32_t portA = c.addItem(698, "Port A", 0);
    c.addItem(698, "010.000.000.000", 0, portA);
    const int32_t portB = c.addItem(698, "Port B", 1);
    c.addItem(698, "192.168.001.000", 0, portB);
    std::vector<std::string> log;
    // Raised before the selection moves, so the handler still reads the old one, -1 at the first
    // click.
    c.on(698, Notify::SelChanging, [&](const ControlEvent&) {
        log.push_back("leaving " + std::to_string(c.selection(698)));
    });
    c.on(698, Notify::ItemExpanded, [&](const ControlEvent& e) {
        const bool open = c.state(698).items[size_t(e.other)].expanded;
        log.push_back((open ? "opened " : "closed ") + std::to_string(e.other));
    });
    ShownForm form(c);
    auto* tree = find<QTreeWidget>(form.host, 698);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(log.empty()); // showing the opened items raises nothing

    tree->setFocus();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(tree->topLevelItem(0)).center());
    // Left closes and Right opens the current item, which the click has made Port A. It must still
    // be current after the rebuild below, or Right would act on another item.
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(c.state(698).items[size_t(portA)].expanded);

    c.addItem(698, "192.168.002.000", 0, portB); // rebuilt from code: Port A stays closed
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
    QTest::keyClick(tree, Qt::Key_Right);
    EXPECT_TRUE(c.state(698).items[size_t(portA)].expanded);
    EXPECT_EQ(log, (std::vector<std::string>{"leaving -1", "closed 0", "opened 0"}));
}

TEST(QtControls, TreeShowsItemsUnderTheirParentsAndReportsTheUsersChoice) {
    ControlSet c;
    c.add(698, ControlKind::Tree);
    const int32_t portA = c.addItem(698, "Port A", 0);
    const int32_t portB = c.addItem(698, "Port B", 3);
    c.addItem(698, "010.000.000.000", 0, portA);
    const int32_t net = c.addItem(698, "192.168.001.000", 1, portB);
    c.addItem(698, "010.000.001.000", 2, portA); // added late, shown under its parent
    std::vector<int32_t> seen;
    c.on(698, Notify::SelChange, [&](const ControlEvent&) { seen.push_back(c.selection(698)); });
    ShownForm form(c);
    auto* tree = find<QTreeWidget>(form.host, 698);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), QStringLiteral("010.000.001.000"));

    // Items are numbered in the order they were added, so 4 is the late network, shown as the
    // second child of Port A.
    c.setSelection(698, 4); // from code: shown, nothing raised
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(1));
    // Kept as a pointer, so the comparison after the click fails if the view has built new nodes.
    QTreeWidgetItem* target = tree->topLevelItem(1)->child(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(target).center());
    EXPECT_EQ(c.selection(698), net);
    EXPECT_EQ(seen, std::vector<int32_t>{net});
    EXPECT_EQ(tree->currentItem(), target); // the nodes stay while only the selection changes

    // The selected network sits under Port B and must stay current when Port A and its two
    // networks are gone.
    c.removeItem(698, portA); // its networks go along
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("192.168.001.000"));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(0));
}

// An edit's length limit holds the user's typing, not the text the code puts into it.
TEST(QtControls, AnEditShowsALongerTextItsCodePutsAndLimitsOnlyTyping) {
    ControlSet c(Regime::Forms);
    c.add(1, ControlKind::Edit);
    c.setMaxLength(1, 5);
    ShownForm form(c);
    auto* edit = find<QLineEdit>(form.host, 1);
    ASSERT_NE(edit, nullptr);
    // Six characters against a limit of 5: QLineEdit's own maximum length would cut this to
    // "100.0". Typing is held to the limit, so seven keys leave "12345".
    c.setText(1, "100.00");
    EXPECT_EQ(edit->text(), QStringLiteral("100.00"));
    c.setText(1, "");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("1234567"));
    EXPECT_EQ(c.text(1), "12345");
}
