// "Authentication Setup": the PPP authentication of the WAN port in FrameRelayWork: the method
// demanded of the peer (incoming) and offered to it (outgoing), both directions' user IDs and
// masked passwords, and the CHAP variant.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

namespace benchgui {

enum FormAuthIds : tbxui::ControlId {
    IDC_AUTH_COMBOAUTHEN = 1,
    IDC_AUTH_TEXTINCOMINGUSERID,
    IDC_AUTH_TEXTINCOMINGPASSWORD,
    IDC_AUTH_COMBOOUTGOINAUTHEN,
    IDC_AUTH_TEXTOUTGOINGUSERID,
    IDC_AUTH_TEXTOUTGOINGPASSWORD,
    IDC_AUTH_OPTIONMS,
    IDC_AUTH_OPTIONMD5,
    IDC_AUTH_OK,
    IDC_AUTH_CANCEL,
};

inline constexpr char kAuthCaption[] = "Authentication Setup";

// The option bits of the PPP option words.
inline constexpr uint16_t kPppoMru = 0x01;
inline constexpr uint16_t kPppoUseChap = 0x10;
inline constexpr uint16_t kPppoUsePap = 0x20;
inline constexpr uint16_t kPppoUseMagic = 0x80;
inline constexpr uint8_t kPppChapMd5 = 5;
inline constexpr uint8_t kPppChapMs = 0x80;

class FormAuth : public tbxui::Form {
public:
    FormAuth(PortSetup& portSetup, PortInfoList ports);

    void CommandOK();
    void CommandCancel();

protected:
    void onLoad() override;
    // The typed passwords are wiped as the form closes, however it closes.
    void onUnload() override;

private:
    void applyVisibility();

    PortSetup& portSetup_;
    PortInfoList ports_;
};

} // namespace benchgui
