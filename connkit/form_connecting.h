// The borderless wait window that says the component is connecting and names the connection
// being made. One window for the component, made on first use.
#pragma once

#include "ui/core/form.h"

#include <string>

namespace connkit {

enum FormConnectingIds : tbxui::ControlId {
    IDC_CONNECTING_LABEL1 = 1,
    IDC_CONNECTING_LABELTBX = 2,
};

class FormConnecting : public tbxui::Form {
public:
    static constexpr int32_t kWidthTwips = 4020;
    static constexpr int32_t kHeightTwips = 780;
    static constexpr char kPleaseWait[] = "Please wait while connecting to Tarnbox...";

    FormConnecting();
    // The connection line shows the text; the window is loaded, not shown.
    void ConnectingTo(const std::string& text);
};

FormConnecting& formConnecting();

} // namespace connkit
