// The settings controls of the per-port tabs: a port shown by the tab loads its row through the
// forms regime (every position set by code runs its handler), and every change lands in the row.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/mainwin/line_rates.h"
#include "benchgui/mainwin/port_settings.h"

#include "mainwin/port_tabs_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace benchgui {
namespace {

constexpr int32_t kFullDuplexProperty = 4;

class PortSettingsTest : public PortTabsTest {
protected:
    PortSettingsTest() {
        settings.install();
        panel.hooks.showPortSettings = [this](int32_t t, int32_t n) {
            settings.ShowPortSettings(t, n);
        };
        panel.hooks.showTokenRing = [this](int32_t t, int32_t n) {
            settings.DisplayTokenRingProperty(t, n);
        };
        panel.hooks.showFrameRelay = [this](int32_t t, int32_t n) {
            settings.DisplayFrameRelayProperty(t, n);
        };
    }
    PortSettingsHost host() {
        PortSettingsHost h;
        h.ports = [this] { return ports; };
        h.elanNames = [this] { return elans; };
        h.dialogAvailable = [this](PortDialog) { return dialogsThere; };
        return h;
    }
    // Shows a single port of the given card on tab 0.
    PortStructure& show(int32_t type, std::string model, int32_t property = kFullDuplexProperty) {
        ports = {{0, 1, 0, type, 1, std::move(model), property}};
        panel.DisplayPort(0, 1, true);
        return row();
    }
    void redisplay() { panel.DisplayPort(0, 1, true); }
    PortStructure& row() { return data.PortTable[0]; }
    tbxui::ControlId id(PortPanelControl ctl) const { return PortPanel::id(0, ctl); }
    std::vector<std::string> entries(PortPanelControl list) const {
        std::vector<std::string> out;
        out.reserve(size_t(std::max(c.itemCount(id(list)), 0)));
        for (int32_t i = 0; i < c.itemCount(id(list)); ++i) {
            out.push_back(c.itemText(id(list), i));
        }
        return out;
    }
    std::string text(PortPanelControl ctl) const { return c.text(id(ctl)); }
    int32_t sel(PortPanelControl ctl) const { return c.selection(id(ctl)); }
    bool enabled(PortPanelControl ctl) const { return c.isEnabled(id(ctl)); }
    bool shown(PortPanelControl ctl) const { return c.isVisible(id(ctl)); }
    void choose(PortPanelControl ctl, int32_t index) { c.userSelect(id(ctl), index); }

    std::vector<std::string> elans;
    bool dialogsThere = true;
    PortSettings settings{data.ports(), data.setup(), data.config(), c, panel, host()};
};

using V = std::vector<std::string>;

TEST_F(PortSettingsTest, ShowingAPortAppliesTheCardRules) {
    struct Case {
        const char* name;
        int32_t type;
        const char* model;
        int32_t property;
        int16_t speed, duplex; // stored before
        int16_t wantSpeed, wantDuplex;
        V duplexEntries;
        bool speedEnabled, duplexEnabled;
    } cases[] = {
        {"no full duplex", 3, "Delta-110A", 0, 1, 1, 1, 0, {"Half"}, true, true},
        {"one speed", 2, "Alpha-10", 4, 1, 1, 0, 1, {"Half", "Full"}, true, true},
        {"token ring 4M", 4, "Mu-400", 4, 0, 1, 0, 0, {"Half", "Full"}, true, false},
        {"token ring 16M", 4, "Mu-400", 4, 1, 1, 1, 1, {"Half", "Full"}, true, true},
        {"model 130", 3, "Delta-130A", 4, 0, 0, 1, 1, {"Half", "Full"}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        data = ModuleData{};
        data.PortTable[0].iSpeedLevel = k.speed;
        data.PortTable[0].iDuplexLevel = k.duplex;
        data.PortTable[0].TR.iTR_EarlyTokenRelease = 1;
        show(k.type, k.model, k.property);
        EXPECT_EQ(row().iSpeedLevel, k.wantSpeed);
        EXPECT_EQ(row().iDuplexLevel, k.wantDuplex);
        EXPECT_EQ(sel(kPanelSpeedLevel), k.wantSpeed);
        EXPECT_EQ(sel(kPanelDuplex), k.wantDuplex);
        EXPECT_EQ(entries(kPanelDuplex), k.duplexEntries);
        EXPECT_EQ(enabled(kPanelSpeedLevel), k.speedEnabled);
        EXPECT_EQ(enabled(kPanelDuplex), k.duplexEnabled);
        EXPECT_EQ(data.ConfigModified, kTrue); // the refilled lists ran their handlers
    }
}

TEST_F(PortSettingsTest, TokenRingAt4MbitClearsEarlyReleaseAndIpTurnsSnapOn) {
    row().TR.iTR_EarlyTokenRelease = 1;
    row().iProtocol = kContentUdp;
    show(4, "Mu-400");
    EXPECT_EQ(row().TR.iTR_EarlyTokenRelease, 0);
    EXPECT_EQ(text(kPanelTrEarly), "No Early Token Release");
    EXPECT_EQ(row().TR.bUseSNAPFrames, 1);
    EXPECT_EQ(text(kPanelTrSnap), "Use SNAP Frames");
    EXPECT_EQ(text(kPanelTrMau), "As Station");
    EXPECT_FALSE(shown(kPanelCheck8023));
    EXPECT_FALSE(shown(kPanelLLC1));
    choose(kPanelSpeedLevel, 1);
    EXPECT_TRUE(enabled(kPanelDuplex));
    choose(kPanelProtocol, 0); // back to a fill pattern: SNAP stays
    EXPECT_EQ(row().TR.bUseSNAPFrames, 1);
    EXPECT_FALSE(enabled(kPanelEdit1));
}

TEST_F(PortSettingsTest, GigabitNegotiationAndFlowControlAreMirroredIntoAfn) {
    row().cUseAutoNegotiation = 3;
    row().cObeyPauseControl = 1;
    show(8, "Omega-400");
    EXPECT_EQ(sel(kPanelAutoNeg), 1);
    EXPECT_EQ(row().AFN.ucMode, 1);
    EXPECT_EQ(row().AFN.ucRestart, 1);
    EXPECT_EQ(row().AFN.ucEnableCCode, 0);
    EXPECT_EQ(row().AFN.uiLinkConfiguration, 0x01A0);
    EXPECT_EQ(c.state(id(kPanelAutoNeg)).toolTip, kTipEnableNegotiation);
    choose(kPanelAutoNeg, 0);
    c.userClick(id(kPanelObeyPause));
    EXPECT_EQ(row().cUseAutoNegotiation, 1);
    EXPECT_EQ(row().AFN.ucMode, 0);
    EXPECT_EQ(row().AFN.ucRestart, 0);
    EXPECT_EQ(row().AFN.uiLinkConfiguration, 0x0020);
    EXPECT_EQ(c.state(id(kPanelAutoNeg)).toolTip, kTipDisableNegotiation);
}

TEST_F(PortSettingsTest, NegotiationOnOtherCardsLeavesAfnAlone) {
    row().AFN.ucMode = 7;
    row().AFN.uiLinkConfiguration = 0x1234;
    show(3, "Delta-110A");
    choose(kPanelAutoNeg, 1);
    c.userClick(id(kPanelObeyPause));
    EXPECT_EQ(row().cUseAutoNegotiation, 3);
    EXPECT_EQ(row().cObeyPauseControl, 1);
    EXPECT_EQ(row().AFN.ucMode, 7);
    EXPECT_EQ(row().AFN.uiLinkConfiguration, 0x1234);
}

TEST_F(PortSettingsTest, DualMediaOnFiberOffersGigabitFullDuplexOnly) {
    row().ucMediaType = 0;
    row().iSpeedLevel = 0;
    row().iDuplexLevel = 0;
    show(8, "Delta-250A");
    EXPECT_TRUE(shown(kPanelMedia));
    EXPECT_EQ(entries(kPanelSpeedLevel), V{"1 GB"});
    EXPECT_EQ(entries(kPanelDuplex), V{"Full"});
    EXPECT_EQ(row().iSpeedLevel, 2);
    EXPECT_EQ(row().iDuplexLevel, 1);
    choose(kPanelMedia, 1);
    EXPECT_EQ(row().ucMediaType, 1);
    EXPECT_EQ(entries(kPanelSpeedLevel), (V{"10 M", "100M", "1 GB"}));
    show(3, "Delta-110A");
    EXPECT_FALSE(shown(kPanelMedia));
    EXPECT_FALSE(shown(kPanelLabelMedia));
}

TEST_F(PortSettingsTest, AddressBoxesFollowTheProtocol) {
    const uint8_t mac[] = {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    std::memcpy(row().MACSourceAddr, mac, 6);
    const uint8_t ipx[] = {0x00, 0x00, 0x12, 0x34};
    std::memcpy(row().IPXNetworkSource, ipx, 4);
    const uint8_t ip[] = {192, 168, 100, 1};
    std::memcpy(row().IPSourceAddr, ip, 4);
    row().iProtocol = kContentIpx;
    show(3, "Delta-110A");
    EXPECT_EQ(text(kPanelMacSrc), "000A1B2C3D4E");
    EXPECT_EQ(text(kPanelMacDst), "000000000000");
    EXPECT_EQ(text(kPanelLabel15), "Source Net:");
    EXPECT_EQ(text(kPanelLabel29), "Destination Net:");
    EXPECT_EQ(text(kPanelIPSrc), "00001234");
    EXPECT_EQ(c.state(id(kPanelIPSrc)).maxLength, 8u);
    EXPECT_TRUE(enabled(kPanelEdit1));
    choose(kPanelProtocol, kContentIp);
    EXPECT_EQ(text(kPanelLabel15), "Tessel's IP:");
    EXPECT_EQ(text(kPanelLabel29), "Router's IP:");
    EXPECT_EQ(text(kPanelIPSrc), "192.168.100.001");
    EXPECT_EQ(c.state(id(kPanelIPSrc)).maxLength, 15u);
    choose(kPanelProtocol, kContentAllCs);
    EXPECT_FALSE(shown(kPanelIPSrc));
    EXPECT_FALSE(shown(kPanelLabel29));
    EXPECT_FALSE(enabled(kPanelEdit1));
}

TEST_F(PortSettingsTest, LlcBoxesShowTheHeaderAndFollowThe8023Check) {
    row().ucLLCHeader[0] = 0x0F;
    row().ucLLCHeader[1] = 0xAA;
    row().ucLLCHeader[2] = 0x03;
    show(3, "Delta-110A");
    EXPECT_EQ(text(kPanelLLC1), "0F");
    EXPECT_EQ(text(kPanelLLC3), "03");
    EXPECT_FALSE(enabled(kPanelLLC1));
    c.userClick(id(kPanelCheck8023));
    EXPECT_EQ(row().c8023Format, 1);
    EXPECT_TRUE(enabled(kPanelLLC2));
}

TEST_F(PortSettingsTest, AStoredPositionBeyondTheListKeepsTheRow) {
    row().iProtocol = 9;
    show(3, "Delta-110A");
    EXPECT_EQ(sel(kPanelProtocol), -1);
    EXPECT_EQ(row().iProtocol, 9);
}

TEST_F(PortSettingsTest, HandlersOfATabWithoutAPortChangeNothing) {
    show(3, "Delta-110A");
    data.PortTable[0] = PortStructure{};
    data.ConfigModified = kFalse;
    panel.DisplayPort(-1, 0, false);
    c.setSelection(id(kPanelProtocol), 6); // code-set positions run the handlers too
    c.setSelection(id(kPanelDuplex), 1);
    EXPECT_EQ(row().iProtocol, 0);
    EXPECT_EQ(row().iDuplexLevel, 0);
    EXPECT_EQ(data.ConfigModified, kFalse);
}

TEST_F(PortSettingsTest, ButtonsWithoutTheirDialogStayDisabled) {
    dialogsThere = false;
    settings.EnableDialogButtons();
    row().iProtocol = kContentIp;
    show(3, "Delta-110A");
    EXPECT_FALSE(enabled(kPanelEdit1));
    EXPECT_FALSE(enabled(kPanelCommand1));
    EXPECT_FALSE(enabled(kPanelProperty));
    row().AS.ConfigureDUT.ucConnectionType = 1;
    row().AS.ConfigureDUT.ucEncaptionType = 1;
    show(9, "Iota-720A");
    EXPECT_FALSE(enabled(kPanelAtmElanParam));
    EXPECT_FALSE(enabled(kPanelAtmLineParam));
    dialogsThere = true;
    settings.EnableDialogButtons();
    EXPECT_TRUE(enabled(kPanelAtmLineParam));
}

// ---- ATM ----

TEST_F(PortSettingsTest, AtmPortLoadsConnectionEncapsulationAndVpiVci) {
    struct Case {
        uint8_t connection, encap;
        int16_t protocol;
        uint8_t hex;
        int32_t wantEncapPos;
        int32_t wantPatternPos;
        const char* vpi;
        const char* vci;
    } cases[] = {
        {0, 5, 6, 0, 2, 1, "10", "65535"}, {1, 5, 5, 0, 3, 0, "10", "65535"},
        {0, 0, 3, 1, 0, 3, "0A", "FFFF"},  {1, 1, 2, 1, 1, 2, "0A", "FFFF"},
        {1, 3, 6, 0, 2, 1, "10", "65535"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.encap));
        data = ModuleData{};
        SCConfigureDUT& dut = data.PortTable[0].AS.ConfigureDUT;
        dut.ucConnectionType = k.connection;
        dut.ucEncaptionType = k.encap;
        dut.ucVPI = 10;
        dut.ucVCI[0] = dut.ucVCI[1] = 0xFF;
        data.PortTable[0].iProtocol = k.protocol;
        data.VPIVCIHexFormat = k.hex;
        show(9, "Iota-720A");
        EXPECT_EQ(sel(kPanelConnType), k.connection);
        EXPECT_EQ(sel(kPanelEncap), k.wantEncapPos);
        EXPECT_EQ(sel(kPanelAtmProtocol), k.wantPatternPos);
        EXPECT_EQ(row().iProtocol, k.protocol);
        EXPECT_EQ(text(kPanelVpi), k.vpi);
        EXPECT_EQ(text(kPanelVci), k.vci);
        EXPECT_FALSE(enabled(kPanelEdit1));
    }
}

TEST_F(PortSettingsTest, AtmConnectionTypeRebuildsTheEncapsulations) {
    row().AS.ConfigureDUT.ucConnectionType = 1;
    row().AS.ConfigureDUT.ucEncaptionType = 1;
    show(9, "Iota-720A");
    choose(kPanelConnType, 0); // PVC: "802.3" has no item there
    EXPECT_EQ(entries(kPanelEncap), (V{"SNAP", "Classic IP", "VC Mux Routed"}));
    EXPECT_EQ(sel(kPanelEncap), -1);
    EXPECT_EQ(row().AS.ConfigureDUT.ucEncaptionType, 1);
    EXPECT_EQ(row().AS.ConfigureDUT.ucConnectionType, 0);
    EXPECT_EQ(text(kPanelLabel19), "VPI-VCI:");
    EXPECT_TRUE(enabled(kPanelLabel19));
    EXPECT_FALSE(enabled(kPanelAtmElanParam));
    EXPECT_FALSE(shown(kPanelElanName));
    EXPECT_TRUE(shown(kPanelVpi));

    row().AS.ConfigureDUT.ucEncaptionType = 2;
    choose(kPanelConnType, 1); // SVC: code 2 selects item 2 ("Classic IP")
    EXPECT_EQ(entries(kPanelEncap), (V{"SNAP", "802.3", "Classic IP", "VC Mux Routed"}));
    EXPECT_EQ(sel(kPanelEncap), 2);
    EXPECT_EQ(row().AS.ConfigureDUT.ucEncaptionType, 3);
    EXPECT_FALSE(enabled(kPanelElanName)); // only "802.3" offers the ELAN
    EXPECT_FALSE(enabled(kPanelAtmDestMac));
    choose(kPanelEncap, 1);
    EXPECT_TRUE(enabled(kPanelElanName));
    EXPECT_TRUE(enabled(kPanelAtmElanParam));
    EXPECT_TRUE(enabled(kPanelAtmDestMac));

    data.ConfigModified = kFalse;
    row().AS.ConfigureDUT.ucEncaptionType = 4; // no item: the handler ends at the selection
    choose(kPanelConnType, 0);
    choose(kPanelConnType, 1);
    EXPECT_EQ(data.ConfigModified, kFalse);
}

TEST_F(PortSettingsTest, AtmFillPatternFollowsTheEncapsulation) {
    row().AS.ConfigureDUT.ucConnectionType = 1;
    row().iProtocol = kContentAllCs;
    show(9, "Iota-720A");
    EXPECT_FALSE(shown(kPanelAtmTesselIP));
    choose(kPanelEncap, 2); // "Classic IP"
    EXPECT_EQ(row().iProtocol, kContentIp);
    EXPECT_EQ(entries(kPanelAtmProtocol), (V{"IP", "UDP"}));
    EXPECT_TRUE(shown(kPanelAtmTesselIP));
    EXPECT_EQ(text(kPanelLabelAtmTesselIP), "Tessel's IP:");
    EXPECT_EQ(text(kPanelAtmTesselIP), "000.000.000.000");
    choose(kPanelAtmProtocol, 1);
    EXPECT_EQ(row().iProtocol, kContentUdp);
    choose(kPanelEncap, 0); // back to "SNAP": UDP survives
    EXPECT_EQ(row().iProtocol, kContentUdp);
    EXPECT_EQ(sel(kPanelAtmProtocol), kContentUdp);
}

TEST_F(PortSettingsTest, AtmIpxLeavesTheIpBoxesAsTheyWere) {
    row().iProtocol = kContentIp;
    show(9, "Iota-720A");
    ASSERT_TRUE(shown(kPanelAtmDutIP));
    row().iProtocol = kContentIpx;
    c.setText(id(kPanelAtmDutIP), "keep");
    settings.DisplayATMIPIPXAddress(0, 1);
    EXPECT_TRUE(shown(kPanelAtmDutIP));
    EXPECT_EQ(text(kPanelAtmDutIP), "keep");
}

TEST_F(PortSettingsTest, ElanNameIsSelectedByItsWholeText) {
    elans = {"LAB", "LAB1", "TEST"};
    row().AS.ConfigureDUT.ucConnectionType = 1;
    row().AS.ConfigureDUT.ucEncaptionType = 1;
    TextToFixedBytes(row().AS.ElanRegister.ucC5Name, "LAB1");
    show(9, "Iota-720A");
    EXPECT_EQ(sel(kPanelElanName), 1);
    EXPECT_EQ(FixedBytesToText(row().AS.ElanRegister.ucC5Name), "LAB1");
    TextToFixedBytes(row().AS.ElanRegister.ucC5Name, "LA");
    redisplay();
    EXPECT_EQ(sel(kPanelElanName), -1); // a beginning alone selects nothing
    choose(kPanelElanName, 2);
    EXPECT_EQ(FixedBytesToText(row().AS.ElanRegister.ucC5Name), "TEST");
}

// ---- WAN ----

TEST_F(PortSettingsTest, WanPortShowsLineEncapsulationAndDlci) {
    SCFrameRelay& fr = row().FR;
    fr.Line.ucLineMode = 1;
    fr.Line.ulSpeed = 1536000;
    fr.Card.ucEncapType = 1;
    fr.Pvc.uiDLCI = 16;
    row().iProtocol = kContentIpx;
    show(10, "Lambda-580");
    EXPECT_EQ(sel(kPanelLineMode), 1);
    EXPECT_EQ(text(kPanelLineRate), "1536.0");
    EXPECT_EQ(c.itemCount(id(kPanelLineRate)), kFRLineRateCount);
    EXPECT_EQ(sel(kPanelEncapType), 0);
    EXPECT_EQ(text(kPanelDlci), "16");
    EXPECT_EQ(entries(kPanelProtocol).size(), 7u);
    EXPECT_EQ(row().FR.Card.ucEncapType, 0);      // item 0 chosen by code stores "None"
    EXPECT_EQ(row().iProtocol, kContentAllZeros); // and its protocol list takes 7 to 0
    row().iProtocol = kContentIpx;
    settings.DisplayFrameRelayProperty(0, 1); // the list already on "None"
    EXPECT_EQ(sel(kPanelProtocol), kContentUdp);
    EXPECT_EQ(row().iProtocol, kContentUdp);
    EXPECT_EQ(text(kPanelLabel29), "Destination IP:");

    data.ConfigModified = kFalse;
    choose(kPanelLineRate, 19);
    EXPECT_EQ(row().FR.Line.ulSpeed, 1024000u);
    EXPECT_EQ(data.ConfigModified, kFalse);
    choose(kPanelLineMode, 0);
    EXPECT_EQ(row().FR.T1E1Line.ucLineMode, 0);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(PortSettingsTest, WanEncapsulationTypeSwitchesTheProtocols) {
    row().FR.Card.ucEncapType = 2;
    row().iProtocol = kContentIpx;
    show(10, "Lambda-580");
    EXPECT_EQ(sel(kPanelEncapType), 1);
    EXPECT_EQ(entries(kPanelProtocol), (V{"IP(NLPID)", "UDP(NLPID)", "IPX(SNAP)"}));
    EXPECT_EQ(sel(kPanelProtocol), 2);
    EXPECT_EQ(row().iProtocol, kContentIpx);
    EXPECT_FALSE(enabled(kPanelMacDst));
    data.ConfigModified = kFalse;
    settings.EncapTypeChosen(0); // "Routed" again: the handler itself marks nothing
    EXPECT_EQ(row().FR.Card.ucEncapType, 2);
    choose(kPanelEncapType, 0);
    EXPECT_EQ(row().FR.Card.ucEncapType, 0);
    EXPECT_EQ(row().FR.CardPrCfg.ucEncapType, 0);
    EXPECT_EQ(row().iProtocol, kContentAllZeros);
    EXPECT_EQ(sel(kPanelProtocol), 0);
    EXPECT_TRUE(enabled(kPanelMacDst));
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(PortSettingsTest, T1AndChannelisedCardsTakeTheirLineMode) {
    row().FR.T1E1Line.ucLineMode = 1;
    row().FR.Line.ucLineMode = 0;
    show(10, "Lambda-590");
    EXPECT_EQ(sel(kPanelLineMode), 1);
    EXPECT_EQ(entries(kPanelLineRate), V{"1.544 MB"});
    choose(kPanelLineRate, 0);
    EXPECT_EQ(row().FR.Line.ulSpeed, 0u);
    data = ModuleData{};
    row().FR.T1E1Line.ucLineMode = 1;
    show(10, "Lambda-610");
    EXPECT_EQ(sel(kPanelLineMode), 0);
}

// ---- Line rates ----

TEST(LineRatesTest, TheListHoldsTheFixedRates) {
    tbxui::ControlSet c{tbxui::Regime::Forms};
    c.add(1, tbxui::ControlKind::Combo);
    c.add(2, tbxui::ControlKind::ComboList);
    FillFRLineRateCombo(c, 1);
    ASSERT_EQ(c.itemCount(1), kFRLineRateCount);
    EXPECT_EQ(c.itemText(1, 0), "19.2");
    EXPECT_EQ(c.itemData(1, 0), 19200u);
    EXPECT_EQ(c.itemText(1, 2), "48.4");
    EXPECT_EQ(c.itemData(1, 2), 48400u);
    EXPECT_EQ(c.itemText(1, 19), "1024.0");
    EXPECT_EQ(c.itemData(1, 19), 1024000u);
    EXPECT_EQ(c.itemText(1, 38), "8192.0");
    EXPECT_EQ(c.itemData(1, 38), 8192000u);

    c.setSelection(1, 3);
    for (const auto& [rate, shown] : {std::pair{1536000, "1536.0"}, std::pair{0, "0.0"},
                                      std::pair{1500000, "1500.0"}, std::pair{48400, "48.4"}}) {
        ShowRateKbps(c, 1, rate);
        EXPECT_EQ(c.text(1), shown);
        EXPECT_EQ(c.selection(1), 3);
    }
    c.addItem(2, "first");
    FillFRLineRateCombo(c, 2);
    EXPECT_EQ(c.itemText(2, 0), "first");
    ShowRateKbps(c, 2, 64000);
    EXPECT_EQ(c.selection(2), 5);
    ShowRateKbps(c, 2, 1500000);
    EXPECT_EQ(c.selection(2), -1);
}

} // namespace
} // namespace benchgui
