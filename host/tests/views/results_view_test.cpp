// The results view: its tabs per test type, its title line, the test-variable selectors, the
// band's paging and latency controls, and how commits and variable updates reach its panes.
#include "host/views/detail_view.h"
#include "host/views/summary_view.h"
#include "results_view_fixture.h"
#include "ui/core/help.h"

#include <thread>

namespace {

using host::CResultsView;
using host::ResultTabKind;
using host_test::ResultsViewTest;

// Checks the results view mostly through its controls, tabs and panes as a user would find them.
// Two plain tests run free functions over tables of cases; the others script the fixture's
// document, build a view with MakeView and read back what it shows. State the view picks up while
// it is built, such as the test type or the variables, is set before MakeView. Commits and
// variable updates are posted instead of applied, so their effect is visible only after
// dispatcher.runPending().
std::vector<std::string> Labels(const std::vector<host::ResultTabPlace>& tabs) {
    std::vector<std::string> labels;
    labels.reserve(tabs.size());
    for (const auto& t : tabs) {
        labels.emplace_back(t.label);
    }
    return labels;
}

// The vectors are compared element by element, so the order of the tabs counts as well as their
// labels. With chartTest false the leading chart tab is gone: type 1 starts at "Summary" and has
// five tabs, while type 0 has the same five after "Chart".
TEST(ResultTabLayout, TabsFollowTheTestTypeAndTheChartList) {
    struct Case {
        int32_t type;
        bool chartTest;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {7,
         true,
         {"Pie Chart", "Rate Chart", "Port Detail", "Flow Detail", "Stray Frames", "Port Errors",
          "Packet Rate"}},
        {4,
         true,
         {"Chart", "Summary", "Detail", "Stray Frames", "Port Errors", "Packet Rate",
          "Bandwidth Chart"}},
        {0, true, {"Chart", "Summary", "Detail", "Stray Frames", "Port Errors", "Packet Rate"}},
        {1, false, {"Summary", "Detail", "Stray Frames", "Port Errors", "Packet Rate"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Labels(host::ResultTabLayout(c.type, c.chartTest)), c.labels) << c.type;
    }
}

TEST(ResultTitle, LongSubtitlesAreCutAtCommas) {
    struct Case {
        std::string subtitle;
        std::string shown;
    };
    // The cases lie on both sides of the length limit. 39 characters pass unchanged, while the 42
    // of the second case lose everything from the last comma on, which leaves 33 and the dots.
    // Without a comma there is no place to cut, so the 45 characters stay whole and still get the
    // dots.
    const Case cases[] = {
        {" -Filtered by Name", " -Filtered by Name"},
        {" -Filtered by Name,FrameSize,Load,Lost (%)", " -Filtered by Name,FrameSize,Load..."},
        {" -Filtered by Name,FrameSize,Load,OutOfSequence", " -Filtered by Name,FrameSize,Load..."},
        {std::string(45, 'x'), std::string(45, 'x') + "..."},
        {std::string(39, 'y'), std::string(39, 'y')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::ShortenSubtitle(c.subtitle), c.shown) << c.subtitle;
    }
}

TEST_F(ResultsViewTest, BuiltPanesOpenOnTheDetailTabNeverBeyondTheLast) {
    CResultsView& v = MakeView();
    // An assertion that ends the test, because the lines below index tabs by position.
    ASSERT_EQ(v.Tabs().tabCount(), 6);
    EXPECT_EQ(v.Tabs().tab(0).label, "Chart");
    EXPECT_EQ(v.Tabs().tab(0).icon, host::kChartTabIcon);
    EXPECT_EQ(v.Tabs().tab(1).icon, host::kGridTabIcon);
    EXPECT_EQ(v.Tabs().tab(v.Tabs().active()).label, "Detail");
    EXPECT_EQ(v.TabMap().at("Detail"), 2);
    // The map is keyed by short names and not by the labels: "Stray" leads to the tab labelled
    // "Stray Frames".
    EXPECT_EQ(v.TabMap().at("Stray"), 3);
    EXPECT_EQ(v.TabMap().at("PacketRate"), 5);
}

TEST_F(ResultsViewTest, TitleCarriesTheUnitOfItsTest) {
    struct Case {
        int32_t type;
        // Matters for type 5 here: a value of 1 replaces the document's test name as well, so
        // "Test (%)" becomes "Asymmetric Throughput (%)".
        int32_t asymmetric;
        std::string title;
    };
    const Case cases[] = {
        {7, 0, "Test"},
        {4, 0, "Test (in uSec)"},
        {1, 0, "Test (in uSec)"},
        {2, 0, "Test"},
        {0, 0, "Test (%)"},
        {5, 0, "Test (%)"},
        {5, 1, "Asymmetric Throughput (%)"},
    };
    for (const Case& c : cases) {
        // Name, type and flag go into the document first, so that each round's new view is built
        // from them.
        doc.names = {"Test"};
        doc.types = {c.type};
        doc.snapIn->charts[0].AsymmetricTest = c.asymmetric;
        CResultsView& v = MakeView();
        EXPECT_EQ(v.Title(), c.title) << c.type;
    }
}

TEST_F(ResultsViewTest, LatencyModeShowsForLatencyAndJumboStartingWithCutThrough) {
    for (const int32_t type : {0, 1, 4}) {
        doc.types = {type};
        CResultsView& v = MakeView();
        EXPECT_EQ(v.controls().isVisible(host::IDC_LATENCY_MODE), type != 0) << type;
        // Checked for type 0 too, where the control is hidden: the list is filled whether or not
        // it shows.
        EXPECT_EQ(v.controls().itemText(host::IDC_LATENCY_MODE, 0), "Cut-Through Latency");
    }
}

TEST_F(ResultsViewTest, JumboCutThroughResetsTheChartMetricOnce) {
    doc.types = {4};
    doc.latencyKinds[4] = 1;
    CResultsView& v = MakeView();
    v.controls().setSelection(host::IDC_LATENCY_MODE, 0);
    v.OnLatencyModeSelected();
    EXPECT_EQ(doc.latencyKinds[4], 0);
    EXPECT_EQ(doc.jumboMetric, 5);
    // By now the stored kind is 0 already, so selecting cut-through again is no change. A metric
    // chosen since then, here 3, has to survive; only the step from 1 to 0 sets it to 5.
    doc.jumboMetric = 3;
    v.OnLatencyModeSelected();
    EXPECT_EQ(doc.jumboMetric, 3);
}

TEST_F(ResultsViewTest, VariableSelectorsFollowTheSnapIn) {
    ibenchkit::SNAPINVARIANTINFO size;
    size.Kind = 1;
    size.Name = "Frame Size";
    size.Values = {"64", "128"};
    size.Current = "1518"; // not in its list
    doc.snapIn->variables = {size};
    CResultsView& v = MakeView();
    EXPECT_EQ(v.VariantCount(), 1);
    EXPECT_EQ(v.controls().text(host::IDC_VARIANT_LABEL_FIRST), "Frame Size: ");
    // The two listed values take positions 0 and 1. The current "1518" is missing from the list,
    // so it is added as a third item at position 2 and selected there.
    ASSERT_EQ(v.controls().itemCount(host::IDC_VARIANT_COMBO_FIRST), 3);
    EXPECT_EQ(v.controls().selection(host::IDC_VARIANT_COMBO_FIRST), 2);
    EXPECT_EQ(v.controls().itemText(host::IDC_VARIANT_COMBO_FIRST, 2), "1518");
    // One variable: only the first pair ever shows.
    v.ShowVariantControls(true);
    EXPECT_TRUE(v.controls().isVisible(host::IDC_VARIANT_COMBO_FIRST));
    EXPECT_FALSE(v.controls().isVisible(host::IDC_VARIANT_COMBO_FIRST + 1));
    EXPECT_FALSE(v.controls().isVisible(host::IDC_VARIANT_LABEL_FIRST + 1));
}

// The flag passed to ShowVariantControls cannot show more selectors than the snap-in has
// variables, so with a count of 0 even true leaves the first pair hidden.
TEST_F(ResultsViewTest, NoVariablesShowNoSelectors) {
    CResultsView& v = MakeView();
    v.ShowVariantControls(true);
    EXPECT_EQ(v.VariantCount(), 0);
    EXPECT_FALSE(v.controls().isVisible(host::IDC_VARIANT_COMBO_FIRST));
    EXPECT_FALSE(v.controls().isVisible(host::IDC_VARIANT_LABEL_FIRST));
}

// A summary whose reload fails.
class FailingSummarySet final : public host::CDaoBaseSet {
public:
    using CDaoBaseSet::CDaoBaseSet;
    bool FillSummaryGrid(tbxui::GridModel&, const std::string&, const std::string&,
                         int32_t) override {
        return succeed;
    }
    // Starts as true so that a fill made while the view is built succeeds; the test clears it
    // afterwards.
    bool succeed = true;
};

TEST_F(ResultsViewTest, AFailedReloadSnapsTheSelectorBack) {
    ibenchkit::SNAPINVARIANTINFO size;
    size.Kind = 1;
    size.Name = "Frame Size";
    size.Values = {"64", "128"};
    size.Current = "64";
    doc.snapIn->variables = {size};
    auto set = std::make_unique<FailingSummarySet>(doc, db);
    // Taken before the move below, because the document owns the set from then on and the test
    // still has to switch its answer.
    FailingSummarySet& summary = *set;
    doc.sets[{0, 1}] = std::move(set);
    CResultsView& v = MakeView();
    summary.succeed = false;
    v.controls().setSelection(host::IDC_VARIANT_COMBO_FIRST, 1);
    // The argument is the position of the variable, not of the value; the value comes from the
    // selection made just before. The failed fill has to undo both the snap-in's current value and
    // the text in the combo box.
    v.OnVariantSelected(0);
    EXPECT_EQ(doc.snapIn->variables[0].Current, "64");
    EXPECT_EQ(v.controls().text(host::IDC_VARIANT_COMBO_FIRST), "64");
    summary.succeed = true;
    // Needed again, since the failed attempt put the selector back to "64".
    v.controls().setSelection(host::IDC_VARIANT_COMBO_FIRST, 1);
    v.OnVariantSelected(0);
    EXPECT_EQ(doc.snapIn->variables[0].Current, "128");
}

TEST_F(ResultsViewTest, ACommitOfResultsIsPostedToSummaryAndDetail) {
    CResultsView& v = MakeView();
    CommitFrameLoss(3);
    v.ResultsCommitted(1);
    // The three rows are in the database, but ResultsCommitted has only queued the work, so the
    // pane still counts none.
    EXPECT_EQ(v.DetailView()->TotalRecords(), 0);
    const int32_t filledBefore = doc.snapIn->setCalls;
    dispatcher.runPending();
    EXPECT_EQ(v.DetailView()->TotalRecords(), 3);
    EXPECT_EQ(v.DetailView()->Table().value(1, 0), "Total");
    EXPECT_GT(doc.snapIn->setCalls, filledBefore); // the summary was filled again
    // A commit posted for a view that went is dropped.
    v.ResultsCommitted(1);
    // Destroys the view while its posted call is still queued. From here on v refers to nothing
    // and must not be used.
    view.reset();
    EXPECT_NO_THROW(dispatcher.runPending());
}

TEST_F(ResultsViewTest, VariableUpdatesFromTheRunThreadArriveThroughTheDispatcher) {
    ibenchkit::SNAPINVARIANTINFO size;
    size.Kind = 1;
    size.Name = "Frame Size";
    size.Values = {"64", "128"};
    size.Current = "64";
    doc.snapIn->variables = {size};
    CResultsView& v = MakeView();
    doc.snapIn->variables[0].Current = "128";
    std::thread run([&v] { v.PostVariantsChanged(); });
    // Joining before the check makes it certain that the post has happened, so the old "64" proves
    // that posting alone changes no control.
    run.join();
    EXPECT_EQ(v.controls().text(host::IDC_VARIANT_COMBO_FIRST), "64");
    dispatcher.runPending();
    EXPECT_EQ(v.controls().text(host::IDC_VARIANT_COMBO_FIRST), "128");
}

TEST_F(ResultsViewTest, OnePageDisablesEveryPageButton) {
    CResultsView& v = MakeView();
    CommitFrameLoss(5);
    v.RefreshViews();
    v.Tabs().activate(1);
    v.SetActiveChildKind(ResultTabKind::Detail);
    EXPECT_EQ(v.controls().text(host::IDC_PAGE_TEXT), "Page 1 of 1");
    for (const tbxui::ControlId id : {host::IDC_PAGE_FIRST, host::IDC_PAGE_PREVIOUS,
                                      host::IDC_PAGE_NEXT, host::IDC_PAGE_LAST}) {
        EXPECT_FALSE(v.controls().isEnabled(id)) << id;
    }
    // Together with the five rows above this makes 205, enough for a second page.
    CommitFrameLoss(200, 1000000, 5);
    v.RefreshViews();
    v.SetActiveChildKind(ResultTabKind::Detail);
    EXPECT_EQ(v.controls().text(host::IDC_PAGE_TEXT), "Page 1 of 2");
    EXPECT_TRUE(v.controls().isEnabled(host::IDC_PAGE_NEXT));
    EXPECT_FALSE(v.controls().isEnabled(host::IDC_PAGE_PREVIOUS));
    // On the last page the buttons turn round: forward is disabled and back to the first is
    // enabled.
    v.OnPageButton(host::IDC_PAGE_NEXT);
    EXPECT_EQ(v.controls().text(host::IDC_PAGE_TEXT), "Page 2 of 2");
    EXPECT_FALSE(v.controls().isEnabled(host::IDC_PAGE_LAST));
    EXPECT_TRUE(v.controls().isEnabled(host::IDC_PAGE_FIRST));
}

TEST_F(ResultsViewTest, FindMenuGoesToTheActiveTabAndTheButtonRepeatsIt) {
    CResultsView& v = MakeView();
    CommitFrameLoss(450);
    v.RefreshViews();
    v.SetActiveChildKind(ResultTabKind::Detail);
    // The dialog's answer and the menu choice are both scripted before the button is pressed,
    // because OnFindButton uses them up before it returns.
    dialogs.then([](tbxui::Dialog& d) {
        d.controls().setText(host::IDC_GOTO_PAGE_EDIT, "3");
        d.pressOk();
    });
    menus.choices = {host::ID_GOTO_PAGE};
    v.OnFindButton();
    EXPECT_EQ(v.DetailView()->CurrentPage(), 3);
    // The button takes over the caption and command of the last choice, which is what lets it
    // repeat that choice.
    EXPECT_EQ(v.controls().text(host::IDC_ITERATION_BUTTON), "&Page #");
    EXPECT_EQ(v.IterationCommand(), host::ID_GOTO_PAGE);
}

TEST_F(ResultsViewTest, HelpFollowsTheActiveTab) {
    tbxui::MemoryHelp help;
    tbxui::installHelp(&help);
    CResultsView& v = MakeView();
    const int32_t topics[] = {15007, 15008, 15009, 15014, 15015, 15016};
    for (int32_t position = 0; position < 6; ++position) {
        v.Tabs().activate(position);
        v.Commands().dispatch(tbxui::ID_HELP);
    }
    // The last tab, with topic 15016, is still active, so a request for 15014 shows that the
    // message's context wins.
    v.OnCommandHelp(0x20000 + 15014); // a message that carries its own context
    // Taken out before the assertions, since a failing ASSERT leaves the function and would leave
    // the installed pointer aimed at a destroyed local.
    tbxui::installHelp(nullptr);
    ASSERT_EQ(help.requests.size(), 7U);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(help.requests[i].context, 0x20000U + uint32_t(topics[i])) << i;
    }
    EXPECT_EQ(help.requests[6].context, 0x20000U + 15014);
}

} // namespace
