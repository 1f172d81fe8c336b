// The Sample Iteration page: its duration bounded by the test time, its load, the run check.
#include "setup_pages_fixture.h"
#include "test_setup/sample_iteration_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using Sample = Opened<CTestSetupSampleIteration>;

using SampleIterationPage = SetupPagesTest;

// The tests type into an opened Sample Iteration page, commit it and compare the result with the
// stored parameters. A duration is moved into its bounds, so with a test time of 30 a typed 45 is
// stored as 30 and 0 as 1, while a load of 0 refuses the commit and leaves the duration untouched.
TEST_F(SampleIterationPage, DurationAndLoadBounds) {
    object->GetSetup().Parameters().test.duration = 30;
    const struct {
        const char *duration, *load;
        int32_t committed;
        uint32_t stored;
    } cases[] = {
        {"45", "10", 1, 30}, {"0", "10", 1, 1}, {"12", "0", 0, 0}, {"12", "0.00001", 1, 12}};
    for (const auto& c : cases) {
        // Starting from 0, which the page never stores as a duration, makes a refused commit
        // visible as an unchanged 0.
        object->GetSetup().Parameters().sampleIteration.duration = 0;
        Sample s(*object);
        // The click toggles the box from the state the earlier cases left in the set-up, so adding
        // or reordering cases can change the `enabled` value checked after the loop.
        s.c().userClick(IDC_SI_RUN);
        s.c().userType(IDC_SI_DURATION, c.duration);
        s.c().userType(IDC_SI_LOAD, c.load);
        EXPECT_EQ(s.page.CommitToSetup(), c.committed) << c.duration << " " << c.load;
        EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.duration, c.stored)
            << c.duration << " " << c.load;
    }
    EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.enabled, 1);
    EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.load, 0.00001);

    object->GetSetup().Parameters().test.duration = 0; // a frame-count test: the edit's own bound
    Sample s(*object);
    s.c().userType(IDC_SI_DURATION, "100000");
    EXPECT_EQ(s.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.duration, 100000u);
}

TEST_F(SampleIterationPage, TheRunCheckEnablesEverythingAfterIt) {
    object->GetSetup().Parameters().sampleIteration.enabled = 1;
    Sample s(*object);
    const tbxui::ControlId after[] = {IDC_SI_CONFIRM,       IDC_SI_LOAD, IDC_SI_DURATION,
                                      IDC_SI_DURATION_SPIN, IDC_SI_ONCE, IDC_SI_EVERY};
    for (const tbxui::ControlId id : after) {
        EXPECT_TRUE(s.c().isEnabled(id)) << id;
    }
    // The set-up had the run enabled, so this click turns it off.
    s.c().userClick(IDC_SI_RUN);
    for (const tbxui::ControlId id : after) {
        EXPECT_FALSE(s.c().isEnabled(id)) << id;
    }
    // Calls made while the page was opened or clicked are dropped, so what is recorded below comes
    // from the commit.
    host->modifiedCalls.clear();
    ASSERT_EQ(s.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().sampleIteration.enabled, 0);
    EXPECT_FALSE(host->modifiedCalls.empty()) << "the run check changed";
}

} // namespace
} // namespace wickmere_test
