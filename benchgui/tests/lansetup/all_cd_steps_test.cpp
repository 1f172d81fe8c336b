// The all-cards grid's address stepping: MAC bytes and IP octets offset by the row distance and
// held within 0 to 255, IP stepping only on IP and UDP rows, IPX numbers counted over the IPX
// rows only.
#include "all_cd_fixture.h"

#include "benchgui/core/card_types.h"

namespace benchgui {
namespace {

using testing::AllCdFixture;

class AllCdSteps : public AllCdFixture {
protected:
    // Rows of the given protocols.
    void rows(std::initializer_list<int16_t> protocols) {
        for (const int16_t p : protocols) {
            add(kCtFastX, "Delta-110").iProtocol = p;
        }
        open();
    }
    // A right click on the column (so the commands know their mode) and a selection.
    void over(int32_t col, int32_t r1, int32_t r2, int32_t c2 = 0) {
        grid->RightClick(1, col);
        select(r1, col, r2, c2 == 0 ? col : c2);
    }
    std::vector<std::string> column(int32_t col, int32_t r1, int32_t r2) const {
        std::vector<std::string> out;
        for (int32_t r = r1; r <= r2; ++r) {
            out.push_back(cell(r, col));
        }
        return out;
    }
};

TEST_F(AllCdSteps, MacBytesStepFromTheFirstRowAndSaturate) {
    rows({0, 0, 0, 0});
    type(1, ColMacSource, "001122334455FE");
    type(1, ColMacSource, "00 11 22 33 44 FE");
    type(2, ColMacSource, "AA AA AA AA AA 00");
    over(ColMacSource, 1, 9);
    grid->Increment(0);
    EXPECT_EQ(column(ColMacSource, 1, 4),
              (std::vector<std::string>{"00 11 22 33 44 FE", "AA AA AA AA AA FF",
                                        "00 00 00 00 00 FF", "00 00 00 00 00 FF"}));
    type(1, ColMacSource, "01 00 00 00 00 00");
    over(ColMacSource, 1, 4);
    grid->Decrement(5);
    EXPECT_EQ(cell(2, ColMacSource), "00 AA AA AA AA FF");
    EXPECT_EQ(cell(4, ColMacSource), "00 00 00 00 00 FF");
}

TEST_F(AllCdSteps, IpOctetsStepOverIpRowsOnlyAndKeepTheNumbers) {
    rows({5, 6, 7, 5, 5});
    type(1, ColSourceAddress, "10.0.0.1");
    type(3, ColSourceAddress, "abcd");
    over(ColSourceAddress, 1, 5);
    grid->Increment(0);
    EXPECT_EQ(column(ColSourceAddress, 1, 5),
              (std::vector<std::string>{"010.000.000.001", "000.000.000.002", "0000abcd",
                                        "000.000.000.004", "000.000.000.005"}));
    EXPECT_EQ(grid->copies().IPSource[4], 5u);
    EXPECT_EQ(grid->copies().IPSource[1], 2u);
}

TEST_F(AllCdSteps, AnIpOctetSaturatesAt255) {
    rows({5, 5, 5, 5, 5, 5, 5, 5});
    type(1, ColDestinationAddress, "10.250.0.1");
    over(ColDestinationAddress, 1, 8);
    grid->Increment(2);
    std::vector<std::string> seconds;
    for (const std::string& t : column(ColDestinationAddress, 1, 8)) {
        seconds.push_back(t.substr(4, 3));
    }
    EXPECT_EQ(seconds,
              (std::vector<std::string>{"250", "251", "252", "253", "254", "255", "255", "255"}));
}

TEST_F(AllCdSteps, IpxNumbersCountTheIpxRowsOnly) {
    rows({7, 7, 5, 7, 5});
    type(1, ColSourceAddress, "000000FF");
    over(ColSourceAddress, 1, 5);
    grid->IncrementIPX(8);
    EXPECT_EQ(column(ColSourceAddress, 1, 5),
              (std::vector<std::string>{"000000FF", "00000100", "000.000.000.000", "00000101",
                                        "000.000.000.000"}));
    type(1, ColSourceAddress, "1");
    grid->DecrementIPX(9);
    EXPECT_EQ(cell(2, ColSourceAddress), "00000000");
    EXPECT_EQ(cell(4, ColSourceAddress), "00000000");
}

TEST_F(AllCdSteps, TheClickedColumnChoosesTheModeAndTheSelectionStaysInItsColumns) {
    rows({7, 7});
    type(1, ColMacSource, "1");
    type(1, ColSourceAddress, "5");
    over(ColMacSource, 1, 2, ColSourceAddress);
    grid->IncrementIPX(8); // from a MAC column: nothing
    EXPECT_EQ(cell(2, ColSourceAddress), "00000000");
    EXPECT_TRUE(grid->gridChanged());
    grid->Increment(0);
    EXPECT_EQ(cell(2, ColMacSource), "00 00 00 00 00 02");
    over(ColSourceAddress, 1, 2);
    select(1, ColMacSource, 2, ColSourceAddress);
    grid->IncrementIPX(8);
    EXPECT_EQ(cell(2, ColSourceAddress), "00000006");
    EXPECT_EQ(cell(2, ColMacSource), "00 00 00 00 00 02");
}

} // namespace
} // namespace benchgui
