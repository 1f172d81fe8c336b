// The "Options" tab: its nested sheet of the General and Results pages, stored together when
// the tab is left or the set-up saved.
#include "setup_pages_fixture.h"
#include "test_setup/options_sheet.h"

namespace wickmere_test {
namespace {

using namespace wickmere;

using OptionsTab = SetupPagesTest;

TEST_F(OptionsTab, SavesGeneralThenResultsAndKeepsTheTabOnARefusal) {
    auto* tab = dynamic_cast<COptionsEx*>(object->Sheet().GetPage(kOptionsPage));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->SaveSettings(), 1) << "nothing made, nothing to refuse";
    tbxui::Sheet holder;
    holder.addPage(*tab);
    COptionsSheet& sheet = tab->OptionsSheet();
    ASSERT_TRUE(sheet.HasWindow());
    EXPECT_EQ(sheet.Sheet()->pageCount(), 2);
    EXPECT_EQ(sheet.General().caption(), "General");
    EXPECT_EQ(sheet.Results().caption(), "Results");

    tbxui::ControlSet& general = sheet.General().controls();
    general.userType(IDC_OPT_COUNTER_DELAY, "x");
    EXPECT_EQ(tab->SaveSettings(), 0);
    ASSERT_FALSE(prompts.asked.empty()) << "the range message";
    general.userType(IDC_OPT_COUNTER_DELAY, "1.5");
    general.userClick(IDC_OPT_STOP_ON_ERROR);
    EXPECT_EQ(tab->SaveSettings(), 1);
    EXPECT_EQ(object->m_options.txToCounterDelayMs, 1500);
    EXPECT_EQ(object->m_options.stopOnError, 0);

    // The Results page stores once it was made.
    sheet.Sheet()->setActivePage(1);
    sheet.Results().controls().userClick(IDC_RES_FILTER);
    EXPECT_TRUE(tab->onKillActive());
    EXPECT_EQ(object->m_frameLossFilter.enabled, 1);
}

TEST_F(OptionsTab, LockedWithTheSetup) {
    auto* tab = dynamic_cast<COptionsEx*>(object->Sheet().GetPage(kOptionsPage));
    ASSERT_NE(tab, nullptr);
    tbxui::Sheet holder;
    holder.addPage(*tab);
    tbxui::ControlSet& general = tab->OptionsSheet().General().controls();
    tab->onEnable(false);
    EXPECT_FALSE(general.windowEnabled());
    general.userClick(IDC_OPT_STOP_ON_ERROR);
    EXPECT_EQ(general.check(IDC_OPT_STOP_ON_ERROR), 1) << "a locked page takes no click";
    tab->onEnable(true);
    EXPECT_TRUE(general.windowEnabled());
}

} // namespace
} // namespace wickmere_test
