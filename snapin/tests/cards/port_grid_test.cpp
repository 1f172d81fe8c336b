// The Cards grid: the load of every row, the row set-up per card family, the cell sets and the
// store back into the port records.
#include "core/atm_port.h"
#include "core/port_data.h"
#include "port_grid_fixture.h"
#include "recording_host.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

namespace wickmere_test {
namespace {

using namespace wickmere;
using namespace wickmere::cards;

TEST_F(PortGridTest, LoadGivesThirtyTwoRowsWithSpareRowsDisabledAndShaded) {
    for (int32_t ports : {3, 4}) {
        Object().GetSetup().Ports().entries.clear();
        Object().GetSetup().Ports().records.clear();
        Object().GetSetup().Ports().state.clear();
        for (int32_t i = 0; i < ports; ++i) {
            Port(40);
        }
        CPortGrid& grid = Grid();
        EXPECT_EQ(grid.rowCount(), kMinimumRows);
        EXPECT_EQ(grid.colCount(), kLastColumn);
        EXPECT_EQ(Cell(0, kColAsId), "AS ID");
        EXPECT_TRUE(grid.isColHidden(kColCodec));
        for (int32_t r = ports + 1; r <= kMinimumRows; ++r) {
            EXPECT_FALSE(Enabled(r, kColSpeed)) << r;
            EXPECT_TRUE(grid.style(r, kColSpeed).isReadOnly()) << r;
        }
        // Every other row from row 4 down is shaded.
        for (int32_t r = 4; r <= kMinimumRows; r += 2) {
            EXPECT_EQ(grid.style(r, kColPort).interior, kShadeColour) << ports << " " << r;
        }
        // A row of the ports takes the row colour of its enabled cells.
        EXPECT_EQ(grid.style(2, kColSpeed).interior, kShadeColour);
        EXPECT_EQ(grid.style(1, kColSpeed).interior, kWhite);
    }
}

TEST_F(PortGridTest, AReloadWithMorePortsOpensTheirRows) {
    CPortGrid& grid = Grid();
    EXPECT_TRUE(grid.style(1, kColPort).isReadOnly());
    Port(40);
    grid.LoadPortInfo();
    EXPECT_FALSE(grid.style(1, kColPort).isReadOnly());
    EXPECT_EQ(grid.style(1, kColPort).interior, kWhite);
    EXPECT_TRUE(grid.style(2, kColPort).isReadOnly());
    EXPECT_EQ(grid.style(2, kColPort).interior, kShadeColour);
}

TEST_F(PortGridTest, LoadShowsBackgroundNamesModelTextsAndMenus) {
    struct Case {
        const char* pattern;
        int32_t random;
        const char* shown;
    };
    const Case cases[] = {{"1234", 0, ""},
                          {"1111", 0, "All Ones"},
                          {"FFFF", 0, "All Ones"},
                          {"FFFFFFFF00000000", 0, "8-Fs,8-0s"},
                          {"5555", 1, "Random"}};
    for (const auto& c : cases) {
        CPortData& p = Port(40);
        p.SetBackgroundPattern(c.pattern);
        p.engine.randomBackground = c.random;
    }
    // Without a chassis connection: the model text from the table; code 28 is not in it.
    for (auto& v : vantas_) {
        v->nCardModel = -1;
    }
    EXPECT_EQ(FindCardModelByCode(28), nullptr);
    CPortGrid& grid = Grid();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Cell(int32_t(i) + 1, kColBackground), cases[i].shown) << cases[i].pattern;
    }
    EXPECT_EQ(Cell(1, kColModel), "Delta-310A/110A");
    EXPECT_TRUE(Enabled(1, kColModel));
    const auto menuAt = [&](int32_t r, int32_t c) {
        grid.setCurrentCell(r, c);
        return grid.MenuForClick(r, c)->menu;
    };
    // Offline: column 9 opens "Common", column 17 "CODEC".
    EXPECT_EQ(menuAt(1, kColMultiuser), "Common");
    EXPECT_EQ(menuAt(1, kColCodec), "CODEC");
    // Connected: column 17 "Common", column 9 "Multiuser".
    vantas_[0]->nCardModel = 40;
    EXPECT_EQ(menuAt(1, kColCodec), "Common");
    EXPECT_EQ(menuAt(1, kColMultiuser), "Multiuser");
    EXPECT_EQ(menuAt(1, kColModel), "Common");
    // Two columns selected: "Common".
    grid.select({1, kColSpeed, 2, kColDuplex});
    EXPECT_EQ(grid.MenuForClick(1, kColSpeed)->menu, "Common");
    grid.select({1, kColSpeed, 2, kColSpeed});
    EXPECT_EQ(grid.MenuForClick(1, kColSpeed)->menu, "Speed");
    EXPECT_FALSE(grid.MenuForClick(7, kColSpeed));
}

TEST_F(PortGridTest, MacCellTakesHexadecimalDigitsInUpperCase) {
    Port(40);
    CPortGrid& grid = Grid();
    ASSERT_TRUE(grid.setCurrentCell(1, kColMac));
    ASSERT_TRUE(grid.startEdit());
    const std::string before = grid.editorText();
    grid.editorTyped("g");
    EXPECT_EQ(grid.editorText(), before);
    grid.editorTyped("b");
    EXPECT_EQ(grid.editorText().substr(0, 1), "B");
}

// One table of card code x cell: the row set-up's enabled state and value, in the load form
// (the grid's load) or the command form (the row set up again for a new model).
TEST_F(PortGridTest, RowSetupByCardFamily) {
    struct Case {
        const char* what;
        int32_t model;
        std::function<void(CPortData&)> prepare;
        bool commandForm;
        int32_t column;
        bool enabled;
        const char* shown;
    };
    const auto gigabitHalf = [](CPortData& p) {
        p.engine.speed = kSpeedGigabit;
        p.engine.duplex = 1;
    };
    const auto wanWithoutFirmware = [](CPortData& p) {
        p.engine.medium.ethernet.wanPhyInterface = 1;
    };
    const auto customLabel = [](CPortData& p) { p.engine.medium.pos.payloadType = 5; };
    const auto rsvp = [](CPortData& p) { p.engine.rsvpTeEnable = 1; };
    const auto igmp3 = [](CPortData& p) { p.engine.igmpVersion = 3; };
    const auto keepAuto = [](CPortData&) {};
    const Case cases[] = {
        {"code 24 auto negotiation", 24, keepAuto, false, kColAutoNegotiation, false, nullptr},
        {"10-gigabit auto negotiation", 67, keepAuto, false, kColAutoNegotiation, false, nullptr},
        {"code 69 command form", 69, gigabitHalf, true, kColDuplex, false, "Full"},
        {"code 69 load form", 69, gigabitHalf, false, kColDuplex, false, "Half"},
        {"10-gigabit without firmware", 66, wanWithoutFirmware, false, kColInterface, false, "LAN"},
        {"custom path signal", 41, customLabel, false, kColPathSignal, true, "0x5 Custom"},
        {"RSVP-TE disables BGP", 41, rsvp, false, kColBgp, false, "0"},
        {"IGMP byte 3", 42, igmp3, false, kColMulticast, true, "None"},
        {"fibre 70 fixed speed", 70, [](CPortData& p) { p.engine.recordWord = 0; }, false,
         kColSpeed, false, "1000M"},
        {"49 at mode 8", 49, [](CPortData& p) { p.engine.speed = 8; }, false, kColSpeed, true,
         "100M"},
        {"IPv6 flag of a card without IPv6", 23, [](CPortData& p) { p.engine.ipv6Enable = 1; },
         false, kColIpv6, false, "0"},
    };
    for (const auto& c : cases) {
        CPortData& p = Port(c.model);
        c.prepare(p);
    }
    CPortGrid& grid = Grid();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const int32_t r = int32_t(i) + 1;
        const std::string loaded = Cell(r, c.column);
        if (c.commandForm) {
            grid.SetupPortRow(r - 1, true);
        }
        EXPECT_EQ(Enabled(r, c.column), c.enabled) << c.what;
        EXPECT_EQ(Cell(r, c.column), c.shown != nullptr ? c.shown : loaded) << c.what;
    }
    // Code 24 keeps its text when set up again; the IGMP byte 3 stays out of the IGMP list.
    grid.setValue(1, kColAutoNegotiation, "Enable");
    grid.SetupPortRow(0, false);
    EXPECT_EQ(Cell(1, kColAutoNegotiation), "Enable");
    EXPECT_TRUE(std::ranges::find(Object().GetSetup().Ports().igmpIds, 7) ==
                Object().GetSetup().Ports().igmpIds.end());
    EXPECT_EQ(Object().GetSetup().Ports().entries[10]->engine.ipv6Enable, 0);
}

TEST_F(PortGridTest, PosLabelOfTheOtherEncapsulationIsStoredAsItsOwn) {
    CPortData& ppp = Port(41);
    ppp.engine.medium.pos.encapsulation = 33;
    ppp.engine.medium.pos.payloadType = 207;
    CPortData& hdlc = Port(41);
    hdlc.engine.medium.pos.encapsulation = 37;
    hdlc.engine.medium.pos.payloadType = 22;
    CPortGrid& grid = Grid();
    EXPECT_EQ(Cell(1, kColPathSignal), "0x16 PPP");
    EXPECT_EQ(Cell(2, kColPathSignal), "0xCF HDLC");
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(ppp.engine.medium.pos.payloadType, 22);
    EXPECT_EQ(hdlc.engine.medium.pos.payloadType, 207);
    // Framing and clock go back both ways.
    ppp.engine.medium.pos.framingMode = 1;
    ppp.engine.medium.pos.posMode = 1;
    grid.LoadPortInfo();
    EXPECT_EQ(Cell(1, kColFraming), "SDH");
    EXPECT_EQ(Cell(1, kColClock), "Loop Timed");
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(ppp.engine.medium.pos.framingMode, 1);
    EXPECT_EQ(ppp.engine.medium.pos.posMode, 1);
    grid.setValue(1, kColFraming, "SONET");
    grid.setValue(1, kColClock, "Internal Clock");
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(ppp.engine.medium.pos.framingMode, 0);
    EXPECT_EQ(ppp.engine.medium.pos.posMode, 0);
    EXPECT_EQ(CPortGrid::ParsePathSignal("0x5 Custom"), 5);
    EXPECT_EQ(CPortGrid::ParsePathSignal("junk"), 207);
}

TEST_F(PortGridTest, StoreWritesTheRowsBack) {
    CPortData& a = Port(40);
    CPortData& b = Port(42);
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    Object().GetSetup().Tables().customLoads.sequences.resize(3);
    for (auto& seq : Object().GetSetup().Tables().customLoads.sequences) {
        seq.resize(2);
    }
    CPortGrid& grid = Grid();
    grid.setValue(1, kColTestLoad, "Seq 3");
    grid.setValue(2, kColTestLoad, "Custom");
    grid.setValue(1, kColBackground, "All Ones");
    grid.setValue(2, kColBackground, "ABCD");
    grid.setValue(1, kColReadState, "Listening");
    grid.setValue(1, kColSpeed, "10M");
    grid.setValue(1, kColDuplex, "Half");
    grid.setValue(1, kColMac, "0A0B0C0D0E0F");
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(a.engine.loadMode, 2);
    EXPECT_EQ(b.engine.loadMode, -1);
    // "All Ones" is stored as the bytes it names; an unknown text leaves no pattern.
    EXPECT_STREQ(a.BackgroundPattern(), "FFFF");
    EXPECT_STREQ(b.BackgroundPattern(), "");
    EXPECT_EQ(Object().GetSetup().Ports().state[0], 2);
    EXPECT_EQ(a.engine.speed, 2);
    EXPECT_EQ(a.engine.duplex, 1);
    EXPECT_EQ(a.engine.medium.ethernet.macAddress[5], 0x0F);
    // Stepped loads: every port stores -1.
    Object().GetSetup().Parameters().test.steppedLoading = 1;
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(a.engine.loadMode, -1);
}

TEST_F(PortGridTest, StoreStopsAtARepeatedOrEmptyName) {
    Port(40);
    Port(40);
    Port(40);
    CPortGrid& grid = Grid();
    grid.setValue(1, kColSpeed, "10M");
    grid.setValue(2, kColSpeed, "10M");
    grid.setValue(3, kColPort, Cell(2, kColPort));
    std::string upper = Cell(2, kColPort);
    for (auto& ch : upper) {
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    }
    grid.setValue(3, kColPort, upper);
    EXPECT_FALSE(grid.SavePortInfo());
    // The first row is stored; the second, whose name the third repeats, is not.
    EXPECT_EQ(Object().GetSetup().Ports().entries[0]->engine.speed, 2);
    EXPECT_NE(Object().GetSetup().Ports().entries[1]->engine.speed, 2);
    grid.setValue(3, kColPort, "");
    grid.setValue(2, kColPort, "other");
    EXPECT_FALSE(grid.SavePortInfo());
}

TEST_F(PortGridTest, TestLoadCellComparesWholeEntries) {
    Object().GetSetup().Parameters().test.steppedLoading = 0;
    auto& loads = Object().GetSetup().Tables().customLoads;
    loads.sequences.resize(10);
    loads.randomSequence.assign(10, 0);
    for (size_t s = 0; s < 10; ++s) {
        loads.sequences[s].resize(s == 0 ? 0 : 1); // sequence 1 holds nothing
    }
    loads.randomSequence[1] = 1; // sequence 2 holds random loads
    CPortData& fast = Port(23);
    fast.engine.loadMode = 0; // "Seq 1", which only "Seq 10" contains as text
    CPortData& ext = Port(42);
    ext.engine.loadMode = 1;
    CPortGrid& grid = Grid();
    EXPECT_EQ(Cell(1, kColTestLoad), "Seq 3");
    EXPECT_EQ(fast.engine.loadMode, 2);
    EXPECT_EQ(grid.style(1, kColTestLoad).choices.value_or(""),
              "Seq 3\nSeq 4\nSeq 5\nSeq 6\nSeq 7\nSeq 8\nSeq 9\nSeq 10");
    EXPECT_EQ(Cell(2, kColTestLoad), "Seq 2");
    EXPECT_EQ(ext.engine.loadMode, 1);
}

TEST_F(PortGridTest, AtmCellsLoadAndStore) {
    CPortData& p = Port(60);
    Object().GetSetup().Ports().atm.push_back(std::make_unique<CATMPort>("atm", 0, 0, 0, 60));
    CATMPort& atm = *Object().GetSetup().Ports().atm.back();
    atm.errorInjection = 3;
    atm.framingMode = 1;
    atm.vcInterleave = 12;
    CPortGrid& grid = Grid();
    EXPECT_EQ(Cell(1, kColAtmErrorInjection), "No Error");
    EXPECT_EQ(Cell(1, kColFraming), "SDH");
    EXPECT_EQ(Cell(1, kColAtmVcInterleave), "12");
    EXPECT_TRUE(Enabled(1, kColAtmHecError));
    EXPECT_FALSE(Enabled(1, kColAtmPathSignal));
    grid.setValue(1, kColAtmErrorInjection, "Line AIS Alarm");
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(atm.errorInjection, 32u);
    grid.setValue(1, kColAtmErrorInjection, "No Error");
    ASSERT_TRUE(grid.SavePortInfo());
    EXPECT_EQ(atm.errorInjection, 0u);
    EXPECT_EQ(p.GetPortClass(), kFlowPortAtm);
}

TEST_F(PortGridTest, ColumnFamiliesShowTheirColumns) {
    Port(40);
    CPortGrid& grid = Grid();
    grid.ShowColumnFamilies(false, false, false, false);
    std::vector<int32_t> shown;
    for (int32_t c = 0; c <= kLastColumn; ++c) {
        if (!grid.isColHidden(c)) {
            shown.push_back(c);
        }
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 14}));
    grid.ShowColumnFamilies(true, true, true, true);
    EXPECT_TRUE(grid.isColHidden(kColCodec));
    EXPECT_FALSE(grid.isColHidden(kColAsId));
}

} // namespace
} // namespace wickmere_test
