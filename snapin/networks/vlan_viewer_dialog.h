// The "VLAN ID Editor": every VLAN-enabled network of every active Ethernet port in a tree,
// the VLAN IDs of the chosen network in a list, IDs added one by one (label editing) or many at
// once (the Multiple VLAN ID Wizard) and deleted. Edited lists go straight into the network
// entries; vlanListsChanged tells the caller that one did.
#pragma once

#include "ui/core/dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wickmere {

class Setup;
class CPortData;

class VlanViewerDlg final : public tbxui::Dialog {
public:
    enum Control : tbxui::ControlId {
        IDC_VLAN_LIST = 697,
        IDC_NETWORK_TREE = 698,
        IDC_DELETE = 699,
        IDC_ADD = 700,
        IDC_NOTE = 701, // our own id for the note's text
    };
    static constexpr int32_t kDialogId = 695;
    static constexpr size_t kLabelLimit = 4;
    static constexpr const char* kNotANumber = "VLAN ID has to be a number.";
    static constexpr const char* kOutOfRange = "VLAN ID value should be between 1 and %d.";
    static constexpr const char* kExists = "VLAN ID \"%d\" already exists.";
    static constexpr const char* kDeleteAll =
        "You cannot delete all VLAN IDs.\nThe first one will not be deleted.";

    // The network of (port, network) is chosen when the dialog opens; the wizard runs on the
    // runner.
    VlanViewerDlg(Setup& setup, int32_t port, int32_t network, tbxui::IDialogRunner& runner);

    int32_t ipv6Mode = 0; // 1: the IPv6 network lists
    uint8_t vlanListsChanged = 0;

    // What the view reports besides the controls' own notices.
    void DoubleClickList(); // starts editing the selected item's label
    void EditLabelText(const std::string& text) { labelText_ = text; } // while editing
    void EndLabelEdit(const std::string& text);
    void ClickColumnHeader();
    bool LabelEditing() const { return labelEditing_; }
    // The IDs the list shows, in its order.
    std::vector<uint16_t> ListedIds() const;
    // The ID check; with messages each fault is shown.
    bool CheckId(const std::string& text, bool showMessages) const;

protected:
    void onInit() override;
    bool onOK() override;

private:
    struct NetworkRef {
        int32_t port = -1;
        int32_t network = -1;
    };
    void BuildTree();
    void OnTreeChanging();
    void OnTreeChanged();
    void LoadList();
    void SortList();
    void WriteBack();
    void OnAdd();
    void OnDelete();
    void AppendId(uint16_t id);
    CPortData* Port(int32_t index) const;
    std::vector<uint16_t> StoredIds(const NetworkRef& ref) const;
    void StoreIds(const NetworkRef& ref, std::vector<uint16_t> ids);
    bool VlanEnabled(const CPortData& port, size_t network) const;
    size_t NetworkCount(const CPortData& port) const;

    Setup& setup_;
    tbxui::IDialogRunner& runner_;
    int32_t initialPort_;
    int32_t initialNetwork_;
    std::optional<NetworkRef> current_;
    int32_t sortDescending_ = 0;
    bool listModified_ = false;
    bool labelEditing_ = false;
    int32_t editedItem_ = -1;
    std::string labelText_;
};

} // namespace wickmere
