#include "benchgui/wanatmsetup/form_auth.h"

#include "secret/secret_box.h"

#include "benchgui/wanatmsetup/wan_fields.h"

namespace benchgui {

using tbxui::ControlEvent;
using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

namespace {

enum Method : int32_t { kNone, kPap, kChap };
constexpr const char* kMethods[] = {"None", "PAP", "CHAP"};
constexpr uint16_t kAlways = kPppoMru | kPppoUseMagic;
constexpr uint16_t kMethodBits[] = {0, kPppoUsePap, kPppoUseChap};

} // namespace

FormAuth::FormAuth(PortSetup& portSetup, PortInfoList ports)
    : portSetup_(portSetup), ports_(std::move(ports)) {
    setCaption(kAuthCaption);
    setBorder(tbxui::FormBorder::Fixed);
    tbxui::ControlSet& c = controls();
    for (const ControlId list : {IDC_AUTH_COMBOAUTHEN, IDC_AUTH_COMBOOUTGOINAUTHEN}) {
        c.add(list, ControlKind::ComboList);
        for (const char* m : kMethods) {
            c.addItem(list, m);
        }
    }
    for (const ControlId box : {IDC_AUTH_TEXTINCOMINGUSERID, IDC_AUTH_TEXTINCOMINGPASSWORD,
                                IDC_AUTH_TEXTOUTGOINGUSERID, IDC_AUTH_TEXTOUTGOINGPASSWORD}) {
        c.add(box, ControlKind::Edit);
    }
    c.setPassword(IDC_AUTH_TEXTINCOMINGPASSWORD, true);
    c.setPassword(IDC_AUTH_TEXTOUTGOINGPASSWORD, true);
    c.add(IDC_AUTH_OPTIONMS, ControlKind::Radio, "MS");
    c.add(IDC_AUTH_OPTIONMD5, ControlKind::Radio, "MD5");
    c.addRadioGroup({IDC_AUTH_OPTIONMS, IDC_AUTH_OPTIONMD5});
    c.add(IDC_AUTH_OK, ControlKind::Button, "OK");
    c.add(IDC_AUTH_CANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(IDC_AUTH_OK);
    c.setCancelButton(IDC_AUTH_CANCEL);
    using namespace tbxui;
    const auto direction = [](const char* title, ControlId list, ControlId id, ControlId pw) {
        return group(title,
                     grid({field("Authen:", list), field("UserID:", id), field("Password:", pw)}));
    };
    c.setLayout(
        {column({row({direction("Incoming", IDC_AUTH_COMBOAUTHEN, IDC_AUTH_TEXTINCOMINGUSERID,
                                IDC_AUTH_TEXTINCOMINGPASSWORD),
                      direction("Outgoing", IDC_AUTH_COMBOOUTGOINAUTHEN,
                                IDC_AUTH_TEXTOUTGOINGUSERID, IDC_AUTH_TEXTOUTGOINGPASSWORD)}),
                 row({group("CHAP", row({control(IDC_AUTH_OPTIONMS), control(IDC_AUTH_OPTIONMD5)})),
                      stretch()}),
                 buttonRow({IDC_AUTH_OK, IDC_AUTH_CANCEL})}),
         std::nullopt});
    for (const ControlId list : {IDC_AUTH_COMBOAUTHEN, IDC_AUTH_COMBOOUTGOINAUTHEN}) {
        c.on(list, Notify::Click, [this](const ControlEvent&) { applyVisibility(); });
    }
    c.on(IDC_AUTH_OK, Notify::Click, [this](const ControlEvent&) { CommandOK(); });
    c.on(IDC_AUTH_CANCEL, Notify::Click, [this](const ControlEvent&) { CommandCancel(); });
}

void FormAuth::onUnload() { controls().wipePasswords(); }

void FormAuth::onLoad() {
    tbx::secret::GuardProcessMemory();
    const int32_t n = portSetup_.CurrentPortIndex;
    if (n >= 1 && n <= int32_t(ports_.size())) {
        const PortInfo& port = ports_[size_t(n - 1)];
        setCaption(std::string(kAuthCaption) + "  -  " + GetPortLabel(port) + "  ( " +
                   port.cardModel + " )");
    }
    centreOnScreen();
    const PPPParamCfg& p = portSetup_.WorkFrameRelay.PPPPaCfg;
    tbxui::ControlSet& c = controls();
    const Method incoming = p.uipppWeMust == kPppoUseChap  ? kChap
                            : p.uipppWeMust == kPppoUsePap ? kPap
                                                           : kNone;
    const Method outgoing = p.uipppWeCan == (kAlways | kPppoUseChap)  ? kChap
                            : p.uipppWeCan == (kAlways | kPppoUsePap) ? kPap
                                                                      : kNone;
    c.setSelection(IDC_AUTH_COMBOAUTHEN, incoming);
    c.setSelection(IDC_AUTH_COMBOOUTGOINAUTHEN, outgoing);
    c.setCheck(p.ucpppCHAPAlgo == kPppChapMd5 ? IDC_AUTH_OPTIONMD5 : IDC_AUTH_OPTIONMS, 1);
    c.setText(IDC_AUTH_TEXTINCOMINGUSERID, DisplayByteText(p.ucpppPeerID));
    c.setText(IDC_AUTH_TEXTINCOMINGPASSWORD, DisplayByteText(p.ucpppPeerPW));
    c.setText(IDC_AUTH_TEXTOUTGOINGUSERID, DisplayByteText(p.ucpppOurID));
    c.setText(IDC_AUTH_TEXTOUTGOINGPASSWORD, DisplayByteText(p.ucpppOurPW));
    applyVisibility();
}

void FormAuth::applyVisibility() {
    tbxui::ControlSet& c = controls();
    const int32_t in = c.selection(IDC_AUTH_COMBOAUTHEN);
    const int32_t out = c.selection(IDC_AUTH_COMBOOUTGOINAUTHEN);
    const bool chap = in == kChap || out == kChap;
    c.setVisible(IDC_AUTH_OPTIONMS, chap);
    c.setVisible(IDC_AUTH_OPTIONMD5, chap);
    for (const ControlId id : {IDC_AUTH_TEXTINCOMINGUSERID, IDC_AUTH_TEXTINCOMINGPASSWORD}) {
        c.setVisible(id, in != kNone);
    }
    for (const ControlId id : {IDC_AUTH_TEXTOUTGOINGUSERID, IDC_AUTH_TEXTOUTGOINGPASSWORD}) {
        c.setVisible(id, out != kNone);
    }
}

void FormAuth::CommandOK() {
    PPPParamCfg& p = portSetup_.WorkFrameRelay.PPPPaCfg;
    const tbxui::ControlSet& c = controls();
    const int32_t in = std::max(c.selection(IDC_AUTH_COMBOAUTHEN), int32_t{kNone});
    const int32_t out = std::max(c.selection(IDC_AUTH_COMBOOUTGOINAUTHEN), int32_t{kNone});
    p.uipppWeWish = uint16_t(kAlways | kMethodBits[in]);
    p.uipppWeMust = kMethodBits[in];
    p.uipppWeCan = uint16_t(kAlways | kMethodBits[out]);
    p.ucpppCHAPAlgo = c.check(IDC_AUTH_OPTIONMD5) != 0 ? kPppChapMd5 : kPppChapMs;
    StoreByteText(c.text(IDC_AUTH_TEXTINCOMINGUSERID), p.ucpppPeerID);
    StoreByteText(c.text(IDC_AUTH_TEXTINCOMINGPASSWORD), p.ucpppPeerPW);
    StoreByteText(c.text(IDC_AUTH_TEXTOUTGOINGUSERID), p.ucpppOurID);
    StoreByteText(c.text(IDC_AUTH_TEXTOUTGOINGPASSWORD), p.ucpppOurPW);
    unload(tbxui::UnloadMode::Code);
}

void FormAuth::CommandCancel() { unload(tbxui::UnloadMode::Code); }

} // namespace benchgui
