// The address and channel boxes of the port tabs: what leaving a box stores into the tab's port
// row and shows, and which keys mark the configuration modified.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/mainwin/port_address_fields.h"

#include "mainwin/port_tabs_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace benchgui {
namespace {

// Windows virtual-key codes, not characters: KeyDown gets the key, so the period is 190 and not
// its ASCII value 46.
constexpr int32_t kVkLeft = 37;
constexpr int32_t kVkPeriod = 190;
constexpr int32_t kVkG = 71;

// Adds the settings and address handlers to the tab fixture. Tests put one port on tab 0, type
// into a box, leave it and compare the box with the port's row in the table.
class PortAddressFieldsTest : public PortTabsTest {
protected:
    PortAddressFieldsTest() {
        settings.install();
        fields.install();
        data.messageBox = [this](std::string_view text, uint32_t) {
            messages.emplace_back(text);
            return 1;
        };
    }
    // Called while the settings member is being initialised; it only stores a callback that reads
    // ports later, when a port is displayed or edited.
    PortSettingsHost host() {
        PortSettingsHost h;
        h.ports = [this] { return ports; };
        return h;
    }
    // Puts a single port of the given card type on tab 0 and returns its row. The protocol goes
    // into the row before the display, since it decides how the address boxes are read. Other row
    // fields are left alone, so a test that needs a clean row resets it first.
    PortStructure& show(int32_t type, int16_t protocol = kContentIp) {
        ports = {{0, 1, 0, type, 1, type == 9 ? "Iota-720A" : "Delta-110A", 4}};
        data.PortTable[0].iProtocol = protocol;
        panel.DisplayPort(0, 1, true);
        return data.PortTable[0];
    }
    // Types the text into the box and leaves it.
    std::string leave(PortPanelControl box, const std::string& text) {
        // Setting the text sends no keys, so even text that the key filter would refuse reaches
        // LostFocus. The result is the text after any padding or correction.
        c.setText(PortPanel::id(0, box), text);
        fields.LostFocus(0, box);
        return c.text(PortPanel::id(0, box));
    }
    static std::vector<uint8_t> bytes(const uint8_t* p, size_t n) { return {p, p + n}; }

    // Declared before fields, whose constructor takes it; members are initialised in this order.
    PortSettings settings{data.ports(), data.setup(), data.config(), c, panel, host()};
    PortAddressFields fields{data.ports(), data.setup(), data.config(),           data.prompt(), c,
                             panel,        settings,     [this] { return ports; }};
    std::vector<std::string> messages;
};

using B = std::vector<uint8_t>;

TEST_F(PortAddressFieldsTest, LeavingABoxStoresAndShowsItsValue) {
    struct Case {
        const char* name;
        int32_t type;
        int16_t protocol;
        uint8_t hexFormat;
        PortPanelControl box;
        const char* typed;
        const char* shown;
        // Picks out the bytes the box should have changed, so one loop can compare fields of
        // different places and sizes with want.
        std::function<B(const PortStructure&)> stored;
        B want;
    } cases[] = {
        {"MAC padded",
         3,
         kContentIp,
         0,
         kPanelMacDst,
         "1a2b",
         "000000001A2B",
         [](const PortStructure& r) { return bytes(r.MACDestinationAddr, 6); },
         {0, 0, 0, 0, 0x1A, 0x2B}},
        {"IPX network",
         3,
         kContentIpx,
         0,
         kPanelIPSrc,
         "1234",
         "00001234",
         [](const PortStructure& r) { return bytes(r.IPXNetworkSource, 4); },
         {0, 0, 0x12, 0x34}},
        {"IP with commas",
         3,
         kContentIp,
         0,
         kPanelIPRouter,
         "10,0,0,1",
         "010.000.000.001",
         [](const PortStructure& r) { return bytes(r.IPRouterAddr, 4); },
         {10, 0, 0, 1}},
        {"LLC too large",
         3,
         kContentIp,
         0,
         kPanelLLC2,
         "1FF",
         "AA",
         [](const PortStructure& r) { return bytes(r.ucLLCHeader, 3); },
         {0xAA, 0xAA, 0x03}},
        {"LLC",
         3,
         kContentIp,
         0,
         kPanelLLC1,
         "e",
         "0E",
         [](const PortStructure& r) { return bytes(r.ucLLCHeader, 3); },
         {0x0E, 0xAA, 0x03}},
        {"DLCI clamped",
         10,
         kContentIp,
         0,
         kPanelDlci,
         "2000",
         "2000",
         [](const PortStructure& r) {
             // Splits the value by shifting, so the result does not depend on the machine's byte
             // order. The typed 2000 is stored as 0x03FE, which is 1022, while the box keeps
             // showing 2000.
             return B{uint8_t(r.FR.Pvc.uiDLCI >> 8), uint8_t(r.FR.Pvc.uiDLCI)};
         },
         {0x03, 0xFE}},
        {"DLCI empty",
         10,
         kContentIp,
         0,
         kPanelDlci,
         "",
         "",
         [](const PortStructure& r) {
             // An empty box stores zero and stays empty, rather than showing a 0.
             return B{uint8_t(r.FR.Pvc.uiDLCI >> 8), uint8_t(r.FR.Pvc.uiDLCI)};
         },
         {0, 0}},
        {"hex VCI padded",
         9,
         kContentIp,
         1,
         kPanelVci,
         "20",
         "0020",
         [](const PortStructure& r) { return bytes(r.AS.ConfigureDUT.ucVCI, 2); },
         {0x00, 0x20}},
        {"hex VCI kept",
         9,
         kContentIp,
         1,
         kPanelVci,
         "8000",
         "8000",
         [](const PortStructure& r) { return bytes(r.AS.ConfigureDUT.ucVCI, 2); },
         {0x80, 0x00}},
        {"hex VCI too large",
         9,
         kContentIp,
         1,
         kPanelVci,
         "12345",
         "FFFF",
         [](const PortStructure& r) { return bytes(r.AS.ConfigureDUT.ucVCI, 2); },
         {0xFF, 0xFF}},
        {"decimal VCI",
         9,
         kContentIp,
         0,
         kPanelVci,
         "32",
         "32",
         [](const PortStructure& r) { return bytes(r.AS.ConfigureDUT.ucVCI, 2); },
         {0x00, 0x20}},
        {"decimal VCI too large",
         9,
         kContentIp,
         0,
         kPanelVci,
         "70000",
         "65535",
         [](const PortStructure& r) { return bytes(r.AS.ConfigureDUT.ucVCI, 2); },
         {0xFF, 0xFF}},
        {"decimal VPI too large",
         9,
         kContentIp,
         0,
         kPanelVpi,
         "300",
         "255",
         [](const PortStructure& r) { return B{r.AS.ConfigureDUT.ucVPI}; },
         {0xFF}},
        {"hex VPI too large",
         9,
         kContentIp,
         1,
         kPanelVpi,
         "1AB",
         "FF",
         [](const PortStructure& r) { return B{r.AS.ConfigureDUT.ucVPI}; },
         {0xFF}},
        {"ATM IP whatever the protocol",
         9,
         kContentAllZeros,
         0,
         kPanelAtmDutIP,
         "1.2.3.4",
         "001.002.003.004",
         [](const PortStructure& r) { return bytes(r.IPRouterAddr, 4); },
         {1, 2, 3, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        data.PortTable[0] = PortStructure{};
        // The rejected LLC entry 1FF must bring back the stored byte, so the row needs known bytes
        // before the port is shown.
        data.PortTable[0].ucLLCHeader[0] = data.PortTable[0].ucLLCHeader[1] = 0xAA;
        data.PortTable[0].ucLLCHeader[2] = 0x03;
        // The same VCI text means different values by this flag: 20 is 0x0020 in hex, while 32 in
        // decimal gives those same bytes.
        data.VPIVCIHexFormat = k.hexFormat;
        const PortStructure& row = show(k.type, k.protocol);
        // Cleared after the port is shown, so a set flag below could come only from leaving the
        // box.
        data.ConfigModified = kFalse;
        EXPECT_EQ(leave(k.box, k.typed), k.shown);
        EXPECT_EQ(k.stored(row), k.want);
        EXPECT_EQ(data.ConfigModified, kFalse); // leaving a box marks nothing
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PortAddressFieldsTest, AMalformedAddressShowsTheFormatMessageAndStoresNothing) {
    PortStructure& row = show(3);
    // A marker byte: if the three-part address were stored even in part, its first byte would turn
    // from 7 into 10.
    row.IPSourceAddr[0] = 7;
    // Moves the focus away first, so finding it on the box afterwards shows that the handler put
    // it there and left the bad text for correction.
    c.setFocus(0);
    leave(kPanelIPSrc, "10.0.0");
    EXPECT_EQ(messages, std::vector<std::string>{kWrongIpFormat});
    EXPECT_EQ(row.IPSourceAddr[0], 7);
    EXPECT_EQ(c.focus(), PortPanel::id(0, kPanelIPSrc));
    EXPECT_EQ(c.text(PortPanel::id(0, kPanelIPSrc)), "10.0.0");
}

// Cards with their own address records must agree with the common row: a WAN card takes the source
// MAC and IP into FR.Card, and an ATM card takes the MAC into its ELAN registration.
TEST_F(PortAddressFieldsTest, SourceMacsAlsoLandInTheWanAndElanRecords) {
    PortStructure& wan = show(10);
    leave(kPanelMacSrc, "00109412ABCD");
    leave(kPanelIPSrc, "192.168.1.9");
    const B mac = {0x00, 0x10, 0x94, 0x12, 0xAB, 0xCD};
    EXPECT_EQ(bytes(wan.FR.Card.ucMACAddress, 6), mac);
    EXPECT_EQ(bytes(wan.FR.Card.ucIPAddress, 4), (B{192, 168, 1, 9}));
    // The same table row as wan, now shown as an ATM card, so the WAN checks have to come first.
    PortStructure& atm = show(9);
    leave(kPanelAtmSrcMac, "00109412ABCD");
    EXPECT_EQ(bytes(atm.MACSourceAddr, 6), mac);
    EXPECT_EQ(bytes(atm.AS.ElanRegister.ucC6MacAddr, 6), mac);
    EXPECT_EQ(c.text(PortPanel::id(0, kPanelAtmSrcMac)), "00109412ABCD");
}

TEST_F(PortAddressFieldsTest, AcceptedKeysMarkTheConfigurationModified) {
    show(3, kContentIpx);
    const tbxui::ControlId ipx = PortPanel::id(0, kPanelIPSrc);
    data.ConfigModified = kFalse;
    // With IPX the source box holds a network number, so the period is refused, the box is locked
    // against the keystroke and the configuration stays unmarked.
    EXPECT_FALSE(fields.KeyDown(0, kPanelIPSrc, kVkPeriod, 0)); // a network takes hex digits only
    EXPECT_TRUE(c.isLocked(ipx));
    EXPECT_EQ(data.ConfigModified, kFalse);
    // An arrow key counts as accepted and marks the configuration, although it changes no text.
    EXPECT_TRUE(fields.KeyDown(0, kPanelMacDst, kVkLeft, 0));
    EXPECT_EQ(data.ConfigModified, kTrue);
    data.ConfigModified = kFalse;
    EXPECT_FALSE(fields.KeyDown(0, kPanelMacDst, kVkG, 0));
    EXPECT_EQ(data.ConfigModified, kFalse);
    // The same box with IP takes the period, so the verdict follows the row's protocol and not the
    // box alone.
    show(3, kContentIp);
    EXPECT_TRUE(fields.KeyDown(0, kPanelIPSrc, kVkPeriod, 0));
}

TEST_F(PortAddressFieldsTest, ATabWithoutAPortStoresNothing) {
    show(3);
    // Takes the port off the tabs. The row is cleared afterwards, so any byte found in it later
    // would have been stored by the box.
    panel.DisplayPort(-1, 0, false);
    data.PortTable[0] = PortStructure{};
    // The letters stay lower case here; with a port, as in the "MAC padded" case, the text comes
    // back in upper case.
    EXPECT_EQ(leave(kPanelMacDst, "1a2b"), "000000001a2b"); // padded all the same
    leave(kPanelLLC1, "12");
    EXPECT_EQ(bytes(data.PortTable[0].MACDestinationAddr, 6), B(6, 0));
    EXPECT_EQ(data.PortTable[0].ucLLCHeader[0], 0);
    // Without a port even the arrow key, which is accepted elsewhere, is refused.
    EXPECT_FALSE(fields.KeyDown(0, kPanelIPSrc, kVkLeft, 0));
}

} // namespace
} // namespace benchgui
