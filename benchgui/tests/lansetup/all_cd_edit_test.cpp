// The all-cards grid's cell edits: the MAC, IP and IPX entry forms with their messages, and the
// clipboard commands, whose texts read back as typed ones would.
#include "all_cd_fixture.h"

#include "benchgui/core/card_types.h"

namespace benchgui {
namespace {

using testing::AllCdFixture;

// Three equal cards that differ only in protocol, because the protocol decides whether an address
// cell takes the IP or the IPX form.
class AllCdEdit : public AllCdFixture {
protected:
    void SetUp() override {
        add(kCtFastX, "Delta-110").iProtocol = 5; // row 1: IP
        add(kCtFastX, "Delta-110").iProtocol = 7; // row 2: IPX
        add(kCtFastX, "Delta-110").iProtocol = 6; // row 3: UDP
        open();
    }
};

// One typed text and its outcome. A null message means that none may appear.
struct Entry {
    int32_t row;
    int32_t col;
    const char* typed;
    bool accepted;
    const char* shows; // the cell afterwards
    const char* message;
};

// The entries build on each other: a refused text must leave what the entry before it put in the
// cell, as "10.1.2" leaves 010.001.002.004. A MAC is filled with zeros on the left or cut after
// twelve digits. An IPX cell keeps the digits as typed, in their case and number.
TEST_F(AllCdEdit, EntriesTakeTheirCellsForm) {
    const Entry entries[] = {
        {1, ColMacSource, "a1b2c3d4e5f6", true, "A1 B2 C3 D4 E5 F6", nullptr},
        {1, ColMacSource, "1", true, "00 00 00 00 00 01", nullptr},
        {1, ColMacDestination, "0A 1B 2C 3D 4E 5F 66", true, "0A 1B 2C 3D 4E 5F", nullptr},
        {1, ColMacDestination, "", true, "00 00 00 00 00 00", nullptr},
        {1, ColSourceAddress, "10.1.2.3", true, "010.001.002.003", nullptr},
        {1, ColSourceAddress, "10,1,2,4", true, "010.001.002.004", nullptr},
        {1, ColSourceAddress, "10.1.2", false, "010.001.002.004", "Wrong IP address format!"},
        {1, ColSourceAddress, "10..2.3", false, "010.001.002.004", "Wrong IP address format!"},
        {1, ColSourceAddress, "-1.2.3.4", false, "010.001.002.004", "Wrong IP address format!"},
        {1, ColDestinationAddress, "10.1.2.", true, "010.001.002.000", nullptr},
        {3, ColSourceAddress, "300.1.2.3", true, "255.001.002.003", nullptr},
        {3, ColSourceAddress, "1234.1.2.3", true, "234.001.002.003", nullptr},
        {2, ColSourceAddress, "1a2b", true, "00001a2b", nullptr},
        {2, ColDestinationAddress, "0123456789", true, "0123456789", nullptr},
        {2, ColSourceAddress, "12G4", false, "00001a2b",
         "IPX address has to be a 10 byte hex number."},
        {1, ColProtocol, "anything", true, "anything", nullptr},
    };
    for (const Entry& e : entries) {
        // Emptied for each entry, so that the size check below counts this entry's messages only.
        shown.clear();
        EXPECT_EQ(type(e.row, e.col, e.typed), e.accepted) << e.typed;
        EXPECT_EQ(cell(e.row, e.col), e.shows) << e.typed;
        if (e.message == nullptr) {
            EXPECT_TRUE(shown.empty()) << e.typed;
        } else {
            ASSERT_EQ(shown.size(), 1U) << e.typed;
            EXPECT_EQ(shown[0].text, e.message);
        }
    }
    EXPECT_TRUE(grid->gridChanged());
    const AllCdCopies& cp = grid->copies();
    // The first part of the address is the highest byte: 0A, 01, 02, 04 for 10.1.2.4.
    EXPECT_EQ(cp.IPSource[0], 0x0A010204u); // the refused entries left it
    EXPECT_EQ(cp.IPRouter[0], 0x0A010200u);
    // 0xEA is 234, what is left of the typed 1234.
    EXPECT_EQ(cp.IPSource[2], 0xEA010203u);
    // Short IPX texts are filled with zeros on the left. Of the ten digits in the next check only
    // the first eight enter the number, while the cell shows all ten.
    EXPECT_EQ(cp.IPXSource[1], 0x00001A2Bu);
    EXPECT_EQ(cp.IPXDestination[1], 0x01234567u);
}

TEST_F(AllCdEdit, TheIpMessageHasTheErrorIconAndTheIpxEntryLosesItsForeignCharacters) {
    std::string text = "10.1.2";
    bool cancel = false;
    // EndEdit works on the active cell, so the cell is chosen before each call; the text goes in
    // by reference and may come back changed.
    grid->book().setActiveCell(1, ColSourceAddress);
    grid->EndEdit(text, cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(text, "10.1.2");
    EXPECT_EQ(shown.back().type, kMbOk | kMbCritical);
    text = "12 34";
    // The first call left this true; without the reset the second check would prove nothing.
    cancel = false;
    grid->book().setActiveCell(2, ColSourceAddress);
    grid->EndEdit(text, cancel);
    EXPECT_TRUE(cancel);
    // The blank is taken out of the text, but the entry is still refused, so the user finds the
    // cleaned digits in the editor.
    EXPECT_EQ(text, "1234");
    EXPECT_EQ(shown.back().type, kMbOk);
}

TEST_F(AllCdEdit, PastedAndFilledAddressesReadBackAsTypedOnes) {
    // One row is selected but two are pasted: the text decides how far down the paste goes.
    select(1, ColMacSource, 1, ColSourceAddress);
    // A tab parts the cells and a line end the rows. The second row starts with a tab, so its MAC
    // is empty and becomes zeros. Its 00ff lands in the IPX row and is read in that form.
    clipboard.setText("001122334455\t10.1.2.3\r\n\t00ff\r\n");
    grid->EditCopyPaste(2);
    EXPECT_EQ(cell(1, ColMacSource), "00 11 22 33 44 55");
    EXPECT_EQ(cell(1, ColSourceAddress), "010.001.002.003");
    EXPECT_EQ(cell(2, ColMacSource), "00 00 00 00 00 00");
    EXPECT_EQ(cell(2, ColSourceAddress), "000000ff"); // the digits as they came
    EXPECT_EQ(grid->copies().IPSource[0], 0x0A010203u);
    EXPECT_EQ(grid->copies().IPXSource[1], 0xFFu);
    // Copy down and copy right over the IP rows: the per-port numbers follow.
    select(1, ColSourceAddress, 3, ColSourceAddress);
    // Command 5 copies the top row down and command 4 below copies the left column to the right; 2
    // above was paste.
    grid->EditCopyPaste(5);
    EXPECT_EQ(cell(3, ColSourceAddress), "010.001.002.003");
    EXPECT_EQ(grid->copies().IPSource[2], 0x0A010203u);
    select(1, ColSourceAddress, 1, ColDestinationAddress);
    grid->EditCopyPaste(4);
    EXPECT_EQ(grid->copies().IPRouter[0], 0x0A010203u);
}

TEST_F(AllCdEdit, CutClearsOnlyTheAddressCellsOfTheDataRowsAndCopyTakesThem) {
    type(1, ColSourceAddress, "10.1.2.3");
    // The selection is larger than the command may use, with columns on both sides of the
    // addresses and rows below the third.
    select(1, ColProtocol, 9, ColDialogs);
    grid->EditCopyPaste(1);
    EXPECT_EQ(clipboard.text().substr(0, 17), "00 00 00 00 00 00");
    // The copy narrows the selection itself to the address columns of the three data rows, and the
    // cut that follows works on that range.
    EXPECT_EQ(grid->book().selection(),
              (tbxui::WbRange{1, ColMacDestination, 3, ColDestinationAddress}));
    grid->EditCopyPaste(0);
    // Protocol and dialog cells were in the first selection and must come through the cut
    // unchanged.
    EXPECT_EQ(cell(1, ColProtocol), "IP");
    EXPECT_EQ(cell(1, ColDialogs), "*");
    EXPECT_EQ(cell(1, ColMacSource), "00 00 00 00 00 00"); // an empty MAC reads as zeros
    EXPECT_EQ(cell(1, ColSourceAddress), "");
    EXPECT_NE(clipboard.text().find("010.001.002.003"), std::string::npos);
}

} // namespace
} // namespace benchgui
