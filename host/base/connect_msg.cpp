#include "host/base/connect_msg.h"

namespace host {

namespace {
constexpr tbxui::DialogUnits kConnectMsgSize{186, 62};
}

ConnectMsg::ConnectMsg(tbxui::IModelessDialogs& windows) : windows_(windows) {
    setTitle("Please wait...");
    setButtons({.cancel = IDC_CONNECT_MSG_CANCEL});
    tbxui::ControlSet& c = controls();
    tbxui::ControlState& text = c.add(IDC_CONNECT_MSG_TEXT, tbxui::ControlKind::Static);
    // The read-only multi-line text, shown as the text alone, centred and wrapped.
    text.align = tbxui::TextAlign::Centre;
    text.maxLength = kConnectMsgTextMax;
    c.add(IDC_CONNECT_MSG_CANCEL, tbxui::ControlKind::Button, "Cancel");
    c.on(IDC_CONNECT_MSG_CANCEL, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { PressCancelButton(); });
    using namespace tbxui;
    c.setLayout(WindowLayout{column({control(IDC_CONNECT_MSG_TEXT).wrapped().stretched(1),
                                     row({stretch(), control(IDC_CONNECT_MSG_CANCEL), stretch()})}),
                             kConnectMsgSize});
}

ConnectMsg::~ConnectMsg() {
    if (alive) {
        windows_.destroy(*this);
    }
}

void ConnectMsg::Show() { windows_.show(*this); }

void ConnectMsg::onInit() {
    alive = true;
    controls().setText(IDC_CONNECT_MSG_TEXT, text_);
}

void ConnectMsg::SetText(const std::string& text) {
    text_ = text.substr(0, kConnectMsgTextMax);
    if (alive) {
        controls().setText(IDC_CONNECT_MSG_TEXT, text_);
    }
}

void ConnectMsg::ShowCancel(bool show) { controls().setVisible(IDC_CONNECT_MSG_CANCEL, show); }

void ConnectMsg::SetCaptions(const char* caption, const char* buttonText) {
    if (!alive) {
        return;
    }
    if (caption != nullptr) {
        setTitle(caption);
    }
    if (buttonText != nullptr) {
        controls().setText(IDC_CONNECT_MSG_CANCEL, buttonText);
    }
}

void ConnectMsg::PressCancelButton() {
    if (hideOnly) {
        windows_.hide(*this);
        return;
    }
    cancelled = true;
    alive = false;
    windows_.destroy(*this);
}

} // namespace host
