// The ATM port tab's "Line Param..." and "ELAN Param..." on the real dialogs: opened on the
// port's record, the working copy copied back when the dialog was accepted (for the ELAN dialog
// also after an Apply followed by Cancel), the tab's ELAN list refreshed.
#include "bench_fixture.h"

#include "benchgui/core/conversion_helpers.h"
#include "benchgui/core/elan_sections.h"
#include "benchgui/mainwin/port_dialogs.h"
#include "benchgui/wanatmsetup/adv_frm.h"
#include "benchgui/wanatmsetup/frm_elan.h"

#include <cstring>

namespace benchgui {
namespace {

// Checks the way from a click on a port tab button, through a real dialog, back into the port
// table. The fixture wires panel, settings and dialogs to one control set and one data object;
// show() displays the port and EnableDialogButtons() then makes the buttons usable. A test queues
// a script with runner.then() before it clicks, because the click runs the dialog modally and the
// script plays the user inside it. When the click returns, the dialog is finished and the table
// row can be checked.
constexpr tbxui::ControlId kTabs = 1;

class AtmPortButtons : public testing::BenchFixture {
protected:
    // The members already exist when this body runs. The port list is filled last, which is enough
    // because the hooks read it through this each time they are called.
    AtmPortButtons() {
        c.add(kTabs, tbxui::ControlKind::Tab);
        c.addItem(kTabs, " ");
        c.addItem(kTabs, " ");
        c.setSelection(kTabs, 0);
        panel.declare();
        panel.hooks.ports = [this] { return ports; };
        settings.install();
        dialogs.install();
        data.SigFilePath = path("atm.sig").string();
        ports = {{0, 1, 0, kCardTypeAtmSignaling, 1, "Zeta-520", 4}};
    }
    PortSettingsHost settingsHost() {
        PortSettingsHost h;
        h.ports = [this] { return ports; };
        // Offers just the two dialogs that makeDialog can build; there, a request other than
        // AtmLine gets the ELAN dialog.
        h.dialogAvailable = [](PortDialog d) {
            return d == PortDialog::AtmLine || d == PortDialog::Elan;
        };
        return h;
    }
    PortDialogHost dialogHost() {
        PortDialogHost h;
        h.makeDialog = [this](const PortDialogRequest& r) -> std::unique_ptr<tbxui::Form> {
            auto list = [this] { return ports; };
            if (r.dialog == PortDialog::AtmLine) {
                return std::make_unique<AdvFrm>(data.ports(), data.config(), data.prompt(), list);
            }
            return std::make_unique<FrmElan>(data.ports(), data.config(), data.prompt(), list);
        };
        h.showModal = [this](tbxui::Form& f) { runner.showModal(f); };
        h.ports = [this] { return ports; };
        h.elanNames = [this] { return ConfigElanNames(data); };
        return h;
    }
    PortStructure& show() {
        panel.DisplayPort(0, 1, true);
        return data.PortTable[0];
    }

    // The declaration order matters: the panel refers to the controls, the settings to the panel
    // and the dialogs to the settings, so each must be constructed before its user and destroyed
    // after it.
    tbxui::ControlSet c{tbxui::Regime::Forms};
    PortPanel panel{data.ports(), c, kTabs};
    PortInfoList ports;
    tbxui::MemoryFormRunner runner;
    PortSettings settings{data.ports(), data.setup(), data.config(), c, panel, settingsHost()};
    PortDialogs dialogs{data.ports(), data.config(), c, panel, settings, dialogHost()};
};

TEST_F(AtmPortButtons, LineParamCopiesTheAcceptedRecordBack) {
    PortStructure& row = show();
    settings.EnableDialogButtons();
    ASSERT_TRUE(c.isEnabled(PortPanel::id(0, kPanelAtmLineParam)));
    SCConfigureDUT& dut = row.AS.ConfigureDUT;
    // These counts pass the SSCOP check. With the zeros of an empty record OK would show a message
    // and leave the dialog open.
    dut.SSCOP = {4, 25, 67, 16, 32, 100, 200, 700, 75, 1500};
    // Cancel has to come first: the row still holds 0 then, whereas after the accepted pass it
    // holds 2 and the expected 0 could no longer be met.
    for (const bool ok : {false, true}) {
        runner.then([ok](tbxui::Form& f) {
            // The cast to a reference throws if the button opened another dialog, so the script
            // cannot go on with the wrong form.
            auto& adv = dynamic_cast<AdvFrm&>(f);
            EXPECT_EQ(adv.caption(), "Port Configuration  -  (01,02,01)  ( Zeta-520 )");
            adv.page(kPageLineParams).userSelect(IDC_ADV_COMBOLOOPBACK, 2);
            adv.controls().userClick(ok ? IDC_ADV_COMMAND1 : IDC_ADV_COMMAND2);
        });
        c.userClick(PortPanel::id(0, kPanelAtmLineParam));
        EXPECT_EQ(dut.Line.ucLoopbackEnable, ok ? 2 : 0);
    }
}

TEST_F(AtmPortButtons, ElanParamCopiesBackAfterApplyAndCancelAndListsTheNewName) {
    PortStructure& row = show();
    settings.EnableDialogButtons();
    ASSERT_TRUE(c.isEnabled(PortPanel::id(0, kPanelAtmElanParam)));
    runner.then([](tbxui::Form& f) {
        auto& elan = dynamic_cast<FrmElan&>(f);
        elan.controls().userType(IDC_ELAN_COMBOELANNAME, "LAB");
        elan.controls().userSelect(IDC_ELAN_COMBOMTU, 2);
        elan.controls().userClick(IDC_ELAN_COMMANDAPPLY);
        elan.controls().userClick(IDC_ELAN_COMMAND5);
    });
    c.userClick(PortPanel::id(0, kPanelAtmElanParam));
    EXPECT_EQ(FixedBytesToText(row.AS.ElanRegister.ucC5Name), "LAB");
    EXPECT_EQ(row.AS.ElanRegister.ucC3Mtu, 2);
    const tbxui::ControlId list = PortPanel::id(0, kPanelElanName);
    // The count is asserted before the text is read. The single entry is the name just applied,
    // listed without displaying the port again.
    ASSERT_EQ(c.itemCount(list), 1);
    EXPECT_EQ(c.itemText(list, 0), "LAB");
}

} // namespace
} // namespace benchgui
