// "ELAN Registration": how one ATM port registers as a LAN emulation client, on the working
// copy ElanWork, and the catalogue of named ELANs in the current configuration file. Choosing a
// name loads that ELAN's stored parameters; Apply stores the parameters shown under the name
// shown (a new name joins "ElanNames"), Delete removes an ELAN; both write the file at once.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"

#include <functional>
#include <string>

namespace benchgui {

enum FrmElanIds : tbxui::ControlId {
    IDC_ELAN_COMBOELANNAME = 1,
    IDC_ELAN_TEXTELANMACADDR,
    IDC_ELAN_COMBOELANTYPE,
    IDC_ELAN_COMBOMTU,
    IDC_ELAN_COMBOCONTROLTIMEOUT,
    IDC_ELAN_COMBOARPRETRY,
    IDC_ELAN_COMBOARPRESPONSE,
    IDC_ELAN_COMBOELANINITMETHOD,
    IDC_ELAN_LABELADDR,
    IDC_ELAN_TEXTADDRESS,
    IDC_ELAN_COMMAND4,
    IDC_ELAN_COMMAND5,
    IDC_ELAN_COMMANDAPPLY,
    IDC_ELAN_COMMANDDELNAME,
};

inline constexpr char kElanCaption[] = "ELAN Registration";
inline constexpr char kElanNameEmpty[] = "The ELAN name is empty!";
inline constexpr char kElanNameNotValid[] = "The ELAN name is not valid!";
inline constexpr size_t kElanNameLength = 30;

// A name that can stand as its own section and list entry: not empty, at most 30 characters,
// none of "]", "=", ",", ";", a control character or a line break, and no section of the file
// that is not an ELAN ("Setup", the pair sections, a port section).
bool IsValidElanName(std::string_view name);

class FrmElan : public tbxui::Form {
public:
    FrmElan(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt,
            std::function<PortInfoList()> ports);

    void Apply();
    void DeleteName();
    void CommandOK();
    void CommandCancel();

    // The record the controls show.
    const ATMELANRegister& display() const { return display_; }

protected:
    void onLoad() override;

private:
    void declareControls();
    void installHandlers();
    void nameChosen();
    void ShowElanRecord();
    void methodChosen();
    bool IsNewElanName(const std::string& name) const;
    void padBox(tbxui::ControlId box, size_t digits);
    PortStructure* portRow() { return portSetup_.portRow(portSetup_.CurrentPortIndex); }
    std::string sigFile() const;

    PortSetup& portSetup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    std::function<PortInfoList()> ports_;
    ATMELANRegister display_{};
};

} // namespace benchgui
