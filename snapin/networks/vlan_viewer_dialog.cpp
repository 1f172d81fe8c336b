#include "networks/vlan_viewer_dialog.h"

#include "core/address_text.h"
#include "core/setup.h"
#include "networks/ipv6_address_text.h"
#include "networks/vlan_add_dialog.h"
#include "ui/core/prompt.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

using tbxui::ControlKind;
constexpr tbxui::DialogUnits kEditorSize{462, 190};
constexpr tbxui::Rgb kListColour{136, 255, 170};

std::string Formatted(const char* format, int32_t value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

VlanViewerDlg::VlanViewerDlg(Setup& setup, int32_t port, int32_t network,
                             tbxui::IDialogRunner& runner)
    : setup_(setup), runner_(runner), initialPort_(port), initialNetwork_(network) {
    setTitle("VLAN ID Editor");
    tbxui::ControlSet& c = controls();
    c.add(IDC_NETWORK_TREE, ControlKind::Tree);
    tbxui::ControlState& list = c.add(IDC_VLAN_LIST, ControlKind::List, "VLAN ID");
    list.multiSelect = true;
    list.extendedSelect = true;
    c.setColours(IDC_VLAN_LIST, std::nullopt, kListColour);
    c.add(IDC_ADD, ControlKind::Button, "&Add");
    c.add(IDC_DELETE, ControlKind::Button, "&Delete");
    c.add(IDC_NOTE, ControlKind::Static, "Double click on VLAN ID number to edit ID.");
    c.add(tbxui::IDOK, ControlKind::Button, "&OK");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "&Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        row({control(IDC_NETWORK_TREE).stretched(1), control(IDC_VLAN_LIST).stretched(1),
             column({group("Edit ID(s) ", column({control(IDC_ADD), control(IDC_DELETE)})),
                     group("Note", control(IDC_NOTE).wrapped()), stretch(),
                     buttonRow({IDOK, IDCANCEL})})}),
        kEditorSize});
    c.on(IDC_NETWORK_TREE, Notify::SelChanging, [this](const ControlEvent&) { OnTreeChanging(); });
    c.on(IDC_NETWORK_TREE, Notify::SelChange, [this](const ControlEvent&) { OnTreeChanged(); });
    c.on(IDC_ADD, Notify::Click, [this](const ControlEvent&) { OnAdd(); });
    c.on(IDC_DELETE, Notify::Click, [this](const ControlEvent&) { OnDelete(); });
}

CPortData* VlanViewerDlg::Port(int32_t index) const { return setup_.GetPort(index); }

size_t VlanViewerDlg::NetworkCount(const CPortData& port) const {
    return ipv6Mode != 0 ? port.ipv6Networks.size() : port.ipv4Networks.size();
}

bool VlanViewerDlg::VlanEnabled(const CPortData& port, size_t network) const {
    return (ipv6Mode != 0 ? port.ipv6Networks[network].vlanListPresent
                          : port.ipv4Networks[network].vlanListPresent) != 0;
}

std::vector<uint16_t> VlanViewerDlg::StoredIds(const NetworkRef& ref) const {
    const CPortData* port = Port(ref.port);
    return ipv6Mode != 0 ? port->ipv6Networks.VlanIds(size_t(ref.network))
                         : port->ipv4Networks.VlanIds(size_t(ref.network));
}

void VlanViewerDlg::StoreIds(const NetworkRef& ref, std::vector<uint16_t> ids) {
    CPortData* port = Port(ref.port);
    if (ipv6Mode != 0) {
        port->ipv6Networks.SetVlanIds(size_t(ref.network), std::move(ids));
    } else {
        port->ipv4Networks.SetVlanIds(size_t(ref.network), std::move(ids));
    }
}

void VlanViewerDlg::onInit() {
    setTitle(ipv6Mode != 0 ? "IPv6 VLAN ID Editor" : "IPv4 VLAN ID Editor");
    BuildTree();
    LoadList();
}

void VlanViewerDlg::BuildTree() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_NETWORK_TREE);
    const auto ports = int32_t(setup_.Ports().entries.size());
    for (int32_t p = 0; p < ports; ++p) {
        const CPortData* port = Port(p);
        const bool active =
            size_t(p) < setup_.Ports().active.size() && setup_.Ports().active[size_t(p)] != 0;
        if (port == nullptr || !active || port->GetPortClass() != kFlowPortEthernet) {
            continue;
        }
        int32_t portItem = -1;
        for (size_t n = 0; n < NetworkCount(*port); ++n) {
            if (!VlanEnabled(*port, n)) {
                continue;
            }
            if (portItem < 0) {
                std::string name = setup_.GetPortDisplayName(size_t(p));
                setup_.ApplyPortAlias(name);
                portItem = c.addItem(IDC_NETWORK_TREE, name, uint32_t(p));
            }
            std::string address;
            if (ipv6Mode != 0) {
                IPv6Words words{};
                IPv6BytesToWords(words.data(),
                                 port->ipv6Networks.AddressesOf(n).interfaceAddress.data(),
                                 kIPv6AddressSize);
                address = FormatIPv6Address(IPv6DisplayFormat::Compact, words);
            } else {
                Ipv4Bytes network{};
                std::memcpy(network.data(), port->ipv4Networks[n].network, network.size());
                address = ipv4Text(network, true);
            }
            const int32_t item = c.addItem(IDC_NETWORK_TREE, address, uint32_t(n), portItem);
            if (p == initialPort_ && int32_t(n) == initialNetwork_) {
                c.setSelection(IDC_NETWORK_TREE, item);
                current_ = NetworkRef{p, int32_t(n)};
            }
        }
    }
}

void VlanViewerDlg::LoadList() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_VLAN_LIST);
    listModified_ = false;
    if (!current_) {
        return;
    }
    std::vector<uint16_t> ids = StoredIds(*current_);
    if (ipv6Mode != 0 && ids.empty()) {
        ids = {1};
        StoreIds(*current_, ids);
    }
    for (uint16_t id : ids) {
        c.addItem(IDC_VLAN_LIST, std::to_string(id), id);
    }
    SortList();
}

void VlanViewerDlg::SortList() {
    tbxui::ControlSet& c = controls();
    std::vector<uint16_t> ids = ListedIds();
    if (sortDescending_ != 0) {
        std::ranges::sort(ids, std::greater<>());
    } else {
        std::ranges::sort(ids);
    }
    c.clearItems(IDC_VLAN_LIST);
    for (uint16_t id : ids) {
        c.addItem(IDC_VLAN_LIST, std::to_string(id), id);
    }
}

std::vector<uint16_t> VlanViewerDlg::ListedIds() const {
    std::vector<uint16_t> ids;
    const tbxui::ControlSet& c = controls();
    ids.reserve(size_t(c.itemCount(IDC_VLAN_LIST)));
    for (int32_t i = 0; i < c.itemCount(IDC_VLAN_LIST); ++i) {
        ids.push_back(uint16_t(c.itemData(IDC_VLAN_LIST, i)));
    }
    return ids;
}

bool VlanViewerDlg::CheckId(const std::string& text, bool showMessages) const {
    auto refuse = [showMessages](const std::string& message) {
        if (showMessages) {
            tbxui::prompts().messageBox(message);
        }
        return false;
    };
    if (!std::ranges::all_of(text, [](char ch) { return std::isdigit(uint8_t(ch)) != 0; })) {
        return refuse(kNotANumber);
    }
    int64_t value = 0;
    for (char ch : text) {
        value = std::min<int64_t>(value * 10 + (ch - '0'), kMaxVlanId + 1);
    }
    if (value < 1 || value > kMaxVlanId) {
        return refuse(Formatted(kOutOfRange, kMaxVlanId));
    }
    const std::vector<uint16_t> ids = ListedIds();
    if (std::ranges::find(ids, uint16_t(value)) != ids.end()) {
        return refuse(Formatted(kExists, int32_t(value)));
    }
    return true;
}

void VlanViewerDlg::DoubleClickList() {
    const std::vector<int32_t> selected = controls().selectedItems(IDC_VLAN_LIST);
    if (selected.empty()) {
        return;
    }
    labelEditing_ = true;
    editedItem_ = selected.front();
    labelText_ = controls().itemText(IDC_VLAN_LIST, editedItem_);
}

void VlanViewerDlg::EndLabelEdit(const std::string& text) {
    if (!labelEditing_) {
        return;
    }
    const std::string typed = text.substr(0, kLabelLimit);
    if (!typed.empty() && CheckId(typed, true)) {
        const auto id = uint16_t(std::stoi(typed));
        controls().setItemData(IDC_VLAN_LIST, editedItem_, id);
        SortList(); // the item shows its new text in the list's order
        listModified_ = true;
    }
    labelEditing_ = false;
    editedItem_ = -1;
}

void VlanViewerDlg::ClickColumnHeader() {
    sortDescending_ = sortDescending_ != 0 ? 0 : 1;
    SortList();
}

void VlanViewerDlg::WriteBack() {
    if (!listModified_) {
        return;
    }
    if (current_) {
        std::vector<uint16_t> ids = ListedIds();
        std::ranges::sort(ids);
        StoreIds(*current_, std::move(ids));
    }
    vlanListsChanged = 1;
}

void VlanViewerDlg::OnTreeChanging() {
    if (labelEditing_) {
        const std::string typed = labelText_.substr(0, kLabelLimit);
        if (!typed.empty() && CheckId(typed, false)) {
            controls().setItemData(IDC_VLAN_LIST, editedItem_, uint16_t(std::stoi(typed)));
            listModified_ = true;
        }
        labelEditing_ = false;
        editedItem_ = -1;
    }
    WriteBack();
}

void VlanViewerDlg::OnTreeChanged() {
    tbxui::ControlSet& c = controls();
    const int32_t item = c.selection(IDC_NETWORK_TREE);
    current_.reset();
    if (item >= 0) {
        const int32_t parent = c.state(IDC_NETWORK_TREE).items[size_t(item)].parent;
        if (parent >= 0) {
            const auto port = int32_t(c.itemData(IDC_NETWORK_TREE, parent));
            const auto network = int32_t(c.itemData(IDC_NETWORK_TREE, item));
            const CPortData* data = Port(port);
            if (data != nullptr && size_t(network) < NetworkCount(*data)) {
                current_ = NetworkRef{port, network};
            }
        }
    }
    LoadList();
}

void VlanViewerDlg::AppendId(uint16_t id) {
    controls().addItem(IDC_VLAN_LIST, std::to_string(id), id);
    listModified_ = true;
}

void VlanViewerDlg::OnAdd() {
    VlanAddDlg wizard;
    if (runner_.runModal(wizard) != tbxui::IDOK) {
        return;
    }
    for (int32_t value :
         VlanAddDlg::Values(wizard.baseId, wizard.idCount, wizard.step, wizard.direction)) {
        if (value > 0 && CheckId(std::to_string(value), false)) {
            AppendId(uint16_t(value));
        }
    }
}

void VlanViewerDlg::OnDelete() {
    tbxui::ControlSet& c = controls();
    std::vector<int32_t> selected = c.selectedItems(IDC_VLAN_LIST);
    const bool anySelected = !selected.empty();
    if (int32_t(selected.size()) == c.itemCount(IDC_VLAN_LIST)) {
        tbxui::prompts().messageBox(kDeleteAll);
        if (!selected.empty()) {
            selected.erase(selected.begin()); // the first selected item stays
        }
    }
    std::ranges::sort(selected, std::greater<>());
    for (int32_t index : selected) {
        c.removeItem(IDC_VLAN_LIST, index);
    }
    listModified_ = listModified_ || anySelected;
}

bool VlanViewerDlg::onOK() {
    WriteBack();
    return true;
}

} // namespace wickmere
