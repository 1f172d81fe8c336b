// The all-cards grid's bulk changes over a column or the selected rows: which cards take each
// setting and what they show, the dependent speed and duplex cells, and the per-port copies.
#include "all_cd_fixture.h"

#include "benchgui/core/card_types.h"

namespace benchgui {
namespace {

using testing::AllCdFixture;

// Nine cards, one to a row, chosen so that each bulk change meets cards that take it, cards that
// limit it and cards that pass it by.
class AllCdChanges : public AllCdFixture {
protected:
    // Row 0 is the heading, so cards start at 1, and the per-port copies are indexed with row - 1.
    enum Row : int32_t {
        kFast = 1,
        kFast130,
        kRing,
        kOmega,
        kOpenGig,
        kFibreGig,
        kDualCopper,
        kAtm,
        kOmega460A,
    };
    // The cards must be added in the order of Row, as the names stand for the positions. The grid
    // is opened last, when all cards are there.
    void SetUp() override {
        add(kCtFastX, "Delta-110");
        add(kCtFastX, "Delta-130");
        add(kCtTokenRing, "Tau-440");
        add(kCtGigabit, "Omega-460B");
        add(kCtGigabit, "Delta-370");
        add(kCtGigabit, "Delta-160");
        // Media 1 is copper, which leaves this row's speed and duplex open to changes; 0 would be
        // fiber.
        add(kCtGigabit, "Delta-250A").ucMediaType = 1;
        add(kCtAtmSignaling, "Zeta-520");
        add(kCtGigabit, "Omega-460A");
        open();
    }
    // A right click in the heading row makes the next change apply to the whole column.
    void wholeColumn(int32_t col) { grid->RightClick(0, col); }
    const AllCdCopies& cp() const { return grid->copies(); }
};

TEST_F(AllCdChanges, HighSpeedOverTheColumnByCard) {
    wholeColumn(ColSpeed);
    // The same request gives each card its own high speed: the ring card shows 16M and the ATM
    // card 155M.
    grid->ChangeSpeed(2);
    const std::pair<int32_t, const char*> expected[] = {
        {kFast, "100M"},       {kFast130, "100M"}, {kRing, "16M"},
        {kOmega, "1 GB"},      {kOpenGig, "1 GB"}, {kFibreGig, "1 GB"},
        {kDualCopper, "1 GB"}, {kAtm, "155M"},     {kOmega460A, "1 GB"},
    };
    for (const auto& [row, text] : expected) {
        EXPECT_EQ(cell(row, ColSpeed), text) << "row " << row;
    }
    // At 1 GB the copper row is set to full duplex too, without a duplex change being asked for.
    EXPECT_EQ(cell(kDualCopper, ColDuplex), "Full");
    EXPECT_EQ(cp().Duplex[kDualCopper - 1], 1);
    // The copy holds the card's own code and not the number asked for: 16M is 1 on the ring card,
    // 1 GB is 2 on the gigabit card.
    EXPECT_EQ(cp().Speed[kRing - 1], 1);
    EXPECT_EQ(cp().Speed[kOmega - 1], 2);
    EXPECT_EQ(cp().Speed[kOmega460A - 1], 0); // locked: passed by
    EXPECT_TRUE(grid->gridChanged());
}

TEST_F(AllCdChanges, LowSpeedOnTheSelectedRowsOnly) {
    // The selection lies in the model column: only its rows count, not its columns.
    select(kRing, ColCardModel, kOmega, ColCardModel);
    grid->ChangeSpeed(0);
    EXPECT_EQ(cell(kRing, ColSpeed), "4M");
    EXPECT_EQ(cp().Speed[kRing - 1], 0);
    // This card goes no lower than 100M, so the request for 0 ends as code 1.
    EXPECT_EQ(cell(kOmega, ColSpeed), "100M");
    EXPECT_EQ(cp().Speed[kOmega - 1], 1);
    EXPECT_EQ(cell(kFast, ColSpeed), "10 M"); // outside the selection
}

TEST_F(AllCdChanges, DuplexKeepsTheFixedCards) {
    wholeColumn(ColSpeed);
    // Needed first: it is the 1 GB speed that keeps this row at full duplex when half is asked for
    // below.
    grid->ChangeSpeed(2); // the copper dual-media row at 1 GB
    wholeColumn(ColDuplex);
    grid->ChangeDuplex(0);
    EXPECT_EQ(cell(kFast, ColDuplex), "Half");
    // This card stays at full duplex at 100M, unlike the other fast card, and its copy keeps 1 as
    // well.
    EXPECT_EQ(cell(kFast130, ColDuplex), "Full");
    EXPECT_EQ(cp().Duplex[kFast130 - 1], 1);
    EXPECT_EQ(cell(kDualCopper, ColDuplex), "Full");
    EXPECT_EQ(cell(kFibreGig, ColDuplex), "Full"); // locked
    EXPECT_EQ(cp().Duplex[kDualCopper - 1], 1);
}

TEST_F(AllCdChanges, FibreLocksSpeedAndDuplexAndCopperOpensThem) {
    wholeColumn(ColMedia);
    grid->ChangeMedia(0);
    EXPECT_EQ(cell(kDualCopper, ColMedia), "Fiber");
    EXPECT_EQ(cell(kDualCopper, ColSpeed), "1 GB");
    EXPECT_EQ(cell(kDualCopper, ColDuplex), "Full");
    EXPECT_TRUE(grid->isLocked(kDualCopper, ColSpeed));
    EXPECT_TRUE(grid->isLocked(kDualCopper, ColDuplex));
    EXPECT_EQ(cell(kFast, ColMedia), "Copper"); // locked media: passed by
    wholeColumn(ColSpeed);
    // Tries the lock: the low speed must not reach the fiber row.
    grid->ChangeSpeed(0);
    EXPECT_EQ(cell(kDualCopper, ColSpeed), "1 GB");
    wholeColumn(ColMedia);
    // Going back to copper removes the locks but leaves the speed as fiber set it.
    grid->ChangeMedia(1);
    EXPECT_FALSE(grid->isLocked(kDualCopper, ColSpeed));
    EXPECT_EQ(cell(kDualCopper, ColSpeed), "1 GB");
    EXPECT_EQ(cp().Media[kDualCopper - 1], 1);
}

TEST_F(AllCdChanges, ProtocolSwitchesTheAddressCellsAndAtmSendsAllCsForIpx) {
    // Typed before the switch, so that the address has to survive a change to IPX and back.
    type(kFast, ColSourceAddress, "10.1.2.3");
    wholeColumn(ColProtocol);
    grid->ChangeProtocol(7);
    EXPECT_EQ(cell(kAtm, ColProtocol), "All Cs");
    // The ATM card cannot send IPX; code 4, shown as All Cs, replaces the 7 asked for.
    EXPECT_EQ(cp().Protocol[kAtm - 1], 4);
    EXPECT_EQ(cell(kFast, ColProtocol), "IPX");
    // The IPX number is kept apart from the IP address: the cell shows zeros now and the old
    // address again once protocol 5 is set.
    EXPECT_EQ(cell(kFast, ColSourceAddress), "00000000");
    grid->ChangeProtocol(5);
    EXPECT_EQ(cell(kFast, ColSourceAddress), "010.001.002.003");
}

TEST_F(AllCdChanges, FlowControlAndAutoNegotiationOnlyWhereTheCardTakesThem) {
    wholeColumn(ColFlowControl);
    grid->ChangeFlowControl(1);
    EXPECT_EQ(cell(kFast, ColFlowControl), "Enable");
    EXPECT_EQ(cell(kRing, ColFlowControl), "");
    // A card that does not take the setting keeps both an empty cell and a 0 in its copy, so the
    // two do not drift apart.
    EXPECT_EQ(cp().FlowControl[kRing - 1], 0);
    wholeColumn(ColAutoNegotiation);
    grid->ChangeAutoNegotiation(3);
    EXPECT_EQ(cell(kOpenGig, ColAutoNegotiation), "Force");
    EXPECT_EQ(cp().AutoNegotiation[kOpenGig - 1], 3);
    for (const int32_t row : {int32_t(kRing), int32_t(kAtm), int32_t(kOmega460A)}) {
        EXPECT_EQ(cell(row, ColAutoNegotiation), "") << "row " << row;
        EXPECT_EQ(cp().AutoNegotiation[size_t(row - 1)], 0);
    }
}

TEST_F(AllCdChanges, AnyCallMakesClosingAsk) {
    select(20, 1, 30, 1); // below the rows: changes nothing
    // The call alone marks the grid as changed, even though no row was reached; hence the question
    // on closing.
    grid->ChangeDuplex(1);
    answers = {testing::kNoAnswer};
    EXPECT_TRUE(close());
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Update all Tessels' settings?");
}

} // namespace
} // namespace benchgui
