// The Individual Tests page: latency bounds, snapshot, interval, the throughput search and its
// group pairs.
#include "core/flow_data.h"
#include "core/group_data.h"
#include "setup_pages_fixture.h"
#include "test_setup/individual_tests_page.h"

namespace wickmere_test {
namespace {

using namespace wickmere;
using Individual = Opened<CTestSetupIndividualTests>;
using Page = CTestSetupIndividualTests;

class IndividualTestsPage : public SetupPagesTest {
protected:
    void TearDown() override {
        object->GetSetup().Flows().flows.clear();
        SetupPagesTest::TearDown();
    }
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host->boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }
    // Groups "Up" (port 0), "Down" (port 1) and "Same" (port 0), one flow each.
    void AddGroups(bool multicastDown = false) {
        const struct {
            const char* name;
            int32_t tx;
        } groups[] = {{"Up", 0}, {"Down", 1}, {"Same", 0}};
        for (const auto& g : groups) {
            object->GetSetup().Flows().AddFlow(std::make_unique<CFlowData>(g.name, 1003, g.tx, 2));
            object->GetSetup().Groups().push_back(std::make_unique<CGroupData>(g.name));
            object->GetSetup().Groups().back()->AddFlow(
                uint32_t(object->GetSetup().Flows().size() - 1));
        }
        if (multicastDown) {
            object->GetSetup().Flows().at(1)->SetDestinationMode(kDestinationMulticast);
        }
    }
    static void Leave(Individual& p, tbxui::ControlId id, const std::string& text) {
        p.c().userFocus(id);
        p.c().userType(id, text);
        p.c().userFocus(IDC_IT_CONTINUE);
    }
};

TEST_F(IndividualTestsPage, StandardHidesTheDownstreamSide) {
    object->GetSetup().Parameters().perTest.throughput.testType = Page::kAsymmetric;
    object->GetSetup().Parameters().perTest.throughput.units = 2;
    Individual p(*object);
    EXPECT_TRUE(p.c().isVisible(Page::RateEdit(1, Page::kInitial)));
    EXPECT_EQ(p.c().text(IDC_IT_UP_TITLE), "Upstream");
    EXPECT_EQ(p.c().text(Page::RateLabel(Page::kInitial)), "Initial rate (Kbps):");

    p.c().userClick(IDC_IT_STANDARD);
    for (const tbxui::ControlId id : std::vector<tbxui::ControlId>{
             Page::RateEdit(1, Page::kInitial), Page::RateEdit(1, Page::kLoss), IDC_IT_DOWN_TITLE,
             IDC_IT_UP_GROUP, IDC_IT_DOWN_GROUP, IDC_IT_UNITS, IDC_IT_BACKGROUND,
             IDC_IT_UP_BASIS}) {
        EXPECT_FALSE(p.c().isVisible(id)) << id;
    }
    EXPECT_EQ(p.c().selection(IDC_IT_UNITS), 0);
    EXPECT_EQ(p.c().text(Page::RateLabel(Page::kMaximum)), "Maximum rate (%):");
    EXPECT_EQ(p.c().text(Page::RateLabel(Page::kBackoff)), "Backoff (%) : ");
    EXPECT_EQ(p.c().text(IDC_IT_UP_TITLE), "Parameters");
}

TEST_F(IndividualTestsPage, RatesKeepToTheirUnit) {
    object->GetSetup().Parameters().perTest.throughput.testType = Page::kAsymmetric;
    object->GetSetup().Parameters().perTest.throughput.search[0].asymMethod = Page::kIndependent;
    const struct {
        int32_t unit;
        bool leave;
        const char *typed, *kept;
    } cases[] = {{4, false, "20000000", "14880952"},
                 {3, true, "100", "672"},
                 {0, false, "150", "100.00000"},
                 {0, true, "0", "0.00001"},
                 {1, false, "1.23456", "1.234"}};
    for (const auto& c : cases) {
        object->GetSetup().Parameters().perTest.throughput.units = c.unit;
        Individual p(*object);
        const tbxui::ControlId edit = Page::RateEdit(0, Page::kMaximum);
        if (c.leave) {
            Leave(p, edit, c.typed);
        } else {
            p.c().userType(edit, c.typed);
        }
        EXPECT_EQ(p.c().text(edit), c.kept) << c.typed;
    }
}

TEST_F(IndividualTestsPage, GroupPairs) {
    AddGroups();
    object->GetSetup().Parameters().perTest.throughput.testType = Page::kAsymmetric;
    object->GetSetup().Parameters().perTest.throughput.search[0].asymMethod = Page::kDependent;
    object->GetSetup().Parameters().perTest.throughput.search[1].asymMethod = Page::kDependent;
    object->GetSetup().Parameters().perTest.throughput.upstreamGroup = "Up";
    object->GetSetup().Parameters().perTest.throughput.downstreamGroup = "Down";
    object->GetSetup().Parameters().perTest.snapCount = 0;
    Individual p(*object);
    EXPECT_EQ(p.c().text(IDC_IT_UP_GROUP), "Up");
    EXPECT_EQ(p.c().text(IDC_IT_DOWN_GROUP), "Down");

    p.c().userSelect(IDC_IT_DOWN_GROUP, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Page::kSameGroups});
    EXPECT_EQ(p.c().text(IDC_IT_DOWN_GROUP), "Down");

    host->boxes.clear();
    p.c().userSelect(IDC_IT_DOWN_GROUP, 2);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Page::kSharedPorts});
    EXPECT_EQ(p.c().text(IDC_IT_DOWN_GROUP), "Down");

    host->boxes.clear();
    p.c().userSelect(IDC_IT_UP_GROUP, 2);
    EXPECT_TRUE(host->boxes.empty());
    EXPECT_EQ(p.c().text(IDC_IT_UP_GROUP), "Same");
    ASSERT_EQ(p.page.CommitToSetup(), 0) << "a capture count of 0";
    p.c().userType(IDC_IT_CAPTURE_COUNT, "10");
    p.c().userType(Page::RateEdit(0, Page::kBackoff), "50");
    p.c().userType(Page::RateEdit(1, Page::kBackoff), "50");
    host->boxes.clear();
    ASSERT_EQ(p.page.CommitToSetup(), 1) << (Boxes().empty() ? "" : Boxes()[0]);
    EXPECT_EQ(object->GetSetup().Parameters().perTest.throughput.upstreamGroup, "Same");
    EXPECT_EQ(object->GetSetup().Parameters().perTest.throughput.downstreamGroup, "Down");
    EXPECT_FLOAT_EQ(object->GetSetup().Parameters().perTest.throughput.search[1].backoffScale,
                    0.5f);
}

TEST_F(IndividualTestsPage, MulticastAndTheRunCheck) {
    AddGroups(true);
    Individual p(*object);
    EXPECT_TRUE(p.page.GroupHasMulticastFlow("Down"));
    EXPECT_FALSE(p.page.GroupHasMulticastFlow("Up"));
    EXPECT_FALSE(p.page.GroupHasMulticastFlow(""));
    EXPECT_FALSE(p.page.GroupHasMulticastFlow("Nowhere"));

    ThroughputSettings& t = object->GetSetup().Parameters().perTest.throughput;
    t.upstreamGroup = "Up";
    t.downstreamGroup = "";
    EXPECT_EQ(p.page.CheckAsymGroups(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Page::kEmptyNames});
    t.downstreamGroup = "Same";
    host->boxes.clear();
    EXPECT_EQ(p.page.CheckAsymGroups(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{Page::kSharedPorts});
    t.downstreamGroup = "Down";
    EXPECT_EQ(p.page.CheckAsymGroups(), 1);

    // A multicast group keeps the acceptable loss in percent.
    p.c().userClick(IDC_IT_ASYMMETRIC);
    p.c().selectText(IDC_IT_DOWN_GROUP, "Down");
    p.c().userSelect(IDC_IT_UNITS, 1);
    EXPECT_EQ(p.c().text(Page::RateLabel(Page::kLoss)), "Acceptable frame loss (%)");
    EXPECT_EQ(p.c().text(Page::RateLabel(Page::kStepRate)), "Step rate (Mbps):");
}

TEST_F(IndividualTestsPage, LatencyBounds) {
    Individual p(*object); // 5, 7, 10, 20, 50, 100, 150, 300
    EXPECT_EQ(p.c().itemText(IDC_IT_BUCKETS, 3), "20");
    EXPECT_TRUE(p.page.EditBound(3, "  12.34"));
    std::vector<std::string> items;
    items.reserve(size_t(p.c().itemCount(IDC_IT_BUCKETS)));
    for (int32_t i = 0; i < p.c().itemCount(IDC_IT_BUCKETS); ++i) {
        items.push_back(p.c().itemText(IDC_IT_BUCKETS, i));
    }
    EXPECT_EQ(items, (std::vector<std::string>{"5", "7", "10", "12.3", "50", "100", "150", "300"}));
    EXPECT_EQ(p.c().selection(IDC_IT_BUCKETS), 3);

    const struct {
        const char* typed;
        const char* message;
    } refused[] = {{"7", Page::kDuplicate},        {"12.3", Page::kDuplicate},
                   {"", Page::kDuplicate},         {"1.2.3", Page::kBadBucket},
                   {"abc", Page::kBadBucket},      {"0.01", Page::kBadBucket},
                   {"500000000", Page::kBadBucket}};
    for (const auto& r : refused) {
        host->boxes.clear();
        EXPECT_FALSE(p.page.EditBound(0, r.typed)) << r.typed;
        EXPECT_EQ(Boxes(), std::vector<std::string>{r.message}) << r.typed;
    }
    p.c().userType(IDC_IT_CAPTURE_COUNT, "1");
    p.c().userType(Page::RateEdit(0, Page::kBackoff), "1");
    ASSERT_EQ(p.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Tables().latencyBuckets[3], 12.3);
}

TEST_F(IndividualTestsPage, StepSearchCountsAndTheInterval) {
    EXPECT_EQ(Page::StepSearchCount(10, 100, 20), 5);
    EXPECT_EQ(Page::StepSearchCount(10, 90, 20), 5);
    EXPECT_EQ(Page::StepSearchCount(10, 100, 0), 1);

    Individual p(*object);
    Leave(p, IDC_IT_INTERVAL, "0");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Latency over time interval must be equal to or "
                                                 "greater than 0.001 seconds. \nIt is changed to "
                                                 "0.001."}));
    EXPECT_EQ(p.c().text(IDC_IT_INTERVAL), "0.001");
    p.c().userType(IDC_IT_INTERVAL, "99");
    EXPECT_EQ(p.c().text(IDC_IT_INTERVAL), "30") << "at most the test's duration";
    p.c().userType(IDC_IT_CAPTURE_COUNT, "200000");
    EXPECT_EQ(p.c().text(IDC_IT_CAPTURE_COUNT), "120000");

    p.c().userClick(IDC_IT_STEP);
    EXPECT_EQ(object->GetSetup().Parameters().perTest.throughput.searchMode, 2);
    EXPECT_FALSE(p.c().isEnabled(Page::RateEdit(0, Page::kMinimum)));
    EXPECT_TRUE(p.c().isEnabled(Page::RateEdit(0, Page::kStepRate)));
    p.c().userType(Page::RateEdit(0, Page::kInitial), "10");
    p.c().userType(Page::RateEdit(0, Page::kMaximum), "100");
    p.c().userType(Page::RateEdit(0, Page::kStepRate), "20");
    host->boxes.clear();
    ASSERT_EQ(p.page.CommitToSetup(), 1);
    EXPECT_EQ(object->GetSetup().Parameters().perTest.throughput.search[0].stepCount, 5);
    EXPECT_EQ(object->GetSetup().Parameters().perTest.latencyOverTimeInterval, 30);
}

TEST_F(IndividualTestsPage, BinaryRatesMustBeOrdered) {
    Individual p(*object);
    p.c().userType(IDC_IT_CAPTURE_COUNT, "1");
    p.c().userType(Page::RateEdit(0, Page::kBackoff), "1");
    const struct {
        const char *initial, *minimum, *maximum;
        const char* message;
    } cases[] = {{"50", "60", "40", Page::kMaxNotAbove},
                 {"10", "20", "90", Page::kInitialBelowMin},
                 {"95", "20", "90", Page::kMaxNotAbove},
                 {"50", "20", "90", nullptr}};
    for (const auto& c : cases) {
        host->boxes.clear();
        p.c().userType(Page::RateEdit(0, Page::kInitial), c.initial);
        p.c().userType(Page::RateEdit(0, Page::kMinimum), c.minimum);
        p.c().userType(Page::RateEdit(0, Page::kMaximum), c.maximum);
        EXPECT_EQ(p.page.CommitToSetup(), c.message == nullptr ? 1 : 0) << c.initial;
        EXPECT_EQ(Boxes(), c.message == nullptr ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.message})
            << c.initial;
    }
}

TEST_F(IndividualTestsPage, ComingBackShowsTheSetUpsValues) {
    object->GetSetup().Parameters().perTest.throughput.search[0].maxRate = 80;
    Individual p(*object);
    EXPECT_EQ(p.c().text(Page::RateEdit(0, Page::kMaximum)), "80.00000");
    p.c().userType(Page::RateEdit(0, Page::kMaximum), "40");
    p.page.onSetActive();
    EXPECT_EQ(p.c().text(Page::RateEdit(0, Page::kMaximum)), "80.00000");
}

TEST_F(IndividualTestsPage, ConstantBasesDisableTheirEdits) {
    object->GetSetup().Parameters().perTest.throughput.testType = Page::kAsymmetric;
    object->GetSetup().Parameters().perTest.throughput.search[0].asymMethod = Page::kConstant;
    object->GetSetup().Parameters().perTest.throughput.search[1].asymMethod = Page::kIndependent;
    object->GetSetup().Parameters().perTest.throughput.exceedsLimits = 1;
    Individual p(*object);
    EXPECT_FALSE(p.c().isEnabled(Page::RateEdit(0, Page::kMaximum)));
    EXPECT_TRUE(p.c().isEnabled(Page::RateEdit(1, Page::kMaximum)));
    EXPECT_TRUE(p.c().isEnabled(IDC_IT_CONTINUE));
    p.c().userSelect(IDC_IT_DOWN_BASIS, Page::kConstant);
    EXPECT_FALSE(p.c().isEnabled(IDC_IT_CONTINUE));
    EXPECT_EQ(p.c().check(IDC_IT_CONTINUE), 0);
    EXPECT_FALSE(p.c().isEnabled(Page::RateLabel(Page::kInitial)));

    p.c().userClick(IDC_IT_UP_THEN_DOWN);
    EXPECT_EQ(p.c().selection(IDC_IT_UP_BASIS), Page::kIndependent);
    EXPECT_EQ(p.c().selection(IDC_IT_DOWN_BASIS), Page::kIndependent);
    EXPECT_FALSE(p.c().isEnabled(IDC_IT_UP_BASIS));
    EXPECT_FALSE(p.c().isEnabled(IDC_IT_DOWN_BASIS));
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

// A new set-up opens the page with a search, an interval and a capture count its tests run with,
// and saving the untouched page keeps them.
TEST_F(IndividualTestsPage, ANewSetUpOpensWithValuesItsTestsRunWith) {
    Individual p(*object);
    const std::pair<int32_t, const char*> rates[] = {
        {Page::kInitial, "100.00000"},  {Page::kMinimum, "1.00000"},
        {Page::kMaximum, "100.00000"},  {Page::kStepRate, "10.00000"},
        {Page::kResolution, "1.00000"}, {Page::kBackoff, "50"}};
    for (const auto& [row, text] : rates) {
        EXPECT_EQ(p.c().text(Page::RateEdit(0, row)), text) << row;
    }
    ASSERT_EQ(p.page.CommitToSetup(), 1) << (Boxes().empty() ? "" : Boxes()[0]);
    const ThroughputSettings::Search& s =
        object->GetSetup().Parameters().perTest.throughput.search[0];
    EXPECT_DOUBLE_EQ(s.startRate, 100);
    EXPECT_DOUBLE_EQ(s.resolution, 1);
    EXPECT_FLOAT_EQ(s.backoffScale, 0.5F);
    EXPECT_DOUBLE_EQ(object->GetSetup().Parameters().perTest.latencyOverTimeInterval, 1);
    EXPECT_EQ(object->GetSetup().Parameters().perTest.snapCount, 100);
}

} // namespace
} // namespace wickmere_test
