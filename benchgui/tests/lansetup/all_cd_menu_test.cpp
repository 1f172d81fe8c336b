// The all-cards grid's right click: which pop-up menu each column opens, the items it greys or
// hides, the state it leaves for the commands, and the chosen item's method.
#include "all_cd_fixture.h"

#include "benchgui/core/card_types.h"
#include "benchgui/lansetup/frm_menu.h"
#include "benchgui/lansetup/frm_prop.h"
#include "benchgui/lansetup/net_ip_frm.h"

namespace benchgui {
namespace {

using testing::AllCdFixture;

class AllCdMenu : public AllCdFixture {
protected:
    void SetUp() override {
        add(kCtFastX, "Delta-110");       // row 1
        add(kCtAtmSignaling, "Zeta-520"); // row 2
        add(kCtTokenRing, "Tau-440");     // row 3
        open();
    }
    // The caption of the menu shown last, or "" when none showed.
    std::string shownMenu(size_t before) const {
        return popups.shown.size() > before ? popups.shown.back().caption : std::string();
    }
    std::string click(int32_t row, int32_t col) {
        const size_t before = popups.shown.size();
        grid->RightClick(row, col);
        return shownMenu(before);
    }
    const tbxui::FormMenuItem& item(size_t i) const { return popups.shown.back().items.at(i); }
    std::vector<std::string> visibleFills() const {
        std::vector<std::string> out;
        for (const tbxui::FormMenuItem& f : popups.shown.back().items.at(6).items) {
            if (f.visible) {
                out.push_back(f.caption);
            }
        }
        return out;
    }
};

TEST_F(AllCdMenu, EachColumnOpensItsMenuAndLockedCellsNone) {
    const std::pair<int32_t, const char*> columns[] = {
        {0, ""},
        {ColCardModel, ""},
        {ColMedia, ""}, // locked on a 10/100 card
        {ColSpeed, "Speed"},
        {ColDuplex, "Duplex"},
        {ColAutoNegotiation, "Auto"},
        {ColFlowControl, "Flow"},
        {ColProtocol, "Protocol"},
        {ColMacDestination, "Edit"},
        {ColSourceAddress, "Edit"},
        {ColDialogs, "Dialog"},
    };
    for (const auto& [col, menu] : columns) {
        EXPECT_EQ(click(1, col), menu) << "column " << col;
    }
    grid->RightClick(1, ColSpeed);
    grid->RightClick(1, ColCardModel); // locked: nothing changes
    EXPECT_FALSE(grid->wholeColumn());
    EXPECT_EQ(grid->popupColumn(), ColSpeed);
    EXPECT_EQ(click(0, ColMedia), "Media");
    EXPECT_TRUE(grid->wholeColumn());
    EXPECT_EQ(click(0, ColDialogs), "");
    EXPECT_EQ(grid->popupColumn(), ColMedia);
    EXPECT_EQ(click(0, ColCardModel), "");
    EXPECT_EQ(grid->popupColumn(), ColCardModel);
}

TEST_F(AllCdMenu, IpxIsGreyedForAtmAndTheHeadingKeepsTheLastState) {
    click(2, ColProtocol);
    EXPECT_FALSE(item(kProtocolIpxItem).enabled);
    click(0, ColProtocol);
    EXPECT_FALSE(item(kProtocolIpxItem).enabled);
    click(1, ColProtocol);
    EXPECT_TRUE(item(kProtocolIpxItem).enabled);
}

TEST_F(AllCdMenu, RingPropertiesOnlyForTokenRingRowsAndAtmDialogCellsLocked) {
    click(1, ColDialogs);
    EXPECT_FALSE(item(kRingPropertiesItem).enabled);
    click(3, ColDialogs);
    EXPECT_TRUE(item(kRingPropertiesItem).enabled);
    EXPECT_EQ(click(2, ColDialogs), "");
}

TEST_F(AllCdMenu, FillItemsFollowTheAddressKind) {
    click(1, ColSourceAddress);
    EXPECT_EQ(visibleFills(),
              (std::vector<std::string>{"0.0.0.x", "0.0.x.0", "0.x.0.0", "x.0.0.0"}));
    click(1, ColMacSource);
    EXPECT_EQ(visibleFills(), (std::vector<std::string>{"00 00 00 00 00 xx", "00 00 00 00 xx 00",
                                                        "00 00 00 xx 00 00", "00 00 xx 00 00 00",
                                                        "00 xx 00 00 00 00", "xx 00 00 00 00 00"}));
}

TEST_F(AllCdMenu, AChosenItemCallsTheGridWithItsIndex) {
    popups.answers = {tbxui::FormMenuChoice{"mnuProtocol", 5},
                      tbxui::FormMenuChoice{"mnuSpeed", 2}};
    grid->RightClick(1, ColProtocol);
    EXPECT_EQ(cell(1, ColProtocol), "IP");
    grid->RightClick(0, ColSpeed); // the whole column
    EXPECT_EQ(cell(1, ColSpeed), "100M");
    EXPECT_EQ(cell(3, ColSpeed), "16M");
    EXPECT_TRUE(grid->gridChanged());
    EXPECT_EQ(grid->menu().caption(), "Form1");
    EXPECT_TRUE(grid->menu().loaded());
    answers = {testing::kNoAnswer};
    grid->unload(tbxui::UnloadMode::Code);
    EXPECT_FALSE(grid->menu().loaded());
}

TEST_F(AllCdMenu, DialogItemsWorkOnTheGridsCopiesAndTheSystemOffsetStaysAfterNo) {
    makeDialog = [this](PortDialog d) -> std::unique_ptr<tbxui::Form> {
        if (d == PortDialog::TokenRing) {
            return std::make_unique<FrmProp>(data.ports(), data.config(), data.prompt(),
                                             [this] { return ports; });
        }
        return std::make_unique<NetIPFrm>(data.ports(), [this] { return ports; });
    };
    data.PortTable[2].TR.bUseSRA = 1;
    data.PortTable[2].TR.cSRA[0] = 0x82; // broadcast: the system offset box is open
    open();
    runner.then([](tbxui::Form& f) {
        auto& ring = dynamic_cast<FrmProp&>(f);
        ring.controls().userClick(IDC_PROP_CHECKSENDMONITORPOLLS);
        ring.controls().userType(IDC_PROP_TEXTSYSTEMOFFSET, "9");
        ring.CommandOK();
    });
    popups.answers = {tbxui::FormMenuChoice{"mnuDialog", 1}};
    grid->RightClick(3, ColDialogs);
    EXPECT_EQ(data.CurrentPortIndex, 3);
    EXPECT_EQ(grid->copies().TokenRing[2].bSendMonitorPolls, -1);
    EXPECT_EQ(data.PortTable[2].TR.bSendMonitorPolls, 0);
    runner.then([](tbxui::Form& f) {
        auto& nets = dynamic_cast<NetIPFrm&>(f);
        nets.book().userEndEdit(1, 1, "10");
        nets.Command5(); // cancelled: the copy stays
    });
    grid->book().setActiveCell(1, ColDialogs);
    grid->LoadDialog(0);
    EXPECT_EQ(grid->copies().NetsIPs[0][0], 0u);
    answers = {testing::kNoAnswer};
    EXPECT_TRUE(close());
    EXPECT_EQ(data.PortTable[2].TR.bSendMonitorPolls, 0);
    EXPECT_EQ(data.PortTable[2].iTRSourceRouteOffset, 9); // stored by the dialog itself
}

} // namespace
} // namespace benchgui
