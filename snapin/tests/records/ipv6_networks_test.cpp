// The IPv6 networks grid, its commands, page, dialogs and the routing-header address grid.
#include "networks/ipv6_dialogs.h"
#include "networks/ipv6_grid.h"
#include "networks/ipv6_route_grid.h"
#include "networks/ipv6_setup_page.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wickmere_test {
namespace {

using wickmere::CIPv6NetworkWiz;
using wickmere::IPv6Bytes;
using wickmere::IPv6DisplayFormat;
using wickmere::ipv6filldlg;
using wickmere::IPv6Grid;

constexpr int32_t kEthernetModel = 23;

// Expected addresses are compared as 16 raw bytes, so letter case and the place of "::" in the
// text make no difference to a comparison.
IPv6Bytes Address(const char* text) {
    IPv6Bytes bytes{};
    wickmere::IPv6WordsToBytes(bytes.data(),
                               wickmere::ParseIPv6AddressByMode(text, IPv6DisplayFormat::Compact));
    return bytes;
}

// Three ports, each starting with network 0 only. While all are collapsed, port p (from 0) sits on
// grid row p + 1. Expanding a port inserts its networks 1 and up right below it and pushes the
// later ports down: with two extra networks on port 0, port 1 moves from row 2 to row 4. Most row
// numbers in the tests follow from this.
class Ipv6GridTest : public RecordsTest {
protected:
    // Order matters: the ports must exist before the grid loads them, and the dialog runner and
    // the display format are set before OnGridInitialUpdate fills the cells.
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint8_t p = 0; p < 3; ++p) {
            AddPort({kEthernetModel, 0, p, 0, {10, 1, uint8_t(p + 1), 2}});
        }
        Object().GetSetup().Ports().active = {1, 1, 1};
        grid_ = std::make_unique<IPv6Grid>(Object().Context(), flags_);
        grid_->SetDialogRunner(&runner_);
        grid_->SetInitialFormat(IPv6DisplayFormat::Compact);
        grid_->OnGridInitialUpdate();
    }
    // The grid goes first because it was built on the object's context, which the base class takes
    // down last.
    void TearDown() override {
        grid_.reset();
        Object().GetSetup().Flows().flows.clear();
        RecordsTest::TearDown();
    }
    // Takes the port index from 0, unlike ExpandPort and the cell calls, which take a grid row
    // from 1. The reference is to the live list, so changes made through it show in the grid only
    // after a load.
    wickmere::Ipv6NetworkList& List(size_t port) {
        return Object().GetSetup().Ports().entries[port]->ipv6Networks;
    }
    // Networks 1 to count with interfaces ::P:N:2, then the grid reloaded.
    void AddNetworks(size_t port, int32_t count) {
        // Network 0 is already in the list, so on a fresh port the appended ones become 1 to
        // count. Their addresses are left empty, which makes the grid build the texts from port
        // and network numbers.
        for (int32_t n = 1; n <= count; ++n) {
            List(port).Append(64, {}, {1});
        }
        grid_->LoadPortInfo();
    }
    // Goes through the cell editor as a user would, so the edit checks run. False means the text
    // was refused and the editor is still open; call cancelEdit before typing elsewhere. Tests
    // that use setValue put the text straight into the cell instead.
    bool Type(int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid_->setCurrentCell(r, c));
        EXPECT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
        return grid_->endEdit();
    }
    // The setup owns the flow. It is held by pointer, so the returned reference stays good when a
    // test adds a second flow.
    wickmere::CFlowData& Flow(const std::string& name, int32_t type, int32_t tx, int32_t rx) {
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<wickmere::CFlowData>(name, type, tx, rx));
        return *Object().GetSetup().Flows().flows.back();
    }
    // Queues the answer for the next fill dialog, so it has to be called before the RunCommand
    // that opens it. The values are captured by copy because the script runs after this function
    // has returned.
    void ScriptFill(int32_t offset, int32_t length, int32_t step) {
        runner_.then([=](tbxui::Dialog& d) {
            // The reference cast throws if some other dialog turns up, so a wrong command number
            // can't pass unnoticed.
            auto& fill = dynamic_cast<ipv6filldlg&>(d);
            d.controls().setText(ipv6filldlg::IDC_OFFSET, std::to_string(offset));
            d.controls().setText(ipv6filldlg::IDC_LENGTH, std::to_string(length));
            // The step is filled in only for the stepping fills; a random fill has no use for it.
            if (fill.randomMode == 0) {
                d.controls().setText(ipv6filldlg::IDC_STEP, std::to_string(step));
            }
            d.pressOk();
        });
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::MemoryDialogRunner runner_;
    // Shared with the grid, which marks here what an edit changed; the tests read the marks back.
    wickmere::Ipv6PageFlags flags_;
    // Declared last so that it is destroyed before the runner and the flags it works with, even if
    // TearDown did not reset it.
    std::unique_ptr<IPv6Grid> grid_;
};

// With all ports collapsed, port index 2 is on row 3, so its network 1 opens on row 4. The
// generated text is ::port:network:host, with host 2 for the interface, 3 for the wizard address
// and 1 for the router.
TEST_F(Ipv6GridTest, EntriesWithoutAddressesGetThePortAndNetworkInTheirWords) {
    AddNetworks(2, 1);
    ASSERT_EQ(grid_->ExpandPort(3), 1);
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColPortIndex), "2,1");
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColInterface), "::2:1:2");
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColWizard), "::2:1:3");
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColRouter), "::2:1:1");
    EXPECT_EQ(grid_->GetPortRowState(3), IPv6Grid::kExpanded);
    // A router the entry has shows unchanged on the next load.
    grid_->setValue(4, IPv6Grid::kColRouter, "2001::FE");
    // The cell alone was changed, so it must be saved to the list before the reload, and the port
    // expanded again before row 4 can be read.
    ASSERT_TRUE(grid_->SavePortInfo());
    grid_->LoadPortInfo();
    grid_->ExpandPort(3);
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColRouter), "2001::FE");
    // Collapsing stores the rows first and takes them out.
    grid_->setValue(4, IPv6Grid::kColPrefix, "48");
    grid_->CollapsePort(3);
    EXPECT_EQ(List(2)[1].prefixLength, 48);
    EXPECT_EQ(grid_->GetPortRowState(3), IPv6Grid::kCollapsed);
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColPortIndex), "");
}

// Only a port with networks beyond 0 gets a button: port 0 has two more, port 1 none. Open, port 0
// takes rows 1 to 3 and port 1 moves to row 4; closed again, port 1 is back on row 2.
TEST_F(Ipv6GridTest, ExpandButtonOpensAndClosesThePort) {
    AddNetworks(0, 2);
    EXPECT_EQ(grid_->expandButtonOf(1, IPv6Grid::kColPort), tbxui::ExpandButton::Collapsed);
    EXPECT_EQ(grid_->expandButtonOf(2, IPv6Grid::kColPort), tbxui::ExpandButton::None);
    grid_->clickExpandButton(1, IPv6Grid::kColPort);
    EXPECT_EQ(grid_->value(3, IPv6Grid::kColPortIndex), "0,2");
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColPortIndex), "1,0");
    grid_->clickExpandButton(1, IPv6Grid::kColPort);
    EXPECT_EQ(grid_->value(2, IPv6Grid::kColPortIndex), "1,0");
}

TEST_F(Ipv6GridTest, PrefixLengthKeepsItsDigitsAndStopsAt128OnEveryPath) {
    EXPECT_TRUE(Type(1, IPv6Grid::kColPrefix, "200"));
    EXPECT_EQ(grid_->value(1, IPv6Grid::kColPrefix), "128");
    // A typed prefix reaches the list as soon as the edit ends, while the pasted one further down
    // is checked after SavePortInfo.
    EXPECT_EQ(List(0)[0].prefixLength, 128);
    // Reading stops at the first character that is not a digit, so "6a4" gives 6, not 64.
    EXPECT_TRUE(Type(1, IPv6Grid::kColPrefix, "6a4"));
    EXPECT_EQ(grid_->value(1, IPv6Grid::kColPrefix), "6");
    // Pasted and copied-down texts follow the typing rule; nothing reads beyond 128 bits.
    grid_->setCurrentCell(2, IPv6Grid::kColPrefix);
    grid_->OnPaste("999\r\n");
    EXPECT_EQ(grid_->value(2, IPv6Grid::kColPrefix), "128");
    grid_->setCurrentCell(3, IPv6Grid::kColPrefix);
    // No digit at the front means no number to take, and the cell reads 64.
    grid_->OnPaste("x12\r\n");
    EXPECT_EQ(grid_->value(3, IPv6Grid::kColPrefix), "64");
    ASSERT_TRUE(grid_->SavePortInfo());
    EXPECT_EQ(List(1)[0].prefixLength, 128);
}

// The wizard address takes its prefix bits from the interface address and the rest from its own.
// With 999 cut to 128 bits, all 16 bytes come from the interface and nothing of ::9 is left;
// without the limit the copy would run past the address.
TEST_F(Ipv6GridTest, AStoredPrefixAbove128CopiesNoMoreThanTheAddress) {
    wickmere::Ipv6NetworkList::Addresses a;
    a.interfaceAddress = Address("2001:DB8:1:2:3:4:5:6");
    a.wizardAddress = Address("::9");
    List(0).Append(999, a, {1});
    grid_->LoadPortInfo();
    ASSERT_EQ(grid_->ExpandPort(1), 1);
    EXPECT_EQ(grid_->value(2, IPv6Grid::kColWizard), "2001:DB8:1:2:3:4:5:6");
    grid_->setValue(2, IPv6Grid::kColInterface, "2001::1");
    EXPECT_TRUE(grid_->UpdateWizardAddress(2));
    EXPECT_EQ(grid_->value(2, IPv6Grid::kColWizard), "2001::1");
}

TEST_F(Ipv6GridTest, PortNamesFollowTheirPortsAndSkipNetworkRows) {
    AddNetworks(0, 1);
    grid_->ExpandPort(1);
    grid_->setValue(1, IPv6Grid::kColPort, "old");
    grid_->setValue(3, IPv6Grid::kColPort, "stale");
    // Read before the refresh to show that row 3 belongs to port 1 at that moment, since network 1
    // of port 0 holds row 2.
    const std::string second = grid_->value(3, IPv6Grid::kColPortIndex);
    grid_->RefreshPortNames();
    // The expected name is built in two steps: the display name first, then the alias applied to
    // that text in place.
    auto name = [this](size_t port) {
        std::string text = Object().GetSetup().GetPortDisplayName(port);
        Object().GetSetup().ApplyPortAlias(text);
        return text;
    };
    EXPECT_EQ(grid_->value(1, IPv6Grid::kColPort), name(0));
    EXPECT_EQ(grid_->value(2, IPv6Grid::kColPort), "");
    EXPECT_EQ(second, "1,0");
    EXPECT_EQ(grid_->value(3, IPv6Grid::kColPort), name(1));
}

TEST_F(Ipv6GridTest, AddressEditsAreCheckedAndReachThePortRecord) {
    // Three words without "::" do not make eight, so the edit is refused and the editor stays open
    // until cancelEdit.
    EXPECT_FALSE(Type(1, IPv6Grid::kColInterface, "1:2:3"));
    EXPECT_TRUE(grid_->editorActive());
    EXPECT_EQ(host_.boxes.back().first, "Incomplete address.");
    grid_->cancelEdit();
    EXPECT_TRUE(Type(1, IPv6Grid::kColInterface, "2001:db8:0:7::9"));
    // The first 64 bits follow the new interface address and the host part 3 stays: 2001:DB8:0:7
    // plus ::3.
    EXPECT_EQ(grid_->value(1, IPv6Grid::kColWizard), "2001:DB8:0:7::3");
    EXPECT_EQ(flags_.addressesChanged, 1);
    const IPv6Bytes typed = Address("2001:DB8:0:7::9");
    // An edit on a port row is network 0, whose interface address is also kept in the port's
    // engine record, so both places must agree.
    EXPECT_EQ(0, std::memcmp(Object().GetSetup().Ports().entries[0]->engine.ipv6Address,
                             typed.data(), 16));
    EXPECT_EQ(List(0).AddressesOf(0).wizardAddress, Address("2001:DB8:0:7::3"));
}

TEST_F(Ipv6GridTest, UntickingVlanResetsTheVlanChoiceOfThePortsIpv6Flows) {
    List(0).SetVlanEnabled(0, true);
    grid_->LoadPortInfo();
    // Both flows touch port 0, but only "sent" transmits from it. "other" merely receives there
    // and must keep its VLAN 7.
    auto& sent = Flow("sent", kFlowIPv6, 0, 1);
    auto& other = Flow("other", kFlowIPv6, 1, 0);
    sent.txVlanId = 5;
    sent.GetFlowRecord()->protocol.ethernetIPv6.vlanId = 5;
    other.txVlanId = 7;
    grid_->clickCell(1, IPv6Grid::kColVlan);
    EXPECT_EQ(List(0)[0].vlanListPresent, 0);
    // The choice is held twice, in the flow and in its record, and each has its own value for no
    // VLAN: kUntagged in the flow, 0 in the record.
    EXPECT_EQ(sent.txVlanId, wickmere::kUntagged);
    EXPECT_EQ(sent.GetFlowRecord()->protocol.ethernetIPv6.vlanId, 0);
    EXPECT_EQ(other.txVlanId, 7);
    EXPECT_EQ(flags_.vlanChanged, 1);
}

// The offset counts bytes from the low end of the address. Each selected cell below the first gets
// the base's window bytes stepped once more and keeps its own other bytes. In the fourth case byte
// 1 of 2001::500 is 05, so the cells holding 2001::7 become 607 and 707. In the third, FF + 1
// wraps to 00 in a one-byte window and no carry leaves it. In the last, 0x100 - 200 = 0x38, and
// 0x38 - 200 wraps in two bytes to 0xFF70.
TEST_F(Ipv6GridTest, FillsStepTheByteWindowWithItsCarryKeptInside) {
    struct Case {
        const char* base;
        const char* first;
        const char* second;
        wickmere::Ipv6FillWindow window;
        bool decrement;
        const char* expected[2];
    };
    const Case cases[] = {
        {"::10", "::10", "::10", {0, 1, 1}, false, {"::11", "::12"}},
        {"::FF", "::FF", "::FF", {0, 2, 1}, false, {"::100", "::101"}},
        {"::FF", "::", "::", {0, 1, 1}, false, {"::", "::1"}},
        {"2001::500", "2001::7", "2001::7", {1, 1, 1}, false, {"2001::607", "2001::707"}},
        {"::100", "::100", "::100", {0, 2, 200}, true, {"::38", "::FF70"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        grid_->setValue(1, IPv6Grid::kColInterface, c.base);
        grid_->setValue(2, IPv6Grid::kColInterface, c.first);
        grid_->setValue(3, IPv6Grid::kColInterface, c.second);
        grid_->select({1, IPv6Grid::kColInterface, 3, IPv6Grid::kColInterface});
        ScriptFill(c.window.offset, c.window.length, c.window.step);
        ASSERT_TRUE(grid_->RunCommand(c.decrement ? 33221 : 33220));
        EXPECT_EQ(grid_->value(1, IPv6Grid::kColInterface), c.base);
        EXPECT_EQ(grid_->value(2, IPv6Grid::kColInterface), c.expected[0]);
        EXPECT_EQ(grid_->value(3, IPv6Grid::kColInterface), c.expected[1]);
    }
    // Reads 1 although each fill changed two cells, so it tells that something changed, not how
    // much.
    EXPECT_EQ(grid_->RowsChanged(), 1);
    // Fill Random takes the base cell too.
    grid_->setValue(1, IPv6Grid::kColInterface, "::");
    grid_->select({1, IPv6Grid::kColInterface, 1, IPv6Grid::kColInterface});
    ScriptFill(0, 1, 1);
    ASSERT_TRUE(grid_->RunCommand(33222));
    EXPECT_NE(grid_->value(1, IPv6Grid::kColInterface), "::");
}

// The first ID of the first selected network is the base, and each list keeps its length. From
// 4094 the run is 4094, 4095, then 1, since 0 is skipped, and the second list goes on with 2 and
// 3.
TEST_F(Ipv6GridTest, VlanIdFillRunsOverTheListsAndWraps) {
    AddNetworks(0, 1);
    List(0).SetVlanIds(1, {20, 21});
    List(0).SetVlanIds(0, {4094, 11, 12});
    List(0).SetVlanEnabled(0, true);
    List(0).SetVlanEnabled(1, true);
    grid_->LoadPortInfo();
    grid_->ExpandPort(1);
    grid_->select({1, IPv6Grid::kColVlan, 2, IPv6Grid::kColVlan});
    ASSERT_TRUE(grid_->RunCommand(33302));
    EXPECT_EQ(List(0).VlanIds(0), (std::vector<uint16_t>{4094, 4095, 1}));
    EXPECT_EQ(List(0).VlanIds(1), (std::vector<uint16_t>{2, 3}));
    // The first network without VLAN stops the command with its message.
    List(0).SetVlanEnabled(0, false);
    ASSERT_TRUE(grid_->RunCommand(33303));
    EXPECT_EQ(host_.boxes.back().first, IPv6Grid::kNoVlanFirst);
    EXPECT_EQ(List(0).VlanIds(1), (std::vector<uint16_t>{2, 3}));
}

// The prefixes 60 to 64 mark the networks so the survivors can be told apart. Rows 3 and 4 are
// networks 2 and 3; the old network 4 moves up to index 2 with its 64.
TEST_F(Ipv6GridTest, DeletingNetworksRenumbersAndMovesFlowsToNetworkZero) {
    AddNetworks(0, 4);
    for (size_t n = 0; n < 5; ++n) {
        List(0).SetPrefixLength(n, uint16_t(60 + n));
    }
    grid_->LoadPortInfo();
    auto& flow = Flow("on 4", kFlowIPv6, 0, 1);
    flow.txAddressIndex = 4;
    auto& rx = Flow("rx 2", kFlowIPv6, 1, 0);
    rx.rxAddressIndex = 2;
    // One scripted answer is enough for both affected flows because it is "yes to all".
    runner_.then([](tbxui::Dialog& d) { d.endDialog(int32_t(wickmere::customMsgBox::kYesToAll)); });
    grid_->ExpandPort(1);
    grid_->select({3, IPv6Grid::kColPort, 4, IPv6Grid::kColPort});
    ASSERT_TRUE(grid_->RunCommand(32966));
    ASSERT_EQ(List(0).size(), 3u);
    EXPECT_EQ(List(0)[1].prefixLength, 61);
    EXPECT_EQ(List(0)[2].prefixLength, 64);
    EXPECT_EQ(grid_->value(3, IPv6Grid::kColPortIndex), "0,2");
    EXPECT_EQ(grid_->value(4, IPv6Grid::kColPortIndex), "1,0");
    // The flow's network 4 was not deleted, only renumbered to 2, yet the flow goes to network 0
    // just like the one whose network is gone.
    EXPECT_EQ(flow.txAddressIndex, 0);
    EXPECT_EQ(rx.rxAddressIndex, 0);
}

// The extra networks have no rows while the port is collapsed, so taking rows out here would
// remove ports 1 and 2. The button goes because only network 0 is left.
TEST_F(Ipv6GridTest, ResetOnACollapsedPortLeavesTheRowsAlone) {
    AddNetworks(0, 3);
    grid_->select({1, IPv6Grid::kColPort, 1, IPv6Grid::kColPort});
    ASSERT_TRUE(grid_->RunCommand(32967));
    EXPECT_EQ(List(0).size(), 1u);
    EXPECT_EQ(grid_->value(2, IPv6Grid::kColPortIndex), "1,0");
    EXPECT_EQ(grid_->GetPortRowState(1), IPv6Grid::kNoButton);
}

// The wizard run with its defaults and this many networks per port.
void ScriptWizard(tbxui::MemoryDialogRunner& runner, int32_t count, int32_t grouping) {
    runner.then([=](tbxui::Dialog& d) {
        d.controls().setText(CIPv6NetworkWiz::IDC_NETWORK_COUNT, std::to_string(count));
        // Index 0 numbers the subnets port by port, index 1 goes round the ports for each network.
        d.controls().setRadioIndex(CIPv6NetworkWiz::IDC_GROUP_ON_PORT, grouping);
        d.pressOk();
    });
}

// Two networks on two ports use subnets 1 to 4. Grouped on the port, port 0 gets 1 and 2; across
// ports it gets 1 and 3. Network 2 of port 1 is subnet 4 either way.
TEST_F(Ipv6GridTest, WizardGroupsSubnetsTogetherOrAcrossPorts) {
    for (int32_t grouping : {0, 1}) {
        SCOPED_TRACE(grouping);
        for (size_t p : {0u, 1u}) {
            // Both rounds share one fixture, so the networks of the first are taken off again,
            // from the end and down to network 0.
            while (List(p).size() > 1) {
                List(p).Erase(List(p).size() - 1);
            }
        }
        grid_->LoadPortInfo();
        ScriptWizard(runner_, 2, grouping);
        grid_->select({1, IPv6Grid::kColPort, 2, IPv6Grid::kColPort});
        ASSERT_TRUE(grid_->RunCommand(32972));
        ASSERT_EQ(List(0).size(), 3u);
        ASSERT_EQ(List(1).size(), 3u);
        const char* first[] = {"A00:0:0:1::2", "A00:0:0:2::2"};
        const char* across[] = {"A00:0:0:1::2", "A00:0:0:3::2"};
        const char* const* expected = grouping == 0 ? first : across;
        for (size_t n = 0; n < 2; ++n) {
            EXPECT_EQ(List(0).AddressesOf(n + 1).interfaceAddress, Address(expected[n]));
        }
        EXPECT_EQ(List(0).AddressesOf(1).wizardAddress, Address("A00:0:0:1::3"));
        EXPECT_EQ(List(0).AddressesOf(1).routerAddress, Address("A00::1"));
        EXPECT_EQ(List(1).AddressesOf(2).interfaceAddress, Address("A00:0:0:4::2"));
        EXPECT_EQ(List(0)[1].prefixLength, 64);
    }
}

// The loop adds kMaxNetworks - 2 networks, which with network 0 leaves room for one. Of the five
// asked for, one is added and the warning shown.
TEST_F(Ipv6GridTest, WizardStopsAtThePortLimit) {
    for (int32_t n = 1; n < IPv6Grid::kMaxNetworks - 1; ++n) {
        List(0).Append(64, {}, {1});
    }
    grid_->LoadPortInfo();
    ScriptWizard(runner_, 5, 0);
    grid_->select({1, IPv6Grid::kColPort, 1, IPv6Grid::kColPort});
    ASSERT_TRUE(grid_->RunCommand(32972));
    EXPECT_EQ(List(0).size(), size_t(IPv6Grid::kMaxNetworks));
    EXPECT_EQ(host_.boxes.back().first, IPv6Grid::kLimitWarning);
}

// Only one port is selected, so the count runs on from network 1 to network 2. Network 1 gets
// 4094, 4095 and, past the top, 1, held in ascending order; network 2 continues with 2, 3, 4.
TEST_F(Ipv6GridTest, WizardVlanIdsCountOnAcrossPorts) {
    runner_.then([](tbxui::Dialog& d) {
        tbxui::ControlSet& c = d.controls();
        c.setText(CIPv6NetworkWiz::IDC_NETWORK_COUNT, "2");
        c.setCheck(CIPv6NetworkWiz::IDC_VLAN_ENABLE, 1);
        c.setText(CIPv6NetworkWiz::IDC_BASE_ID, "4094");
        c.setText(CIPv6NetworkWiz::IDC_VLAN_COUNT, "3");
        c.setCheck(CIPv6NetworkWiz::IDC_INCREMENT_ACROSS, 1);
        d.pressOk();
    });
    grid_->select({1, IPv6Grid::kColPort, 1, IPv6Grid::kColPort});
    ASSERT_TRUE(grid_->RunCommand(32972));
    ASSERT_EQ(List(0).size(), 3u);
    EXPECT_EQ(List(0).VlanIds(1), (std::vector<uint16_t>{1, 4094, 4095}));
    EXPECT_EQ(List(0).VlanIds(2), (std::vector<uint16_t>{2, 3, 4}));
    EXPECT_EQ(List(0)[1].vlanListPresent, 1);
}

// A prefix of 2 bits can tell 2 x 2 = 4 networks apart, so 5 is refused. OK then leaves the dialog
// open, and the script has to cancel to end the modal run.
TEST_F(Ipv6GridTest, WizardRefusesMoreNetworksThanThePrefixHolds) {
    runner_.then([](tbxui::Dialog& d) {
        d.controls().setText(CIPv6NetworkWiz::IDC_NETWORK_COUNT, "5");
        d.controls().setText(CIPv6NetworkWiz::IDC_PREFIX, "2");
        d.pressOk();
        d.pressCancel();
    });
    grid_->select({1, IPv6Grid::kColPort, 1, IPv6Grid::kColPort});
    grid_->RunCommand(32972);
    EXPECT_EQ(host_.boxes.back().first,
              "\"Number of networks to add per port\" cannot be \ngreater than 4 when prefix "
              "length is 2 bits.");
    EXPECT_EQ(List(0).size(), 1u);
}

TEST(Ipv6FillDialog, PatternAndTypingLimits) {
    // One mark stands for one byte, two to a word. Offset 2 leaves the last two bytes alone and
    // length 3 marks the three before them.
    EXPECT_EQ(ipv6filldlg::PatternText(2, 3), "- - : - - : - - : - - : - - : - X : X X : - -");
    RecordingHost host;
    ipv6filldlg dialog(&host);
    tbxui::MemoryDialogRunner runner;
    runner.then([&](tbxui::Dialog& d) {
        tbxui::ControlSet& c = d.controls();
        // Typing is checked as it goes: "1" is accepted, but the 7 would make 17, more than the 16
        // bytes of an address.
        c.userType(ipv6filldlg::IDC_LENGTH, "17");
        EXPECT_EQ(c.text(ipv6filldlg::IDC_LENGTH), "1");
        c.setText(ipv6filldlg::IDC_OFFSET, "10");
        // Each value is fine alone, but 10 + 7 = 17 runs past the 16 bytes. The message comes
        // without OK being pressed.
        c.setText(ipv6filldlg::IDC_LENGTH, "7");
        d.pressCancel();
    });
    runner.runModal(dialog);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().first, ipv6filldlg::kTooLong);
}

TEST_F(Ipv6GridTest, PagePublishesOnceAndConvertsTheFormat) {
    // The page brings its own grid, so the local "grid" is not the fixture's grid_.
    wickmere::Ipv6Setup page(Object().Context());
    page.onCreate();
    wickmere::IPv6Grid& grid = page.Grid();
    page.controls().setRadioIndex(wickmere::Ipv6Setup::IDC_FULL_HEX, 2);
    page.OnAddressFormat();
    EXPECT_EQ(grid.value(1, IPv6Grid::kColInterface), "::2");
    grid.setValue(1, IPv6Grid::kColInterface, "::9");
    page.OnAddressFormat(); // the same format again: nothing converts
    EXPECT_EQ(grid.value(1, IPv6Grid::kColInterface), "::9");
    std::vector<int32_t> codes;
    // Holds the subscriptions for the rest of the test. It is declared after codes, so it is
    // destroyed first and no handler can outlive the vector it writes to.
    wickmere::Subscriptions followed;
    followed.push_back(Object().Bus().Follow(20006, [&] { codes.push_back(20006); }));
    followed.push_back(Object().Bus().Follow(20009, [&] { codes.push_back(20009); }));
    ASSERT_TRUE(grid.setCurrentCell(1, IPv6Grid::kColInterface));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("2001::5");
    ASSERT_TRUE(grid.endEdit());
    EXPECT_TRUE(page.onKillActive());
    // Nothing changed since the last call, so nothing more is published. The VLAN click after it
    // brings only 20009.
    EXPECT_TRUE(page.onKillActive());
    grid.clickCell(2, IPv6Grid::kColVlan);
    EXPECT_TRUE(page.onKillActive());
    EXPECT_EQ(codes, (std::vector<int32_t>{20006, 20009}));
    // An address that does not parse keeps the tab without a message of its own.
    ASSERT_TRUE(grid.setCurrentCell(1, IPv6Grid::kColRouter));
    ASSERT_TRUE(grid.startEdit());
    grid.editorTyped("1:2");
    // Cleared just before leaving the page, so a box from the leaving itself would show.
    host_.boxes.clear();
    EXPECT_FALSE(page.onKillActive());
    EXPECT_TRUE(host_.boxes.empty());
}

// The addresses start at byte 4 of the record, 16 bytes each, and show in full form from row 1.
// Blank rows are allowed between them and are closed up when stored.
TEST_F(Ipv6GridTest, RouteGridLoadsCountsChecksAndStoresAddresses) {
    std::array<uint8_t, wickmere::IPv6RouteGrid::kRecordSize> record{};
    const char* texts[] = {"2001::1", "2001::2", "2001::3"};
    for (size_t i = 0; i < 3; ++i) {
        const IPv6Bytes a = Address(texts[i]);
        std::memcpy(record.data() + 4 + 16 * i, a.data(), 16);
    }
    wickmere::IPv6RouteGrid route(Object().Context(), record.data(), 3);
    route.OnGridInitialUpdate();
    EXPECT_EQ(route.value(1, 1), "2001:0000:0000:0000:0000:0000:0000:0001");
    EXPECT_EQ(route.value(3, 1), "2001:0000:0000:0000:0000:0000:0000:0003");
    EXPECT_EQ(route.value(4, 1), "");
    route.setValue(2, 1, "");
    EXPECT_EQ(route.CountAddresses(), 2);
    EXPECT_TRUE(route.CheckAddresses());
    // The cells hold their own texts, so the record can be overwritten; the pattern then shows
    // which bytes the store writes. Two addresses fill bytes 4 to 35, and byte 36 must keep its
    // 0xEE.
    record.fill(0xEE);
    EXPECT_EQ(route.StoreAddresses(), 2);
    EXPECT_EQ(0, std::memcmp(record.data() + 4, Address("2001::1").data(), 16));
    EXPECT_EQ(0, std::memcmp(record.data() + 20, Address("2001::3").data(), 16));
    EXPECT_EQ(record[36], 0xEE);
    // FF02::1 is a multicast address: well formed, but refused in this list.
    route.setValue(5, 1, "FF02:0000:0000:0000:0000:0000:0000:0001");
    EXPECT_FALSE(route.CheckAddresses());
    // A typed address that does not check stays in its editor and is remembered.
    ASSERT_TRUE(route.setCurrentCell(6, 1));
    ASSERT_TRUE(route.startEdit());
    route.editorTyped("1:2:3");
    EXPECT_FALSE(route.endEdit());
    EXPECT_TRUE(route.InvalidCell());
}

} // namespace
} // namespace wickmere_test
