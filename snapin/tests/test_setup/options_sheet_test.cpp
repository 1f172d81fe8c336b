// The "Options" tab: its nested sheet of the General and Results pages, stored together when
// the tab is left or the set-up saved.
#include "setup_pages_fixture.h"
#include "test_setup/options_sheet.h"

namespace wickmere_test {
namespace {

using namespace wickmere;

using OptionsTab = SetupPagesTest;

// The page P made over `object` in a sheet of its own and gone again, then the object's last
// reference given back as a host gives it back when it unloads the snap-in: the object it was.
template <class P> const CWickmereIn* OpenCloseAndRelease(tbx::com::Ref<CWickmereIn>& object) {
    const CWickmereIn* raw = object.get();
    {
        Opened<P> opened(*object);
        EXPECT_TRUE(opened.page.realised());
    }
    object = {};
    return raw;
}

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
    EXPECT_EQ(object->GetSetup().Parameters().options.txToCounterDelayMs, 1500);
    EXPECT_EQ(object->GetSetup().Parameters().options.stopOnError, 0);

    // The Results page stores once it was made.
    sheet.Sheet()->setActivePage(1);
    sheet.Results().controls().userClick(IDC_RES_FILTER);
    EXPECT_TRUE(tab->onKillActive());
    EXPECT_EQ(object->GetSetup().Parameters().frameLossFilter.enabled, 1);
}

TEST_F(OptionsTab, ObjectGoesWithItsLastReferenceOnceThePagesOverItAreGone) {
    // The host's references: its own and the fixture's object's.
    const auto hostReferences = [this] {
        host->addRef();
        return host->release();
    };
    const uint32_t before = hostReferences();
    const auto bound = [this] {
        tbx::com::Ref<CWickmereIn> made = MakeObject();
        BindHost(*made, *host, ports);
        return made;
    };
    tbx::com::Ref<CWickmereIn> general = bound();
    tbx::com::Ref<CWickmereIn> results = bound();
    tbx::com::Ref<CWickmereIn> tab = bound();
    EXPECT_EQ(hostReferences(), before + 3);
    EXPECT_FALSE(CWickmereIn::IsLive(OpenCloseAndRelease<COptions>(general)));
    EXPECT_FALSE(CWickmereIn::IsLive(OpenCloseAndRelease<COptionsResults>(results)));
    EXPECT_FALSE(CWickmereIn::IsLive(OpenCloseAndRelease<COptionsEx>(tab)));
    EXPECT_EQ(hostReferences(), before) << "each object gave the host's reference back";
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
