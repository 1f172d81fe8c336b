// Chart and test-variable descriptions the host's result views ask for: each test's charts
// with the set-up's shared fields, bucket labels, and the frame-size and iteration variables.
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using ibenchkit::SnapInChartInfoArray;
using ibenchkit::SnapInVariantInfoArray;

class ChartInfo : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
};

TEST_F(ChartInfo, ThroughputGivesSixChartsAppendedInOrder) {
    SnapInChartInfoArray charts(1);
    charts[0].Title = "kept";
    Object().Settings().userInfo[wickmere::kDepartment] = "QA";
    Object().GetSetup().Parameters().perTest.throughput.testType = 1;
    ASSERT_EQ(Object().GetChartInfo(&charts, 5), tbx::com::S_OK);
    ASSERT_EQ(charts.size(), 7u);
    EXPECT_EQ(charts[0].Title, "kept");
    struct Want {
        const char* title;
        const char* x;
        const char* y;
        const char* yMax;
        int32_t kind, graph;
    };
    const Want want[] = {
        {"Throughput vs Frame Size", "Frame Size (bytes)", "Throughput (% max load)", "100", 2, 4},
        {"Throughput vs Load", "Load (%)", "Throughput (% max load)", "100", 0, 4},
        {"Frame Rate vs Frame Size", "Frame Size (bytes)", "Frame Rate (fps)", "-1", 2, 1},
        {"Frame Rate vs Load", "Load (%)", "Frame Rate (fps)", "-1", 0, 1},
        {"Bit Rate vs Frame Size", "Frame Size (bytes)", "Bit Rate (bps)", "-1", 2, 1},
        {"Bit Rate vs Load", "Load (%)", "Bit Rate (bps)", "-1", 0, 1},
    };
    for (size_t i = 0; i < 6; ++i) {
        const auto& c = charts[i + 1];
        EXPECT_EQ(c.Title, want[i].title);
        EXPECT_EQ(c.XAxisLabel, want[i].x);
        EXPECT_EQ(c.YAxisLabel, want[i].y);
        EXPECT_EQ(c.YMinimum, "0");
        EXPECT_EQ(c.YMaximum, want[i].yMax);
        EXPECT_EQ(c.XAxisKind, want[i].kind);
        EXPECT_EQ(c.GraphKind, want[i].graph);
        EXPECT_EQ(c.StyleA, 3);
        EXPECT_EQ(c.StyleB, 6);
        EXPECT_EQ(c.ChartStyle, 2);
        EXPECT_EQ(c.UserInfo[3], "QA");
        EXPECT_EQ(c.AsymmetricTest, 1);
        EXPECT_EQ(c.BucketLabels[0], "<=5 uSec");
        EXPECT_EQ(c.BucketLabels[7], "<=300 uSec");
    }
    EXPECT_EQ(Object().GetChartInfo(&charts, 9), tbx::com::S_FALSE);
    EXPECT_EQ(charts.size(), 7u);
}

TEST_F(ChartInfo, LatencyCaptionsAndAxesFollowTheSetUp) {
    SnapInChartInfoArray charts;
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    Object().GetSetup().Parameters().test.latencyResultType = 1;
    Object().GetChartInfo(&charts, 1);
    ASSERT_EQ(charts.size(), 3u);
    EXPECT_EQ(charts[0].YAxisLabel, "Avg Latency (uSec)");
    EXPECT_EQ(charts[1].YAxisLabel, "Max Latency (uSec)");
    EXPECT_EQ(charts[2].YAxisLabel, "Min Latency (uSec)");
    EXPECT_EQ(charts[0].XAxisLabel, "Iteration");
    EXPECT_EQ(charts[0].XAxisKind, 2);
    charts.clear();
    Object().GetSetup().Parameters().test.steppedLoading = 1;
    Object().GetChartInfo(&charts, 4);
    ASSERT_EQ(charts.size(), 5u);
    EXPECT_EQ(charts[3].YAxisLabel, "Latency Standard Deviation (uSec)");
    EXPECT_EQ(charts[4].YAxisLabel, "Frames Lost");
    EXPECT_EQ(charts[4].XAxisLabel, "Load (%)");
    charts.clear();
    Object().GetChartInfo(&charts, 8);
    EXPECT_EQ(charts[0].XAxisKind, 0);
    EXPECT_EQ(charts[0].YMaximum, "10");
}

TEST_F(ChartInfo, BucketLabelsDropTrailingZerosAndThePoint) {
    EXPECT_EQ(wickmere::CWickmereIn::BucketLabel(12.5), "<=12.5 uSec");
    EXPECT_EQ(wickmere::CWickmereIn::BucketLabel(300), "<=300 uSec");
    EXPECT_EQ(wickmere::CWickmereIn::BucketLabel(0.125), "<=0.125 uSec");
}

TEST_F(ChartInfo, VariablesAreTheFrameSizesAndTheIteration) {
    SnapInVariantInfoArray variants;
    Object().GetSetup().Parameters().test.frameSizeAutomation = 0;
    Object().GetCurrentVariantInfo(&variants, 0);
    EXPECT_TRUE(variants.empty());

    Object().GetSetup().Parameters().iterationMarks[0] = {1, 0};
    Object().GetCurrentVariantInfo(&variants, 2);
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].Kind, 2);
    EXPECT_EQ(variants[0].Last, "1");
    EXPECT_EQ(variants[0].Values, std::vector<std::string>{"1"});
    EXPECT_EQ(variants[0].DisplayFormat, "Iter# %s");

    variants.clear();
    auto& p = Object().GetSetup().Parameters().test;
    p.frameSizeAutomation = 1;
    p.frameSizeStart = 64;
    p.frameSizeStep = 100;
    p.frameSizeEnd = 300;
    p.currentFrameSize = 64;
    Object().GetSetup().Parameters().iterationMarks[2] = {2, 3};
    Object().GetCurrentVariantInfo(&variants, 6);
    ASSERT_EQ(variants.size(), 2u);
    EXPECT_EQ(variants[0].Name, "Frame Size");
    EXPECT_EQ(variants[0].Values, (std::vector<std::string>{"64", "164", "264"}));
    EXPECT_EQ(variants[0].Last, "264");
    EXPECT_EQ(variants[1].Values, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(variants[1].Current, "2");

    variants[0].Current = "164";
    variants[1].Current = "3";
    Object().SetCurrentVariantInfo(&variants, 6);
    EXPECT_EQ(p.currentFrameSize, 164u);
    EXPECT_EQ(Object().GetSetup().Parameters().iterationMarks[2].current, 3);
}

TEST_F(ChartInfo, AChangedChartStyleMarksTheProfileModified) {
    SnapInChartInfoArray charts(1);
    charts[0].ChartStyle = 2;
    Object().SetChartInfo(&charts, 0);
    EXPECT_TRUE(host_.modifiedCalls.empty());
    charts[0].ChartStyle = 0;
    Object().SetChartInfo(&charts, 0);
    EXPECT_EQ(host_.modifiedCalls, std::vector<int32_t>{1});
    charts.clear();
    Object().GetChartInfo(&charts, 0);
    EXPECT_EQ(charts[0].ChartStyle, 0);
}

} // namespace
} // namespace wickmere_test
