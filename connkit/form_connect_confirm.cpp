#include "connkit/form_connect_confirm.h"

#include "connkit/globals.h"
#include "connkit/ui_services.h"

namespace connkit {

FormConnectConfirm::FormConnectConfirm() {
    using namespace tbxui;
    setCaption("Tarnbox Connection Confirmation");
    setBorder(FormBorder::Fixed);
    setSize(kWidthTwips, kHeightTwips);
    ControlSet& c = controls();
    c.add(IDC_CONFIRM_LABEL1, ControlKind::Static, "Connecting to the following Tarnbox?");
    ControlState& text = c.add(IDC_CONFIRM_TEXTCONNECTIONS, ControlKind::Edit);
    text.multiLine = true;
    text.readOnly = true;
    text.wholeLines = true; // an entry on a line of its own, whatever the font
    c.add(IDC_CONFIRM_CHECKDONOTSHOW, ControlKind::Check,
          "Do not show this dialog in the future unless the Tarnbox settings changed.");
    c.add(IDC_CONFIRM_COMMANDOK, ControlKind::Button, "Connect").name = "CommandOK";
    c.add(IDC_CONFIRM_COMMANDCANCEL, ControlKind::Button, "Do Not Connect").name = "CommandCancel";
    c.setDefaultButton(IDC_CONFIRM_COMMANDOK);
    c.setLayout(
        {column({control(IDC_CONFIRM_LABEL1), control(IDC_CONFIRM_TEXTCONNECTIONS).stretched(1),
                 control(IDC_CONFIRM_CHECKDONOTSHOW).wrapped(),
                 buttonRow({IDC_CONFIRM_COMMANDOK, IDC_CONFIRM_COMMANDCANCEL})}),
         std::nullopt}); // sized in twips as a form

    c.on(IDC_CONFIRM_CHECKDONOTSHOW, Notify::Click, [this](const ControlEvent&) {
        doNotShow_ = controls().check(IDC_CONFIRM_CHECKDONOTSHOW) != 0;
    });
    c.on(IDC_CONFIRM_COMMANDOK, Notify::Click, [this](const ControlEvent&) {
        okHit_ = true;
        unload(UnloadMode::Code);
    });
    c.on(IDC_CONFIRM_COMMANDCANCEL, Notify::Click, [this](const ControlEvent&) {
        okHit_ = false;
        unload(UnloadMode::Code);
    });
}

void FormConnectConfirm::onLoad() {
    okHit_ = false;
    controls().setText(IDC_CONFIRM_TEXTCONNECTIONS, ""); // a new window each showing
    if (doNotShow_) {
        okHit_ = true;
        return;
    }
    const com::Ref<ITarnboxList> list = ConnectList();
    if (list->getCount() == 0) {
        return;
    }
    controls().setCheck(IDC_CONFIRM_CHECKDONOTSHOW, 0);
    for (int32_t n = 1; n <= list->getCount(); ++n) {
        try {
            AddConnectionText(list->Item(n)->getConnectionString(), n);
        } catch (const std::exception&) {
            // a failing step is passed over; the dialog still shows
        }
    }
}

std::string FormConnectConfirm::helpFilePath() const { return componentHelpFile(); }

void FormConnectConfirm::AddConnectionText(const std::string& text, int32_t n) {
    tbxui::ControlSet& c = controls();
    c.setText(IDC_CONFIRM_TEXTCONNECTIONS,
              c.text(IDC_CONFIRM_TEXTCONNECTIONS) + std::to_string(n) + ":  " + text + "\r\n");
}

FormConnectConfirm& formConnectConfirm() {
    static FormConnectConfirm form;
    return form;
}

} // namespace connkit
