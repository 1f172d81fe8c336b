// The buttons of the port tabs that open a dialog on the tab's port: each names the port in
// CurrentPortIndex, copies the part of its row the dialog edits into the working copy, shows
// the dialog modally and copies the working copy back only when the dialog was accepted.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"
#include "benchgui/mainwin/port_panel.h"
#include "benchgui/mainwin/port_settings.h"

#include "ui/core/form.h"

#include <functional>
#include <memory>
#include <string>

namespace benchgui {

// What a dialog is opened with: the WAN dialog's T1 and E1 flags, the header dialog's caption.
struct PortDialogRequest {
    PortDialog dialog = PortDialog::TokenRing;
    bool t1 = false;
    bool e1 = false;
    std::string caption;
};

struct PortDialogHost {
    // The dialog's form; nullptr while the program has none.
    std::function<std::unique_ptr<tbxui::Form>(const PortDialogRequest&)> makeDialog;
    std::function<void(tbxui::Form&)> showModal;
    std::function<PortInfoList()> ports;
    std::function<std::vector<std::string>()> elanNames;
};

inline constexpr char kUdpHeaderCaption[] = "UDP Header";
inline constexpr char kIpxHeaderCaption[] = "IPX Header";

class PortDialogs {
public:
    PortDialogs(PortSetup& portSetup, ConfigFile& config, tbxui::ControlSet& controls,
                PortPanel& panel, PortSettings& settings, PortDialogHost host);

    void install(); // the buttons' Click handlers on both tabs

    void CommandProperty(int32_t tab);
    void Command1(int32_t tab);
    void CommandEdit1(int32_t tab);
    void CommandFRDetail(int32_t tab);
    void CommandAtmLineParam(int32_t tab);
    void CommandAtmElanParam(int32_t tab);

private:
    tbxui::ControlId at(int32_t tab, PortPanelControl c) const { return PortPanel::id(tab, c); }
    // Shows the dialog for port n; true when it was there and accepted.
    bool run(const PortDialogRequest& request, int32_t portIndex);

    PortSetup& portSetup_;
    ConfigFile& config_;
    tbxui::ControlSet& c_;
    PortPanel& panel_;
    PortSettings& settings_;
    PortDialogHost host_;
};

} // namespace benchgui
