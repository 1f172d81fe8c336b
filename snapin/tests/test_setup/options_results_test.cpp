// The Results options page: the loss filter and result sampling excluding each other, the
// threshold edits, the sample counts and what is stored.
#include "setup_pages_fixture.h"
#include "test_setup/options_results_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using Results = Opened<COptionsResults>;

using OptionsResultsPage = SetupPagesTest;

TEST_F(OptionsResultsPage, FilterAndSamplingAreNeverBothOn) {
    Results r(*object);
    tbxui::ControlSet& c = r.c();
    EXPECT_EQ(c.check(IDC_RES_FILTER), 0);
    EXPECT_EQ(c.check(IDC_RES_SAMPLING), 1);
    EXPECT_FALSE(c.isEnabled(IDC_RES_BY_FRAMES));
    EXPECT_TRUE(c.isEnabled(IDC_RES_DETAIL));

    c.userClick(IDC_RES_SUMMARY);
    c.userClick(IDC_RES_DETAIL_COUNT);
    host->modifiedCalls.clear();
    c.userClick(IDC_RES_FILTER);
    EXPECT_EQ(c.check(IDC_RES_FILTER), 1);
    EXPECT_EQ(c.check(IDC_RES_SAMPLING), 0);
    EXPECT_TRUE(host->modifiedCalls.empty()) << "the filter box marks nothing";
    // Sampling off forces detail flows with all samples and locks the group.
    EXPECT_EQ(c.check(IDC_RES_DETAIL), 1);
    EXPECT_EQ(c.check(IDC_RES_SUMMARY), 0);
    EXPECT_EQ(c.check(IDC_RES_DETAIL_ALL), 1);
    for (const tbxui::ControlId id : {IDC_RES_SUMMARY, IDC_RES_DETAIL, IDC_RES_CHART, IDC_RES_LOAD,
                                      IDC_RES_DETAIL_ALL, IDC_RES_FAST}) {
        EXPECT_FALSE(c.isEnabled(id)) << id;
    }
    // The frame mode enables its edit only.
    EXPECT_TRUE(c.isEnabled(IDC_RES_BY_PERCENT));
    EXPECT_TRUE(c.isEnabled(IDC_RES_FRAMES));
    EXPECT_FALSE(c.isEnabled(IDC_RES_PERCENT));
    c.userClick(IDC_RES_BY_PERCENT);
    EXPECT_FALSE(c.isEnabled(IDC_RES_FRAMES));
    EXPECT_TRUE(c.isEnabled(IDC_RES_PERCENT));

    c.userClick(IDC_RES_SAMPLING);
    EXPECT_EQ(c.check(IDC_RES_FILTER), 0);
    EXPECT_FALSE(c.isEnabled(IDC_RES_PERCENT));
    ASSERT_TRUE(r.page.SaveToSetup());
    EXPECT_EQ(object->GetSetup().Parameters().frameLossFilter.enabled, 0);
    EXPECT_EQ(object->Settings().general.detailSamplesPerStep, COptionsResults::kMaxSamplesPerLoad);
}

TEST_F(OptionsResultsPage, ThresholdEditsKeepTheirForm) {
    Results r(*object);
    tbxui::ControlSet& c = r.c();
    c.userClick(IDC_RES_FILTER);
    c.userClick(IDC_RES_BY_PERCENT);
    const std::pair<const char*, const char*> percents[] = {
        {"12.345678", "12.3456"}, {"150", "100"}, {"5a", "5"}, {"0.5", "0.5"}, {"00001", "0000"}};
    for (const auto& [typed, kept] : percents) {
        c.userType(IDC_RES_PERCENT, typed);
        EXPECT_EQ(c.text(IDC_RES_PERCENT), kept) << typed;
    }
    c.userClick(IDC_RES_BY_FRAMES);
    const std::pair<const char*, const char*> frames[] = {
        {"4294967296", "4294967295"}, {"-5", "0"}, {"00", "0"}, {"7", "7"}};
    for (const auto& [typed, kept] : frames) {
        c.userType(IDC_RES_FRAMES, typed);
        EXPECT_EQ(c.text(IDC_RES_FRAMES), kept) << typed;
    }
    c.userClick(IDC_RES_BY_PERCENT);
    c.userType(IDC_RES_PERCENT, "12.345678");
    ASSERT_TRUE(r.page.SaveToSetup());
    EXPECT_EQ(c.text(IDC_RES_PERCENT), "12.3456");
    const FrameLossFilter& f = object->GetSetup().Parameters().frameLossFilter;
    EXPECT_EQ(f.enabled, 1);
    EXPECT_EQ(f.byPercent, 1);
    EXPECT_DOUBLE_EQ(f.percent, 12.3456);
    EXPECT_EQ(f.frames, 7u);
}

TEST_F(OptionsResultsPage, SampleCountsAndFastModeAsStored) {
    struct Case {
        const char* name;
        bool summary;
        bool summaryAll;
        const char* chart;
        bool detail;
        bool detailCount;
        const char* perLoad;
        bool fast;
        int32_t storedChart, storedLoad;
        uint8_t storedFast;
    };
    const Case cases[] = {
        {"33 per chart", true, false, "33", true, true, "50", true, 32, 50, 1},
        {"summary all", true, true, "5", true, true, "50", true, 32, 50, 1},
        {"detail all", false, false, "5", true, false, "50", true, 32, 9999999, 1},
        {"detail off", false, false, "5", false, true, "50", true, 32, 50, 0},
        {"fast off", false, false, "5", true, true, "50", false, 32, 50, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        object->Settings().general = GeneralSettings{};
        object->GetSetup().Parameters().fastMode = 1;
        Results r(*object);
        tbxui::ControlSet& c = r.c();
        if (k.summary) {
            c.userClick(IDC_RES_SUMMARY);
        }
        c.userClick(k.summaryAll ? IDC_RES_SUMMARY_ALL : IDC_RES_SUMMARY_COUNT);
        c.userType(IDC_RES_CHART, k.chart);
        c.userClick(k.detailCount ? IDC_RES_DETAIL_COUNT : IDC_RES_DETAIL_ALL);
        c.userType(IDC_RES_LOAD, k.perLoad);
        if (c.check(IDC_RES_FAST) != int32_t(k.fast)) {
            c.userClick(IDC_RES_FAST);
        }
        if (!k.detail) {
            c.userClick(IDC_RES_DETAIL);
            EXPECT_FALSE(c.isEnabled(IDC_RES_FAST));
        }
        ASSERT_TRUE(r.page.SaveToSetup());
        const GeneralSettings& g = object->Settings().general;
        EXPECT_EQ(g.chartSampling, k.summary ? 1 : 0);
        EXPECT_EQ(g.samplesPerStep, k.storedChart);
        EXPECT_EQ(g.detailSampling, k.detail ? 1 : 0);
        EXPECT_EQ(g.detailSamplesPerStep, k.storedLoad);
        EXPECT_EQ(object->GetSetup().Parameters().fastMode, k.storedFast);
    }
}

TEST_F(OptionsResultsPage, LoadsTheSetupAndMarksOnlySamplingChanges) {
    object->GetSetup().Parameters().frameLossFilter = {1, 0, 0, 250};
    object->Settings().general.chartSampling = 1;
    object->Settings().general.samplesPerStep = 40;
    host->modifiedCalls.clear();
    Results r(*object);
    tbxui::ControlSet& c = r.c();
    EXPECT_TRUE(host->modifiedCalls.empty()) << "filling the page marks nothing";
    EXPECT_EQ(c.check(IDC_RES_FILTER), 1);
    EXPECT_EQ(c.check(IDC_RES_SAMPLING), 0);
    EXPECT_EQ(c.text(IDC_RES_FRAMES), "250");
    EXPECT_EQ(c.text(IDC_RES_PERCENT), "0.0000");

    c.userClick(IDC_RES_BY_PERCENT);
    c.userType(IDC_RES_FRAMES, "3");
    EXPECT_TRUE(host->modifiedCalls.empty());
    c.userClick(IDC_RES_SAMPLING);
    EXPECT_TRUE(host->modifiedCalls.empty());
    EXPECT_EQ(c.check(IDC_RES_SUMMARY), 0) << "turned off while sampling was off";
    c.userClick(IDC_RES_SUMMARY);
    EXPECT_EQ(object->Settings().general.chartSampling, 1) << "stored at once";
    EXPECT_EQ(host->modifiedCalls.size(), 1u);
    c.userClick(IDC_RES_DETAIL_COUNT);
    c.userType(IDC_RES_LOAD, "7");
    EXPECT_EQ(host->modifiedCalls.size(), 3u);

    // Without the filter: 40 per chart shows as 32 with "All".
    object->GetSetup().Parameters().frameLossFilter.enabled = 0;
    Results again(*object);
    EXPECT_EQ(again.c().text(IDC_RES_CHART), "32");
    EXPECT_EQ(again.c().check(IDC_RES_SUMMARY_ALL), 1);
    EXPECT_EQ(again.c().check(IDC_RES_SUMMARY), 1);
}

} // namespace
} // namespace wickmere_test
