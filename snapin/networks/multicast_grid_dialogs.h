// The multicast grid's commands that run a dialog: the IP Multicast Wizard inserting a range of
// groups, Add VLAN for one group, and the global multicast properties.
#pragma once

#include "ui/core/command_table.h"

#include <cstdint>

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {

class CMulticastGrid;
class CMulticastWizardDlg;
class Setup;

class CMulticastGridDialogs {
public:
    CMulticastGridDialogs(Setup& setup, CMulticastGrid& grid);

    void SetDialogRunner(tbxui::IDialogRunner* runner) { runner_ = runner; }
    // The grid's wizard, Add VLAN and properties commands; false for others.
    bool Run(tbxui::CommandId command);

    void RunWizard();
    void AddVlan();
    void EditProperties();
    // The groups of the wizard's range inserted with their receivers and VLAN rows.
    void InsertWizardGroups(const CMulticastWizardDlg& wizard);

private:
    // The group row the current cell or the selection's first row belongs to; 0 for none.
    int32_t PresetGroupRow() const;
    void Modified() const;

    Setup& setup_;
    CMulticastGrid& grid_;
    tbxui::IDialogRunner* runner_ = nullptr;
};

} // namespace wickmere
