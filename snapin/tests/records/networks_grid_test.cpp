// The IPv4 networks grid and its page: rows per port and network, address edits and their
// checks, the VLAN switch, the Network Wizard's additions, deleting and resetting networks and
// the page's change codes.
#include "controls/tab_controls.h"
#include "networks/network_setup_page.h"
#include "networks/network_wizard.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CNetworkGrid;
using wickmere::CNetworkWizard;
using Address = std::array<uint8_t, 4>;

Address Bytes(const uint8_t* b) { return {b[0], b[1], b[2], b[3]}; }

class NetworkGridTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint8_t p = 0; p < 3; ++p) {
            AddPort({23, 0, p, 0, {10, 1, uint8_t(p + 1), 2}});
        }
        AddPort({15, 0, 4, 0, {10, 9, 9, 2}}); // a WAN port: no row
        Object().GetSetup().Ports().active = {1, 1, 1, 1};
        grid_ = std::make_unique<CNetworkGrid>(Object().Context(), flags_);
        grid_->SetDialogRunner(&runner_);
    }
    void TearDown() override {
        grid_.reset();
        Object().GetSetup().Flows().flows.clear();
        RecordsTest::TearDown();
    }
    wickmere::CPortData& Port(size_t i) { return *Object().GetSetup().Ports().entries[i]; }
    // Types into a cell as the user does and ends the edit.
    bool Type(int32_t r, int32_t c, const std::string& text) {
        EXPECT_TRUE(grid_->setCurrentCell(r, c));
        EXPECT_TRUE(grid_->startEdit());
        grid_->editorTyped(text);
        return grid_->endEdit();
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& [text, type] : host_.boxes) {
            out.push_back(text);
        }
        host_.boxes.clear();
        return out;
    }
    void AddNetworks(size_t port, int32_t count) {
        FlowIPv4NetworkEntry e = Port(port).ipv4Networks[0];
        for (int32_t i = 0; i < count; ++i) {
            e.network[2] = uint8_t(100 + i % 100);
            e.network[1] = uint8_t(2 + i / 100);
            Port(port).ipv4Networks.Append(e);
        }
    }
    // The wizard run with this many networks per port and OK.
    void ScriptWizard(const char* count) {
        runner_.then([count](tbxui::Dialog& d) {
            d.controls().userType(CNetworkWizard::IDC_NETWORK_COUNT, count);
            d.pressOk();
        });
    }
    wickmere::CFlowData& Flow(const std::string& name, int32_t type, int32_t tx, int32_t rx) {
        Object().GetSetup().Flows().AddFlow(
            std::make_unique<wickmere::CFlowData>(name, type, tx, rx));
        return *Object().GetSetup().Flows().flows.back();
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::MemoryDialogRunner runner_;
    wickmere::NetworkPageFlags flags_;
    std::unique_ptr<CNetworkGrid> grid_;
};

TEST_F(NetworkGridTest, PortsOfEthernetCardsGetRowsAndTheRestIsReadOnly) {
    grid_->LoadPortInfo();
    EXPECT_EQ(grid_->rowCount(), 32);
    EXPECT_EQ(grid_->DataRows(), 3);
    EXPECT_EQ(grid_->value(0, CNetworkGrid::kColWizardIp), "Wizard IP Address");
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColNetwork), "010.001.002.000");
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColMask), "255.255.255.000");
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColVlan), "0");
    EXPECT_EQ(grid_->GetRowData(2)->kind, CNetworkGrid::kSinglePort);
    EXPECT_EQ(grid_->GetRowData(4), nullptr);
    for (int32_t r = 4; r <= 32; ++r) {
        EXPECT_TRUE(grid_->style(r, CNetworkGrid::kColNetwork).isReadOnly()) << r;
    }
    EXPECT_FALSE(grid_->style(3, CNetworkGrid::kColNetwork).isReadOnly());
    EXPECT_EQ(grid_->style(2, CNetworkGrid::kColGateway).interior, (tbxui::Rgb{100, 255, 255}));
    AddNetworks(0, 2);
    grid_->LoadPortInfo();
    EXPECT_EQ(grid_->GetRowData(1)->kind, CNetworkGrid::kCollapsed);
    EXPECT_EQ(grid_->Expand(1), 2);
    EXPECT_EQ(grid_->GetRowData(3)->network, 2);
    EXPECT_EQ(grid_->value(3, CNetworkGrid::kColPort), "");
    EXPECT_TRUE(grid_->style(3, CNetworkGrid::kColPortIp).isReadOnly());
    grid_->LoadPortInfo(); // an expanded port stays expanded
    EXPECT_EQ(grid_->GetRowData(1)->kind, CNetworkGrid::kExpanded);
    EXPECT_EQ(grid_->DataRows(), 5);
}

TEST_F(NetworkGridTest, AddressEditsArePaddedAndMoveTheWizardAddress) {
    grid_->LoadPortInfo();
    ASSERT_TRUE(Type(1, CNetworkGrid::kColGateway, "10.1.1.300"));
    EXPECT_EQ(grid_->value(1, CNetworkGrid::kColGateway), "010.001.001.255");
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[0].gateway), (Address{10, 1, 1, 255}));
    EXPECT_EQ(Boxes(), std::vector<std::string>{CNetworkGrid::kGatewayMismatch});
    ASSERT_TRUE(Type(1, CNetworkGrid::kColWizardIp, "10.1.1.77"));
    ASSERT_TRUE(Type(1, CNetworkGrid::kColMask, "255.255.0.0"));
    ASSERT_TRUE(Type(1, CNetworkGrid::kColNetwork, "10.7.0.0"));
    EXPECT_EQ(grid_->value(1, CNetworkGrid::kColWizardIp), "010.007.001.077");
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[0].address), (Address{10, 7, 1, 77}));
    EXPECT_EQ(flags_.networksChanged, 1);
    EXPECT_FALSE(host_.modifiedCalls.empty());
}

TEST_F(NetworkGridTest, ADuplicateNetworkIsRefusedButTheRowsOwnPasses) {
    AddNetworks(0, 1); // 010.002.100.000
    grid_->LoadPortInfo();
    grid_->Expand(1);
    ASSERT_TRUE(Type(1, CNetworkGrid::kColNetwork, "10.2.100.0"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{CNetworkGrid::kDuplicate});
    EXPECT_EQ(grid_->value(1, CNetworkGrid::kColNetwork), "010.001.001.000");
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[0].network), (Address{10, 1, 1, 0}));
    ASSERT_TRUE(Type(2, CNetworkGrid::kColNetwork, "10.2.100.0"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NetworkGridTest, APastedNetworkPassesTheSameChecksAsATypedOne) {
    AddNetworks(0, 1); // 010.002.100.000
    grid_->LoadPortInfo();
    grid_->Expand(1);
    EXPECT_EQ(grid_->pasteText(1, CNetworkGrid::kColNetwork, "010.002.100.000\r\n"), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{CNetworkGrid::kDuplicate});
    EXPECT_EQ(grid_->value(1, CNetworkGrid::kColNetwork), "010.001.001.000");
    EXPECT_EQ(grid_->pasteText(1, CNetworkGrid::kColNetwork, "10.1.1.0\r\n"), 0); // not padded
    EXPECT_EQ(grid_->pasteText(1, CNetworkGrid::kColNetwork, "010.009.001.000\r\n"), 1);
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[0].network), (Address{10, 9, 1, 0}));
    EXPECT_EQ(grid_->value(1, CNetworkGrid::kColWizardIp), "010.009.001.002");
    grid_->setCurrentCell(1, CNetworkGrid::kColVlan);
    EXPECT_FALSE(grid_->canPaste(true));
    grid_->select({1, CNetworkGrid::kColGateway, 2, CNetworkGrid::kColGateway});
    EXPECT_TRUE(grid_->canPaste(true));
    grid_->select({1, CNetworkGrid::kColGateway, 2, CNetworkGrid::kColMask});
    EXPECT_FALSE(grid_->canPaste(true));
}

TEST_F(NetworkGridTest, VlanCannotBeSwitchedOnForAPortSendingMpls) {
    Flow("M1", 1012, 1, 0);
    AddNetworks(1, 1);
    grid_->LoadPortInfo();
    grid_->Expand(2);
    for (int32_t row : {2, 3}) {
        grid_->clickCell(row, CNetworkGrid::kColVlan);
        EXPECT_EQ(Boxes(), std::vector<std::string>{CNetworkGrid::kMplsRefusal});
        EXPECT_EQ(grid_->value(row, CNetworkGrid::kColVlan), "0");
    }
    EXPECT_EQ(Port(1).ipv4Networks[1].vlanListPresent, 0);
    grid_->clickCell(1, CNetworkGrid::kColVlan);
    EXPECT_EQ(Port(0).ipv4Networks[0].vlanListPresent, 1);
    EXPECT_TRUE(grid_->style(1, CNetworkGrid::kColVlanId).enabled.value_or(true));
    EXPECT_EQ(flags_.vlanChanged, 1);
}

TEST_F(NetworkGridTest, TheWizardGivesTheSecondPortTheNetworksAfterTheFirstPorts) {
    grid_->LoadPortInfo();
    grid_->selectRows(1, 2);
    ScriptWizard("3");
    grid_->NetworkWizardCommand();
    ASSERT_EQ(Port(0).ipv4Networks.size(), 4u);
    ASSERT_EQ(Port(1).ipv4Networks.size(), 4u);
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[1].network), (Address{10, 0, 1, 0}));
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[3].network), (Address{10, 0, 3, 0}));
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[1].network), (Address{10, 0, 4, 0}));
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[3].network), (Address{10, 0, 6, 0}));
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[3].gateway), (Address{10, 0, 6, 1}));
    EXPECT_EQ(Port(1).networkFlags.back(), 1);
    EXPECT_EQ(grid_->GetRowData(1)->kind, CNetworkGrid::kCollapsed); // collapsed again
    EXPECT_EQ(grid_->DataRows(), 3);
    EXPECT_TRUE(Boxes().empty());
}

// The wizard steps past every network a port already has in its way, however many there are,
// and still adds the networks asked for.
TEST_F(NetworkGridTest, TheWizardStepsPastMoreHeldNetworksThanItAdds) {
    FlowIPv4NetworkEntry e = Port(1).ipv4Networks[0];
    for (const uint8_t third :
         {uint8_t(3), uint8_t(4), uint8_t(5)}) { // where the second port's networks would start
        e.network[0] = 10;
        e.network[1] = 0;
        e.network[2] = third;
        Port(1).ipv4Networks.Append(e);
    }
    grid_->LoadPortInfo();
    grid_->selectRows(1, 2);
    ScriptWizard("2");
    grid_->NetworkWizardCommand();
    ASSERT_EQ(Port(0).ipv4Networks.size(), 3u);
    ASSERT_EQ(Port(1).ipv4Networks.size(), 6u);
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[4].network), (Address{10, 0, 6, 0}));
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[5].network), (Address{10, 0, 7, 0}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NetworkGridTest, APortTakesAtMost8000NetworksAndTheWizardWarnsOnce) {
    AddNetworks(0, 7994); // 7995 in all
    AddNetworks(1, 7994);
    grid_->LoadPortInfo();
    grid_->selectRows(1, 2);
    ScriptWizard("10");
    grid_->NetworkWizardCommand();
    EXPECT_EQ(Port(0).ipv4Networks.size(), 8000u);
    EXPECT_EQ(Port(1).ipv4Networks.size(), 8000u);
    EXPECT_EQ(Boxes(), std::vector<std::string>{CNetworkGrid::kLimitWarning});
}

TEST_F(NetworkGridTest, AnAllZeroMaskSeedsTheRowsOwnNetwork) {
    FlowIPv4NetworkEntry& first = Port(0).ipv4Networks[0];
    std::memset(first.mask, 0, 4);
    std::memset(first.network, 0, 4);
    EXPECT_EQ(CNetworkGrid::SeedNetwork(Port(0), Address{}), (Address{0, 0, 0, 0}));
    EXPECT_EQ(CNetworkGrid::SeedNetwork(Port(1), Address{255, 255, 255, 0}),
              (Address{10, 0, 1, 0}));
}

TEST_F(NetworkGridTest, ResetAsksOncePerFlowSideUntilYesToAll) {
    AddNetworks(0, 2);
    AddNetworks(1, 2);
    Flow("F1", 1, 0, 1).txAddressIndex = 2;
    Flow("F2", 1, 1, 0).rxAddressIndex = 2;
    wickmere::CFlowData& both = Flow("F3", 1, 1, 1);
    both.txAddressIndex = 1;
    both.rxAddressIndex = 2;
    grid_->LoadPortInfo();
    std::vector<std::string> asked;
    auto answer = [&](uint32_t button) {
        runner_.then([&asked, button](tbxui::Dialog& d) {
            auto& box = dynamic_cast<wickmere::customMsgBox&>(d);
            asked.push_back(box.Message());
            d.endDialog(int32_t(button));
        });
    };
    answer(wickmere::customMsgBox::kYes);
    answer(wickmere::customMsgBox::kYesToAll);
    grid_->selectRows(1, 2);
    grid_->ResetNetworksCommand();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Subnet is used in flow \"F1\".\nDeleting it will force the flow to use "
                        "default network.\n\nContinue?");
    EXPECT_EQ(asked[1].substr(0, 27), "Subnet is used in flow \"F2\"");
    EXPECT_EQ(Object().GetSetup().Flows().flows[0]->txAddressIndex, 0);
    EXPECT_EQ(both.txAddressIndex, 0);
    EXPECT_EQ(both.rxAddressIndex, 0);
    EXPECT_EQ(Port(0).ipv4Networks.size(), 1u);
    EXPECT_EQ(Port(1).ipv4Networks.size(), 1u);
    EXPECT_EQ(grid_->GetRowData(1)->kind, CNetworkGrid::kSinglePort);
}

TEST_F(NetworkGridTest, NoEndsTheResetAndDeletingNeedsAnExpandedPort) {
    AddNetworks(0, 2);
    Flow("F1", 1, 0, 1).txAddressIndex = 2;
    grid_->LoadPortInfo();
    grid_->selectRows(2, 2); // a collapsed port: its network rows are not shown
    grid_->DeleteNetworksCommand();
    EXPECT_EQ(Port(0).ipv4Networks.size(), 3u);
    runner_.then([](tbxui::Dialog& d) { d.endDialog(int32_t(wickmere::customMsgBox::kNo)); });
    grid_->selectRows(1, 1);
    grid_->ResetNetworksCommand();
    EXPECT_EQ(Port(0).ipv4Networks.size(), 3u);
    grid_->Expand(1);
    Object().GetSetup().Flows().flows[0]->txAddressIndex = 0;
    grid_->select({2, 1, 2, 11});
    grid_->DeleteNetworksCommand(); // network 1 goes, network 2 becomes 1
    ASSERT_EQ(Port(0).ipv4Networks.size(), 2u);
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[1].network), (Address{10, 2, 101, 0}));
    EXPECT_EQ(grid_->GetRowData(2)->network, 1);
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColNetwork), "010.002.101.000");
}

TEST_F(NetworkGridTest, LearnedAddressesAddANetworkAndShowTheGateway) {
    grid_->LoadPortInfo();
    grid_->AddNetworkForPort(1, "010.005.005.000", "010.005.005.001", "255.255.255.000",
                             "010.005.005.009", 0);
    ASSERT_EQ(Port(1).ipv4Networks.size(), 2u);
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[1].address), (Address{10, 5, 5, 9}));
    EXPECT_EQ(Port(1).ipv4Networks[1].vlanListPresent, 0);
    EXPECT_EQ(Port(1).ipv4Networks.VlanIds(1), (std::vector<uint16_t>{1}));
    grid_->SetGatewayCell("010.005.005.254", 1, 1);
    EXPECT_EQ(grid_->value(3, CNetworkGrid::kColGateway), "010.005.005.254");
    grid_->select({1, CNetworkGrid::kColNetwork, 2, CNetworkGrid::kColNetwork});
    EXPECT_TRUE(grid_->keyDown(tbxui::VK_DELETE, false)); // swallowed: nothing is cleared
    EXPECT_EQ(grid_->value(1, CNetworkGrid::kColNetwork), "010.001.001.000");
}

TEST_F(NetworkGridTest, PortNamesFollowTheirPortsKeepingAFoldSign) {
    grid_->LoadPortInfo();
    const std::string before = grid_->value(2, CNetworkGrid::kColPort);
    grid_->setValue(2, CNetworkGrid::kColPort, "+" + before);
    vantas_[1]->nController = 6;
    std::strcpy(vantas_[1]->szModelName, "Lab"); // the name leads with the card model text
    grid_->RefreshPortNames();
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColPort), "+Lab 2-1");
}

TEST_F(NetworkGridTest, LeavingThePagePostsNetworksAndVlansOnce) {
    wickmere::CNetworkSetup page(Object().Context());
    std::vector<int32_t> codes;
    const wickmere::Subscription listening =
        Object().Bus().Listen([&](int32_t code) { codes.push_back(code); });
    page.onCreate();
    page.Grid().clickCell(1, CNetworkGrid::kColVlan);
    page.Grid().setCurrentCell(1, CNetworkGrid::kColGateway);
    page.Grid().startEdit();
    page.Grid().editorTyped("10.1.1.9");
    EXPECT_TRUE(page.onKillActive());
    EXPECT_EQ(codes, (std::vector<int32_t>{20002, 20008}));
    EXPECT_EQ(Bytes(Port(0).ipv4Networks[0].gateway), (Address{10, 1, 1, 9}));
    EXPECT_TRUE(page.onKillActive());
    EXPECT_EQ(codes.size(), 2u);
}

} // namespace
} // namespace wickmere_test
