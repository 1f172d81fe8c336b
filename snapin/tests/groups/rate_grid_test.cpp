// The groups page's rate grid: rows and totals from the flows, typing rate cells, the sort
// orders, the capacity check, saving into the records, and the fill and clipboard commands.
#include "core/flow_ids.h"
#include "groups/rate_grid.h"
#include "recording_host.h"
#include "records_fixture.h"

#include "ui/core/dispatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace wickmere_test {
namespace {

using namespace wickmere;
using G = CGrpFlows;

constexpr int32_t kExtCard = 49;   // a card with class-of-service rate setting
constexpr int32_t kPlainCard = 40; // one without
// At this speed one percent is one Mbit/s, so the percent and Mbit/s columns show the same number
// in these tests.
constexpr int32_t k100Mbit = 8;

// Tests add ports first, then flows, then build the grid, which takes its rows from the flows
// present at that moment. Flows added later need AddFlowRows or a new grid. Message boxes land in
// the recording host, where Texts() reads them.
class RateGrid : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        ResetFlowIdCounter();
    }
    void TearDown() override {
        // The grid was built on the object's context, so it goes before the base class takes the
        // records down.
        grid_.reset();
        Object().GetSetup().Groups().clear();
        RecordsTest::TearDown();
    }
    void Ports(int32_t count, int32_t card = kExtCard) {
        // The index restarts at 0 in each call, but flows name their ports by the order of adding:
        // after Ports(1) and Ports(1, kPlainCard) the plain card's port is port 1.
        for (int32_t i = 0; i < count; ++i) {
            AddPort({card, 0, 1, i, {10, 0, uint8_t(i), 2}}).engine.speed = k100Mbit;
        }
    }
    CFlowData& Flow(int32_t tx, float rate, int32_t rx = 0) {
        const auto n = Object().GetSetup().Flows().size();
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<CFlowData>("F" + std::to_string(n), kFlowUdp, tx, rx));
        CFlowData& flow = *Object().GetSetup().Flows().flows.back();
        // A load from 0 up is a percentage and a negative one a code: -1 is N/A, -2 an even share,
        // and -11 is Seq 2.
        flow.GetFlowRecord()->load = rate;
        return flow;
    }
    G& Grid(const std::vector<int32_t>& membership = {}) {
        // Each call replaces the grid, so a reference from an earlier call must not be used any
        // more.
        grid_ = std::make_unique<G>(Object().Context(), clipboard_);
        grid_->InitGrid();
        if (!membership.empty()) {
            grid_->FillGrid(membership);
        }
        return *grid_;
    }
    // Takes a flow index, not a row, since the row of a flow depends on the sort order.
    std::string Rate(int32_t flow) { return grid_->value(grid_->RowOfFlow(flow), G::kColPercent); }
    // Leaves the edit open so that a test can look at the cleaned editor text; the caller finishes
    // with endEdit() or cancelEdit(). Enter() does both steps.
    void Type(int32_t row, int32_t col, const std::string& text) {
        ASSERT_TRUE(grid_->setCurrentCell(row, col));
        ASSERT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
    }
    void Enter(int32_t row, int32_t col, const std::string& text) {
        Type(row, col, text);
        ASSERT_TRUE(grid_->endEdit());
    }
    // The boxes pile up over a test, so tests clear host_.boxes before they check a new message.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& box : host_.boxes) {
            out.push_back(box.first);
        }
        return out;
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::MemoryClipboard clipboard_;
    // Declared last, so it is destroyed before the clipboard and the host it works with.
    std::unique_ptr<G> grid_;
};

TEST_F(RateGrid, WithoutFlowsFiftyDisabledRows) {
    Ports(1);
    G& g = Grid();
    EXPECT_EQ(g.rowCount(), G::kMinimumRows);
    EXPECT_EQ(g.colCount(), G::kColumns);
    // Used rows are the flow and totals rows alone; the grid itself stays padded to its minimum.
    EXPECT_EQ(g.UsedRows(), 0);
    EXPECT_TRUE(g.style(1, G::kColPercent).isReadOnly());
    EXPECT_TRUE(g.ValidateRates(false));
}

TEST_F(RateGrid, RowsShowRatesTotalsAndDisabledPorts) {
    Ports(1);
    Ports(1, kPlainCard);
    Flow(0, 25);
    Flow(0, -2);
    Flow(1, 30);
    Flow(0, -12); // a sequence that is not defined
    G& g = Grid({0, 1});
    // The cell's value is the flow's index; the name the user sees is in the style's label.
    EXPECT_EQ(g.value(1, G::kColName), "0");
    EXPECT_EQ(g.value(2, G::kColName), "1");
    EXPECT_EQ(g.style(1, G::kColName).label, "F0");
    EXPECT_EQ(g.value(1, G::kColIcon), "59");
    EXPECT_EQ(Rate(0), "25");
    EXPECT_EQ(Rate(1), "Even distrib.");
    EXPECT_EQ(Rate(2), "N/A") << "a card without rate setting";
    EXPECT_TRUE(g.style(g.RowOfFlow(2), G::kColPercent).isReadOnly());
    EXPECT_NE(g.Tallies().at(1).flags & G::kTallyNa, 0);
    EXPECT_EQ(Rate(3), "Even distrib.");
    // Building the grid also corrects the record: the undefined sequence -12 is written back as
    // -2, not merely shown as an even share.
    EXPECT_EQ(Object().GetSetup().Flows().at(3)->GetFlowRecord()->load, -2.0f);
    // Frame length 124 at 100 Mbit/s: 25 % is 25 Mbit/s.
    EXPECT_EQ(g.value(1, G::kColMbps), "25");
    EXPECT_EQ(g.value(1, G::kColBps), "25000000");

    // Four flow rows and one totals row for each of the two ports.
    ASSERT_EQ(g.UsedRows(), 6);
    ASSERT_TRUE(g.IsTotalsRow(5));
    ASSERT_TRUE(g.IsTotalsRow(6));
    // The order of the two totals rows is left open, so port 0's is found by its Tx port. The
    // other is 11 - totals, as 5 + 6 = 11.
    const int32_t totals = g.value(5, G::kColTxPort) == "0" ? 5 : 6;
    EXPECT_EQ(g.displayText(totals, G::kColName), G::kTotalsLabel);
    // Flows 1 and 3 also send on port 0, but their even shares add nothing, so the total is flow
    // 0's 25.
    EXPECT_EQ(g.value(totals, G::kColPercent), "25");
    EXPECT_EQ(g.displayText(totals, G::kColPercent), "25.00");
    EXPECT_EQ(g.style(totals, G::kColPercent).interior, G::kTotalsColour);
    EXPECT_TRUE(g.isRowHidden(totals)) << "Group order hides the totals";
    // Ids above the flow id counter keep the totals behind the flows when Group order sorts by id.
    EXPECT_GT(std::stoll(g.value(totals, G::kColFlowId)), int64_t(FlowIdCounter()));
    EXPECT_EQ(g.value(11 - totals, G::kColPercent), "") << "port 1 has no enabled flow";
}

TEST_F(RateGrid, TypingIsCleanedAndEditsAccepted) {
    Ports(1);
    Object().GetSetup().Tables().rateRows.sequences = {{kUnitPercent, 5}, {kUnitPercent, 6}};
    Flow(0, 10);
    G& g = Grid();
    struct Case {
        const char* typed;
        const char* shown;
        const char* stored;
    };
    // The text is cleaned while it is typed and settled when the edit ends. With two sequences
    // defined, "seq 9" turns into Seq 1 at once, but a bare "seq" stays, as a number may still
    // follow, and becomes Seq 1 only at the end. Decimals are cut, not rounded: 12.3456789 gives
    // 12.34567.
    const Case cases[] = {
        {"eve", "Even distrib.", "Even distrib."},
        {"nx", "N/A", "N/A"},
        {"seq 2", "Seq 2", "Seq 2"},
        {"seq 9", "Seq 1", "Seq 1"},
        {"seq", "seq", "Seq 1"},
        {"12.3456789x", "12.34567", "12.34567"},
        {"1.2.3", "1.2", "1.2"},
    };
    for (const Case& c : cases) {
        Type(1, G::kColPercent, c.typed);
        EXPECT_EQ(g.editorText(), c.shown) << c.typed;
        ASSERT_TRUE(g.endEdit());
        EXPECT_EQ(g.value(1, G::kColPercent), c.stored) << c.typed;
    }
    // Seven edits give one message, for the bare "seq"; the other texts were already valid when
    // their edit ended.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"This sequence (seq) is not defined in the "
                                                 "custom rate per flow table"}));
    host_.boxes.clear();
    EXPECT_FALSE(g.Untouched());
    EXPECT_TRUE(g.Modified());

    Enter(1, G::kColPercent, "150");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Flow rate should not be greater than 100."}));
    // A rate above 100 is replaced by 0; the former rate does not come back.
    EXPECT_EQ(g.value(1, G::kColPercent), "0");
    Enter(1, G::kColPercent, "");
    EXPECT_EQ(g.value(1, G::kColPercent), "Even distrib.");
    // A bit rate typed converts the row: 50 Mbit/s is half the port.
    Enter(1, G::kColMbps, "50");
    EXPECT_EQ(g.value(1, G::kColPercent), "50");
    EXPECT_EQ(g.value(2, G::kColPercent), "50") << "the port's total";
    // The list's first entry is never a value: it opens the sequence editor.
    int32_t editorRuns = 0;
    G::Hooks hooks;
    // Counts the run and returns false, which stands for an editor closed without OK.
    hooks.runSequenceEditor = [&] { return ++editorRuns, false; };
    g.SetHooks(hooks);
    Type(1, G::kColPercent, G::kEditSequencesText);
    // Picking the entry puts the former rate back into the editor, so ending the edit stores 50
    // and not the entry's text.
    EXPECT_EQ(g.editorText(), "50");
    ASSERT_TRUE(g.endEdit());
    EXPECT_EQ(g.value(1, G::kColPercent), "50");
    EXPECT_EQ(editorRuns, 1);
}

TEST_F(RateGrid, SortOrdersPlaceOrHideTotalsAndUnitsSwitchColumns) {
    Ports(2);
    Flow(1, 10);
    Flow(0, 20);
    Flow(1, 30);
    G& g = Grid();
    // Lists the Tx ports from top to bottom, with totals rows marked by a T, so one comparison
    // covers both the sorting and the place of the totals.
    auto txColumn = [&] {
        std::vector<std::string> out;
        for (int32_t r = 1; r <= g.UsedRows(); ++r) {
            out.push_back(g.IsTotalsRow(r) ? "T" + g.value(r, G::kColTxPort)
                                           : g.value(r, G::kColTxPort));
        }
        return out;
    };
    g.SetSortOrder(G::kByTxPort);
    // The flows were added with ports 1, 0, 1; each port's total must follow directly after its
    // own flows.
    EXPECT_EQ(txColumn(), (std::vector<std::string>{"0", "T0", "1", "1", "T1"}));
    for (int32_t r = 1; r <= g.UsedRows(); ++r) {
        EXPECT_FALSE(g.isRowHidden(r)) << r;
    }
    for (int32_t order : {G::kByGroup, G::kByRxPort}) {
        g.SetSortOrder(order);
        for (int32_t r = 1; r <= g.UsedRows(); ++r) {
            // In these two orders the totals rows still count as used rows and are only hidden.
            EXPECT_EQ(g.isRowHidden(r), g.IsTotalsRow(r)) << order << " " << r;
        }
    }
    g.SetSortOrder(G::kByGroup);
    EXPECT_EQ(g.value(1, G::kColFlowId), std::to_string(Object().GetSetup().Flows().at(0)->flowId));

    const std::string percent = g.value(1, G::kColPercent);
    g.SetRateUnit(kUnitMbps);
    EXPECT_TRUE(g.isColHidden(G::kColPercent));
    EXPECT_FALSE(g.isColHidden(G::kColMbps));
    // Changing the unit swaps the visible column; the hidden percentage keeps its value.
    EXPECT_EQ(g.value(1, G::kColPercent), percent);
    EXPECT_EQ(g.value(1, G::kColMbps), "10");
}

TEST_F(RateGrid, CapacityOfEachPort) {
    struct Case {
        std::vector<float> rates;
        bool passes;
        const char* text;
    };
    const std::string over =
        "Oversubscription occurred.\n Please sort flows by Tx port, then check "
        "assigned rate for each flow on the port.\n";
    const std::string mixed = "\nA port cannot have a flow rate of N/A mixed with assigned or "
                              "even distributed rates.";
    const std::string ok = "Rate subscription is OK. Port bandwidth is not exceeded.";
    // Four times 25 is exactly 100 and passes, four times 25.01 is 100.04 and does not. The
    // literal 50.000000009f is nearer to 50 than to any other float, so that case also adds up to
    // 100. N/A passes only if all flows of the port have it.
    const std::vector<Case> cases = {
        {{25, 25, 25, 25}, true, ok.c_str()},
        {{50, 50.000000009f}, true, ok.c_str()},
        {{25.01f, 25.01f, 25.01f, 25.01f}, false, over.c_str()},
        {{-1, -2}, false, mixed.c_str()},
        {{-1, 10}, false, mixed.c_str()},
        {{-1, -1}, true, ok.c_str()},
    };
    Ports(1);
    for (const Case& c : cases) {
        Object().GetSetup().Flows().flows.clear();
        // The flows were emptied directly in their vector, so the index map has to be rebuilt
        // before new ones are added.
        Object().GetSetup().Flows().RebuildIndexMap();
        for (float r : c.rates) {
            Flow(0, r);
        }
        G& g = Grid();
        // A newly built grid has seen no edit, so the test marks it as modified before it asks for
        // the check.
        g.SetModified(true);
        host_.boxes.clear();
        EXPECT_EQ(g.ValidateRates(false), c.passes) << c.rates.size() << " " << c.rates[0];
        EXPECT_EQ(Texts(), (std::vector<std::string>{c.text})) << c.rates[0];
        EXPECT_EQ(host_.boxes.back().second,
                  int32_t(c.passes ? tbxui::MB_ICONINFORMATION : tbxui::MB_ICONSTOP));
    }
}

TEST_F(RateGrid, SumsAreCutToSevenDecimalsAndInactiveGroupsCountNothing) {
    Ports(1);
    Flow(0, 50);
    Flow(0, 50);
    G& g = Grid();
    Enter(1, G::kColPercent, "50.00000001");
    EXPECT_TRUE(g.ValidateRates(true)) << "1e-8 above 100 passes";
    // 50 + 50.0000001 is 100.0000001, and the excess is in the seventh decimal, so the cut keeps
    // it. The check has to work from the cells: a float load would round this rate to 50.
    g.setValue(1, G::kColPercent, "50.0000001");
    g.SetModified(true);
    EXPECT_FALSE(g.ValidateRates(true));

    auto group = std::make_unique<CGroupData>("Idle");
    // Flow 1 is in row 2. Counted, its 90 would bring the port to 140.0000001; without it only row
    // 1's 50.0000001 is left.
    group->AddFlow(1);
    group->active = 0;
    Object().GetSetup().Groups().push_back(std::move(group));
    g.setValue(2, G::kColPercent, "90");
    g.SetModified(true);
    EXPECT_TRUE(g.ValidateRates(true)) << "the idle group's 90 % do not count";
}

TEST_F(RateGrid, SaveWritesEachRowIntoItsOwnFlow) {
    Ports(2);
    Flow(0, 10);
    Flow(1, 20);
    Flow(0, 30);
    // The first flow moves behind the others, keeping its id.
    Object().GetSetup().MoveFlowsToEnd({0});
    G& g = Grid();
    ASSERT_EQ(g.CurrentSortOrder(), G::kByGroup);
    // Group order sorts by id: row 1 holds the moved flow, which is flow 2 now.
    EXPECT_EQ(g.FlowIndexOfRow(1), 2);
    g.setValue(1, G::kColPercent, "11");
    g.setValue(2, G::kColPercent, "Even distrib.");
    g.setValue(3, G::kColPercent, "N/A");
    g.SetModified(true);
    host_.boxes.clear();
    // Rows 1 and 3 both send on port 0, so the check refuses the mix and the save fails.
    EXPECT_FALSE(g.SaveRates()) << "N/A beside 11 % on port 0";
    g.setValue(3, G::kColPercent, "33");
    ASSERT_TRUE(g.SaveRates()) << ::testing::PrintToString(Texts());
    EXPECT_EQ(Object().GetSetup().Flows().at(2)->GetFlowRecord()->load, 11.0f);
    EXPECT_EQ(Object().GetSetup().Flows().at(0)->GetFlowRecord()->load, -2.0f);
    EXPECT_EQ(Object().GetSetup().Flows().at(1)->GetFlowRecord()->load, 33.0f);
    EXPECT_FALSE(g.Modified());
}

// Four flows on port 0 and two on port 1, in "Tx Port" order.
class RateCommands : public RateGrid {
protected:
    void SetUp() override {
        RateGrid::SetUp();
        Ports(2);
        // In Tx Port order rows 1 to 4 hold these rates, row 5 is port 0's total, rows 6 and 7
        // hold port 1's rates 7 and 8, and row 8 is its total. The row numbers in the tests below
        // rest on this.
        for (float r : {10.0f, -2.0f, -1.0f, 5.0f}) {
            Flow(0, r);
        }
        Flow(1, 7);
        Flow(1, 8);
        Grid().SetSortOrder(G::kByTxPort);
        G::Hooks hooks;
        // The hooks stand in for the menu and the steps dialog: they record what they were asked
        // and answer from menuChoice and steps, which are read at the time of the call, so a test
        // sets them first.
        hooks.contextMenu = [this](const std::array<bool, 5>& e) {
            menus.push_back(e);
            return menuChoice;
        };
        hooks.steps = [this](int32_t unit, bool increment, double start) {
            stepsAsked.push_back({double(unit), increment ? 1.0 : 0.0, start});
            return steps;
        };
        grid_->SetHooks(hooks);
    }
    std::vector<double> Clipboard() {
        const auto block = clipboard_.get(clipboard_.registerFormat(G::kClipboardFormat));
        std::vector<double> out;
        // A missing block gives an empty list, and a tail shorter than eight bytes is ignored.
        for (size_t i = 0; block && i + 8 <= block->size(); i += 8) {
            double v = 0;
            std::memcpy(&v, block->data() + i, 8);
            out.push_back(v);
        }
        return out;
    }
    // Writes just the values given; a test that wants the end marker adds the -10 itself.
    void PutClipboard(const std::vector<double>& values) {
        tbxui::Bytes bytes(values.size() * 8);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        clipboard_.set({{clipboard_.registerFormat(G::kClipboardFormat), bytes}});
    }
    void SelectRows(int32_t top, int32_t bottom, int32_t col = G::kColPercent) {
        grid_->select({top, col, bottom, col});
    }
    std::vector<std::string> Column(int32_t top, int32_t bottom) {
        std::vector<std::string> out;
        for (int32_t r = top; r <= bottom; ++r) {
            out.push_back(grid_->value(r, G::kColPercent));
        }
        return out;
    }
    std::vector<std::array<bool, 5>> menus;
    uint32_t menuChoice = 0;
    std::vector<std::array<double, 3>> stepsAsked;
    std::optional<RateSteps> steps;
};

TEST_F(RateCommands, CopyPutsLittleEndianPercentagesAndTheMarker) {
    SelectRows(1, 3);
    grid_->CopyRates();
    // The -10 after the last rate marks the end of the block.
    EXPECT_EQ(Clipboard(), (std::vector<double>{10, -2, -1, -10}));
    const auto block = clipboard_.get(clipboard_.registerFormat(G::kClipboardFormat));
    // 10.0 as a double is 0x4024000000000000, so with the low byte first the block starts with six
    // zeros, then 0x24 and 0x40.
    EXPECT_EQ(std::vector<uint8_t>(block->begin(), block->begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x24, 0x40}));
    // The Mbit/s column copies the percentages too; a totals row copies nothing.
    grid_->SetRateUnit(kUnitMbps);
    // The selection spans port 0's total in row 5, which is left out: row 4 gives 5 and row 6
    // gives 7.
    SelectRows(4, 6, G::kColMbps);
    grid_->CopyRates();
    EXPECT_EQ(Clipboard(), (std::vector<double>{5, 7, -10}));
}

TEST_F(RateCommands, PasteFillsAsManyRowsAsValuesOrOneValueEverywhere) {
    PutClipboard({1, -2, -1, -10});
    SelectRows(1, 4);
    grid_->PasteRates();
    // Three values stand before the marker, so row 4 keeps its 5. The total is 1 + 5 = 6, as the
    // two codes add nothing.
    EXPECT_EQ(Column(1, 5), (std::vector<std::string>{"1", "Even distrib.", "N/A", "5", "6"}));
    EXPECT_TRUE(grid_->IsTotalsRow(5));

    PutClipboard({3, -10});
    SelectRows(1, 4);
    grid_->PasteRates();
    // A single value is repeated over the whole selection, unlike a block of several.
    EXPECT_EQ(Column(1, 4), std::vector<std::string>(4, "3"));
    EXPECT_EQ(grid_->value(5, G::kColPercent), "12") << "the port's total follows";
}

TEST_F(RateCommands, PasteStopsAtTheFirstTotalsRowAndAtTheBlocksEnd) {
    PutClipboard({2, -10});
    SelectRows(3, 7);
    grid_->PasteRates();
    // Rows 3 and 4 take the 2, then the total in row 5 ends the paste, so rows 6 and 7 keep 7 and
    // 8. The total is 10 + 2 + 2 = 14; row 2's even share does not count.
    EXPECT_EQ(Column(3, 7), (std::vector<std::string>{"2", "2", "14", "7", "8"}));
    // A block without its marker: no more values than its size holds.
    PutClipboard({4, 4});
    SelectRows(1, 4);
    grid_->PasteRates();
    // Sixteen bytes hold two values, so rows 3 and 4 keep the 2 from the paste before.
    EXPECT_EQ(Column(1, 4), (std::vector<std::string>{"4", "4", "2", "2"}));
}

TEST_F(RateCommands, FillDecrementStepsDownToZero) {
    steps = RateSteps{10, 4};
    SelectRows(1, 4);
    grid_->OnFillDecrement();
    ASSERT_EQ(stepsAsked.size(), 1u);
    // The dialog is offered 10 as its start, the rate in the first selected row.
    EXPECT_EQ(stepsAsked[0], (std::array<double, 3>{0, 0, 10}));
    // From 10 in steps of 4 the fourth row would get -2, so it stops at 0.
    EXPECT_EQ(Column(1, 4), (std::vector<std::string>{"10", "6", "2", "0"}));
    // The step's sign is dropped, as the command alone sets the direction: an increment by -2 from
    // 1 still rises to 3, 5 and 7.
    steps = RateSteps{1, -2};
    grid_->OnFillIncrement();
    EXPECT_EQ(Column(1, 4), (std::vector<std::string>{"1", "3", "5", "7"}));
    steps.reset();
    grid_->OnFillIncrement();
    EXPECT_EQ(Column(1, 4), (std::vector<std::string>{"1", "3", "5", "7"})) << "Cancel";
}

TEST_F(RateCommands, CopyDownAndTheMenu) {
    SelectRows(1, 4);
    menuChoice = G::kCmdCopyDown;
    EXPECT_TRUE(grid_->rightClick(1, G::kColPercent, false));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::array<bool, 5>{true, true, true, true, false}));
    // All four rows take row 1's rate, so the right click inside the selection did not shrink it
    // to the clicked cell.
    EXPECT_EQ(Column(1, 4), std::vector<std::string>(4, "10"));

    grid_->SetSortOrder(G::kByGroup);
    // In Group order the click still counts as handled, but a message box takes the menu's place
    // and the menu hook is not called.
    EXPECT_TRUE(grid_->rightClick(1, G::kColPercent, false));
    EXPECT_EQ(menus.size(), 1u) << "no menu";
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "\"Copy\\Paste\" is not supported for flow rate\nwhen flows are "
                           "sorted by group."}));
}

} // namespace
} // namespace wickmere_test

namespace wickmere_test {
namespace {

TEST_F(RateGrid, NewFlowsShareTheirPortsAndImixFlowsReleaseNa) {
    Ports(2);
    Flow(0, 10);
    Flow(1, -1);
    G& g = Grid();
    EXPECT_NE(g.Tallies().at(1).flags & G::kTallyNa, 0);
    Flow(0, 30);              // a port that has a tally without N/A: even share
    // The flag is set through the returned reference, before AddFlowRows reads the flow.
    Flow(1, 40).imixFlag = 1; // an IMIX flow on the N/A port
    g.AddFlowRows({2, 3});
    // The new flow came with a load of 30, but adding its row overwrites the record with an even
    // share.
    EXPECT_EQ(Object().GetSetup().Flows().at(2)->GetFlowRecord()->load, -2.0f);
    EXPECT_EQ(Rate(2), "Even distrib.");
    EXPECT_EQ(Rate(3), "IMIX");
    EXPECT_TRUE(g.style(g.RowOfFlow(3), G::kColPercent).isReadOnly());
    // N/A may not be mixed with other rates on a port, so the IMIX flow's arrival turns flow 1
    // from N/A into an even share and clears the tally's flag.
    EXPECT_EQ(Rate(1), "Even distrib.") << "the port's N/A released";
    EXPECT_EQ(g.Tallies().at(1).flags & G::kTallyNa, 0);
    EXPECT_EQ(g.UsedRows(), 6);
    EXPECT_TRUE(g.Modified());
}

TEST_F(RateGrid, TheSequenceEditorsOkDropsUndefinedSequences) {
    Ports(1);
    Object().GetSetup().Tables().rateRows.sequences = {{kUnitPercent, 5}, {kUnitPercent, 6}};
    Flow(0, -11); // Seq 2
    G& g = Grid();
    // Holds posted calls until runPending(), so the test can look at the state before and after
    // the editor has run. It is a local installed by pointer and must be uninstalled before the
    // test ends.
    tbxui::QueueDispatcher dispatcher;
    tbxui::installUiDispatcher(&dispatcher);
    G::Hooks hooks;
    hooks.runSequenceEditor = [&] {
        // Removes Seq 2, the sequence the flow uses, and returns true as OK does.
        Object().GetSetup().Tables().rateRows.sequences.pop_back();
        return true;
    };
    g.SetHooks(hooks);
    EXPECT_EQ(Rate(0), "Seq 2");
    Type(1, G::kColPercent, G::kEditSequencesText);
    EXPECT_EQ(g.editorText(), "Seq 2");
    g.cancelEdit();
    // The editor runs once the choice has returned, then posts the sequences-changed message.
    EXPECT_EQ(g.SequenceNames(), (std::vector<std::string>{"Seq 1", "Seq 2"}));
    // The second call is posted while the first one runs, and the same runPending() still carries
    // it out.
    EXPECT_EQ(dispatcher.runPending(), 2u) << "the editor and the sequences-changed message";
    EXPECT_EQ(g.SequenceNames(), (std::vector<std::string>{"Seq 1"}));
    tbxui::installUiDispatcher(nullptr);
    // Seq 2 no longer exists, so its row falls back to an even share and not to the remaining Seq
    // 1.
    EXPECT_EQ(Rate(0), "Even distrib.");
}

} // namespace
} // namespace wickmere_test
