// Rate codes and their texts, the unit conversion at a port's line rate, the per-iteration
// loads and frame lengths, and the check of rate sequences against each load iteration.
#include "groups/rate_rules.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;

TEST(RateCodes, TextsGiveTheirCodes) {
    struct Case {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {{"", kRateInvalid},    {"Even distrib.", kRateEven},
                          {"IMIX", kRateImix},   {"N/A", kRateNa},
                          {"Seq 1", -10},        {"Seq 2", -11},
                          {"12.5", kRateNumber}, {".5", kRateNumber},
                          {"x", kRateInvalid},   {"e", kRateInvalid}};
    for (const Case& c : cases) {
        EXPECT_EQ(RateCodeFromText(c.text), c.code) << c.text;
    }
    EXPECT_DOUBLE_EQ(RateNumber("1,000.5"), 1000.5);
}

TEST(RateCodes, RecordsGiveTextsAndLoseUndefinedCodes) {
    const std::set<int32_t> defined{1, 2};
    struct Case {
        float rate;
        bool imix;
        const char* text;
        float after;
    };
    const Case cases[] = {
        {-1, false, "N/A", -1},
        {-2, false, "Even distrib.", -2},
        {12.5f, false, "12.500000", 12.5f},
        {0, false, "0.000000", 0},
        {-10, false, "Seq 1", -10},
        {-11, false, "Seq 2", -11},
        {-12, false, "Even distrib.", -2},
        {-3, false, "Even distrib.", -2},
    };
    for (const Case& c : cases) {
        float rate = c.rate;
        EXPECT_EQ(RateTextFromRecord(rate, c.imix, defined), c.text) << c.rate;
        EXPECT_EQ(rate, c.after) << c.rate;
    }
    RateSequenceTable table;
    table.sequences = {{1, 50}, {0}, {0, 5, 6}};
    std::vector<std::string> names;
    EXPECT_EQ(ListDefinedSequences(table, names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Seq 1", "Seq 3"}));
}

TEST(RateConversion, TenMegabitPortAtSixtyBytes) {
    const double line = LineRateOfSpeed(2);
    ASSERT_EQ(line, 10000000.0);
    const auto v = ConvertRate(1, kUnitPercent, 60, line);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ((*v)[kUnitBps], 100000);
    EXPECT_DOUBLE_EQ((*v)[kUnitMbps], 0.1);
    EXPECT_DOUBLE_EQ((*v)[kUnitKbps], 100);
    EXPECT_NEAR((*v)[kUnitFps], 100000.0 / 672, 1e-9);
    const auto back = ConvertRate(148.8095238, kUnitFps, 60, line);
    ASSERT_TRUE(back);
    EXPECT_NEAR((*back)[kUnitPercent], 1, 1e-7);
    for (int32_t unit : {kUnitMbps, kUnitKbps, kUnitBps}) {
        const auto round = ConvertRate((*v)[unit], unit, 60, line);
        ASSERT_TRUE(round);
        EXPECT_NEAR((*round)[kUnitPercent], 1, 1e-12) << unit;
    }
}

TEST(RateConversion, NothingWithoutALengthOrALineRate) {
    EXPECT_FALSE(ConvertRate(1, kUnitPercent, 0, 1e7));
    EXPECT_FALSE(ConvertRate(1, kUnitPercent, 14, 1e7));
    EXPECT_FALSE(ConvertRate(1, kUnitPercent, 60, LineRateOfSpeed(4)));
    EXPECT_EQ(LineRateOfSpeed(8), 1e8);
    EXPECT_EQ(LineRateOfSpeed(64), 1e9);
    EXPECT_EQ(LineRateOfSpeed(256), 1e10);
    EXPECT_EQ(GetPortLineRate(nullptr), 0);
}

class RateSetup : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
    }
    CFlowData& Flow(const std::string& name, int32_t tx, float rate) {
        Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(name, 1003, tx, 1));
        CFlowData& flow = *Object().GetSetup().Flows().flows.back();
        flow.GetFlowRecord()->load = rate;
        return flow;
    }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
};

TEST_F(RateSetup, LoadsFollowTheSteppedRangeOrThePortsRow) {
    AddPort({49, 0, 0, 0, {10, 0, 0, 2}});
    TestParameters& p = Object().GetSetup().Parameters().test;
    p.steppedLoading = 1;
    p.startLoad = 50;
    p.stepLoad = 50;
    p.numberOfLoads = 2;
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 0), 50);
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 1), 100);
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 5), 100) << "never past the last step";
    EXPECT_EQ(GetIterationCount(Object().GetSetup()), 2);

    p.steppedLoading = 0;
    auto& loads = Object().GetSetup().Tables().customLoads;
    loads.iterations = 3;
    loads.sequences.resize(2);
    loads.sequences[1].resize(3);
    loads.sequences[1][0].load = 30;
    loads.sequences[1][1].load = tagCustomLoadData::kRandomLoad;
    Object().GetSetup().Ports().entries[0]->engine.loadMode = 1;
    EXPECT_EQ(GetIterationCount(Object().GetSetup()), 3);
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 0), 30);
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 1), -1);
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 3), 0);
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 7, 0), 0) << "no port";
    Object().GetSetup().Ports().entries[0]->engine.loadMode = -1;
    EXPECT_EQ(GetFlowLoad(Object().GetSetup(), 0, 0), 0) << "row 0 is empty";
}

TEST_F(RateSetup, TheIterationsUsedInATestLimitACustomLoadRun) {
    TestParameters& p = Object().GetSetup().Parameters().test;
    p.steppedLoading = 0;
    auto& loads = Object().GetSetup().Tables().customLoads;
    loads.iterations = 10;
    loads.sequences.resize(1);
    loads.sequences[0].resize(10);
    struct Case {
        int32_t iterationsUsed;
        int32_t steps;
    };
    // 0 is not set: the table's rows are the run's steps.
    for (const Case c : {Case{2, 2}, Case{10, 10}, Case{0, 10}}) {
        Object().GetSetup().Tables().iterationsUsed = c.iterationsUsed;
        EXPECT_EQ(GetIterationCount(Object().GetSetup()), c.steps) << c.iterationsUsed;
        EXPECT_EQ(Object().RunStepCount(), c.steps) << c.iterationsUsed;
        FlowSetupRecord record{};
        Object().FillCommonSetup(record);
        EXPECT_EQ(record.stepCount, uint32_t(c.steps)) << c.iterationsUsed;
    }
    p.steppedLoading = 1;
    p.numberOfLoads = 4;
    Object().GetSetup().Tables().iterationsUsed = 2;
    EXPECT_EQ(GetIterationCount(Object().GetSetup()), 4) << "stepped loading ignores the table";
}

TEST_F(RateSetup, FrameLengthsFromTheRecordTableOrAutomation) {
    AddPort({49, 0, 0, 0, {10, 0, 0, 2}});
    CFlowData& flow = Flow("A", 0, 1);
    flow.GetFlowRecord()->frameLength = 60;
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), nullptr, 0), 0);
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), &flow, 3), 60);

    TestParameters& p = Object().GetSetup().Parameters().test;
    p.frameLenTabeling = 1;
    Object().GetSetup().Tables().frameLengths.sequences.resize(1);
    Object().GetSetup().Tables().frameLengths.sequences[0].resize(1);
    Object().GetSetup().Tables().frameLengths.sequences[0][0].frameSize = 256;
    flow.frameTableRow = 0;
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), &flow, 0), 252);
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), &flow, 1), 0);
    flow.frameTableRow = 4;
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), &flow, 0), 0);

    p.frameSizeAutomation = 1;
    p.steppedFrameSizes = 0;
    p.frameSizeArray = {64, 1518, 512};
    UpdateMaxFrameLength(Object().GetSetup());
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), &flow, 0), 1514);
    p.steppedFrameSizes = 1;
    p.frameSizeEnd = 1024;
    UpdateMaxFrameLength(Object().GetSetup());
    EXPECT_EQ(GetFlowFrameLength(Object().GetSetup(), &flow, 0), 1020);
}

TEST_F(RateSetup, RatesNotApplicableWithRandomTablesOrFrameCounts) {
    EXPECT_FALSE(RatesNotApplicable(Object().GetSetup()));
    Object().GetSetup().Parameters().test.frameCountOrDuration = 1;
    EXPECT_TRUE(RatesNotApplicable(Object().GetSetup()));
    Object().GetSetup().Parameters().test.frameCountOrDuration = 0;
    Object().GetSetup().Tables().customLoads.anyRandom = 1;
    EXPECT_FALSE(RatesNotApplicable(Object().GetSetup())) << "stepped loading ignores the table";
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    EXPECT_TRUE(RatesNotApplicable(Object().GetSetup()));
    Object().GetSetup().Parameters().test.steppedLoading = 1;
    Object().GetSetup().Tables().frameLengths.anyRandom = 1;
    Object().GetSetup().Parameters().test.frameLenTabeling = 1;
    EXPECT_TRUE(RatesNotApplicable(Object().GetSetup()));
}

// A sequence of 50 and 80 Mbit/s on a 100 Mbit/s port with stepped loads 50 % and 100 %.
class SequenceCheck : public RateSetup {
protected:
    void SetUp() override {
        RateSetup::SetUp();
        AddPort({49, 0, 0, 0, {10, 0, 0, 2}}).engine.speed = 8;
        AddPort({49, 0, 0, 1, {10, 0, 1, 2}}).engine.speed = 8;
        Object().GetSetup().Tables().rateRows.sequences = {{kUnitMbps, 50, 80}};
        TestParameters& p = Object().GetSetup().Parameters().test;
        p.steppedLoading = 1;
        p.startLoad = 50;
        p.stepLoad = 50;
        p.numberOfLoads = 2;
    }
};

TEST_F(SequenceCheck, EachIterationTakesItsShareOfTheHeadroom) {
    Flow("S", 0, float(SequenceCode(1)));
    EXPECT_TRUE(CheckSequenceRates(Object().GetSetup(), Object(), {{0, 0}}));
    EXPECT_TRUE(host_.boxes.empty());

    // 30 % assigned leaves 70: iteration 1 needs 100 %, iteration 2 80 %.
    host_.answer = tbxui::IDYES;
    EXPECT_FALSE(CheckSequenceRates(Object().GetSetup(), Object(), {{0, 30}}));
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_EQ(host_.boxes[0].first, "Oversubscription: Flow Name = S, Iteration = 1, Over "
                                    "30.00000 % \nDo you want to continue validating?");
    EXPECT_EQ(host_.boxes[0].second, int32_t(tbxui::MB_YESNO | tbxui::MB_ICONQUESTION));
    EXPECT_EQ(host_.boxes[1].first.substr(0, 57),
              "Oversubscription: Flow Name = S, Iteration = 2, Over 10.0");
}

TEST_F(SequenceCheck, LaterIterationsReuseTheLastValueAndNoStops) {
    Flow("S", 0, float(SequenceCode(1)));
    Flow("T", 0, float(SequenceCode(1)));
    Object().GetSetup().Parameters().test.numberOfLoads = 3; // loads 50, 100, 150
    // Iteration 1: S takes the whole 50 Mbit/s, T overshoots by 100 %; Yes goes on.
    host_.answer = tbxui::IDYES;
    EXPECT_FALSE(CheckSequenceRates(Object().GetSetup(), Object(), {{0, 0}}));
    std::vector<std::string> texts;
    for (const auto& box : host_.boxes) {
        texts.push_back(box.first.substr(0, box.first.find(" %")));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Oversubscription: Flow Name = T, Iteration = 1, Over 100.00000",
                         "Oversubscription: Flow Name = T, Iteration = 2, Over 60.00000",
                         "Oversubscription: Flow Name = T, Iteration = 3, Over 6.66666"}))
        << "53.33333 % taken of 100, the rest cut to five decimals";
    host_.boxes.clear();
    host_.answer = tbxui::IDNO;
    EXPECT_FALSE(CheckSequenceRates(Object().GetSetup(), Object(), {{0, 0}}));
    EXPECT_EQ(host_.boxes.size(), 1u) << "No ends the check";
}

TEST_F(SequenceCheck, PortsWithoutSumsHaveNoHeadroomAndUndefinedSequencesAreIgnored) {
    Flow("U", 0, float(SequenceCode(4)));
    EXPECT_TRUE(CheckSequenceRates(Object().GetSetup(), Object(), {}));
    Flow("S", 1, float(SequenceCode(1)));
    EXPECT_FALSE(CheckSequenceRates(Object().GetSetup(), Object(), {{0, 0}}));
}

} // namespace
} // namespace wickmere_test
