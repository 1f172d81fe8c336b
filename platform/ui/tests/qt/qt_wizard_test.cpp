/*
 * Runs a wizard through the dialog runner and presses its real buttons from the onWizardShown
 * callback while runModal is still in progress. Pages answer Next, Back and Finish through flags
 * that the tests flip, so a refusal and a permission can be tried on the same page. The button
 * masks given to the pages decide what the window offers. The value returned by runModal then
 * tells how the run ended.
 */
#include "ui/core/splash.h"
#include "ui/core/wizard.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/wizard_window.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWizardPage>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

// A page whose three flags are returned as its answers to the wizard: false keeps the wizard where
// it is, true lets the step go ahead.
struct CheckedPage : Page {
    CheckedPage(std::string caption, uint32_t buttons) : Page(std::move(caption)) {
        setWizardButtons(buttons);
        controls().add(1086, ControlKind::Edit);
    }
    bool ready = true;
    bool backReady = true;
    bool finishReady = true;
    bool onWizardNext() override { return ready; }
    bool onWizardBack() override { return backReady; }
    bool onWizardFinish() override { return finishReady; }
};

struct QtWizardTest : ::testing::Test {
    CheckedPage port{"PON Wizard - Flow Group", kWizardNext};
    CheckedPage rate{"PON Wizard - Asymmetric Throuput", kWizardBack | kWizardFinish};
    // Declared after the pages it is given by reference, so it is destroyed before them.
    Wizard wizard;
    QtDialogRunner runner;
    QTemporaryDir dir;
    void SetUp() override {
        QPixmap picture(16, 40);
        picture.fill(Qt::darkGreen);
        const QString file = dir.filePath(QStringLiteral("watermark.png"));
        ASSERT_TRUE(picture.save(file));
        registerImage(21, fromQt(file));
        wizard.setTitle("PON Wizard");
        // The first number becomes the watermark; the 0 leaves the wizard without a logo picture,
        // which the first test checks.
        wizard.setPictures(21, 0);
        port.setHeader("Flow Group Configuration",
                       "Configure the UpStream and DownStream FlowGroups.");
        wizard.addPage(port);
        wizard.addPage(rate);
    }
    static void press(WizardWindow& w, QWizard::WizardButton which) { w.button(which)->click(); }
};

} // namespace

TEST_F(QtWizardTest, ButtonsGoOnlyWhereThePagesLetThem) {
    bool ran = false;
    runner.onWizardShown = [&](WizardWindow& w) {
        // Proves that the callback ran; without it, the expectations in here could be skipped
        // unnoticed.
        ran = true;
        // The title bar shows the caption of the current page, not the "PON Wizard" given to
        // setTitle.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("PON Wizard - Flow Group"));
        EXPECT_EQ(w.currentPage()->title(), QStringLiteral("Flow Group Configuration"));
        EXPECT_EQ(w.pixmap(QWizard::WatermarkPixmap).size(), QSize(16, 40));
        EXPECT_TRUE(w.pixmap(QWizard::LogoPixmap).isNull());
        EXPECT_EQ(w.pageWidget(1), nullptr); // made on first showing
        // A refused Next leaves the window on page 0. Once the flag is true, the same press moves
        // both the window and the wizard's own activePage to 1.
        port.ready = false;
        press(w, QWizard::NextButton);
        EXPECT_EQ(w.currentId(), 0);
        port.ready = true;
        press(w, QWizard::NextButton);
        EXPECT_EQ(w.currentId(), 1);
        EXPECT_EQ(wizard.activePage(), 1);
        EXPECT_NE(w.pageWidget(1), nullptr);
        EXPECT_TRUE(w.currentPage()->isFinalPage());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("PON Wizard - Asymmetric Throuput"));
        rate.backReady = false;
        press(w, QWizard::BackButton);
        EXPECT_EQ(w.currentId(), 1);
        rate.backReady = true;
        press(w, QWizard::BackButton);
        EXPECT_EQ(w.currentId(), 0);
        EXPECT_EQ(wizard.activePage(), 0);
        // Finish belongs to the second page, so the run must go forward again before it can be
        // tried.
        press(w, QWizard::NextButton);
        rate.finishReady = false;
        press(w, QWizard::FinishButton);
        // A refused Finish must not close the window; the next press, with the flag set, ends the
        // run.
        EXPECT_TRUE(w.isVisible());
        rate.finishReady = true;
        press(w, QWizard::FinishButton);
    };
    EXPECT_EQ(runner.runModal(wizard), ID_WIZFINISH);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(wizard.isOpen());
}

TEST_F(QtWizardTest, CancelAndThePresenterEndTheRun) {
    runner.onWizardShown = [&](WizardWindow& w) { w.reject(); };
    EXPECT_EQ(runner.runModal(wizard), IDCANCEL);
    // Ends the run from the wizard object instead of the window. It is also a second run of the
    // same wizard and runner, so a cancelled run must leave both usable.
    runner.onWizardShown = [&](WizardWindow&) { wizard.endDialog(IDCANCEL); };
    EXPECT_EQ(runner.runModal(wizard), IDCANCEL);
}

TEST_F(QtWizardTest, APageMayOfferFinishBeforeTheLastPage) {
    CheckedPage waterfall{"Group Wizard - Characteristics",
                          kWizardBack | kWizardNext | kWizardFinish};
    Wizard three;
    three.addPage(port);
    three.addPage(waterfall);
    three.addPage(rate);
    runner.onWizardShown = [&](WizardWindow& w) {
        press(w, QWizard::NextButton);
        ASSERT_EQ(w.currentId(), 1);
        EXPECT_TRUE(w.button(QWizard::BackButton)->isEnabled());
        EXPECT_TRUE(w.button(QWizard::NextButton)->isVisible());
        EXPECT_TRUE(w.button(QWizard::FinishButton)->isVisible());
        press(w, QWizard::FinishButton);
    };
    EXPECT_EQ(runner.runModal(three), ID_WIZFINISH);
    // The active page stays readable after the run and names the page where Finish was pressed: 1,
    // although page 2 was never reached.
    EXPECT_EQ(three.activePage(), 1);
}

TEST_F(QtWizardTest, BackIsOfferedOnlyWhereThePageOffersIt) {
    // There is a page before this one, so Back would be possible by position; it is disabled
    // because the mask lacks kWizardBack. The next page has that bit and gets the button back.
    CheckedPage noBack{"Group Wizard - Multiple Flows", kWizardNext};
    Wizard three;
    three.addPage(port);
    three.addPage(noBack);
    three.addPage(rate);
    runner.onWizardShown = [&](WizardWindow& w) {
        press(w, QWizard::NextButton);
        EXPECT_FALSE(w.button(QWizard::BackButton)->isEnabled());
        press(w, QWizard::NextButton);
        EXPECT_TRUE(w.button(QWizard::BackButton)->isEnabled());
        w.reject();
    };
    EXPECT_EQ(runner.runModal(three), IDCANCEL);
}
