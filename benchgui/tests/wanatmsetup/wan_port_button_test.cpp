// The port tab's "WAN Port Setup..." on the real WAN port dialog: enabled once the dialog is
// there, opened on the port's record with the line its card model has, and the record copied
// back when the dialog, or the channel dialog inside it, was accepted.
#include "benchgui/mainwin/port_dialogs.h"
#include "benchgui/wanatmsetup/channel_frm.h"
#include "benchgui/wanatmsetup/wan_frm.h"

#include "mainwin/port_tabs_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace benchgui {
namespace {

class WanPortButton : public PortTabsTest {
protected:
    WanPortButton() {
        settings.install();
        dialogs.install();
    }
    PortSettingsHost settingsHost() {
        PortSettingsHost h;
        h.ports = [this] { return ports; };
        h.dialogAvailable = [](PortDialog d) { return d == PortDialog::Wan; };
        return h;
    }
    PortDialogHost dialogHost() {
        PortDialogHost h;
        h.makeDialog = [this](const PortDialogRequest& r) -> std::unique_ptr<tbxui::Form> {
            WanFrmHost host;
            host.ports = [this] { return ports; };
            host.runner = &runner;
            auto form = std::make_unique<WanFrm>(data.ports(), data.config(), data.prompt(), host,
                                                 r.t1, r.e1);
            opened = form.get();
            return form;
        };
        h.showModal = [this](tbxui::Form& f) { runner.showModal(f); };
        h.ports = [this] { return ports; };
        return h;
    }
    PortStructure& show(const char* model) {
        ports = {{0, 1, 0, 10, 1, model, 4}};
        panel.DisplayPort(0, 1, true);
        return data.PortTable[0];
    }
    void press() { c.userClick(PortPanel::id(0, kPanelFRDetail)); }
    void act(tbxui::ControlId id) { opened->set(id).userClick(id); }

    tbxui::MemoryFormRunner runner;
    WanFrm* opened = nullptr;
    PortSettings settings{data.ports(), data.setup(), data.config(), c, panel, settingsHost()};
    PortDialogs dialogs{data.ports(), data.config(), c, panel, settings, dialogHost()};
};

TEST_F(WanPortButton, OkCopiesTheDialogsRecordBack) {
    settings.EnableDialogButtons();
    EXPECT_TRUE(c.isEnabled(PortPanel::id(0, kPanelFRDetail)));
    PortStructure& row = show("Lambda-580");
    row.FR.Lmi.ucNT1 = 10;
    runner.then([this](tbxui::Form&) {
        EXPECT_FALSE(opened->T1());
        EXPECT_EQ(opened->caption(), "WAN Port Setup  -  (01,02,01)  ( Lambda-580 )");
        opened->set(IDC_WAN_TEXTDTELINK).userType(IDC_WAN_TEXTDTELINK, "12");
        act(IDC_WAN_OPTIONFRAMERELAY);
        act(IDC_WAN_COMMANDOK);
    });
    press();
    EXPECT_EQ(row.FR.CardPrCfg.ucProtoStack, 1);
    runner.then([this](tbxui::Form&) {
        act(IDC_WAN_OPTIONPPP);
        act(IDC_WAN_COMMANDCANCEL);
    });
    press();
    EXPECT_EQ(row.FR.CardPrCfg.ucProtoStack, 1) << "Cancel copies nothing back";
}

TEST_F(WanPortButton, AnAcceptedChannelSelectionComesBackEvenWhenTheDialogIsCancelled) {
    PortStructure& row = show("Lambda-590");
    std::memset(row.FR.T1E1Line.ucChannels, 1, sizeof row.FR.T1E1Line.ucChannels);
    runner.then([this](tbxui::Form&) {
        EXPECT_TRUE(opened->T1());
        act(IDC_WAN_BUTTONCHANNELT1E1);
        act(IDC_WAN_COMMANDCANCEL);
    });
    runner.then([](tbxui::Form& f) {
        f.controls().userClick(IDC_CHANNEL_CLEARALL);
        f.controls().userClick(IDC_CHANNEL_OK);
    });
    press();
    EXPECT_EQ(row.FR.T1E1Line.ucChannels[0], 0);
    EXPECT_EQ(row.FR.T1E1Line.ucChannels[23], 0);
    EXPECT_EQ(row.FR.T1E1Line.ucChannels[24], 1);
}

TEST_F(WanPortButton, TheChannelisedCardsOpenAsV35) {
    for (const char* model : {"Lambda-610", "Lambda-620"}) {
        show(model);
        runner.then([this](tbxui::Form&) {
            EXPECT_FALSE(opened->lineIsT1E1());
            EXPECT_TRUE(opened->page(kPageLine).isVisible(IDC_WAN_OPTIONDTE));
            act(IDC_WAN_COMMANDCANCEL);
        });
        press();
    }
    show("Lambda-600");
    runner.then([this](tbxui::Form&) {
        EXPECT_TRUE(opened->E1());
        act(IDC_WAN_COMMANDCANCEL);
    });
    press();
}

} // namespace
} // namespace benchgui
