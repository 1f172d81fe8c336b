// The Cards grid's commands and editing rules: column commands over a selection, the fills of
// the MAC Address and AS ID columns, and the checks of single cells.
#include "core/flow_data.h"
#include "core/multicast_group.h"
#include "port_grid_fixture.h"

#include <gtest/gtest.h>

namespace wickmere_test {
namespace {

using namespace wickmere;
using namespace wickmere::cards;
using G = CPortGrid;

class PortGridCommands : public PortGridTest {
protected:
    void Flow(int32_t tx, int32_t rx) {
        Object().GetSetup().Flows().AddFlow(std::make_unique<CFlowData>("F", kFlowUdp, tx, rx));
    }
    std::vector<std::string> Column(int32_t c) const {
        std::vector<std::string> texts;
        for (int32_t r = 1; r <= grid_->PortCount(); ++r) {
            texts.push_back(Cell(r, c));
        }
        return texts;
    }
};

TEST_F(PortGridCommands, WholeColumnSpeedChangesOnlyTheCardsItNames) {
    const std::vector<int32_t> models = {42, 47, 49, 50, 69, 70, 71, 72, 74, 23, 40};
    for (int32_t m : models) {
        Port(m).engine.speed = m == 47 || m == 50 ? kSpeedGigabit : 8; // 47, 50: gigabit only
    }
    CPortGrid& grid = Grid();
    grid.selectColumnByHeading(kColSpeed);
    grid.OnCommand(G::kCmdSpeed1000M);
    for (size_t i = 0; i < models.size(); ++i) {
        const int32_t r = int32_t(i) + 1;
        const bool named = i < 9;
        EXPECT_EQ(Cell(r, kColSpeed), named ? "1000M" : "100M") << models[i];
        const bool fixed = models[i] == 47 || models[i] == 50;
        if (named) {
            EXPECT_EQ(Cell(r, kColDuplex), "Full") << models[i];
            EXPECT_FALSE(Enabled(r, kColDuplex)) << models[i];
            EXPECT_EQ(Object().GetSetup().Ports().entries[i]->engine.speed, kSpeedGigabit)
                << models[i];
            EXPECT_EQ(Enabled(r, kColSpeed), !fixed) << models[i];
        }
    }
    // The fixed cells of 47 and 50 were skipped and their records kept.
    EXPECT_FALSE(Enabled(2, kColSpeed));
    grid.select({1, kColSpeed, 1, kColSpeed});
    grid.OnCommand(G::kCmdSpeed100M);
    EXPECT_TRUE(Enabled(1, kColDuplex));
    EXPECT_EQ(Cell(1, kColDuplex), "Full");
    EXPECT_EQ(Object().m_changes.groupsReload, 1);
}

TEST_F(PortGridCommands, CommandsSkipWhatTheFlowsAndGroupsNeed) {
    Port(42);
    Port(42);
    Port(42);
    Flow(0, 2);
    Object().GetSetup().MulticastGroups().push_back(std::make_unique<CMulticastIPGroup>());
    Object().GetSetup().MulticastGroups().back()->SetPorts({1});
    CPortGrid& grid = Grid();
    grid.selectColumnByHeading(kColMulticast);
    grid.OnCommand(G::kCmdMulticastNone);
    EXPECT_EQ(Column(kColMulticast), (std::vector<std::string>{"None", "IGMP2", "None"}));
    grid.OnCommand(G::kCmdMulticastIgmp3);
    EXPECT_EQ(Column(kColMulticast), (std::vector<std::string>{"None", "IGMP2", "None"}));
    grid.selectColumnByHeading(kColReadState);
    grid.OnCommand(G::kCmdReadInactive);
    // Ports 1 and 3 carry a flow, active or not.
    EXPECT_EQ(Column(kColReadState), (std::vector<std::string>{"Active", "Inactive", "Active"}));
    EXPECT_EQ(flags_.readStateChanged, 1);
}

TEST_F(PortGridCommands, EncapsulationTakesItsPathSignalAlong) {
    wickmere::Setup::InitPosEngineTail(Port(41).engine);
    wickmere::Setup::InitPosEngineTail(Port(41).engine);
    CPortGrid& grid = Grid();
    grid.setValue(2, kColPathSignal, "0x01 ATM");
    grid.selectColumnByHeading(kColPosEncapsulation);
    grid.OnCommand(G::kCmdEncapHdlc);
    EXPECT_EQ(Column(kColPathSignal), (std::vector<std::string>{"0xCF HDLC", "0x01 ATM"}));
    grid.OnCommand(G::kCmdEncapPpp);
    EXPECT_EQ(Column(kColPathSignal), (std::vector<std::string>{"0x16 PPP", "0x01 ATM"}));
    // The custom label from its dialog, and nothing on Cancel.
    std::optional<std::string> digits = "cf";
    CPortGrid::Hooks hooks;
    hooks.customPathSignal = [&] { return digits; };
    grid.SetHooks(hooks);
    grid.selectColumnByHeading(kColPathSignal);
    grid.OnCommand(G::kCmdPathCustom);
    EXPECT_EQ(Cell(1, kColPathSignal), "0xcf Custom");
    digits.reset();
    grid.OnCommand(G::kCmdPathCustom);
    EXPECT_EQ(Cell(1, kColPathSignal), "0xcf Custom");
}

TEST_F(PortGridCommands, DeleteAndPasteLeaveCellsAlone) {
    Port(40);
    Port(40);
    CPortGrid& grid = Grid();
    const auto before = Column(kColMac);
    grid.select({1, kColMac, 2, kColMac});
    EXPECT_TRUE(grid.keyDown(0x2E, false));
    EXPECT_EQ(Column(kColMac), before);
    // Paste is offered for the MAC column alone, and a value must be twelve digits.
    EXPECT_TRUE(grid.CanPaste());
    EXPECT_EQ(grid.pasteText(1, kColMac, "0A0B0C0D0E0"), 0);
    EXPECT_EQ(Cell(1, kColMac), before[0]);
    EXPECT_EQ(grid.pasteText(1, kColMac, "0A0B0C0D0E0F"), 1);
    EXPECT_EQ(Cell(1, kColMac), "0A0B0C0D0E0F");
    grid.select({1, kColSpeed, 2, kColSpeed});
    EXPECT_FALSE(grid.CanPaste());
    EXPECT_FALSE(grid.IsCommandEnabled(57643));
}

TEST_F(PortGridCommands, MacFills) {
    struct Case {
        const char* what;
        int32_t command;
        const char* source;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"byte 5", 32785, "0000000000FE", {"0000000000FF", "000000000000", "000000000001"}},
        {"pair 4-5", 32791, "0000000000FF", {"000000000100", "000000000101", "000000000102"}},
        {"all six", 32796, "0000000000FF", {"010101010100", "020202020201", "030303030302"}},
        {"pair decrement", 33060, "000000000100", {"0000000000FF", "0000000000FE", "0000000000FD"}},
    };
    for (int32_t i = 0; i < 4; ++i) {
        Port(40);
    }
    CPortGrid& grid = Grid();
    for (const auto& c : cases) {
        for (int32_t r = 2; r <= 4; ++r) {
            grid.setValue(r, kColMac, "000000000000");
        }
        grid.setValue(1, kColMac, c.source);
        grid.select({1, kColMac, 4, kColMac});
        grid.OnCommand(c.command);
        EXPECT_EQ((std::vector<std::string>{Cell(2, kColMac), Cell(3, kColMac), Cell(4, kColMac)}),
                  c.rows)
            << c.what;
        EXPECT_EQ(Object().GetSetup().Ports().entries[1]->engine.medium.ethernet.macAddress[5],
                  uint8_t(std::stoul(c.rows[0].substr(10), nullptr, 16)))
            << c.what;
    }
    // Bytes outside the field keep the cell's own.
    grid.setValue(2, kColMac, "AB0000000000");
    grid.setValue(1, kColMac, "0000000000FE");
    grid.select({1, kColMac, 2, kColMac});
    grid.OnCommand(32785);
    EXPECT_EQ(Cell(2, kColMac), "AB00000000FF");
    EXPECT_EQ(flags_.macChanged, 1);
}

TEST_F(PortGridCommands, MacFillRandomKeepsTheGroupBitClear) {
    for (int32_t i = 0; i < 6; ++i) {
        Port(40);
    }
    CPortGrid& grid = Grid();
    grid.SetRandomSeed([] { return 7u; });
    grid.select({1, kColMac, 6, kColMac});
    grid.OnCommand(32803); // all six bytes
    const auto first = Column(kColMac);
    for (const auto& text : first) {
        const auto byte = [&](size_t k) { return std::stoul(text.substr(k * 2, 2), nullptr, 16); };
        EXPECT_EQ(byte(0) & 0x81, 0u) << text;
        EXPECT_EQ(byte(2) & 0x80, 0u) << text;
        EXPECT_EQ(byte(4) & 0x80, 0u) << text;
    }
    // The same seed draws the same addresses; byte 0 alone keeps the other bytes.
    grid.OnCommand(32803);
    EXPECT_EQ(Column(kColMac), first);
    grid.OnCommand(32802);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(Column(kColMac)[i].substr(2), first[i].substr(2));
        EXPECT_EQ(std::stoul(Column(kColMac)[i].substr(0, 2), nullptr, 16) & 1, 0u);
    }
}

TEST_F(PortGridCommands, AsIdFillsWrap) {
    for (int32_t i = 0; i < 4; ++i) {
        Port(40);
    }
    CPortGrid& grid = Grid();
    grid.setValue(1, kColAsId, "2");
    grid.setCurrentCell(1, kColAsId);
    grid.select({1, kColAsId, 4, kColAsId});
    grid.OnCommand(G::kCmdAsIdDecrement);
    EXPECT_EQ(Column(kColAsId), (std::vector<std::string>{"2", "1", "65535", "65534"}));
    grid.setValue(1, kColAsId, "65534");
    grid.OnCommand(G::kCmdAsIdIncrement);
    EXPECT_EQ(Column(kColAsId), (std::vector<std::string>{"65534", "65535", "1", "2"}));
}

TEST_F(PortGridCommands, IndexCopyDownAsksPerRowUntilNo) {
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    auto& loads = Object().GetSetup().Tables().customLoads;
    loads.sequences.resize(3);
    loads.randomSequence = {0, 0, 1};
    for (auto& s : loads.sequences) {
        s.resize(1);
    }
    Port(42);
    for (int32_t i = 0; i < 3; ++i) {
        Port(23); // offered sequences 1 and 2 only
    }
    CPortGrid& grid = Grid();
    grid.setValue(1, kColTestLoad, "Seq 3");
    grid.select({1, kColTestLoad, 4, kColTestLoad});
    host_.answer = 6; // Yes
    grid.OnCommand(G::kCmdIndexCopyDown);
    ASSERT_EQ(host_.boxes.size(), 3u);
    EXPECT_EQ(host_.boxes[0].first, Cell(2, kColPort) +
                                        ": \"Test Load\" will not be updated\nbecause it does "
                                        "not support \"Seq 3\"\n\nShow this message again?");
    host_.boxes.clear();
    host_.answer = G::kAnswerNo;
    grid.OnCommand(G::kCmdIndexCopyDown);
    EXPECT_EQ(host_.boxes.size(), 1u);
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->engine.loadMode, 2);
    EXPECT_EQ(Cell(2, kColTestLoad), "Seq 1");
}

TEST_F(PortGridCommands, CellChecksAndTheirTexts) {
    Port(42);
    Port(42);
    Port(60);
    Object().GetSetup().Ports().atm.push_back(std::make_unique<CATMPort>("atm", 0, 0, 2, 60));
    CPortGrid& grid = Grid();
    const std::string other = Cell(2, kColPort);
    std::string upper = other;
    for (auto& ch : upper) {
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    }
    struct Case {
        int32_t row, column;
        std::string text;
        bool accepted;
        std::string message;
    };
    const Case cases[] = {
        {1, kColPort, upper, false, "Duplicate Port Name: " + upper},
        {1, kColPort, "  ", false, "Port name cannot be empty!"},
        {3, kColAtmVcInterleave, "9000", false,
         "\"VC Interleave\" value is invalid.\nEnter a number from 1 to 8191."},
        {1, kColRxVlan, "0x12345", false,
         "\"Rx VLAN E-Type\" value can only be 2 bytes long in HEX."},
        {1, kColRxVlan, "12345", false,
         "\"Rx VLAN E-Type\" value can only be 2 bytes long in HEX."},
        {3, kColBackground, "Random", false, "ATM ports do not support \"Random\" Background."},
        {1, kColBackground, "Random", true, ""},
        {1, kColRxVlan, "0x9100", true, ""},
    };
    for (const auto& c : cases) {
        host_.boxes.clear();
        EXPECT_EQ(Enter(c.row, c.column, c.text), c.accepted) << c.text;
        EXPECT_EQ(Boxes(), c.message.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.message})
            << c.text;
        grid.cancelEdit();
    }
    // Typing is cleaned as it goes.
    grid.setCurrentCell(1, kColRxVlan);
    grid.startEdit();
    grid.editorTyped("0x81g");
    EXPECT_EQ(grid.editorText(), "0x81");
    grid.cancelEdit();
    // A renamed port: its record's name, its alias and the page's flag.
    EXPECT_TRUE(Enter(1, kColPort, " uplink "));
    EXPECT_EQ(Cell(1, kColPort), "uplink");
    EXPECT_STREQ(Object().GetSetup().Ports().entries[0]->engine.portName, "uplink");
    EXPECT_EQ(Object().GetSetup().Ports().aliases[vantas_[0]->FormatName()], "uplink");
    EXPECT_EQ(flags_.portNameChanged, 1);
    // An AS ID is kept to 1 to 65535 and stored at once; a MAC with a blank pair reads 0.
    EXPECT_TRUE(Enter(1, kColAsId, "70000"));
    EXPECT_EQ(Cell(1, kColAsId), "65535");
    EXPECT_EQ(uint16_t(Object().GetSetup().Ports().entries[0]->engine.recordWord2), 65535);
    EXPECT_TRUE(Enter(1, kColMac, "0A-  -0C-0D-0E-0F"));
    EXPECT_EQ(Cell(1, kColMac), "0A000C0D0E0F");
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->engine.medium.ethernet.macAddress[2], 0x0C);
}

} // namespace
} // namespace wickmere_test
