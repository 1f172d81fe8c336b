// The port tabs' dialog buttons with scripted dialogs: the working copy the dialog sees, what
// comes back on OK and that Cancel changes nothing.
#include "benchgui/core/conversion_helpers.h"
#include "benchgui/mainwin/port_dialogs.h"

#include "mainwin/port_tabs_fixture.h"

#include "ui/core/form.h"

#include <gtest/gtest.h>

#include <cstring>

namespace benchgui {
namespace {

class PortDialogsTest : public PortTabsTest {
protected:
    PortDialogsTest() {
        settings.install();
        dialogs.install();
    }
    PortSettingsHost settingsHost() {
        PortSettingsHost h;
        h.ports = [this] { return ports; };
        h.elanNames = [this] { return elans; };
        h.dialogAvailable = [](PortDialog) { return true; };
        return h;
    }
    PortDialogHost dialogHost() {
        PortDialogHost h;
        h.makeDialog = [this](const PortDialogRequest& r) {
            requests.push_back(r);
            return std::make_unique<tbxui::Form>();
        };
        h.showModal = [this](tbxui::Form& f) { runner.showModal(f); };
        h.ports = [this] { return ports; };
        h.elanNames = [this] { return elans; };
        return h;
    }
    PortStructure& show(int32_t type, const char* model) {
        ports = {{0, 1, 0, type, 1, model, 4}};
        panel.DisplayPort(0, 1, true);
        return data.PortTable[0];
    }
    // A dialog that edits the working copies and closes with OK or Cancel.
    void dialog(bool ok, const std::function<void()>& edit) {
        runner.then([this, ok, edit](tbxui::Form& f) {
            EXPECT_EQ(data.CurrentPortIndex, 1);
            EXPECT_EQ(data.DialogAccepted, kFalse);
            edit();
            data.DialogAccepted = ok ? kTrue : kFalse;
            f.hide();
        });
    }
    void click(PortPanelControl button) { c.userClick(PortPanel::id(0, button)); }

    std::vector<std::string> elans;
    std::vector<PortDialogRequest> requests;
    tbxui::MemoryFormRunner runner;
    PortSettings settings{data.ports(), data.setup(), data.config(), c, panel, settingsHost()};
    PortDialogs dialogs{data.ports(), data.config(), c, panel, settings, dialogHost()};
};

TEST_F(PortDialogsTest, TokenRingPropertiesComeBackOnOkOnly) {
    PortStructure& row = show(4, "Mu-400");
    row.TR.bUseSRA = 0;
    dialog(false, [this] { data.WorkTokenRing.bUseSRA = 1; });
    dialogs.CommandProperty(0);
    EXPECT_EQ(row.TR.bUseSRA, 0);
    dialog(true, [this] { data.WorkTokenRing.bUseSRA = 1; });
    click(kPanelProperty);
    EXPECT_EQ(row.TR.bUseSRA, 1);
    EXPECT_EQ(c.text(PortPanel::id(0, kPanelTrSra)), "Use SRA");
}

TEST_F(PortDialogsTest, NextHopNetworksComeBackWhole) {
    PortStructure& row = show(3, "Delta-110A");
    row.NetsIPs[17] = 0x0A000001;
    dialog(true, [this] {
        EXPECT_EQ(data.WorkNetsIPs[17], 0x0A000001u);
        data.WorkNetsIPs[0] = 0xC0A80000;
    });
    dialogs.Command1(0);
    EXPECT_EQ(row.NetsIPs[0], 0xC0A80000u);
    EXPECT_EQ(row.NetsIPs[17], 0x0A000001u);
    dialog(false, [this] { data.WorkNetsIPs[0] = 0; });
    dialogs.Command1(0);
    EXPECT_EQ(row.NetsIPs[0], 0xC0A80000u);
}

TEST_F(PortDialogsTest, AcceptedNetworksMarkTheConfigurationModifiedOnlyWhenTheyChanged) {
    show(3, "Delta-110A");
    data.ConfigModified = kFalse;
    dialog(true, [] {});
    dialogs.Command1(0);
    EXPECT_EQ(data.ConfigModified, kFalse);
    dialog(true, [this] { data.WorkNetsIPs[2] = 0xC0A80000; });
    dialogs.Command1(0);
    EXPECT_EQ(data.ConfigModified, kTrue);
}

TEST_F(PortDialogsTest, EditOpensTheDialogOfTheProtocol) {
    PortStructure& row = show(3, "Delta-110A");
    for (const auto& [protocol, dialog, caption] :
         {std::tuple{kContentIp, PortDialog::IpHeader, ""},
          std::tuple{kContentUdp, PortDialog::IpxHeader, kUdpHeaderCaption},
          std::tuple{kContentIpx, PortDialog::IpxHeader, kIpxHeaderCaption}}) {
        row.iProtocol = protocol;
        runner.then([](tbxui::Form& f) { f.hide(); });
        dialogs.CommandEdit1(0);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().dialog, dialog);
        EXPECT_EQ(requests.back().caption, caption);
    }
}

TEST_F(PortDialogsTest, WanSetupCopiesTheLineRecordAndTheSourceAddresses) {
    for (const auto& [model, t1, e1] :
         {std::tuple{"Lambda-590", true, false}, std::tuple{"Lambda-600", false, true},
          std::tuple{"Lambda-610", false, false}, std::tuple{"Lambda-580", false, false}}) {
        SCOPED_TRACE(model);
        data.PortTable[0] = PortStructure{};
        PortStructure& row = show(10, model);
        dialog(false, [this] { data.WorkFrameRelay.Pvc.uiDLCI = 99; });
        dialogs.CommandFRDetail(0);
        EXPECT_EQ(requests.back().t1, t1);
        EXPECT_EQ(requests.back().e1, e1);
        EXPECT_EQ(row.FR.Pvc.uiDLCI, 0);
        dialog(true, [this] {
            data.WorkFrameRelay.Pvc.uiDLCI = 99;
            data.WorkFrameRelay.Card.ucMACAddress[5] = 0x42;
            data.WorkFrameRelay.Card.ucIPAddress[0] = 10;
        });
        dialogs.CommandFRDetail(0);
        EXPECT_EQ(row.FR.Pvc.uiDLCI, 99);
        EXPECT_EQ(row.MACSourceAddr[5], 0x42);
        EXPECT_EQ(row.IPSourceAddr[0], 10);
        EXPECT_EQ(c.text(PortPanel::id(0, kPanelDlci)), "99");
        EXPECT_EQ(c.text(PortPanel::id(0, kPanelMacSrc)), "000000000042");
    }
}

TEST_F(PortDialogsTest, AtmLineParametersNeverTouchTheElanRegistration) {
    PortStructure& row = show(9, "Iota-720A");
    TextToFixedBytes(row.AS.ElanRegister.ucC5Name, "LAB");
    dialog(true, [this] {
        data.WorkAtmConfig.fill(0x5A);
        data.WorkElanRegister.ucC3Mtu = 4; // not this dialog's record
    });
    dialogs.CommandAtmLineParam(0);
    EXPECT_EQ(row.AS.ConfigureDUT.ucVPI, 0x5A);
    EXPECT_EQ(row.AS.reserved[75], 0x5A);
    EXPECT_EQ(FixedBytesToText(row.AS.ElanRegister.ucC5Name), "LAB");
    EXPECT_EQ(row.AS.ElanRegister.ucC3Mtu, 0);
    dialog(false, [this] { data.WorkAtmConfig.fill(0); });
    dialogs.CommandAtmLineParam(0);
    EXPECT_EQ(row.AS.ConfigureDUT.ucVPI, 0x5A);
}

TEST_F(PortDialogsTest, ElanParametersRefillTheListAndSelectTheName) {
    PortStructure& row = show(9, "Iota-720A");
    elans = {"LAB", "LAB1"};
    dialog(true, [this] {
        TextToFixedBytes(data.WorkElanRegister.ucC5Name, "LAB1");
        data.WorkElanRegister.ucC2Type = 0;
        data.WorkElanRegister.uiC13ArpRetryCount = 2;
    });
    dialogs.CommandAtmElanParam(0);
    const tbxui::ControlId list = PortPanel::id(0, kPanelElanName);
    EXPECT_EQ(c.itemCount(list), 2);
    EXPECT_EQ(c.selection(list), 1);
    EXPECT_EQ(c.focus(), list);
    EXPECT_EQ(FixedBytesToText(row.AS.ElanRegister.ucC5Name), "LAB1");
    EXPECT_EQ(row.AS.ElanRegister.uiC13ArpRetryCount, 2);
    dialog(false, [this] { TextToFixedBytes(data.WorkElanRegister.ucC5Name, "LAB"); });
    dialogs.CommandAtmElanParam(0);
    EXPECT_EQ(FixedBytesToText(row.AS.ElanRegister.ucC5Name), "LAB1");
}

TEST_F(PortDialogsTest, ATabWithoutAPortOpensNothing) {
    panel.DisplayPort(-1, 0, false);
    dialogs.CommandProperty(0);
    dialogs.CommandAtmLineParam(0);
    dialogs.CommandFRDetail(0);
    EXPECT_TRUE(requests.empty());
}

} // namespace
} // namespace benchgui
