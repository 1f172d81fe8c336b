/*
 * Drives the ATM VC grid, its dialogs and its set-up page in memory, and checks what each action
 * leaves both in the cells and in the VC records behind them. Tests build their ports first and
 * then create the grid, which loads its rows from the ports as they are at that moment. A typed
 * edit goes through the cell editor and is stored or refused when it ends, while a menu command
 * acts on the row of the last context menu or on the selected cells. Message texts collect in the
 * recording host, and questions take their answers from a queue that must be filled beforehand.
 */
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "ports/atm_dialogs.h"
#include "ports/atm_grid.h"
#include "ports/atm_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/prompt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using wickmere::ATMGrid;
using wickmere::AtmMenu;
using wickmere::AtmVcRecord;
using wickmere::CATMPort;

constexpr int32_t kAtmModel = 59;

// The host, port array and prompt are members because the object under test is given them by
// reference or address and may call on them until the tear-down is over.
class AtmGridTest : public wickmere_test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        wickmere_test::BindHost(Object(), host_, ports_);
        tbxui::installPrompts(&prompts_);
    }
    void TearDown() override {
        // The installed prompt is a member of this fixture, so the pointer has to be cleared
        // before the fixture goes away.
        tbxui::installPrompts(nullptr);
        // The grid was built on the object's context and is dropped before the base fixture takes
        // the object down.
        grid_.reset();
        RecordsTest::TearDown();
    }
    // An ATM port at slot 3 + n with VCs 0/32 (its own) and the given further pairs.
    CATMPort& AtmPort(const std::vector<std::pair<int, int>>& more = {}) {
        // The count of ATM ports so far makes each port distinct: the third call has n = 2 and
        // gives slot 5, the name "ATM2" and the numbers 10, 9, 2, 3.
        const int32_t n = int32_t(Object().GetSetup().Ports().atm.size());
        AddPort({kAtmModel, 0, 3 + n, 0, {10, 9, uint8_t(n), 3}});
        // resize sets only the added elements to 1, so a port that a test has switched off stays
        // off when further ports are added.
        Object().GetSetup().Ports().active.resize(Object().GetSetup().Ports().entries.size(), 1);
        Object().GetSetup().Ports().atm.push_back(
            std::make_unique<CATMPort>("ATM" + std::to_string(n), 0, 3 + n, 0, kAtmModel));
        CATMPort& port = *Object().GetSetup().Ports().atm.back();
        for (const auto& [vpi, vci] : more) {
            auto vc = std::make_unique<AtmVcRecord>();
            // The defaults go in first; the pair set afterwards would otherwise be overwritten by
            // them.
            CATMPort::InitVc(*vc);
            vc->entry.vpi = uint16_t(vpi);
            vc->entry.vci = uint16_t(vci);
            int32_t status = 0;
            // A pair that the port refuses is reported here. EXPECT is used because ASSERT cannot
            // return from a function that gives back a reference.
            EXPECT_TRUE(port.AddVc(vc, &status));
        }
        // The port is held by a unique_ptr, so this reference stays valid when later calls make
        // the vector grow.
        return port;
    }
    // Each call replaces the grid, which ends the life of any grid returned earlier. Ports, pairs
    // and addresses have to be in place before the call if the rows are to show them.
    ATMGrid& Grid() {
        grid_ = std::make_unique<ATMGrid>(Object().Context());
        grid_->InitGrid();
        return *grid_;
    }
    // Each text is the editor's whole content after a keystroke, so {"1", "12", "12a"} plays the
    // typing of "12a". The editor is left open for the test to end or cancel. Grid() must have
    // run, and a failed ASSERT leaves only this helper, not the test.
    void Type(int32_t r, int32_t c, std::initializer_list<const char*> texts) {
        ASSERT_TRUE(grid_->setCurrentCell(r, c));
        ASSERT_TRUE(grid_->startEdit());
        for (const char* t : texts) {
            grid_->editorTyped(t);
        }
    }
    // Gives the texts of the boxes since host_.boxes was last cleared, which is why tests
    // comparing the whole list clear it between steps.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : host_.boxes) {
            texts.push_back(box.first);
        }
        return texts;
    }
    // Rows count from 1 and both ends are included: top 1 and bottom 4 select four cells.
    void SelectColumn(int32_t c, int32_t top, int32_t bottom) {
        grid_->select({top, c, bottom, c});
    }
    // Writes to the record only, past the grid and its checks, so a test calls it before Grid()
    // loads the cells. The pair must already be on the port.
    static void SetAddress(CATMPort& port, int vpi, int vci, std::array<uint8_t, 4> a,
                           uint16_t prefix = 24) {
        AtmVcRecord* vc = port.FindVc(vpi, vci);
        port.SetVcAddress(*vc, a.data());
        vc->entry.prefixLength = prefix;
    }

    wickmere_test::RecordingHost host_;
    ibenchkit::VantaPortArray ports_;
    tbxui::ScriptedPrompt prompts_;
    std::unique_ptr<ATMGrid> grid_;
};

// Three rows for ATM0 and two for ATM2 make five. ATM0's VPIs come as 0, 5, 1, the order in which
// the VCs were added and not the order of their numbers.
TEST_F(AtmGridTest, LoadsOneBlockPerShownPortInVcIdOrder) {
    AtmPort({{5, 50}, {1, 40}});
    AtmPort();
    Object().GetSetup().Ports().active[1] = 0; // the second ATM port takes no part
    AtmPort({{2, 33}});
    ATMGrid& g = Grid();
    ASSERT_EQ(g.rowCount(), 5);
    const char* vpis[] = {"0", "5", "1", "0", "2"};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(g.value(r, ATMGrid::kColVpi), vpis[r - 1]) << r;
    }
    // The port's name stands only on the first row of its block.
    EXPECT_EQ(g.value(1, ATMGrid::kColPort), "ATM0");
    EXPECT_EQ(g.value(2, ATMGrid::kColPort), "");
    EXPECT_EQ(g.value(4, ATMGrid::kColPort), "ATM2");
    // The second block shown belongs to atm[2], as a port taking no part keeps its place in the
    // list; rows must be matched to ports through GetRowPort.
    EXPECT_EQ(g.GetRowPort(5), Object().GetSetup().Ports().atm[2].get());
    EXPECT_EQ(Object().GetSetup().Ports().atm[1]->shownInGrid, 0);
    // Addresses are shown with three digits per octet: 4 * 3 digits and 3 dots give 15 characters.
    EXPECT_EQ(g.value(1, ATMGrid::kColAddress).size(), 15u);
    // Stripes over the VPI column onwards, the Port column left white.
    EXPECT_EQ(g.style(1, ATMGrid::kColVpi).interior, ATMGrid::kWhite);
    EXPECT_EQ(g.style(2, ATMGrid::kColVpi).interior, ATMGrid::kLightCyan);
    EXPECT_EQ(g.style(2, ATMGrid::kColPort).interior, ATMGrid::kWhite);
    EXPECT_TRUE(g.isColHidden(ATMGrid::kColSignature));
    // An unset flag counts as enabled here, so the check passes only if the cell was disabled
    // explicitly.
    EXPECT_FALSE(g.style(1, ATMGrid::kColLlcBridged).enabled.value_or(true));
}

TEST_F(AtmGridTest, TypingChecksCutTextAndReportLimits) {
    AtmPort({{1, 40}});
    Grid();
    // A character that is no digit is dropped without a message.
    Type(1, ATMGrid::kColVci, {"1", "12", "12a"});
    EXPECT_EQ(grid_->editorText(), "12");
    EXPECT_TRUE(host_.boxes.empty());
    grid_->cancelEdit();

    // Going over the limit restores the previous text, "1", and does raise a message.
    Type(1, ATMGrid::kColGfc, {"1", "16"});
    EXPECT_EQ(grid_->editorText(), "1");
    EXPECT_EQ(Boxes(), std::vector<std::string>{"\"GFC\" cannot be greater than 15 for ATM UNI."});
    grid_->cancelEdit();

    host_.boxes.clear();
    // Here the editor ends on the lower limit, 1, and not on an earlier text; the two texts raise
    // one box between them.
    Type(1, ATMGrid::kColBurstCount, {"", "0"});
    EXPECT_EQ(grid_->editorText(), "1");
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "\"Burst Count\" value should be between 1 and 4294967295."});
    grid_->cancelEdit();

    // The speed cell keeps six digits and cuts the rest.
    Type(1, ATMGrid::kColSpeed, {"12345678"});
    EXPECT_EQ(grid_->editorText(), "123456");
}

// Rows 1 and 2 are the first port's 0/32 and 0/33, rows 3 and 4 the second port's 0/32 and 0/40.
TEST_F(AtmGridTest, KeyEditsRefuseRangeAndDuplicatePairsOfThePort) {
    CATMPort& first = AtmPort({{0, 33}});
    CATMPort& second = AtmPort({{0, 40}});
    Grid();
    Type(1, ATMGrid::kColVpi, {"256"});
    // The VPI limit is checked when the edit ends, not while typing. A refused edit stays open, so
    // it has to be cancelled before the next one starts.
    EXPECT_FALSE(grid_->endEdit());
    EXPECT_TRUE(grid_->editorActive());
    EXPECT_EQ(Boxes().back(), "VPI cannot be greater than 255 for ATM UNI.");
    grid_->cancelEdit();

    Type(1, ATMGrid::kColVci, {"33"}); // 0/32 to the port's own 0/33
    EXPECT_FALSE(grid_->endEdit());
    EXPECT_EQ(Boxes().back(), "ATM0:\nVPI/VCI pair (0/33) already exists.");
    EXPECT_NE(first.FindVc(0, 32), nullptr);
    grid_->cancelEdit();

    // 0/33 belongs to the first port only: the second port's 0/40 may take it.
    Type(4, ATMGrid::kColVci, {"33"});
    ASSERT_TRUE(grid_->endEdit());
    EXPECT_NE(second.FindVc(0, 33), nullptr);
    // The edit moves the VC to its new pair, so the old pair must no longer find anything.
    EXPECT_EQ(second.FindVc(0, 40), nullptr);
    EXPECT_EQ(grid_->value(4, ATMGrid::kColVci), "33");
}

TEST_F(AtmGridTest, ParameterEditsReachTheVc) {
    CATMPort& port = AtmPort();
    Grid();
    struct Case {
        int32_t column;
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {ATMGrid::kColGfc, "7", true},
        {ATMGrid::kColPti, "Congested", true},
        {ATMGrid::kColEncapsulation, "LLC Bridged IP", true},
        {ATMGrid::kColRateClass, "CBR", true},
        {ATMGrid::kColNetmask, "16", true},
        {ATMGrid::kColAddress, "10.1.2.3", true},
        {ATMGrid::kColBurstCount, "70", true},
        {ATMGrid::kColAddress, "10.1.2.255", false},
    };
    for (const Case& c : cases) {
        Type(1, c.column, {c.text});
        EXPECT_EQ(grid_->endEdit(), c.accepted) << c.column << " " << c.text;
        // Closes the editor that a refused case leaves open, so that the next case can start its
        // own.
        grid_->cancelEdit();
    }
    // The list cells store numbers for their texts: "Congested" gives 2, "LLC Bridged IP" 9 and
    // "CBR" 0.
    const auto& e = port.FindVc(0, 32)->entry;
    EXPECT_EQ(e.gfc, 7);
    EXPECT_EQ(e.pti, 2);
    EXPECT_EQ(e.encapsulation, 9);
    EXPECT_EQ(e.rateClass, 0);
    EXPECT_EQ(e.prefixLength, 16);
    const uint8_t address[4] = {10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(e.address, address, 4), 0);
    EXPECT_EQ(e.burstCount, 70u);
    // Choosing "LLC Bridged IP" is what enables this cell, which is disabled when the grid first
    // loads.
    EXPECT_TRUE(grid_->style(1, ATMGrid::kColLlcBridged).enabled.value_or(true));
    EXPECT_EQ(Boxes().back(), "Invalid Egress IP format:\n 10.1.2.255");
}

// Row 1 is a port with a single VC; rows 2 to 4 are the block of the second port.
TEST_F(AtmGridTest, MenusFollowBlocksAndSelection) {
    AtmPort();
    AtmPort({{0, 33}, {0, 34}});
    ATMGrid& g = Grid();
    AtmMenu single = g.ContextMenu(1, ATMGrid::kColPort);
    ASSERT_EQ(single.kind, AtmMenu::kVc);
    for (int32_t id : {ATMGrid::kCmdDeleteVc, ATMGrid::kCmdResetVcs, ATMGrid::kCmdExpand,
                       ATMGrid::kCmdCollapse, ATMGrid::kCmdExpandAll}) {
        EXPECT_FALSE(single.Find(id)->enabled) << id;
    }
    // Collapse All looks at the whole grid, where the second port has a block to collapse,
    // although row 1 has none.
    EXPECT_TRUE(single.Find(ATMGrid::kCmdCollapseAll)->enabled);
    AtmMenu block = g.ContextMenu(2, ATMGrid::kColPort);
    EXPECT_TRUE(block.Find(ATMGrid::kCmdCollapse)->enabled);
    // The first row of a block holds the VC that the port must keep, so Delete is offered only
    // from the row after it.
    EXPECT_FALSE(block.Find(ATMGrid::kCmdDeleteVc)->enabled);
    EXPECT_TRUE(g.ContextMenu(3, ATMGrid::kColPort).Find(ATMGrid::kCmdDeleteVc)->enabled);

    // A selection across two columns gives the single-cell menu; the fill commands need a
    // selection within one column.
    g.select({1, ATMGrid::kColVpi, 3, ATMGrid::kColVci});
    EXPECT_EQ(g.ContextMenu(2, ATMGrid::kColVpi).kind, AtmMenu::kSingleCell);
    SelectColumn(ATMGrid::kColVpi, 1, 3);
    AtmMenu param = g.ContextMenu(2, ATMGrid::kColVpi);
    EXPECT_EQ(param.kind, AtmMenu::kVcParam);
    EXPECT_NE(param.Find(ATMGrid::kCmdFillIncrement), nullptr);
    // Paste is greyed until something has been copied.
    EXPECT_FALSE(param.Find(ATMGrid::kCmdPaste)->enabled);
    SelectColumn(ATMGrid::kColGfc, 1, 3);
    // For a column without an increment fill the item is left out of the menu and not just greyed,
    // so Find gives null.
    EXPECT_EQ(g.ContextMenu(2, ATMGrid::kColGfc).Find(ATMGrid::kCmdFillIncrement), nullptr);
    EXPECT_EQ(g.ContextMenu(2, ATMGrid::kColVcType).kind, AtmMenu::kNone);
    EXPECT_EQ(g.ContextMenu(2, ATMGrid::kColLlcBridged).kind, AtmMenu::kNone);

    // Collapse, chosen from the pop-up, hides the block after its first row and restripes
    // what stays visible.
    struct Popups final : tbxui::IPopupMenus {
        // Plays a user who picks Collapse, and keeps the menu as it was before the command ran.
        // That is why Expand is still greyed in the copy.
        tbxui::CommandId popup(const tbxui::MenuTemplate& menu) override {
            shown = menu;
            return ATMGrid::kCmdCollapse;
        }
        tbxui::CommandId popupAt(const tbxui::MenuTemplate& menu, tbxui::ScreenPoint) override {
            return popup(menu);
        }
        tbxui::MenuTemplate shown;
    } popups;
    g.SetPopupMenus(&popups);
    // The GFC cells are still selected from the checks above; the right click is to act on the
    // port's block alone.
    g.clearSelection();
    EXPECT_TRUE(g.rightClick(2, ATMGrid::kColPort, false));
    ASSERT_EQ(popups.shown.size(), 10u);
    EXPECT_EQ(popups.shown[5].text, "Exp&and");
    EXPECT_TRUE(popups.shown[5].greyed);
    EXPECT_TRUE(g.isRowHidden(3));
    EXPECT_TRUE(g.isRowHidden(4));
    EXPECT_EQ(g.GetBlockState(2), 1);
    // Expand All is now enabled even from row 1's menu, because another block in the grid is
    // collapsed.
    EXPECT_TRUE(g.ContextMenu(1, ATMGrid::kColPort).Find(ATMGrid::kCmdExpandAll)->enabled);
    g.RunCommand(ATMGrid::kCmdExpandAll);
    EXPECT_FALSE(g.isRowHidden(3));
    EXPECT_EQ(g.style(3, ATMGrid::kColVpi).interior, ATMGrid::kWhite);
}

TEST_F(AtmGridTest, DeleteVcAsksForAFlowsVcAndMovesItToThePortsFirstVc) {
    CATMPort& port = AtmPort({{0, 33}});
    // Taken before the next port is added, while the ATM port is still the last entry; the flow
    // then runs from atmIndex to atmIndex + 1.
    const int32_t atmIndex = int32_t(Object().GetSetup().Ports().entries.size()) - 1;
    AddPort({kAtmModel, 0, 9, 0, {10, 8, 0, 3}});
    // AddPort leaves the active list alone, so the new port's flag is added by hand to keep the
    // two lists the same length.
    Object().GetSetup().Ports().active.push_back(1);
    auto flow = std::make_unique<wickmere::CFlowData>("A", 4002, atmIndex, atmIndex + 1);
    flow->SetAtmVc(0, 33, 1);
    // The pointer is taken before the move and stays valid, since the list takes over the same
    // flow object.
    wickmere::CFlowData* raw = flow.get();
    Object().GetSetup().Flows().flows.push_back(std::move(flow));
    ATMGrid& g = Grid();
    // The second port has no CATMPort, so it adds no row.
    ASSERT_EQ(g.rowCount(), 2);
    // Answers are queued before the command that asks. Cancel must leave the row, the VC and the
    // flow as they are.
    prompts_.answer(tbxui::IDCANCEL);
    g.ContextMenu(2, ATMGrid::kColPort);
    g.RunCommand(ATMGrid::kCmdDeleteVc);
    ASSERT_EQ(prompts_.asked.size(), 1u);
    EXPECT_EQ(prompts_.asked[0].text,
              "VC(VPI/VCI = 0/33) is used by one or more flows.\nDeleting it will force the flow "
              "to use VC(VPI/VCI = 0/32).\n\nContinue?");
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_NE(port.FindVc(0, 33), nullptr);

    prompts_.answer(tbxui::IDOK);
    // No new context menu is needed: the grid still acts on row 2 from the last one.
    g.RunCommand(ATMGrid::kCmdDeleteVc);
    EXPECT_EQ(g.rowCount(), 1);
    EXPECT_EQ(port.FindVc(0, 33), nullptr);
    int32_t vpi = -1;
    int32_t vci = -1;
    raw->GetAtmVc(&vpi, &vci, 1);
    EXPECT_EQ(vci, 32);
    // Moving the flow to 0/32 also has to give it that VC's address as its source, not only the
    // new VCI.
    EXPECT_EQ(std::memcmp(raw->GetIPv4Header().source, port.FindVc(0, 32)->entry.address, 4), 0);
}

TEST_F(AtmGridTest, ResetKeepsTheFirstVc) {
    CATMPort& port = AtmPort({{0, 33}, {0, 34}});
    AtmPort({{1, 1}});
    ATMGrid& g = Grid();
    // Reset works on the whole block, whichever of its rows was clicked. ATM0 keeps one row and
    // ATM1 its two, which makes three.
    g.ContextMenu(3, ATMGrid::kColPort);
    g.RunCommand(ATMGrid::kCmdResetVcs);
    EXPECT_EQ(port.VcCount(), 1u);
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.value(2, ATMGrid::kColPort), "ATM1");
    EXPECT_EQ(g.style(2, ATMGrid::kColVpi).interior, ATMGrid::kLightCyan);
}

TEST_F(AtmGridTest, VpiFillWrapsAndRefusesValuesOutOfRange) {
    CATMPort& port = AtmPort({{0, 33}, {0, 34}, {0, 35}});
    ATMGrid& g = Grid();
    g.setValue(1, ATMGrid::kColVpi, "254"); // the first VC moved to 254/32
    // setValue changes only the cell's text, so the record is moved separately to keep both on
    // 254/32.
    ASSERT_TRUE(port.ChangeVcKey(0, 32, 254, 32, port.FindVc(0, 32)->vcId));
    SelectColumn(ATMGrid::kColVpi, 1, 4);
    g.ContextMenu(1, ATMGrid::kColVpi);
    g.RunCommand(ATMGrid::kCmdFillIncrement);
    // The fill counts up from 254 through the rows: 255, then back to 0, then 1. Each VC keeps its
    // own VCI.
    EXPECT_NE(port.FindVc(255, 33), nullptr);
    EXPECT_NE(port.FindVc(0, 34), nullptr);
    EXPECT_NE(port.FindVc(1, 35), nullptr);
    EXPECT_EQ(g.value(4, ATMGrid::kColVpi), "1");

    bool show = true;
    EXPECT_FALSE(g.ApplyTextToVc(2, ATMGrid::kColVpi, "300", show));
    EXPECT_FALSE(g.ApplyTextToVc(2, ATMGrid::kColVci, "70000", show));
    // Both refusals, one above VPI 255 and one above VCI 65535, leave the record under its old
    // pair.
    EXPECT_NE(port.FindVc(255, 33), nullptr);
}

TEST_F(AtmGridTest, CopyDownAndPasteApplyTheCellRanges) {
    CATMPort& port = AtmPort({{0, 33}, {0, 34}});
    ATMGrid& g = Grid();
    struct Case {
        int32_t column;
        const char* text;
    };
    // Each text is just outside its column's range, such as 16 for GFC, where 15 is the highest,
    // or 4294967296, one more than 32 bits hold.
    const Case refused[] = {
        {ATMGrid::kColGfc, "16"},       {ATMGrid::kColNetmask, "33"},
        {ATMGrid::kColCdvt, "65536"},   {ATMGrid::kColArpInterval, "65536"},
        {ATMGrid::kColBurstCount, "0"}, {ATMGrid::kColBurstCount, "4294967296"}};
    for (const Case& c : refused) {
        const std::string before = g.value(2, c.column);
        // Setting the cell directly passes by the editor's checks, so the bad text reaches Copy
        // Down and has to be stopped there.
        g.setValue(1, c.column, c.text);
        SelectColumn(c.column, 1, 3);
        g.RunCommand(ATMGrid::kCmdCopyDown);
        EXPECT_EQ(g.value(2, c.column), before) << c.column << " " << c.text;
    }
    EXPECT_EQ(port.FindVc(0, 33)->entry.gfc, 0);
    EXPECT_EQ(port.FindVc(0, 33)->entry.burstCount, 1u);

    g.setValue(1, ATMGrid::kColGfc, "9");
    SelectColumn(ATMGrid::kColGfc, 1, 1);
    g.RunCommand(ATMGrid::kCmdCopy);
    EXPECT_EQ(g.CopyColumn(), ATMGrid::kColGfc);
    // The copied value outlives the change of selection; Paste then fills every selected row of
    // the same column.
    SelectColumn(ATMGrid::kColGfc, 2, 3);
    g.RunCommand(ATMGrid::kCmdPaste);
    EXPECT_EQ(port.FindVc(0, 33)->entry.gfc, 9);
    EXPECT_EQ(port.FindVc(0, 34)->entry.gfc, 9);
}

TEST_F(AtmGridTest, AddressFillsStepTheOctetAndSkipUnusableHosts) {
    CATMPort& port = AtmPort({{0, 33}, {0, 34}, {0, 35}});
    SetAddress(port, 0, 32, {10, 0, 0, 2});
    SetAddress(port, 0, 33, {10, 7, 7, 9});
    SetAddress(port, 0, 34, {10, 7, 7, 9});
    SetAddress(port, 0, 35, {10, 7, 7, 9});
    ATMGrid& g = Grid();
    SelectColumn(ATMGrid::kColAddress, 1, 4);
    EXPECT_EQ(g.ContextMenu(1, ATMGrid::kColAddress).kind, AtmMenu::kIp);
    g.RunCommand(ATMGrid::kCmdAddressIncrement); // "0.0.0.x"
    // Only the last octet is stepped from the first row's 2, giving 3, 4 and 5; the other three
    // octets stay those of each row's own address.
    EXPECT_EQ(g.value(2, ATMGrid::kColAddress), "010.007.007.003");
    EXPECT_EQ(g.value(4, ATMGrid::kColAddress), "010.007.007.005");
    EXPECT_EQ(port.FindVc(0, 35)->entry.address[3], 5);

    // From 254 the next values are 255 and 0, the broadcast and network addresses of a /24. Both
    // are skipped, so the rows get 1 and 2.
    g.setValue(1, ATMGrid::kColAddress, "010.000.000.254");
    g.RunCommand(ATMGrid::kCmdAddressIncrement);
    EXPECT_EQ(g.value(2, ATMGrid::kColAddress), "010.007.007.001");
    EXPECT_EQ(g.value(3, ATMGrid::kColAddress), "010.007.007.002");
}

TEST_F(AtmGridTest, AddressFillsEndWhenThePrefixLeavesNoHost) {
    CATMPort& port = AtmPort({{0, 33}});
    SetAddress(port, 0, 32, {10, 0, 0, 2}, 31);
    SetAddress(port, 0, 33, {10, 0, 0, 8}, 32);
    ATMGrid& g = Grid();
    // The source gives the same byte each time, so a random fill cannot end by luck; it has to
    // notice that the prefix has no usable host.
    g.SetRandomSource([] { return uint8_t(7); });
    // The ids with an offset reach further commands counted from the increment and random ones.
    // Each must return and leave row 2 untouched.
    for (int32_t id :
         {int32_t(ATMGrid::kCmdAddressIncrement), int32_t(ATMGrid::kCmdAddressIncrement) + 7,
          int32_t(ATMGrid::kCmdAddressDecrement), int32_t(ATMGrid::kCmdAddressRandom),
          int32_t(ATMGrid::kCmdAddressRandom) + 4}) {
        SelectColumn(ATMGrid::kColAddress, 1, 2);
        g.RunCommand(id);
        EXPECT_EQ(g.value(2, ATMGrid::kColAddress), "010.000.000.008") << id;
        EXPECT_EQ(port.FindVc(0, 33)->entry.address[3], 8) << id;
    }
}

TEST_F(AtmGridTest, VcWizardAddsItsVpsAfterThePortsRows) {
    CATMPort& port = AtmPort();
    AtmPort();
    ATMGrid& g = Grid();
    tbxui::MemoryDialogRunner runner;
    // Queued before the wizard opens. Two VPs of three VCs add six rows to the two already there,
    // which makes eight.
    runner.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::IDC_VCW_VCS_PER_VP, "3");
        d.controls().setText(wickmere::IDC_VCW_VPS, "2");
        d.pressOk();
    });
    g.ContextMenu(1, ATMGrid::kColPort);
    wickmere::RunVcWizard(g, runner);
    ASSERT_EQ(g.rowCount(), 8);
    // The new VPs start at 1, after the port's own VPI 0, and the VCIs start again at 32 in each
    // VP. The rows go in before the next port's block.
    const char* pairs[] = {"0/32", "1/32", "1/33", "1/34", "2/32", "2/33", "2/34"};
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(g.value(r, ATMGrid::kColVpi) + "/" + g.value(r, ATMGrid::kColVci), pairs[r - 1]);
        EXPECT_EQ(g.GetRowPort(r), &port) << r;
    }
    EXPECT_EQ(g.value(8, ATMGrid::kColPort), "ATM1");
    EXPECT_EQ(port.VcCount(), 7u);
    // The wizard leaves the speed at 0, so whoever wants traffic on these VCs has to set it.
    EXPECT_EQ(port.FindVc(2, 34)->entry.speed, 0u);
    EXPECT_FALSE(host_.modifiedCalls.empty());
}

TEST_F(AtmGridTest, VcWizardStopsAtThePortsLimit) {
    CATMPort& port = AtmPort();
    ATMGrid& g = Grid();
    wickmere::AtmVcWizardValues values;
    values.vcsPerVp = 8190;
    values.vps = 2;
    // 2 * 8190 = 16380 VCs are asked for, but with the port's own VC only 8190 fit below the limit
    // of 8191. The call returns the number created.
    EXPECT_EQ(g.GenerateVcs(1, 1, values), 8190);
    EXPECT_EQ(port.VcCount(), 8191u);
    EXPECT_EQ(g.rowCount(), 8191);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "Number of PVCs have reached maximum: 8191.",
                           "Less VCs than expected are created \nbecause VPI values are "
                           "consumed.\nPlease adjust VPI/VCI for existing VCs\nin order to add "
                           "more VCs on port:\nATM0."}));
}

TEST_F(AtmGridTest, BridgedHeaderKeepsTheStandardHeaderAsLengthZero) {
    CATMPort& port = AtmPort();
    AtmVcRecord& vc = *port.FindVc(0, 32);
    tbxui::MemoryDialogRunner runner;
    // The three steps answer the three runModal calls below in order, and all of the dialogs work
    // on the same VC record.
    runner.then([](tbxui::Dialog& d) { d.pressOk(); })
        .then([](tbxui::Dialog& d) {
            d.controls().setText(wickmere::IDC_BRIDGED_PAD, "0001");
            d.pressOk();
        })
        .then([](tbxui::Dialog& d) {
            EXPECT_EQ(d.controls().text(wickmere::IDC_BRIDGED_PAD), "0001");
            d.controls().setText(wickmere::IDC_BRIDGED_OUI, "123456");
            d.pressCancel();
        });
    wickmere::CAtmBridgedMode first(vc);
    runner.runModal(first);
    // OK on the unchanged standard header stores no custom header, which length 0 stands for.
    EXPECT_EQ(vc.entry.customHeaderLength, 0);
    wickmere::CAtmBridgedMode second(vc);
    runner.runModal(second);
    // One changed pad digit makes the header custom, and all ten bytes are then stored; the pad's
    // low byte is the last, at index 9.
    EXPECT_EQ(vc.entry.customHeaderLength, 10);
    EXPECT_EQ(vc.entry.customHeader[9], 1);
    wickmere::CAtmBridgedMode third(vc);
    runner.runModal(third);
    // Cancel must drop the typed OUI: 123456 would have put 0x12 at index 3 and 0x56 at index 5.
    EXPECT_EQ(vc.entry.customHeader[3], 0x00);
    EXPECT_EQ(vc.entry.customHeader[5], 0xC2);
}

TEST_F(AtmGridTest, IdleCellChecksItsFieldsAndAppliesToAllPorts) {
    AtmPort();
    AtmPort();
    AtmPort();
    const int32_t firstAtm = 0;
    tbxui::MemoryDialogRunner runner;
    runner.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::IDC_IDLE_GFC, "16");
        d.pressOk();
        // The refused value keeps the dialog open, so the script has to cancel it for runModal to
        // return.
        EXPECT_TRUE(d.isOpen());
        d.pressCancel();
    });
    prompts_.answer(tbxui::IDOK); // the range message
    wickmere::ATMIdleCellDlg refused(Object().GetSetup(), firstAtm);
    runner.runModal(refused);
    EXPECT_FALSE(refused.Stored());
    EXPECT_EQ(Object().GetSetup().Ports().atm[0]->idleGfc, 0);

    runner.then([](tbxui::Dialog& d) {
        d.controls().setText(wickmere::IDC_IDLE_GFC, "5");
        d.controls().setText(wickmere::IDC_IDLE_PAYLOAD, "17");
        d.controls().selectText(wickmere::IDC_IDLE_PTI, "Congested");
        // This button stores the values and closes the dialog with IDOK by itself; no press of OK
        // follows.
        d.controls().userClick(wickmere::IDC_IDLE_APPLY_ALL);
    });
    wickmere::ATMIdleCellDlg all(Object().GetSetup(), firstAtm);
    EXPECT_EQ(runner.runModal(all), tbxui::IDOK);
    for (const auto& atm : Object().GetSetup().Ports().atm) {
        EXPECT_EQ(atm->idleGfc, 5);
        EXPECT_EQ(atm->idlePayload, 17);
        EXPECT_EQ(atm->idlePti, 2);
        // The script never touches this field, so the 1 is what the dialog already held, written
        // to all ports with the rest.
        EXPECT_EQ(atm->idleClp, 1);
    }
}

TEST_F(AtmGridTest, PageReloadsWhenReadStatesChangeAndShowsTheBurstColumnByTestMode) {
    AtmPort();
    auto* page = dynamic_cast<wickmere::ATMSetup*>(Object().Sheet().GetPage(wickmere::kAtmPage));
    ASSERT_NE(page, nullptr);
    page->onCreate();
    EXPECT_EQ(page->Grid().rowCount(), 1);
    AtmPort({{1, 40}});
    // Showing the page again is not enough to reload it: the added port's two rows stay out until
    // the message below is published.
    page->onSetActive();
    EXPECT_EQ(page->Grid().rowCount(), 1); // nothing told the page yet
    Object().Bus().Publish(wickmere::ATMSetup::kReadStatesCode);
    // This test mode has no use for the burst count, so the column must be greyed when the page is
    // next shown.
    Object().GetSetup().Parameters().test.frameCountOrDuration = 1;
    page->onSetActive();
    // One row of the first port and two of the second; the reload happens on activation, after the
    // message.
    EXPECT_EQ(page->Grid().rowCount(), 3);
    EXPECT_FALSE(page->Grid().style(1, ATMGrid::kColBurstCount).enabled.value_or(true));
    EXPECT_EQ(page->Grid().style(1, ATMGrid::kColBurstCount).interior, ATMGrid::kButtonFace);
    EXPECT_EQ(page->SaveSettings(), 1);
}

TEST(AtmVcAddress, UsableHostsByPrefix) {
    struct Case {
        std::array<uint8_t, 4> address;
        int32_t prefix;
        bool usable;
    };
    const Case cases[] = {
        {{10, 0, 0, 1}, 24, true},  {{10, 0, 0, 0}, 24, false}, {{10, 0, 0, 255}, 24, false},
        {{10, 0, 1, 0}, 16, true},  {{10, 0, 0, 2}, 30, true},  {{10, 0, 0, 3}, 30, false},
        {{10, 0, 0, 1}, 31, false}, {{10, 0, 0, 1}, 32, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ATMGrid::IsUsableVcAddress(c.address, c.prefix), c.usable)
            << int(c.address[3]) << "/" << c.prefix;
    }
}

} // namespace
