// The IPv4 networks grid's context menus and fills: which menu a click offers, the stepping of
// the fill patterns with their mask check, and the VLAN ID commands.
#include "networks/network_grid.h"
#include "recording_host.h"
#include "records_fixture.h"
#include "ui/core/scripted_popup_menus.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using wickmere::CNetworkGrid;
using Address = std::array<uint8_t, 4>;

Address Bytes(const uint8_t* b) { return {b[0], b[1], b[2], b[3]}; }

class NetworkFills : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        BindHost(Object(), host_, vantaList_);
        for (uint8_t p = 0; p < 3; ++p) {
            AddPort({42, 0, p, 0, {10, 1, uint8_t(p + 1), 2}});
        }
        Object().GetSetup().Ports().active = {1, 1, 1};
        grid_ = std::make_unique<CNetworkGrid>(Object().Context(), flags_);
        grid_->SetPopupMenus(&menus_);
        grid_->LoadPortInfo();
    }
    void TearDown() override {
        grid_.reset();
        RecordsTest::TearDown();
    }
    wickmere::CPortData& Port(size_t i) { return *Object().GetSetup().Ports().entries[i]; }
    void SetNetwork(size_t port, const Address& a) {
        std::memcpy(Port(port).ipv4Networks[0].network, a.data(), 4);
    }

    RecordingHost host_;
    ibenchkit::VantaPortArray vantaList_;
    tbxui::ScriptedPopupMenus menus_;
    wickmere::NetworkPageFlags flags_;
    std::unique_ptr<CNetworkGrid> grid_;
};

TEST_F(NetworkFills, EachSelectionGetsItsColumnsMenu) {
    struct Case {
        tbxui::CellRange selection; // an empty range: no selection
        int32_t row, column;
        int32_t menu;
    };
    const Case cases[] = {
        {{}, 1, CNetworkGrid::kColPort, 286},
        {{}, 1, CNetworkGrid::kColNetwork, 225},
        {{1, 3, 3, 3}, 2, CNetworkGrid::kColNetwork, 288},
        {{1, 4, 3, 4}, 2, CNetworkGrid::kColGateway, 287},
        {{1, 5, 3, 5}, 1, CNetworkGrid::kColMask, 291},
        {{1, 6, 3, 6}, 1, CNetworkGrid::kColWizardIp, 290},
        {{1, 7, 3, 7}, 1, CNetworkGrid::kColVlan, 289},
        {{1, 9, 3, 9}, 1, CNetworkGrid::kColRsvpTe, 293},
        {{1, 11, 3, 11}, 1, CNetworkGrid::kColMplsNeighbor, 361},
        {{1, 3, 3, 4}, 1, CNetworkGrid::kColNetwork, 225},
    };
    for (const Case& c : cases) {
        grid_->clearSelection();
        if (c.selection.bottom > 0) {
            grid_->select(c.selection);
        }
        menus_.shown.clear();
        EXPECT_TRUE(grid_->rightClick(c.row, c.column, false));
        ASSERT_EQ(menus_.shown.size(), 1u) << c.menu;
        EXPECT_EQ(grid_->LastMenuShown(), c.menu);
    }
    menus_.shown.clear();
    grid_->clearSelection();
    grid_->rightClick(1, CNetworkGrid::kColVlanId, true);
    grid_->rightClick(1, CNetworkGrid::kColVlan, false);
    grid_->rightClick(20, CNetworkGrid::kColNetwork, false);
    EXPECT_TRUE(menus_.shown.empty());
    grid_->rightClick(1, CNetworkGrid::kColPort, false); // one network: no expanding
    const tbxui::MenuTemplate& port = menus_.shown.back().menu;
    const auto expand = std::ranges::find(port, std::string("Exp&and"), &tbxui::MenuItem::text);
    ASSERT_NE(expand, port.end());
    EXPECT_TRUE(expand->greyed);
}

TEST_F(NetworkFills, FillPatternsStepTheirOctetsAndCarry) {
    SetNetwork(0, {10, 1, 0, 255});
    SetNetwork(1, {10, 1, 0, 7});
    SetNetwork(2, {10, 1, 0, 9});
    grid_->LoadPortInfo();
    grid_->select({1, 3, 3, 3});
    menus_.answers = {32978}; // Network, Fill Increment "0.0.x.x"
    grid_->rightClick(1, CNetworkGrid::kColNetwork, false);
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[0].network), (Address{10, 1, 1, 0}));
    EXPECT_EQ(Bytes(Port(2).ipv4Networks[0].network), (Address{10, 1, 1, 1}));
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColNetwork), "010.001.001.000");
    // The wizard address moved into the new network, keeping its host part.
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColWizardIp), "010.001.001.002");
    EXPECT_EQ(flags_.networksChanged, 1);
    SetNetwork(1, {10, 1, 0, 7});
    grid_->LoadPortInfo();
    grid_->select({1, 3, 2, 3});
    EXPECT_TRUE(grid_->RunCommand(32974, CNetworkGrid::kColNetwork)); // "0.0.0.x"
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[0].network), (Address{10, 1, 0, 0}));
}

TEST_F(NetworkFills, AValueTheMaskRefusesAsksWhetherToGoOn) {
    std::memcpy(Port(0).ipv4Networks[0].gateway, Address{10, 1, 1, 0}.data(), 4);
    grid_->LoadPortInfo();
    grid_->select({1, 4, 2, 4});
    host_.answer = 7;                                                 // No
    EXPECT_TRUE(grid_->RunCommand(33074, CNetworkGrid::kColGateway)); // Decrement "0.0.0.x"
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, "Warning: 010.001.002.255 does not match with subnet mask. "
                                    "It will be skipped.\nContinue?");
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[0].gateway), (Address{10, 1, 2, 1}));
    host_.boxes.clear();
    host_.answer = 6; // Yes: the next value, 10.1.1.254, fits
    grid_->RunCommand(33074, CNetworkGrid::kColGateway);
    EXPECT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(Bytes(Port(1).ipv4Networks[0].gateway), (Address{10, 1, 2, 254}));
}

TEST_F(NetworkFills, VlanIdCommandsNeedVlanOnTheFirstNetwork) {
    grid_->select({1, 7, 3, 7});
    EXPECT_TRUE(grid_->RunCommand(33297, CNetworkGrid::kColVlan));
    ASSERT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(host_.boxes[0].first, "The first subnet selected does not have VLAN enabled.");
    EXPECT_TRUE(grid_->RunCommand(32861, CNetworkGrid::kColVlan)); // Enable
    Port(0).ipv4Networks.SetVlanIds(0, {4094});
    Port(1).ipv4Networks.SetVlanIds(0, {5, 6});
    grid_->RunCommand(33297, CNetworkGrid::kColVlan); // Fill Increment
    EXPECT_EQ(Port(1).ipv4Networks.VlanIds(0), (std::vector<uint16_t>{4095, 1}));
    EXPECT_EQ(Port(2).ipv4Networks.VlanIds(0), (std::vector<uint16_t>{2}));
    grid_->RunCommand(33312, CNetworkGrid::kColVlan); // Remove
    EXPECT_EQ(Port(1).ipv4Networks[0].vlanListPresent, 0);
    EXPECT_EQ(Port(1).ipv4Networks.VlanIds(0), (std::vector<uint16_t>{1}));
    EXPECT_EQ(grid_->value(2, CNetworkGrid::kColVlan), "0");
    EXPECT_EQ(flags_.vlanChanged, 1);
}

} // namespace
} // namespace wickmere_test
