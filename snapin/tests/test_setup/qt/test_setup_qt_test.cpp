// The "Test Setup" tab on the screen, offscreen: its nested sheet shows in the tab's frame, and
// the tab is kept while the Learning page refuses its wait time.
#include "records/recording_host.h"
#include "snapin_fixture.h"
#include "test_setup/learning_page.h"
#include "test_setup/parameters_page.h"
#include "test_setup/test_iterations_page.h"
#include "ui/core/prompt.h"
#include "ui/qt/sheet_view.h"
#include "ui/qt/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace wickmere_test {
namespace {

using namespace wickmere;

class TestSetupOnScreen : public SnapInTest {
protected:
    void SetUp() override {
        SnapInTest::SetUp();
        object = MakeObject();
        BindHost(*object, *host, ports);
        tbxui::installPrompts(&prompts);
    }
    void TearDown() override {
        tbxui::installPrompts(nullptr);
        SnapInTest::TearDown();
    }
    tbx::com::Ref<RecordingHost> hostRef = tbx::com::Ref<RecordingHost>::adopt(new RecordingHost);
    RecordingHost* host = hostRef.get();
    ibenchkit::VantaPortArray ports;
    tbx::com::Ref<CWickmereIn> object;
    tbxui::PolicyPrompt prompts;
};

void ClickTab(QTabBar& bar, int tab) {
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(tab).center());
}

TEST_F(TestSetupOnScreen, TheTabIsKeptWhileLearningRefusesAWaitOf11) {
    auto& parameters = dynamic_cast<CParameters&>(*object->Sheet().GetPage(kTestSetupPage));
    tbxui::Page other("Options");
    tbxui::Sheet main;
    main.addPage(parameters);
    main.addPage(other);
    tbxui::qt::SheetView view(main);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* nested = view.pageWidget(0)->findChild<tbxui::qt::SheetView*>();
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->tabBar()->count(), 6);
    EXPECT_EQ(nested->tabBar()->tabText(1), QStringLiteral("Learning"));
    ClickTab(*nested->tabBar(), kLearningPage);
    ASSERT_EQ(parameters.NestedSheet().Sheet()->activePage(), kLearningPage);

    auto* wait = nested->pageWidget(kLearningPage)
                     ->findChild<QLineEdit*>(QStringLiteral("ctl%1").arg(IDC_LEARN_WAIT));
    ASSERT_NE(wait, nullptr);
    wait->setFocus();
    QTest::keyClicks(wait, QStringLiteral("11"));
    ClickTab(*view.tabBar(), 1);
    EXPECT_EQ(main.activePage(), 0);
    EXPECT_EQ(view.tabBar()->currentIndex(), 0);
    ASSERT_EQ(prompts.asked.size(), 1u);

    wait->selectAll();
    QTest::keyClicks(wait, QStringLiteral("9"));
    ClickTab(*view.tabBar(), 1);
    EXPECT_EQ(main.activePage(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().learning.preLearningDelay, 9u);
}

TEST_F(TestSetupOnScreen, TheTabIsKeptWhileTheFrameSizeMessageShows) {
    auto& parameters = dynamic_cast<CParameters&>(*object->Sheet().GetPage(kTestSetupPage));
    tbxui::Page other("Options");
    tbxui::Sheet main;
    main.addPage(parameters);
    main.addPage(other);
    tbxui::qt::SheetView view(main);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* nested = view.pageWidget(0)->findChild<tbxui::qt::SheetView*>();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->tabBar()->tabText(0), QStringLiteral("Test Iterations"));
    QWidget* page = nested->pageWidget(kTestIterationsPage);
    auto* iterate = page->findChild<QCheckBox*>(QStringLiteral("ctl%1").arg(IDC_TI_ITERATE));
    ASSERT_NE(iterate, nullptr);
    iterate->click(); // a check box without text: its box alone takes the mouse
    auto* minimum = page->findChild<QLineEdit*>(QStringLiteral("ctl%1").arg(IDC_TI_MIN_SIZE));
    ASSERT_NE(minimum, nullptr);
    ASSERT_TRUE(minimum->isEnabled());
    minimum->setFocus();
    minimum->selectAll();
    QTest::keyClicks(minimum, QStringLiteral("30"));
    ClickTab(*view.tabBar(), 1);
    EXPECT_EQ(main.activePage(), 0);
    EXPECT_EQ(view.tabBar()->currentIndex(), 0);
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0].first.substr(0, 36), "Start and stop frame sizes should be");

    minimum->selectAll();
    QTest::keyClicks(minimum, QStringLiteral("64"));
    ClickTab(*view.tabBar(), 1);
    EXPECT_EQ(main.activePage(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().test.frameSizeStart, 64);
}

} // namespace
} // namespace wickmere_test
