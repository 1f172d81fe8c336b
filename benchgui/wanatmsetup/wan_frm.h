// "WAN Port Setup": the WAN settings of one port on the working copy FrameRelayWork (frame relay
// or PPP over a V.35, T1 or E1 line). Five pages under a tab strip that code shows, hides and
// switches; the load fills every control from the working copy, "OK" stores them back, the
// address boxes write straight into the working copy when they lose the focus, and the channel
// and authentication dialogs edit it while this one stays open.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <span>

namespace benchgui {

// The form's own controls: the tab strip, the place of its pages and the two buttons.
enum WanFrmIds : tbxui::ControlId {
    IDC_WAN_SSTAB1 = 1,
    IDC_WAN_PAGES,
    IDC_WAN_COMMANDOK,
    IDC_WAN_COMMANDCANCEL,
};

inline constexpr int32_t kWanPageCount = 5;
enum WanPage : int32_t { kPageEncap, kPageLine, kPageLeads, kPageLmp, kPageAddresses };
inline constexpr tbxui::ControlId kWanPageIdStep = 100; // page k's ids: (k + 1) * 100 on

// The pages' controls; the first digit of an id names its page.
enum WanPageIds : tbxui::ControlId {
    // Page 0 "En&capsulation(FR only)".
    IDC_WAN_OPTIONFRAMERELAY = 100,
    IDC_WAN_OPTIONPPP,
    IDC_WAN_CHECKENABLELCP,
    IDC_WAN_TEXTMRU,
    IDC_WAN_TEXTMAXCONFIG,
    IDC_WAN_TEXTMAXFAILURE,
    IDC_WAN_TEXTMAXTERMIN,
    IDC_WAN_TEXTMAGICNUM,
    IDC_WAN_TEXTRETRYCOUNT,
    IDC_WAN_TEXTRESTARTTIMER,
    IDC_WAN_COMMANDAUTHENTICATE,
    IDC_WAN_COMMANDOPENLCP,
    IDC_WAN_COMMANDCLOSELCP,
    IDC_WAN_CHECKENABLEIP,
    IDC_WAN_LABELLOCALIP,
    IDC_WAN_TEXTLOCALIP,
    IDC_WAN_LABELPEERIP,
    IDC_WAN_TEXTPEERIP,
    IDC_WAN_CHECKECHOREQUEST,
    IDC_WAN_LABELFREQ,
    IDC_WAN_TEXTFREQ,
    IDC_WAN_LABELERROR,
    IDC_WAN_TEXTERROR,
    // Page 1 "&Line": the V.35 frame.
    IDC_WAN_OPTIONDTE = 200,
    IDC_WAN_OPTIONDCE,
    IDC_WAN_OPTIONTXINTERNAL,
    IDC_WAN_OPTIONTXEXTERNAL,
    IDC_WAN_OPTIONRXINTERNAL,
    IDC_WAN_OPTIONRXEXTERNAL,
    IDC_WAN_OPTIONTXRISING,
    IDC_WAN_OPTIONTXFALLING,
    IDC_WAN_OPTIONRXRISING,
    IDC_WAN_OPTIONRXFALLING,
    IDC_WAN_COMBOLINERATE,
    IDC_WAN_COMBOENCODING35,
    IDC_WAN_TEXTINTERFLAGS35,
    IDC_WAN_CHECKCRC35,
    IDC_WAN_OPTIONCRC1635,
    IDC_WAN_OPTIONCRC3235,
    IDC_WAN_CHECKZEROINSDEL35,
    // The T1/E1 frame.
    IDC_WAN_OPTIONCSU,
    IDC_WAN_OPTIONNET,
    IDC_WAN_COMBOLOOPBACK,
    IDC_WAN_COMBOBUILDOUT,
    IDC_WAN_COMBOFRAMING,
    IDC_WAN_COMBOLINECODING,
    IDC_WAN_COMBOCLOCKING,
    IDC_WAN_COMBOENCODINGT1E1,
    IDC_WAN_TEXTINTERFLAGST1E1,
    IDC_WAN_CHECKCRCT1E1,
    IDC_WAN_OPTIONCRC16T1E1,
    IDC_WAN_OPTIONCRC32T1E1,
    IDC_WAN_CHECKZEROINSDELT1E1,
    IDC_WAN_BUTTONCHANNELT1E1,
    // Page 2 "&EIA Leads": the headings, then each lead's label and its On / Off pair.
    IDC_WAN_LABELDCEON = 300,
    IDC_WAN_LABELDCEOFF,
    IDC_WAN_LABELDTEON,
    IDC_WAN_LABELDTEOFF,
    IDC_WAN_LEADS, // lead i: label IDC_WAN_LEADS + 3i, "On" + 1, "Off" + 2
    // Page 3 "L&MP".
    IDC_WAN_COMBOPROTOCOL = 400,
    IDC_WAN_COMBOPORTTYPE,
    IDC_WAN_TEXTDTEFULL,
    IDC_WAN_TEXTMONITORED,
    IDC_WAN_TEXTDTELINK,
    IDC_WAN_SPINBUTTONDTE,
    IDC_WAN_LABELDTESEC,
    IDC_WAN_TEXTDCEPOLLING,
    IDC_WAN_SPINBUTTONDCE,
    IDC_WAN_LABELDCESEC,
    IDC_WAN_BUTTONLMPDEFAULT,
    // Page 4 "&Addresses".
    IDC_WAN_TEXTMAC = 500,
    IDC_WAN_TEXTIP,
    IDC_WAN_TEXTNETMASK,
    IDC_WAN_TEXTGATEWAY,
    IDC_WAN_TEXTPING,
    IDC_WAN_CHECKSENDPING,
    IDC_WAN_LABELONEPING,
    IDC_WAN_TEXTONEPING,
    IDC_WAN_LABELPINGSECONDS,
    IDC_WAN_CHECKSENDSNMP,
    IDC_WAN_LABELONESNMP,
    IDC_WAN_TEXTONESNMP,
    IDC_WAN_LABELSNMPSECONDS,
    IDC_WAN_CHECKSENDRIP,
    IDC_WAN_LABELONERIP,
    IDC_WAN_TEXTONERIP,
    IDC_WAN_LABELRIPSECONDS,
    IDC_WAN_CHECKREPLY,
    IDC_WAN_COMBOENCAPTYPE,
};

inline constexpr int32_t kWanLeadCount = 8; // DSR, CTS, DCD, TM, DTR, RTS, RL, LL
inline constexpr char kWanCaption[] = "WAN Port Setup";
inline constexpr char kMinimumValueIsZero[] = "Minimum value is 0";

// What the dialog opens beside itself.
struct WanFrmHost {
    std::function<PortInfoList()> ports;
    tbxui::IFormRunner* runner = nullptr; // the channel and authentication dialogs
};

class WanFrm : public tbxui::Form {
public:
    // The line of the port, as the caller sets the T1 and E1 properties before showing.
    WanFrm(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt, WanFrmHost host,
           bool t1, bool e1);

    bool T1() const { return t1_; }
    bool E1() const { return e1_; }
    void setT1(bool on) { t1_ = on; }
    void setE1(bool on) { e1_ = on; }
    bool lineIsT1E1() const { return t1_ || e1_; }

    // The set holding a control: the form's own, or its page's.
    tbxui::ControlSet& set(tbxui::ControlId id);
    tbxui::ControlSet& page(int32_t index) { return pages_.at(size_t(index)); }
    static int32_t pageOf(tbxui::ControlId id);

    void CommandOK();
    void CommandCancel();

protected:
    void onLoad() override;

private:
    void declareEncapPage();
    void declareLinePage();
    void declareLeadsPage();
    void declareLmpPage();
    void declareAddressPage();
    void installHandlers();
    void installBoxes();

    // Load steps.
    void loadV35Line();
    void loadT1E1Line();
    void fillT1E1Lists();
    void loadCommon();
    void loadPpp();
    // "OK" steps.
    void storeV35Line();
    void storeT1E1Line();
    void storeCommon();
    void storePpp();

    // Enabling rules and handlers of Part of the controls.
    void ConfigClockOptions();
    void EnableLMPControls();
    void ButtonLMPDefault();
    void ChooseFrameRelay(bool frameRelay);
    void EnableByCheck(tbxui::ControlId check, std::initializer_list<tbxui::ControlId> ids);
    void EchoRequestClicked();
    void FlagsChanged(tbxui::ControlId box);
    void TimerLostFocus(tbxui::ControlId box);
    void Spin(tbxui::ControlId box, int32_t step);
    void StoreIPAddress(tbxui::ControlId box, std::span<uint8_t, 4> field);
    void MacLostFocus();
    void ShowMACAddress();
    void openChannels();
    void openAuthentication();

    // A value put into a control; each runs the control's own handler when it changes it.
    void check(tbxui::ControlId id, bool on) { set(id).setCheck(id, on ? 1 : 0); }
    bool checked(tbxui::ControlId id) { return set(id).check(id) != 0; }
    void select(tbxui::ControlId id, int32_t index);
    int32_t selected(tbxui::ControlId id) { return set(id).selection(id); }
    std::string selectedText(tbxui::ControlId id);
    const std::string& text(tbxui::ControlId id) { return set(id).text(id); }
    void setText(tbxui::ControlId id, std::string_view t) { set(id).setText(id, t); }
    void enable(tbxui::ControlId id, bool on) { set(id).setEnabled(id, on); }

    PortSetup& portSetup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    WanFrmHost host_;
    bool t1_ = false;
    bool e1_ = false;
    std::array<tbxui::ControlSet, kWanPageCount> pages_{
        tbxui::ControlSet(tbxui::Regime::Forms), tbxui::ControlSet(tbxui::Regime::Forms),
        tbxui::ControlSet(tbxui::Regime::Forms), tbxui::ControlSet(tbxui::Regime::Forms),
        tbxui::ControlSet(tbxui::Regime::Forms)};
};

} // namespace benchgui
