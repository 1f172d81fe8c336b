// Asks, before connecting, whether to connect to the chassis of the connect list, lists them,
// and offers not to ask again until the list changes. The choice and the outcome belong to the
// dialog object and outlive its window.
#pragma once

#include "ui/core/form.h"

#include <string>

namespace connkit {

enum FormConnectConfirmIds : tbxui::ControlId {
    IDC_CONFIRM_LABEL1 = 1,
    IDC_CONFIRM_TEXTCONNECTIONS = 2,
    IDC_CONFIRM_CHECKDONOTSHOW = 3,
    IDC_CONFIRM_COMMANDOK = 4,
    IDC_CONFIRM_COMMANDCANCEL = 5,
};

class FormConnectConfirm : public tbxui::Form {
public:
    static constexpr int32_t kWidthTwips = 4710;
    static constexpr int32_t kHeightTwips = 2580;

    FormConnectConfirm();

    bool DoNotShow() const { return doNotShow_; }
    void setDoNotShow(bool value) { doNotShow_ = value; }
    bool OKHit() const { return okHit_; }
    std::string helpFilePath() const override;

protected:
    void onLoad() override;

private:
    void AddConnectionText(const std::string& text, int32_t n);

    bool doNotShow_ = false;
    bool okHit_ = false;
};

FormConnectConfirm& formConnectConfirm();

} // namespace connkit
