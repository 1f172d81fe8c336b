// ConnectMsg: the small modeless "Please wait..." box of the connect pass, a text and a Cancel
// button the user may press while the pass goes on. With the hide-only flag its button only
// hides the box (a notice with "OK").
#pragma once

#include "ui/core/dialog.h"
#include "ui/core/modeless.h"

#include <string>

namespace host {

inline constexpr tbxui::ControlId IDC_CONNECT_MSG_TEXT = 1100;
inline constexpr tbxui::ControlId IDC_CONNECT_MSG_CANCEL = 2;
inline constexpr size_t kConnectMsgTextMax = 200;

class ConnectMsg : public tbxui::Dialog {
public:
    explicit ConnectMsg(tbxui::IModelessDialogs& windows);
    ~ConnectMsg() override;

    void Show();
    void SetText(const std::string& text);
    void ShowCancel(bool show);
    // A null argument leaves that part as it is.
    void SetCaptions(const char* caption, const char* buttonText);
    // The user's Cancel.
    void PressCancelButton();

    bool cancelled = false;
    bool alive = false;
    bool hideOnly = false;

protected:
    void onInit() override;

private:
    tbxui::IModelessDialogs& windows_;
    std::string text_;
};

} // namespace host
