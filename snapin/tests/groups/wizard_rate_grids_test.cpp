// The group wizard's rate grids: their rows from the running wizard's pattern, the checks of a
// typed rate and of the VLAN's and port's totals, the fill and copy commands, the level
// selection and what OK stores into the rate tables.
#include "networks/subnet_data.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "wizards/group_wizard_rate_grids.h"
#include "wizards/wiz_pattern.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wickmere_test {
namespace {

using namespace wickmere;

// Checks the grids in which the wizard sets VLAN and level rates for its transmitters. Wizard()
// builds the ports and makes the page the running wizard, Transmit() gives it pairs, and Init()
// collects the transmitters from that page and makes the grid's rows, so the three belong in that
// order. A test then types, fills or copies rates, and StoreRates() writes the rows into the rate
// tables under transmitter key and subnet address. Each level has a V column, a share of the VLAN
// rate, and a P column worked out from it as a share of the port. Totals over 100 bring up a
// question, answered by host_.answer.
constexpr int32_t kExtCard = 42;
// Transmitters on this card get no row in the rate grids.
constexpr int32_t kPlainCard = 41;
// The answer a test puts into host_.answer to refuse a question about exceeded totals.
constexpr int32_t kNo = 7;
constexpr int32_t kYes = tbxui::IDYES;
using G = CWizRateGrid;

// Holds the wizard page that the grids read through Object(). Grids are made inside the tests,
// once their transmitters are set.
class RateGrids : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, ports_);
        // Questions are accepted by default; a test that wants a refusal sets kNo first.
        host_.answer = kYes;
    }
    void TearDown() override {
        // This is a plain pointer to page_, so it is cleared before the page goes.
        Object().activeGroupWizard = nullptr;
        page_.reset();
        RecordsTest::TearDown();
    }
    // Ports at slot 1, port n, on the given cards; the wizard's end points over them.
    CWizPattern& Wizard(const std::vector<int32_t>& cards) {
        for (int32_t model : cards) {
            // Port index and address byte both come from the position in the list: the third port
            // is port 2 with address 10.0.2.2.
            const auto n = int32_t(Object().GetSetup().Ports().entries.size());
            AddPort({model, 0, 1, n, {10, 0, uint8_t(n), 2}});
            std::strcpy(vantas_.back()->szModelName,
                        "Lab"); // the name leads with the card model text
            vantas_.back()->nController = 6;
            Object().GetSetup().Ports().state.push_back(1);
        }
        page_ = std::make_unique<CWizPattern>(Object().Context());
        // Activation collects the end points, so all ports have to be in place by now.
        page_->OnSetActive(kPatternPair, kWizIPv4, kWizUnicast);
        Object().activeGroupWizard = page_.get();
        return *page_;
    }
    // Points into the page's list, so the pointer holds until the page gathers its end points
    // anew.
    const CSubnetData* E(size_t k) const { return &page_->EndPoints()[k]; }
    // Replaces the pairs by one for each given transmitter, in that order. Every one receives at
    // end point 0, as the receiver plays no part in the rates.
    void Transmit(std::initializer_list<size_t> transmitters) {
        page_->ClearPairs();
        for (size_t k : transmitters) {
            page_->AppendPair(E(k), E(0));
        }
    }
    // Takes the transmitters as they are at this moment; later changes to the pairs need another
    // call.
    template <class Grid> void Init(Grid& g) { g.Initialize(CollectRateTransmitters(Object())); }
    // The user types into a cell and leaves it; answers whether the grid took the text.
    bool Type(G& g, int32_t r, int32_t c, const char* text) {
        EXPECT_TRUE(g.setCurrentCell(r, c));
        EXPECT_TRUE(g.startEdit()) << r << "," << c;
        g.editorTyped(text);
        const bool taken = g.endEdit();
        if (!taken) {
            // A refused text leaves the edit open. Cancelling puts the old value back and lets the
            // test go on with other cells.
            g.cancelEdit();
        }
        return taken;
    }
    std::vector<std::string> Column(const G& g, int32_t c) const {
        std::vector<std::string> out;
        // Row 0 is the header, so the data runs from 1 up to and including rowCount().
        for (int32_t r = 1; r <= g.rowCount(); ++r) {
            out.push_back(g.value(r, c));
        }
        return out;
    }
    // Builds the key under which the tables file a transmitter on slot 1, so tests can look up
    // what a grid stored.
    int32_t Key(int32_t port, int32_t vlan = kNoVlanTag) const {
        return CosTransmitterKey(CosPortKey(0, 1, port), vlan);
    }
    // The address of a port as one number, with the port in the third byte: port 2 gives
    // 0x0A000202, which is 10.0.2.2.
    static int32_t Subnet(int32_t port) { return int32_t(0x0A000002 | port << 8); }
    // The V column of a level. Levels take two columns each, and the P column is the next one.
    static constexpr int32_t V(int32_t level) { return G::kColFirstLevel + 2 * level; }
    RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    std::unique_ptr<CWizPattern> page_;
};

TEST_F(RateGrids, RowsForTheTransmittersOnExtendedFeatureCards) {
    CGridGrpWizRateToS none(Object().Context());
    Init(none);
    EXPECT_EQ(none.rowCount(), 0) << "no wizard";
    EXPECT_FALSE(HasRateCapableTransmitter(Object().GetSetup(), Object()));

    Wizard({kExtCard, kPlainCard, kExtCard});
    // The only transmitter is on the plain card, so there is nothing to set rates for.
    Transmit({1});
    EXPECT_FALSE(HasRateCapableTransmitter(Object().GetSetup(), Object()));
    Transmit({0, 1, 1, 0, 0, 2, 0});
    EXPECT_TRUE(HasRateCapableTransmitter(Object().GetSetup(), Object()));
    // 1,1 and 0,0 shrink to one entry each, while the later returns to 0 stay: 0, 1, 0, 2, 0.
    EXPECT_EQ(CollectRateTransmitters(Object()),
              (std::vector<const CSubnetData*>{E(0), E(1), E(0), E(2), E(0)}))
        << "adjacent repeats dropped";
    CGridGrpWizRateToS g(Object().Context());
    Init(g);
    // Five transmitters, less the one on the plain card. Rows 1 and 2 are then the same
    // transmitter, because repeats were dropped before the card was looked at.
    ASSERT_EQ(g.rowCount(), 4);
    EXPECT_EQ(Column(g, G::kColPort),
              (std::vector<std::string>{"Lab 2-1", "Lab 2-1", "Lab 2-3", "Lab 2-1"}));
    // Each part of the address is padded to three digits.
    EXPECT_EQ(g.value(2, G::kColSubnet), "010.000.000.002");
    EXPECT_EQ(g.SubnetAddress(3), Subnet(2));
    // One past the highest number a 12-bit VLAN id can hold, so it cannot be taken for a real tag.
    EXPECT_EQ(g.value(1, G::kColVlan), "4096") << "untagged";
    EXPECT_EQ(g.value(3, CGridGrpWizRate::kHidden), std::to_string(CosPortKey(0, 1, 2)));
    // The header cell of a V column is a check box: its value is the state, and the caption is in
    // the style's label. The P header is plain text.
    EXPECT_EQ(g.value(0, V(7)), "0");
    EXPECT_EQ(g.style(0, V(7)).label, "T7-V");
    EXPECT_EQ(g.value(0, V(7) + 1), "T7-P");
    EXPECT_TRUE(g.isColHidden(CGridGrpWizRate::kHidden));
    CSubnetData outside = *E(0);
    // The set-up has three ports, so index 9 names none and the row is skipped.
    outside.portIndex = 9;
    g.Initialize({&outside, E(2)});
    EXPECT_EQ(g.rowCount(), 1) << "a port outside the list";

    CGridGrpWizRateDiffserv d(Object().Context());
    Init(d);
    EXPECT_EQ(d.value(0, V(0) + 1), "D0-P");
}

TEST_F(RateGrids, TransmittersOfAWaterfallAndAMesh) {
    CWizPattern& page = Wizard({kExtCard, kExtCard, kExtCard, kExtCard, kExtCard, kExtCard});
    page.OnSetActive(kPatternWaterfall, kWizIPv4, kWizUnicast);
    WaterfallSelection& w = page.Waterfall();
    // The selection is filled directly, without the panel, so the collector's own reading of it is
    // what counts.
    for (size_t k = 0; k < 6; ++k) {
        w.endPoints.push_back(E(k));
    }
    // Windows start at 0 and 2, each with two transmitters, which gives 0 to 3.
    EXPECT_EQ(CollectRateTransmitters(Object()),
              (std::vector<const CSubnetData*>{E(0), E(1), E(2), E(3)}))
        << "no window at 4: it has no receivers";
    w.interleave = 5; // a step below 1 cuts one window
    EXPECT_EQ(CollectRateTransmitters(Object()), (std::vector<const CSubnetData*>{E(0), E(1)}));

    page.OnSetActive(kPatternMesh, kWizIPv4, kWizUnicast);
    // Gives the mesh pattern a pair to fall back on while no class has been chosen.
    Transmit({4});
    EXPECT_EQ(CollectRateTransmitters(Object()), (std::vector<const CSubnetData*>{E(4)}))
        << "nothing checked: the pairs";
    tbxui::ControlSet& mesh = page.MeshPanel().controls();
    mesh.userCheckClick(IDC_MESH_LIST, 3, true);
    mesh.userCheckClick(IDC_MESH_LIST, 1, true);
    // Takes the checked rows over into the page, as Next would. They come out in list order, 1
    // before 3, whatever the order of the clicks.
    page.MeshPanel().OnOK();
    EXPECT_EQ(CollectRateTransmitters(Object()), (std::vector<const CSubnetData*>{E(1), E(3)}));
    // A change of IP version drops pairs and classes together with the end points they refer to.
    page.OnSetActive(kPatternMesh, kWizIPv6, kWizUnicast);
    EXPECT_TRUE(CollectRateTransmitters(Object()).empty()) << "the end points went with IPv4";
}

TEST_F(RateGrids, TypedRatesAreCheckedAgainstTheTotals) {
    Wizard({kExtCard});
    Transmit({0});
    CGridGrpWizRateToS g(Object().Context());
    // Selected before Init(), so that the columns of levels 0 and 1 can be edited from the start.
    g.levels = {true, true, false, false, false, false, false, false};
    Init(g);
    // A single rate may be at most 100. Such a text is refused with a message and no question,
    // even though the host would answer Yes.
    for (const char* bad : {"101", "100.5"}) {
        EXPECT_FALSE(Type(g, 1, V(0), bad)) << bad;
    }
    ASSERT_EQ(host_.boxes.size(), 2u);
    EXPECT_EQ(host_.boxes[0].first, G::kRangeMessage);
    host_.boxes.clear();

    EXPECT_TRUE(Type(g, 1, G::kColVlanRate, "50"));
    EXPECT_TRUE(Type(g, 1, V(0), "40"));
    EXPECT_EQ(g.value(1, V(0) + 1), "20") << "50 % of 40 %";
    EXPECT_TRUE(Type(g, 1, V(1), "60"));
    EXPECT_TRUE(host_.boxes.empty()) << "a total of exactly 100";
    host_.answer = kNo;
    // 40 + 60.00001 is just over 100. The sum is not rounded first, so even this asks, and No
    // keeps the 60.
    EXPECT_FALSE(Type(g, 1, V(1), "60.00001"));
    EXPECT_EQ(g.value(1, V(1)), "60");
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].second, int32_t(tbxui::MB_YESNO | tbxui::MB_ICONQUESTION));
    host_.boxes.clear();
    // The cell can still be made the current one; it is the edit that does not open.
    ASSERT_TRUE(g.setCurrentCell(1, V(4)));
    EXPECT_FALSE(g.startEdit()) << "a deselected level is not edited";

    EXPECT_TRUE(Type(g, 1, G::kColVlanRate, "80"));
    // 80 % of 60 % is 48. The VLAN rate was typed, yet the P values of the levels change with it.
    EXPECT_EQ(g.value(1, V(1) + 1), "48") << "every P value of the row follows";
}

TEST_F(RateGrids, OverTheVlanRateAsksNamingTheRow) {
    Wizard({kExtCard});
    Transmit({0});
    CGridGrpWizRateToS g(Object().Context());
    g.levels = {true, true, false, false, false, false, false, false};
    Init(g);
    ASSERT_TRUE(Type(g, 1, G::kColVlanRate, "50"));
    ASSERT_TRUE(Type(g, 1, V(0), "60"));
    // 60 + 60 = 120 is over the VLAN's 100, while the port has just 30 + 30 = 60. So the message
    // speaks of the VLAN and not of the port.
    ASSERT_TRUE(Type(g, 1, V(1), "60")) << "Yes accepts";
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first,
              "The total rate for all CoS levels (Dx-V or Tx-V columns ) is over the VLAN rate "
              "you set in the Lab 2-1-010.000.000.002-4096.\nDo you want to continue?");

    host_.boxes.clear();
    ASSERT_TRUE(Type(g, 1, G::kColVlanRate, "100"));
    // The V values now come to 50 + 60 = 110 and the port is over as well, so one box carries both
    // sentences.
    ASSERT_TRUE(Type(g, 1, V(0), "50"));
    EXPECT_EQ(host_.boxes.back().first,
              "The total rate for all CoS levels (Dx-V or Tx-V columns ) is over the VLAN rate "
              "you set in the Lab 2-1-010.000.000.002-4096.\nThe total rate in port (Lab 2-1) is "
              "oversubscribed.\nDo you want to continue?")
        << "P values 60 and 60 of the port";
}

TEST_F(RateGrids, StoringKeepsTheRatesOfDeselectedLevels) {
    Wizard({kExtCard, kExtCard});
    Transmit({0, 1});
    CosRateRecord& old = Object().GetSetup().Tables().tosRates.Insert(Key(0), Subnet(0));
    old.vlanRate = 10;
    for (int32_t p = 0; p < 8; ++p) {
        // A level's rate is stored at 32 times its number, since the level is the top three bits
        // of the ToS byte. Level 5 is at index 160. The rates here are 1 to 8.
        old.tosRates[size_t(p * 32)] = float(p + 1);
    }
    CGridGrpWizRateToS g(Object().Context());
    g.levels = {true, false, false, false, false, true, false, false};
    Init(g);
    EXPECT_EQ(g.value(1, V(6)), "7") << "every stored level is shown";
    // 10 % of 7 %. P values are worked out from the stored VLAN rate when the rows are made.
    EXPECT_EQ(g.value(1, V(6) + 1), "0.7");
    EXPECT_TRUE(g.style(1, V(6)).isReadOnly());
    ASSERT_TRUE(Type(g, 1, V(0), "20"));
    ASSERT_TRUE(Type(g, 1, V(5), "30"));
    // Written past the edit rules into a level that is not selected; storing must pass over it.
    g.setValue(1, V(6), "99"); // hidden in a deselected level
    ASSERT_TRUE(Type(g, 2, G::kColVlanRate, "5"));
    ASSERT_TRUE(g.StoreRates());

    const CosRateRecord kept = Object().GetSetup().Tables().tosRates.Lookup(Key(0), Subnet(0));
    // The count in an existing record becomes the number of selected levels, here 0 and 5.
    EXPECT_EQ(kept.levelCount, 2);
    EXPECT_EQ(kept.tosRates[0], 20);
    EXPECT_EQ(kept.tosRates[5 * 32], 30);
    for (int32_t p : {1, 2, 3, 4, 6, 7}) {
        // Deselected levels keep what the record held; level 6 is still 7 and not the 99 in its
        // cell.
        EXPECT_EQ(kept.tosRates[size_t(p * 32)], float(p + 1)) << p;
    }
    const CosRateRecord made = Object().GetSetup().Tables().tosRates.Lookup(Key(1), Subnet(1));
    // With no earlier record there is nothing to keep, so the new one counts all eight levels
    // although two are selected.
    EXPECT_EQ(made.levelCount, 8) << "a new record";
    EXPECT_EQ(made.vlanRate, 5);
    // The ToS grid writes to its own table and leaves the DiffServ one alone.
    EXPECT_TRUE(Object().GetSetup().Tables().diffServRates.Empty());
}

TEST_F(RateGrids, ARepeatedTransmitterStoresItsLastRow) {
    Wizard({kExtCard, kExtCard});
    // The two uses of 0 are not next to each other, so both get a row, and rows 1 and 3 share one
    // key in the table.
    Transmit({0, 1, 0});
    CGridGrpWizRateToS g(Object().Context());
    Init(g);
    ASSERT_EQ(g.rowCount(), 3);
    ASSERT_TRUE(Type(g, 1, G::kColVlanRate, "10"));
    ASSERT_TRUE(Type(g, 3, G::kColVlanRate, "30"));
    ASSERT_TRUE(g.StoreRates());
    // Rows are written from top to bottom, so the 30 of row 3 replaces the 10 of row 1.
    EXPECT_EQ(Object().GetSetup().Tables().tosRates.Lookup(Key(0), Subnet(0)).vlanRate, 30);
}

TEST_F(RateGrids, FillIncrementStopsAtOneHundred) {
    Wizard({kExtCard, kExtCard, kExtCard, kExtCard});
    Transmit({0, 1, 2, 3});
    CGridGrpWizRateToS g(Object().Context());
    Init(g);
    std::vector<std::tuple<int32_t, bool, double>> asked;
    // Stands in for the dialog that asks for start and step. What it is called with is kept, so
    // the test can check that one fill asks once.
    g.SetSteps([&](int32_t unit, bool increment, double start) -> std::optional<RateSteps> {
        asked.emplace_back(unit, increment, start);
        return RateSteps{90, -5};
    });
    g.select({1, G::kColVlanRate, 4, G::kColVlanRate});
    g.OnFill(true);
    EXPECT_EQ(asked, (std::vector<std::tuple<int32_t, bool, double>>{{-1, true, 0}}));
    // The sign of the step is dropped, as the command gives the direction: 90, 95, 100, and then
    // 100 again because 105 is too much.
    EXPECT_EQ(Column(g, G::kColVlanRate), (std::vector<std::string>{"90", "95", "100", "100"}));
    g.OnFill(false);
    // The same 90 and 5 counted downwards.
    EXPECT_EQ(Column(g, G::kColVlanRate), (std::vector<std::string>{"90", "85", "80", "75"}));
}

TEST_F(RateGrids, CopyDownRevertsARefusedCell) {
    Wizard({kExtCard, kExtCard, kExtCard});
    Transmit({0, 1, 2});
    CGridGrpWizRateToS g(Object().Context());
    g.levels = {true, true, false, false, false, false, false, false};
    Init(g);
    for (int32_t r = 1; r <= 3; ++r) {
        // setValue() skips the checks and works out no P values, so the starting state can be set
        // freely.
        g.setValue(r, G::kColVlanRate, "10");
    }
    g.setValue(1, V(0), "60");
    g.setValue(3, V(0), "5");
    g.setValue(3, V(0) + 1, "0.5");
    // Row 3 now has 50 in level 1. A copied 60 in level 0 would make 110, over the VLAN's 100,
    // while row 2 has room for it.
    g.setValue(3, V(1), "50");
    host_.answer = kNo;
    g.select({1, V(0), 3, V(0)});
    g.OnCopyDown();
    EXPECT_EQ(Column(g, V(0)), (std::vector<std::string>{"60", "60", "5"}));
    // Row 2 gets 10 % of 60 %, which is 6. The source row keeps its 0, as copying works on the
    // rows below it.
    EXPECT_EQ(Column(g, V(0) + 1), (std::vector<std::string>{"0", "6", "0.5"}))
        << "the copied value and its P value undone";
    // The refused cell becomes the current one, so the user sees where the copy met its limit.
    EXPECT_EQ(g.currentRow(), 3);
    EXPECT_EQ(host_.boxes.size(), 1u);
}

TEST_F(RateGrids, LevelsFollowTheHeaderBoxes) {
    Wizard({kExtCard});
    Transmit({0});
    CGridGrpWizRateToS g(Object().Context());
    g.levels[2] = true;
    Init(g);
    EXPECT_FALSE(g.style(1, V(3)).enabled.value_or(true));
    EXPECT_EQ(g.style(1, V(3)).textColour, G::kReadOnly) << "the values are not visible";
    // A click on the header box turns the level on or off for all rows.
    g.clickCell(0, V(3));
    EXPECT_TRUE(g.levels[3]);
    EXPECT_TRUE(g.style(1, V(3)).enabled.value_or(true));
    EXPECT_EQ(g.style(1, V(3)).interior, G::kOddRow);
    // The P column keeps its read-only look in a selected level too, since its values are worked
    // out.
    EXPECT_EQ(g.style(1, V(3) + 1).interior, G::kReadOnly);
    g.clickCell(0, V(2));
    EXPECT_FALSE(g.levels[2]);
    EXPECT_TRUE(g.style(1, V(2) + 1).isReadOnly());

    EXPECT_FALSE(g.SetSingleSelection(true));
    // Level 3 is the one level left on. In single selection a click can move the choice but not
    // take it away.
    g.clickCell(0, V(3));
    EXPECT_TRUE(g.levels[3]) << "the only level cannot be cleared";
    EXPECT_EQ(g.value(0, V(3)), "1");
    g.clickCell(0, V(5));
    // Choosing level 5 clears level 3 in the same step, in the levels and in the header box.
    EXPECT_EQ(g.levels,
              (std::array<bool, 8>{false, false, false, false, false, true, false, false}));
    EXPECT_EQ(g.value(0, V(3)), "0");
}

TEST_F(RateGrids, TheContextMenuAndTheDeleteKey) {
    Wizard({kExtCard, kExtCard});
    Transmit({0, 1});
    CGridGrpWizRateToS g(Object().Context());
    g.levels[0] = true;
    Init(g);
    std::vector<std::array<bool, 5>> shown;
    g.SetContextMenu([&](const std::array<bool, 5>& enabled) {
        shown.push_back(enabled);
        // 0 chooses no command, so the test sees which entries are offered without running one.
        return 0u;
    });
    g.select({1, V(1), 2, V(1)});
    EXPECT_FALSE(g.rightClick(1, V(1), false)) << "a deselected level";
    g.select({1, V(0), 2, V(0)});
    g.rightClick(1, V(0), false);
    g.select({1, V(0), 1, V(0)});
    g.rightClick(1, V(0), false);
    // This range covers more than one column, so no menu comes up; of the four right clicks, two
    // reach it.
    g.select({1, V(0), 2, G::kColVlanRate});
    g.rightClick(1, V(0), false);
    ASSERT_EQ(shown.size(), 2u);
    // Two rows in one column offer the fill and copy entries. A single cell leaves just the fourth
    // of the five enabled.
    EXPECT_EQ(shown[0], (std::array<bool, 5>{true, true, true, true, false}));
    EXPECT_EQ(shown[1], (std::array<bool, 5>{false, false, false, true, false}));

    g.setValue(1, V(0), "12");
    g.setCurrentCell(1, V(0));
    // 46 is the Delete key. The grid takes it, so it goes no further, and the rate stays.
    EXPECT_TRUE(g.keyDown(46, false));
    EXPECT_EQ(g.value(1, V(0)), "12");
}

TEST_F(RateGrids, CodePointsShowTheStoredLevelsOnly) {
    Wizard({kExtCard});
    Transmit({0});
    CosRateRecord& old = Object().GetSetup().Tables().diffServRates.Insert(Key(0), Subnet(0));
    old.vlanRate = 50;
    old.tosRates[8] = 10;
    old.tosRates[40] = 20;
    old.tosRates[184] = 30;
    // The record has a third rate at 184, but its count says two levels. The count decides how
    // many rates are shown.
    old.levelCount = 2;
    CGridGrpWizRateDiffserv64 g(Object().Context());
    g.SetCodePoints({8, 40, 184});
    Init(g);
    // Three code points take two columns each, six of the ten.
    EXPECT_EQ(g.colCount(), 10);
    EXPECT_EQ(g.value(0, V(0)), "D-08-V");
    // The label has the code point in hexadecimal with two digits: 184 is b8, and 8 is 08.
    EXPECT_EQ(g.value(0, V(2) + 1), "D-b8-P");
    EXPECT_EQ(g.value(0, 10), "HSP");
    EXPECT_EQ(g.value(1, V(1)), "20");
    EXPECT_EQ(g.value(1, V(2)), "0") << "beyond the stored level count";
    int32_t menus = 0;
    g.SetContextMenu([&](const std::array<bool, 5>&) {
        ++menus;
        // Chooses Copy Down, so a menu opened over the VLAN column would overwrite part of the
        // key. The count shows that it does not open there.
        return CGrpFlows::kCmdCopyDown;
    });
    g.select({1, G::kColVlan, 1, G::kColVlan});
    EXPECT_FALSE(g.rightClick(1, G::kColVlan, false));
    EXPECT_EQ(menus, 0) << "no Copy Down over the transmitter's key columns";
    g.select({1, V(2), 1, V(2)});
    g.rightClick(1, V(2), false);
    EXPECT_EQ(menus, 1);

    // Exactly 100 is allowed, so no question comes up.
    ASSERT_TRUE(Type(g, 1, V(2), "70")) << "10 + 20 + 70";
    host_.answer = kNo;
    // Written directly into the P column, so that 90 + 20 goes over the port's 100 while the V
    // values still fit. Storing has to check the port again by itself.
    g.setValue(1, V(2) + 1, "90");
    g.setValue(1, V(1) + 1, "20");
    EXPECT_FALSE(g.StoreRates()) << "the port over 100 % and No";
    // A refused store leaves the old record as it was, with its count of 2.
    EXPECT_EQ(Object().GetSetup().Tables().diffServRates.Lookup(Key(0), Subnet(0)).levelCount, 2);
    host_.answer = kYes;
    ASSERT_TRUE(g.StoreRates());
    const CosRateRecord stored =
        Object().GetSetup().Tables().diffServRates.Lookup(Key(0), Subnet(0));
    // After Yes all three code points are stored, and the count grows with them.
    EXPECT_EQ(stored.levelCount, 3);
    EXPECT_EQ(stored.tosRates[184], 70);
}

TEST_F(RateGrids, TheDialogsOnTheirTemplate) {
    Wizard({kExtCard});
    Transmit({0});
    CGrpWizRateDiffservDlg64 points(Object().Context(), Object());
    // The code points decide the columns, so they are given before begin() builds the grid.
    points.SetCodePoints({8});
    points.begin();
    EXPECT_EQ(points.title(), "Rate settings for DiffServ");
    EXPECT_EQ(points.Grid().rowCount(), 1);
    points.pressCancel();
    EXPECT_TRUE(Object().GetSetup().Tables().diffServRates.Empty()) << "Cancel stores nothing";

    CGrpWizRateDiffservDlg levels(Object().Context(), Object());
    // Any value other than 0 selects a level; the 3 at the end does so as well and comes back as 1
    // below.
    levels.SetSelectedLevels({0, 1, 0, 0, 0, 0, 0, 3});
    levels.begin();
    EXPECT_EQ(levels.title(), CWizRateDialog::kTitle);
    CWizRateGrid& g = levels.Grid();
    ASSERT_TRUE(g.setCurrentCell(1, V(1)));
    ASSERT_TRUE(g.startEdit());
    // The edit is left open, so OK has to finish it first. 150 is out of range, which keeps the
    // dialog open with nothing stored.
    g.editorTyped("150");
    levels.pressOk();
    EXPECT_TRUE(levels.isOpen()) << "the current cell is refused";
    // The edit is still active after the refusal, so typing goes on without another startEdit().
    g.editorTyped("15");
    levels.pressOk();
    EXPECT_FALSE(levels.isOpen());
    // Index 32 is level 1, the column that was edited.
    EXPECT_EQ(Object().GetSetup().Tables().diffServRates.Lookup(Key(0), Subnet(0)).tosRates[32],
              15);
    std::array<int32_t, 8> out{};
    levels.GetSelectedLevels(out);
    EXPECT_EQ(out, (std::array<int32_t, 8>{0, 1, 0, 0, 0, 0, 0, 1}));
    const tbxui::WindowLayout layout = levels.controls().layout();
    EXPECT_EQ(layout.size, (tbxui::DialogUnits{417, 217}));
}

} // namespace
} // namespace wickmere_test
