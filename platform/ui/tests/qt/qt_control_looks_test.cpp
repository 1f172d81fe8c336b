// What edits, check boxes, date pickers and combos with pictures show and take on Qt.
#include "shown_form.h"
#include "ui/core/data_exchange.h"
#include "ui/core/dialog.h"
#include "ui/qt/dialog_runner.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

// The form is built once, before the changes, so each setter below has to reach a widget that
// already exists.
TEST(QtControlLooks, EditsEchoPasswordsShowTheirColoursAndMayBeReadOnly) {
    ControlSet c;
    c.add(1, ControlKind::Edit, "secret");
    c.add(2, ControlKind::Edit, "1234567");
    // The model's lines are parted by CR LF, while QPlainTextEdit gives back a single \n, which is
    // why the text compared at the end differs from this one.
    c.add(3, ControlKind::Edit, "line one\r\nline two").multiLine = true;
    ShownForm form(c);
    auto* password = find<QLineEdit>(form.host, 1);
    auto* hold = find<QLineEdit>(form.host, 2);
    auto* log = find<QPlainTextEdit>(form.host, 3);
    ASSERT_NE(password, nullptr);
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(log, nullptr);

    c.setPassword(1, true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral("secret")); // only the echo hides it
    QTest::keyClicks(password, "!");
    EXPECT_EQ(c.text(1), "secret!");
    c.setPassword(1, false);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);

    // Taken from the style, not from the widget, so it is the colour of an edit nobody has
    // coloured. Passing nullopt for both colours must bring exactly this back, not leave the red.
    const QColor standardBase = hold->style()->standardPalette().color(QPalette::Base);
    c.setColours(2, Rgb{255, 255, 255}, Rgb{255, 0, 0}); // an invalid value shows red
    EXPECT_EQ(hold->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(hold->palette().color(QPalette::Text), QColor(255, 255, 255));
    c.setColours(2, std::nullopt, std::nullopt);
    EXPECT_EQ(hold->palette().color(QPalette::Base), standardBase);

    c.setReadOnly(2, true);
    EXPECT_TRUE(hold->isReadOnly());
    // Key events still arrive at a read-only edit; the model's unchanged text shows that none of
    // them became input.
    QTest::keyClicks(hold, "8");
    EXPECT_EQ(c.text(2), "1234567");

    c.setReadOnly(3, true);
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->toPlainText(), QStringLiteral("line one\nline two"));
}

// Qt's own three-state box goes unchecked, grey, checked; the programs' boxes go unchecked,
// checked, grey, and a grey two-state box becomes checked.
TEST(QtControlLooks, CheckBoxesCycleInTheProgramsOrder) {
    ControlSet c;
    c.add(1, ControlKind::Check, "Connect at start-up").tristate = true;
    c.add(2, ControlKind::Check, "Plain");
    std::vector<int32_t> clicked;
    // The handler reads the model during the notification, so the list records the state already
    // changed by the click: 1 checked, 2 grey, 0 unchecked.
    c.on(1, Notify::Click, [&](const ControlEvent&) { clicked.push_back(c.check(1)); });
    ShownForm form(c);
    auto* three = find<QCheckBox>(form.host, 1);
    auto* two = find<QCheckBox>(form.host, 2);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(two, nullptr);

    const Qt::CheckState shown[] = {Qt::Checked, Qt::PartiallyChecked, Qt::Unchecked};
    for (Qt::CheckState want : shown) {
        clickIndicator(three);
        EXPECT_EQ(three->checkState(), want);
    }
    EXPECT_EQ(clicked, (std::vector<int32_t>{1, 2, 0}));

    // Code can put even a two-state box to grey. From 2 a click gives 1, the next gives 0, and the
    // clicks do not bring grey back.
    c.setCheck(2, 2);
    EXPECT_EQ(two->checkState(), Qt::PartiallyChecked);
    clickIndicator(two);
    EXPECT_EQ(c.check(2), 1);
    EXPECT_EQ(two->checkState(), Qt::Checked);
    clickIndicator(two);
    EXPECT_EQ(c.check(2), 0);
    EXPECT_EQ(two->checkState(), Qt::Unchecked);
}

TEST(QtControlLooks, DatePickerShowsTheModelsDateAndReportsTheUsers) {
    ControlSet c;
    c.add(1, ControlKind::DateTime, "2026-03-05");
    int changes = 0;
    c.on(1, Notify::Change, [&](const ControlEvent&) { ++changes; });
    ShownForm form(c);
    auto* date = find<QDateEdit>(form.host, 1);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), QDate(2026, 3, 5));

    c.setText(1, "2025-12-31");
    EXPECT_EQ(date->date(), QDate(2025, 12, 31));
    EXPECT_EQ(changes, 0); // code raises nothing

    date->setFocus();
    // The arrow key steps the section that is current, so the month is chosen first. One step down
    // from 2025-12-31 would be 31 November, which does not exist, and the day falls back to 30.
    // One key makes one Change.
    date->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(date, Qt::Key_Down);
    EXPECT_EQ(c.text(1), "2025-11-30"); // the day held to the month's last
    EXPECT_EQ(changes, 1);

    c.setText(1, "not a date"); // an unreadable text shows today
    const Date now = today();
    EXPECT_EQ(date->date(), QDate(now.year, now.month, now.day));
}

TEST(QtControlLooks, ComboItemsShowPicturesOfTheListsSize) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("port.png"));
    // The picture goes through a file because addFile() takes a path; its 20 pixels match the size
    // given to the list and later expected as the combo's icon size.
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    ImageList images(20, Rgb{192, 192, 192});
    images.addFile(fromQt(file));

    ControlSet c;
    c.add(1, ControlKind::ComboList);
    c.setImages(1, &images);
    c.addItem(1, "Port 1", 7);
    // The third argument does not choose a picture: "None" passes 0 and picture 0 exists, yet its
    // icon stays null. The picture of "Port 1" comes from setItemImage().
    c.addItem(1, "None", 0);
    c.setItemImage(1, 0, 0);
    ShownForm form(c);
    auto* combo = find<QComboBox>(form.host, 1);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->iconSize(), QSize(20, 20));
    EXPECT_FALSE(combo->itemIcon(0).isNull());
    EXPECT_TRUE(combo->itemIcon(1).isNull());
    EXPECT_EQ(combo->currentIndex(), -1); // filling selects nothing
}

// The picker's text is the one fixed format in plain digits whatever the user's locale.
TEST(QtControlLooks, DatePickerDigitsDoNotFollowTheLocale) {
    // The default locale belongs to the whole process, so it is remembered here and put back right
    // after the form is built. A widget takes its locale when it is made, which is enough for this
    // test, and a failing ASSERT below cannot leave the Arabic locale to later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    ControlSet c;
    c.add(1, ControlKind::DateTime, "2026-03-05");
    ShownForm form(c);
    QLocale::setDefault(before);
    auto* date = find<QDateEdit>(form.host, 1);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->text(), QStringLiteral("2026-03-05"));
}

// A combo reports the focus it takes, in either form, and its own drop-down list moves none.
TEST(QtControlLooks, CombosReportTheFocusTheyTakeButNotTheirDropDown) {
    ControlSet c;
    c.add(1, ControlKind::Edit);
    c.add(2, ControlKind::Combo);
    c.add(3, ControlKind::ComboList);
    for (ControlId id : {ControlId(2), ControlId(3)}) {
        c.addItem(id, "10 Mbps");
        c.addItem(id, "100 Mbps");
    }
    std::vector<std::string> seen;
    for (ControlId id : {ControlId(2), ControlId(3)}) {
        // Both kinds of combo get the same three handlers, and each entry carries the control's
        // id, so the log also shows the order between the two: the old one reports its loss before
        // the new one reports its gain.
        for (Notify what : {Notify::SetFocus, Notify::KillFocus, Notify::SelEndOk}) {
            c.on(id, what, [&seen, what](const ControlEvent& e) {
                const char* name = what == Notify::SetFocus    ? "SetFocus"
                                   : what == Notify::KillFocus ? "KillFocus"
                                                               : "SelEndOk";
                seen.push_back(std::string(name) + ":" + std::to_string(e.id));
            });
        }
    }
    ShownForm form(c);
    // Starts the focus on a control without handlers, so the first logged entry is the editable
    // combo taking it.
    find<QLineEdit>(form.host, 1)->setFocus();
    QApplication::processEvents();

    auto* editable = find<QComboBox>(form.host, 2);
    auto* listOnly = find<QComboBox>(form.host, 3);
    ASSERT_NE(editable, nullptr);
    ASSERT_NE(listOnly, nullptr);
    editable->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(c.focus(), 2);
    listOnly->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(c.focus(), 3);

    // The popup is a window of its own and takes the keys while it is open. The combo must not
    // report that as a loss: the log has neither KillFocus:3 nor a second SetFocus:3, just the
    // pick.
    listOnly->showPopup();
    QApplication::processEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(listOnly->view(), Qt::Key_Down);
    QTest::keyClick(listOnly->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(c.selection(3), 1);
    EXPECT_EQ(c.focus(), 3);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"SetFocus:2", "KillFocus:2", "SetFocus:3", "SelEndOk:3"}));
}

// An editable combo: the typed text, a picked item's text and the code's text all travel.
TEST(QtControlLooks, AnEditableComboCarriesTypedAndPickedTexts) {
    ControlSet c;
    c.add(1, ControlKind::Combo);
    c.addItem(1, "10 Mbps", 10);
    c.addItem(1, "100 Mbps", 100);
    std::vector<std::string> seen;
    for (Notify what : {Notify::Change, Notify::SelEndOk}) {
        // Logs the text as the handler sees it, which proves that the model is updated before it
        // notifies.
        c.on(1, what, [&seen, &c, what](const ControlEvent&) {
            seen.push_back((what == Notify::Change ? "Change:" : "SelEndOk:") + c.text(1));
        });
    }
    ShownForm form(c);
    auto* combo = find<QComboBox>(form.host, 1);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QString());

    combo->setFocus();
    // Four keys make four Change entries, each with the text so far. The later pick adds SelEndOk
    // alone, and the calls from code at the end add nothing.
    QTest::keyClicks(combo->lineEdit(), "1000");
    EXPECT_EQ(c.text(1), "1000");

    combo->showPopup();
    QApplication::processEvents();
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(c.selection(1), 1);
    EXPECT_EQ(c.text(1), "100 Mbps");
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("100 Mbps"));

    c.setText(1, "Auto"); // the code's text shows without a selection of its own
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("Auto"));
    c.setSelection(1, 0);
    EXPECT_EQ(c.text(1), "10 Mbps");
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("10 Mbps"));
    EXPECT_EQ(seen, (std::vector<std::string>{"Change:1", "Change:10", "Change:100", "Change:1000",
                                              "SelEndOk:100 Mbps"}));
}

// The programs' editable combos complete nothing: what the user typed is what the box holds.
TEST(QtControlLooks, AnEditableComboCompletesNothing) {
    int picks = 0; // outlives the form: closing it commits the edited text once more
    ControlSet c;
    c.add(1, ControlKind::Combo);
    c.add(2, ControlKind::Edit);
    c.addItem(1, "10 Mbps");
    c.addItem(1, "100 Mbps");
    ShownForm form(c);
    auto* combo = find<QComboBox>(form.host, 1);
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    // "10" begins both items, so a completing line edit would extend it to one of them, at once or
    // when Tab leaves the box.
    QTest::keyClicks(combo->lineEdit(), "10");
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("10"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(c.text(1), "10");
    EXPECT_EQ(c.selection(1), -1);

    // Enter picks no item either, even when the text names one.
    c.on(1, Notify::SelEndOk, [&](const ControlEvent&) { ++picks; });
    combo->setFocus();
    // Selecting first makes the typed text replace "10". It then equals item 1 letter for letter,
    // and the selection still has to stay at -1, because typing is no pick.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "100 Mbps");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("100 Mbps"));
    EXPECT_EQ(c.text(1), "100 Mbps");
    EXPECT_EQ(c.selection(1), -1);
    EXPECT_EQ(picks, 0);
}

TEST(QtControlLooks, EnterInAnEditableComboPressesTheDefaultButton) {
    struct ComboDialog : Dialog {
        int connects = 0;
        ComboDialog() {
            controls().add(1, ControlKind::Combo);
            controls().addItem(1, "10 Mbps");
            controls().add(2, ControlKind::Button, "Connect");
            controls().on(2, Notify::Click, [this](const ControlEvent&) { ++connects; });
            controls().setDefaultButton(2);
        }
    } dialog;
    QtDialogRunner runner;
    // Runs from inside runModal() once the dialog is up. The reject() at the end closes the
    // dialog; without it the modal run would go on waiting, since the default button here just
    // counts.
    runner.onShown = [&](DialogWindow& w) {
        auto* combo = w.findChild<QComboBox*>(controlName(1));
        combo->setFocus();
        QTest::keyClicks(combo->lineEdit(), "10 Mbps");
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        w.reject();
    };
    runner.runModal(dialog);
    EXPECT_EQ(dialog.connects, 1);
    EXPECT_EQ(dialog.controls().selection(1), -1);
}

// A static's mnemonic hides its "&" and takes the focus to the control after it.
TEST(QtControlLooks, AStaticsMnemonicFocusesTheNextControl) {
    // The order of adding decides the pairs: static 1 leads to edit 2 and static 4 to edit 5,
    // while static 3 has no mnemonic and stands between them.
    ControlSet c;
    c.add(1, ControlKind::Static, "Off&set (bytes):");
    c.add(2, ControlKind::Edit, "0");
    c.add(3, ControlKind::Static, "Row count :");
    c.add(4, ControlKind::Static, "&Length:");
    c.add(5, ControlKind::Edit, "64");
    ShownForm form(c);
    auto* offset = find<QLabel>(form.host, 1);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->buddy(), find<QLineEdit>(form.host, 2));
    EXPECT_EQ(find<QLabel>(form.host, 4)->buddy(), find<QLineEdit>(form.host, 5));

    // The focus starts away from edit 2, otherwise Alt+S could pass without moving anything. The
    // keys go to the host, not to a label, because a mnemonic is a shortcut of the window.
    find<QLineEdit>(form.host, 5)->setFocus();
    QTest::keyClick(&form.host, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(c.focus(), 2);
    QTest::keyClick(&form.host, Qt::Key_L, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(c.focus(), 5);
}

TEST(QtControlLooks, UpAndDownInABuddyEditStepItsSpin) {
    ControlSet c;
    c.add(1, ControlKind::Edit, "56");
    c.add(2, ControlKind::Spin);
    c.setRange(2, 40, 16388);
    // Edit 1 becomes the buddy of spin 2. Stepping starts from the edit's own 56, not from the
    // range's bottom of 40: two steps up give 58, one down gives 57, and a typed 0 makes it 570.
    c.setBuddy(2, 1, true);
    ShownForm form(c);
    auto* edit = find<QLineEdit>(form.host, 1);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("58"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(c.text(1), "57");
    EXPECT_EQ(edit->text(), QStringLiteral("57"));
    QTest::keyClicks(edit, "0"); // typing still reaches the edit
    EXPECT_EQ(c.text(1), "570");
}
