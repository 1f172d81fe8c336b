// The all-cards grid's rows: the card rules as one table of cards and stored codes to cell texts,
// locked cells and the corrections made to the records at once; the row headings with their
// gaps; the close question and the write-back.
#include "all_cd_fixture.h"

#include "benchgui/core/card_types.h"
#include "benchgui/core/module_helpers.h"

#include <set>

namespace benchgui {
namespace {

using testing::AllCdFixture;

struct RowCase {
    const char* name;
    int32_t type;
    const char* model;
    int16_t speed;
    int16_t duplex;
    uint8_t media;
    // Texts of the columns 2 to 7 and 12.
    std::array<const char*, 7> texts;
    std::set<int32_t> locked; // of the columns 2 to 12
    int16_t speedAfter;
    int16_t duplexAfter;
    uint8_t mediaAfter;
};

constexpr int32_t kActive = 1;

const RowCase kRowCases[] = {
    {"FastXAt130IsFullHundred",
     kCtFastX,
     "Delta-130A",
     0,
     0,
     0,
     {"Copper", "100M", "Full", "Disable", "Disable", "All 0s", "*"},
     {ColMedia},
     1,
     1,
     1},
    {"FastXAt10Half",
     kCtFastX,
     "Delta-120",
     0,
     0,
     0,
     {"Copper", "10 M", "Half", "Disable", "Disable", "All 0s", "*"},
     {ColMedia},
     0,
     0,
     1},
    {"FibreGigabitIsOneGigLocked",
     kCtGigabit,
     "Delta-160A",
     0,
     0,
     1,
     {"Fiber", "1 GB", "Full", "Disable", "Disable", "All 0s", "*"},
     {ColMedia, ColSpeed, ColDuplex},
     2,
     0,
     0},
    {"DualMediaOnFibre",
     kCtGigabit,
     "Delta-250A",
     1,
     0,
     0,
     {"Fiber", "1 GB", "Full", "Disable", "Disable", "All 0s", "*"},
     {ColSpeed, ColDuplex},
     2,
     1,
     0},
    {"DualMediaOnCopperOpensSpeedAndDuplex",
     kCtGigabit,
     "Delta-250A",
     1,
     0,
     1,
     {"Copper", "100M", "Half", "Disable", "Disable", "All 0s", "*"},
     {},
     1,
     0,
     1},
    {"DualMediaCodeWithoutTextRunsOnFibre",
     kCtGigabit,
     "Delta-250A",
     1,
     0,
     5,
     {"", "1 GB", "Full", "Disable", "Disable", "All 0s", "*"},
     {ColSpeed, ColDuplex},
     2,
     1,
     0},
    {"Omega460BNeverRunsAtTen",
     kCtGigabit,
     "Omega-460B",
     0,
     1,
     0,
     {"Copper", "100M", "Full", "Disable", "Disable", "All 0s", "*"},
     {ColMedia, ColDuplex},
     1,
     1,
     1},
    {"Omega460AHasNoAutoNegotiation",
     kCtGigabit,
     "Omega-460A",
     0,
     0,
     0,
     {"Copper", "1 GB", "Full", "", "Disable", "All 0s", "*"},
     {ColMedia, ColSpeed, ColDuplex, ColAutoNegotiation},
     0,
     0,
     1},
    {"AtmShowsItsLineRate",
     kCtAtmSignaling,
     "Zeta-520",
     0,
     0,
     0,
     {"Copper", "155M", "Full", "", "", "All 0s", ""},
     {ColMedia, ColSpeed, ColDuplex, ColAutoNegotiation, ColFlowControl, ColDialogs},
     0,
     0,
     1},
    {"TokenRingAtFour",
     kCtTokenRing,
     "Tau-440",
     0,
     0,
     0,
     {"Copper", "4M", "Half", "", "", "All 0s", "* / +"},
     {ColMedia, ColAutoNegotiation, ColFlowControl},
     0,
     0,
     1},
    {"TokenRingAtSixteen",
     kCtTokenRing,
     "Tau-440",
     1,
     1,
     0,
     {"Copper", "16M", "Full", "", "", "All 0s", "* / +"},
     {ColMedia, ColAutoNegotiation, ColFlowControl},
     1,
     1,
     1},
    {"WholeNumberHundredOpensFlowControl",
     kActive,
     "Delta-100A",
     0,
     0,
     0,
     {"Copper", "10 M", "Half", "", "Disable", "All 0s", "*"},
     {ColMedia, ColSpeed, ColDuplex, ColAutoNegotiation},
     0,
     0,
     1},
    {"HundredInsideALongerNumberDoesNot",
     kActive,
     "Gamma-1000",
     0,
     0,
     0,
     {"Copper", "10 M", "Half", "", "", "All 0s", "*"},
     {ColMedia, ColSpeed, ColDuplex, ColAutoNegotiation, ColFlowControl},
     0,
     0,
     1},
    {"WanHasNoSpeedOrDuplex",
     kCtWanFrameRelay,
     "Lambda-580",
     0,
     0,
     0,
     {"Copper", "", "", "", "", "All 0s", "*"},
     {ColMedia, ColSpeed, ColDuplex, ColAutoNegotiation, ColFlowControl},
     0,
     0,
     1},
};

class AllCdRowRules : public AllCdFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(AllCdRowRules, CellsLocksAndCorrections) {
    const RowCase& c = GetParam();
    PortStructure& rec = add(c.type, c.model);
    rec.iSpeedLevel = c.speed;
    rec.iDuplexLevel = c.duplex;
    rec.ucMediaType = c.media;
    FrmAllCd& g = open();
    const std::array<int32_t, 7> columns = {
        ColMedia, ColSpeed, ColDuplex, ColAutoNegotiation, ColFlowControl, ColProtocol, ColDialogs};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(cell(1, columns[i]), c.texts[i]) << "column " << columns[i];
    }
    for (int32_t col = ColMedia; col <= ColDialogs; ++col) {
        EXPECT_EQ(g.isLocked(1, col), c.locked.contains(col)) << "column " << col;
    }
    EXPECT_TRUE(g.isLocked(1, ColCardModel));
    EXPECT_EQ(cell(1, ColCardModel), c.model);
    EXPECT_EQ(rec.iSpeedLevel, c.speedAfter);
    EXPECT_EQ(rec.iDuplexLevel, c.duplexAfter);
    EXPECT_EQ(rec.ucMediaType, c.mediaAfter);
}

INSTANTIATE_TEST_SUITE_P(Cards, AllCdRowRules, ::testing::ValuesIn(kRowCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AllCdFixture, SkippedAndUnusablePortsLeaveGapsInTheNumbers) {
    add(kCtFastX, "Delta-110");
    add(kCtGigabit, "Chi-800A");
    add(kCtFastX, "Delta-110");
    add(kCtFastX, "Delta-110", 0); // not reserved
    add(kCtAtmSignaling, "Iota-550A");
    add(kCtFastX, "Delta-110", 3);
    FrmAllCd& g = open();
    EXPECT_EQ(g.dataRows(), 3);
    EXPECT_EQ(g.book().rowHeading(1), "001 - (01,01,01)");
    EXPECT_EQ(g.book().rowHeading(2), "003 - (01,01,03)");
    EXPECT_EQ(g.book().rowHeading(3), "006 - (01,02,02)");
    EXPECT_EQ(g.book().cornerText(), "Index - (Hub,Slot,Port)");
    EXPECT_EQ(g.book().colHeading(ColMacSource), "Tessel's\r\nMAC");
}

TEST_F(AllCdFixture, EveryPortSkippedLeavesOneEmptyRowAndNotConnectedNone) {
    add(kCtGigabit, "Xi-700");
    FrmAllCd& g = open();
    EXPECT_EQ(g.dataRows(), 1);
    EXPECT_EQ(g.book().rowHeading(1), "");
    EXPECT_TRUE(close()); // nothing changed: closes without a question
    EXPECT_TRUE(shown.empty());
}

TEST_F(AllCdFixture, AddressesShowInTheirFormsAndIpxRowsShowTheirNetworks) {
    PortStructure& ip = add(kCtFastX, "Delta-110");
    ip.iProtocol = 5;
    const uint8_t mac[6] = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    std::memcpy(ip.MACSourceAddr, mac, 6);
    const uint8_t src[4] = {192, 168, 1, 10};
    std::memcpy(ip.IPSourceAddr, src, 4);
    PortStructure& ipx = add(kCtFastX, "Delta-110");
    ipx.iProtocol = 7;
    const uint8_t net[4] = {0, 0, 0xFF, 0x01};
    std::memcpy(ipx.IPXNetworkSource, net, 4);
    std::memcpy(ipx.IPSourceAddr, src, 4);
    FrmAllCd& g = open();
    EXPECT_EQ(cell(1, ColMacSource), "00 0A 1B 2C 3D 4E");
    EXPECT_EQ(cell(1, ColSourceAddress), "192.168.001.010");
    EXPECT_EQ(cell(1, ColDestinationAddress), "000.000.000.000");
    EXPECT_EQ(cell(2, ColProtocol), "IPX");
    EXPECT_EQ(cell(2, ColSourceAddress), "0000FF01");
    EXPECT_EQ(cell(2, ColDestinationAddress), "00000000");
    EXPECT_EQ(g.copies().IPSource[1], 0xC0A8010Au); // both kinds kept for a protocol change
    EXPECT_FALSE(g.isLocked(2, ColSourceAddress));
}

class AllCdClosing : public AllCdFixture {
protected:
    // Two rows: a gigabit card and a 10/100 card at "130" that loading corrects.
    void SetUp() override {
        PortStructure& gig = add(kCtGigabit, "Delta-170");
        gig.cUseAutoNegotiation = 3;
        gig.cObeyPauseControl = 1;
        gig.iProtocol = 7;
        const uint8_t ip[4] = {10, 0, 0, 1};
        std::memcpy(gig.IPSourceAddr, ip, 4);
        add(kCtFastX, "Delta-130");
    }
    // Marks the grid changed without changing a setting.
    void touch() { grid->ChangeFlowControl(1); }
};

TEST_F(AllCdClosing, NoKeepsTheLoadingCorrectionsOnlyAndCancelStaysOpen) {
    open();
    EXPECT_EQ(data.PortTable[1].iSpeedLevel, 1); // corrected at once
    touch();
    answers = {testing::kCancelAnswer, testing::kNoAnswer};
    EXPECT_FALSE(close());
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Update all Tessels' settings?");
    EXPECT_EQ(shown[0].type, kMbYesNoCancel | kMbQuestion);
    EXPECT_TRUE(close());
    EXPECT_EQ(data.PortTable[0].AFN.uiLinkConfiguration, 0); // no write-back
    EXPECT_EQ(data.PortTable[1].iDuplexLevel, 1);
    EXPECT_EQ(data.ConfigModified, kFalse);
}

TEST_F(AllCdClosing, YesWritesEveryRowBack) {
    open();
    type(1, ColMacSource, "1"); // typed: 00 00 00 00 00 01
    type(1, ColSourceAddress, "12G4");
    shown.clear();
    grid->book().setTextAt(1, ColMacDestination, "1"); // a lone character in a cell
    grid->book().setTextAt(1, ColSourceAddress, "0000ABCD");
    answers = {testing::kYesAnswer};
    EXPECT_TRUE(close());
    const PortStructure& gig = data.PortTable[0];
    EXPECT_EQ(bytes(gig.MACDestinationAddr, 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(bytes(gig.MACSourceAddr, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(bytes(gig.IPXNetworkSource, 4), (std::vector<uint8_t>{0, 0, 0xAB, 0xCD}));
    EXPECT_EQ(bytes(gig.IPSourceAddr, 4), (std::vector<uint8_t>{10, 0, 0, 1})); // IPX row
    // Auto-negotiation forced: the gigabit negotiation record with flow control.
    EXPECT_EQ(gig.AFN.ucMode, 1);
    EXPECT_EQ(gig.AFN.ucRestart, 1);
    EXPECT_EQ(gig.AFN.uiLinkConfiguration, 0x1A0);
    EXPECT_EQ(gig.AFN.ucEnableCCode, 0);
    EXPECT_EQ(data.PortTable[1].iSpeedLevel, 1);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(AllCdClosing, AutoNegotiationDisabledGivesTheFixedLink) {
    open();
    grid->book().setSelection(1, ColAutoNegotiation, 1, ColAutoNegotiation);
    grid->ChangeAutoNegotiation(1);
    answers = {testing::kYesAnswer};
    EXPECT_TRUE(close());
    EXPECT_EQ(data.PortTable[0].AFN.ucMode, 0);
    EXPECT_EQ(data.PortTable[0].AFN.uiLinkConfiguration, 0x20);
    EXPECT_EQ(cell(1, ColAutoNegotiation), "Disable");
}

TEST_F(AllCdFixture, RowsTheCopiesCannotHoldShowEmptyLockedCellsAndBuildingGoesOn) {
    add(kCtFastX, "Delta-110").iProtocol = 12; // a stored protocol without a text
    add(kCtFastX, "Delta-110").iProtocol = 5;
    while (ports.size() < size_t(kAllCdSlots)) {
        add(kCtFastX, "Delta-110", 0);
    }
    add(kCtFastX, "Delta-110"); // port index 641
    FrmAllCd& g = open();
    ASSERT_EQ(g.dataRows(), 3);
    EXPECT_EQ(g.book().rowHeading(3), "641 - (01,161,01)");
    for (const int32_t r : {1, 3}) {
        EXPECT_EQ(cell(r, ColProtocol), "");
        EXPECT_EQ(cell(r, ColMacSource), "");
        EXPECT_TRUE(g.isLocked(r, ColMacSource));
    }
    EXPECT_EQ(cell(2, ColProtocol), "IP"); // the row after it is built
    const auto before = RecordBytes(data.PortTable[0]);
    g.book().setSelection(1, 1, 3, 1);
    g.ChangeProtocol(7);
    answers = {testing::kYesAnswer};
    EXPECT_TRUE(close());
    EXPECT_EQ(RecordBytes(data.PortTable[0]), before);
    EXPECT_EQ(data.PortTable[1].iProtocol, 7);
}

} // namespace
} // namespace benchgui
