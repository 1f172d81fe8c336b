/*
 * Runs whole dialogs without a screen: a step queued on MemoryDialogRunner plays the user while
 * runModal has the dialog open, and ScriptedPrompt answers message boxes and records them.
 * PortSettingsDialog is checked for loading its settings into the controls, validating them on OK
 * and storing them back. A step has to be queued before its runModal call and has to close the
 * dialog, because runModal throws if the script leaves it open. The last tests cover the number
 * and date helpers such an exchange relies on.
 */
#include "samples/sample_dialog.h"
#include "ui/core/number_text.h"
#include "ui/core/prompt.h"

#include <clocale>
#include <gtest/gtest.h>

using namespace tbxui;
using namespace samples;

namespace {

struct DialogTest : ::testing::Test {
    ScriptedPrompt prompt;
    MemoryDialogRunner runner;
    PortSettings settings;
    void SetUp() override { installPrompts(&prompt); }
    // The installed pointer refers to the fixture's own prompt, so it is cleared before that
    // member is destroyed.
    void TearDown() override { installPrompts(nullptr); }
};

} // namespace

TEST_F(DialogTest, InitShowsTheDataAndOkStoresWhatTheUserTyped) {
    // By the time this step runs the dialog has already loaded the settings, so the first four
    // checks see the defaults of PortSettings as text.
    runner.then([](Dialog& d) {
        ControlSet& c = d.controls();
        EXPECT_EQ(c.text(IDC_RATE), "100");
        EXPECT_EQ(c.text(IDC_SPEED), "100 Mb");
        EXPECT_EQ(c.text(IDC_ADDRESS), "192.168.0.1");
        EXPECT_EQ(c.text(IDC_GAP), "9.6");
        // The largest accepted rate, 2^32 - 1, does not fit a signed 32-bit integer, so it shows
        // that the value is stored unsigned without being cut.
        c.userType(IDC_RATE, "4294967295");
        c.userSelect(IDC_SPEED, 2);
        c.userClick(IDC_MODE_B);
        c.userType(IDC_ADDRESS, "10.0.0.254");
        // Blanks around a real number are accepted: this is stored as 0.25.
        c.userType(IDC_GAP, " 0.25 ");
        d.pressOk();
    });
    PortSettingsDialog dlg(settings);
    EXPECT_EQ(runner.runModal(dlg), IDOK);
    EXPECT_EQ(settings.rate, 4294967295u);
    EXPECT_EQ(settings.speed, 2);
    EXPECT_EQ(settings.mode, 1);
    EXPECT_EQ(settings.address, (std::array<uint8_t, 4>{10, 0, 0, 254}));
    EXPECT_DOUBLE_EQ(settings.gap, 0.25);
    EXPECT_EQ(runner.titlesShown, std::vector<std::string>{"Port Settings"});
}

TEST_F(DialogTest, BadFieldKeepsTheDialogOpenWithFocusAndSelectionOnIt) {
    struct Row {
        ControlId id;
        const char* text;
        std::string message;
    };
    // The rows sit just outside the rules: the rate must lie in 1 to 4294967295, so 4294967296 is
    // one too many and 0 one too few. In the last row the comma is refused because only a point
    // separates decimals, whatever the value would be.
    const Row rows[] = {
        {IDC_RATE, "4294967296", wholeNumberMessage(1, 4294967295LL)},
        {IDC_RATE, "0", wholeNumberMessage(1, 4294967295LL)},
        {IDC_RATE, "-1", wholeNumberMessage(1, 4294967295LL)},
        {IDC_RATE, "12abc", wholeNumberMessage(1, 4294967295LL)},
        {IDC_ADDRESS, "10.0.0.256", "Enter an IP address as four numbers from 0 to 255."},
        {IDC_ADDRESS, "10.0.0", "Enter an IP address as four numbers from 0 to 255."},
        {IDC_GAP, "100.5", realNumberMessage(0.01, 100)},
        {IDC_GAP, "1,5", realNumberMessage(0.01, 100)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Each row starts from default settings, so one row cannot influence the next.
        PortSettings before;
        settings = before;
        // Answers the one message box that the refused OK brings up.
        prompt.answer(IDOK);
        runner.then([&](Dialog& d) {
            d.controls().userType(r.id, r.text);
            d.pressOk();
            EXPECT_TRUE(d.isOpen());
            EXPECT_EQ(d.controls().focus(), r.id);
            // The whole text is selected so that the next typing replaces it; for 10.0.0 that is a
            // length of 6.
            EXPECT_EQ(d.controls().state(r.id).selLength, int32_t(std::string(r.text).size()));
            d.pressCancel();
        });
        PortSettingsDialog dlg(settings);
        EXPECT_EQ(runner.runModal(dlg), IDCANCEL);
        ASSERT_EQ(prompt.asked.size(), 1u);
        EXPECT_EQ(prompt.asked.back().text, r.message);
        EXPECT_EQ(prompt.asked.back().type, MB_OK | MB_ICONEXCLAMATION);
        // The prompt lives as long as the test, so the list is emptied to let the next row count
        // from zero.
        prompt.asked.clear();
        EXPECT_EQ(settings.rate, before.rate); // nothing stored from a failed exchange
    }
}

TEST_F(DialogTest, PresenterRefusalAndCloseBoxAreCancel) {
    prompt.answer(IDOK);
    runner.then([](Dialog& d) {
        // A rate of 50 is within the field's own range, so the exchange accepts it; it is the
        // combination with speed entry 0 that the presenter refuses.
        d.controls().userSelect(IDC_SPEED, 0);
        d.controls().userType(IDC_RATE, "50");
        d.pressOk(); // refused by the presenter's own rule
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.controls().focus(), IDC_RATE);
        d.pressClose();
    });
    PortSettingsDialog dlg(settings);
    EXPECT_EQ(runner.runModal(dlg), IDCANCEL);
    // The stop icon tells the presenter's refusal from a field error, which shows the exclamation
    // icon.
    EXPECT_EQ(prompt.asked.at(0).type, MB_OK | MB_ICONSTOP);
}

TEST_F(DialogTest, CheckClickEnablesDependentFieldsAndEditChangesAreSeen) {
    runner.then([](Dialog& d) {
        ControlSet& c = d.controls();
        // The first click turns the dependent fields off and the second turns them on again.
        c.userClick(IDC_ENABLED);
        EXPECT_FALSE(c.isEnabled(IDC_RATE));
        c.userType(IDC_RATE, "7"); // disabled: ignored
        EXPECT_EQ(c.text(IDC_RATE), "100");
        c.userClick(IDC_ENABLED);
        EXPECT_TRUE(c.isEnabled(IDC_ADDRESS));
        d.pressCancel();
    });
    PortSettingsDialog dlg(settings);
    runner.runModal(dlg);
    // Class-library regime: loading the rate from code raised one change notification.
    EXPECT_EQ(dlg.changeCount(), 1);
}

namespace {

// A dialog whose close box means OK: closing stores like OK and stays open when OK is refused.
struct CloseIsOk : Dialog {
    bool refuse = true;
    int32_t oks = 0;
    int32_t cancels = 0;
    bool closeMeansOk() const override { return true; }
    bool onOK() override {
        ++oks;
        return !refuse;
    }
    void onCancel() override { ++cancels; }
};

} // namespace

TEST_F(DialogTest, CloseBoxMeansOkWhereTheDialogSaysSo) {
    CloseIsOk dlg;
    runner.then([&](Dialog& d) {
        // The close box is routed to onOK. The first call returns false and the dialog stays open;
        // after refuse is cleared the second returns true and the run ends with IDOK, which makes
        // two calls.
        d.pressClose();
        EXPECT_TRUE(d.isOpen());
        dlg.refuse = false;
        d.pressClose();
    });
    EXPECT_EQ(runner.runModal(dlg), IDOK);
    EXPECT_EQ(dlg.oks, 2);
    runner.then([](Dialog& d) { d.pressCancel(); }); // Escape and Cancel stay Cancel
    // The same object runs a second time and keeps its counters, so oks still being 2 proves that
    // Cancel did not go through onOK.
    EXPECT_EQ(runner.runModal(dlg), IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_EQ(dlg.oks, 2);
}

TEST_F(DialogTest, ScriptLeavingTheDialogOpenIsAFault) {
    runner.then([](Dialog&) {});
    PortSettingsDialog dlg(settings);
    EXPECT_THROW(runner.runModal(dlg), std::logic_error);
}

TEST(NumberText, CLocaleWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the returned
    // pointer refers to.
    const std::string saved = previous ? previous : "C";
    // If the locale is not installed, setlocale returns null and changes nothing, and the checks
    // still hold.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // when present, its comma must not leak in
    // The sum is 0.30000000000000004 as a double; rounding to 15 significant digits removes the
    // tail.
    EXPECT_EQ(formatGeneral(0.1 + 0.2, 15), "0.3");
    EXPECT_EQ(formatGeneral(1e20, 15), "1e+20");
    EXPECT_EQ(formatGeneral(3.14159274f, 6), "3.14159");
    // The value rounds to zero at two decimals, and the minus sign goes with it instead of leaving
    // -0.00.
    EXPECT_EQ(formatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(parseDouble("2.5"), 2.5);
    EXPECT_EQ(parseDouble("2,5"), std::nullopt);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Dates, FixedFormatAndFallbackToToday) {
    EXPECT_EQ(formatDate({2024, 2, 9}), "2024-02-09");
    EXPECT_EQ(parseDate("2024-02-29"), (Date{2024, 2, 29}));
    // 2023 is no leap year, so the day is refused rather than moved on to 1 March.
    EXPECT_EQ(parseDate("2023-02-29"), std::nullopt);
    ControlSet c;
    c.add(1, ControlKind::DateTime, "garbage");
    ScriptedPrompt p;
    DataExchange dx(c, p, true);
    // Starts as all zeros, so the date found afterwards must come from the exchange, which puts
    // today in place of the unreadable text.
    Date d{};
    dx.date(1, d);
    EXPECT_EQ(d, today());
}
