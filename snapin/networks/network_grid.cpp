/*
 * Shows the IPv4 networks of the active ports that are neither WAN nor ATM, and writes edits back
 * to the port records. The vector rows_ runs parallel to the grid's rows and tells which port and
 * network a row stands for, so rows must be inserted and removed in both together. LoadPortInfo
 * rebuilds everything from the records, and Expand and CollapseRow open and close a port's further
 * networks. Typed addresses reach the records through validateCell, pasted networks through
 * storeValue, and the remaining cells through StoreRow. Changes are reported to the page through
 * flags_.
 */
#include "networks/network_grid.h"

#include "controls/tab_controls.h"
#include "core/address_text.h"
#include "core/card_models.h"
#include "core/setup.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/ipv4_address_text.h"
#include "networks/ipv4_networks.h"
#include "networks/network_messages.h"
#include "networks/vlan_viewer_dialog.h"
#include "sheet/page_host.h"
#include "ui/core/application.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

namespace wickmere {

namespace {

using namespace ipv4net;
using tbxui::CellStyle;

constexpr tbxui::Rgb kShade{100, 255, 255};
constexpr tbxui::Rgb kButtonFace{212, 208, 200};
constexpr const char* kEnabledLabel = "Enabled";
constexpr const char* kViewLabel = "View...";
constexpr int32_t kCheckColumnWidth = 84; // pixels: the box and "Enabled"

struct Heading {
    int32_t column;
    const char* text;
};
constexpr Heading kHeadings[] = {
    {CNetworkGrid::kColPort, "Port"},
    {CNetworkGrid::kColPortIp, "Port IP Address"},
    {CNetworkGrid::kColNetwork, "Network"},
    {CNetworkGrid::kColGateway, "Gateway"},
    {CNetworkGrid::kColMask, "Subnet Mask"},
    {CNetworkGrid::kColWizardIp, "Wizard IP Address"},
    {CNetworkGrid::kColVlan, "VLAN"},
    {CNetworkGrid::kColVlanId, "VLAN ID"},
    {CNetworkGrid::kColRsvpTe, "RSVP-TE"},
    {CNetworkGrid::kColPhp, "PHP"},
    {CNetworkGrid::kColMplsNeighbor, "MPLS Neighbor"},
};
// The flow types that send MPLS frames.
constexpr int32_t kMplsFlowTypes[] = {1012, 1014, 2005, 2007};

} // namespace

CNetworkGrid::CNetworkGrid(PageContext context, NetworkPageFlags& flags)
    : context_(context), setup_(context.setup), flags_(flags) {
    // Row 0 holds the headings and has no data. The null entry keeps an index into rows_ equal to
    // the grid's row number.
    rows_.push_back(nullptr);
}

CNetworkGrid::~CNetworkGrid() = default;

CPortData* CNetworkGrid::Port(int32_t index) const { return setup_.GetPort(index); }

// The active list may be shorter than the port list; a port beyond its end counts as inactive.
bool CNetworkGrid::ShowsPort(int32_t index) const {
    const CPortData* port = Port(index);
    const bool active =
        size_t(index) < setup_.Ports().active.size() && setup_.Ports().active[size_t(index)] != 0;
    return port != nullptr && active && port->GetPortClass() != kFlowPortWan &&
           port->GetPortClass() != kFlowPortAtm;
}

// Gives null for the heading row and for filler rows below the ports, so one null test lets
// callers pass over both.
const CNetworkGrid::RowData* CNetworkGrid::GetRowData(int32_t row) const {
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].get() : nullptr;
}

// Network rows carry the same port index as the row they hang under, so they are skipped to find
// the port's own row. The result is -1 when the port has no row.
int32_t CNetworkGrid::PortRow(int32_t port) const {
    for (size_t r = 1; r < rows_.size(); ++r) {
        if (rows_[r]->port == port && rows_[r]->kind != kNetworkRow) {
            return int32_t(r);
        }
    }
    return -1;
}

// A port's network rows follow its own row without a gap. With the port on row 3 and network rows
// on 4 and 5 the result is 5; with none it is 3 itself.
int32_t CNetworkGrid::LastRowOfPort(int32_t portRow) const {
    int32_t last = portRow;
    while (size_t(last + 1) < rows_.size() && rows_[size_t(last + 1)]->kind == kNetworkRow) {
        ++last;
    }
    return last;
}

void CNetworkGrid::Modified() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

void CNetworkGrid::SetColumnStyles() {
    CellStyle ip;
    ip.control = tbxui::kCellIpv4;
    for (int32_t c :
         {kColPortIp, kColNetwork, kColGateway, kColMask, kColWizardIp, kColMplsNeighbor}) {
        setColStyle(c, ip);
    }
    CellStyle check;
    check.control = tbxui::kCellCheckBox;
    check.label = kEnabledLabel;
    for (int32_t c : {kColVlan, kColRsvpTe, kColPhp}) {
        setColStyle(c, check);
    }
    CellStyle button;
    button.control = tbxui::kCellPushButton;
    button.label = kViewLabel;
    setColStyle(kColVlanId, button);
    CellStyle port;
    port.control = tbxui::kCellButtonEdit;
    port.readOnly = true;
    setColStyle(kColPort, port);
    // The headings and their row style are set along with the column styles, since the heading row
    // would otherwise take on the check boxes and buttons of its columns.
    for (const Heading& h : kHeadings) {
        setValue(0, h.column, h.text);
    }
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
}

// An empty portText marks a further network of a port. The cells that belong to the port as a
// whole are then blanked and made read-only, so that they can be edited on the port's first row
// only.
void CNetworkGrid::FillRow(int32_t row, const std::string& portText,
                           const FlowIPv4NetworkEntry& network, const std::string& wizardText,
                           bool vlanOn, bool ethernet) {
    setValue(row, kColNetwork, Text(ToAddress(network.network)));
    setValue(row, kColGateway, Text(ToAddress(network.gateway)));
    setValue(row, kColMask, Text(ToAddress(network.mask)));
    setValue(row, kColWizardIp, wizardText);
    setValue(row, kColVlan, vlanOn ? "1" : "0");
    CellStyle vlan;
    // The VLAN box can be ticked on Ethernet ports only, and the button for the VLAN list works
    // only while VLAN is on.
    vlan.enabled = ethernet;
    setCellStyle(row, kColVlan, vlan);
    CellStyle view;
    view.enabled = vlanOn;
    setCellStyle(row, kColVlanId, view);
    if (portText.empty()) {
        CellStyle off;
        off.readOnly = true;
        for (int32_t c : {kColPort, kColPortIp, kColRsvpTe, kColPhp, kColMplsNeighbor}) {
            setValue(row, c, "");
            setCellStyle(row, c, off);
        }
    }
}

// The port must have at least one network, because the first is read without a test; LoadPortInfo
// passes over ports that have none.
void CNetworkGrid::FillPortCells(int32_t row, int32_t p) {
    CPortData& port = *Port(p);
    const FlowPortRecord& e = port.engine;
    std::string name = setup_.GetPortDisplayName(size_t(p));
    setup_.ApplyPortAlias(name);
    setValue(row, kColPort, name);
    setValue(row, kColPortIp, Text(ToAddress(e.ipAddress)));
    setValue(row, kColRsvpTe, e.rsvpTeEnable == kRsvpTeOn ? "1" : "0");
    setValue(row, kColPhp, e.mplsSetting2 == kPhpOn ? "1" : "0");
    Address neighbour = ToAddress(e.mplsPeerAddress);
    // A port with no MPLS neighbour set shows its first network's gateway instead. The port record
    // is not changed here; the shown address reaches it when the row is stored.
    if (neighbour == Address{} && !port.ipv4Networks.empty()) {
        neighbour = ToAddress(port.ipv4Networks[0].gateway);
    }
    setValue(row, kColMplsNeighbor, Text(neighbour));
    const FlowIPv4NetworkEntry& first = port.ipv4Networks[0];
    Address wizard = ToAddress(first.address);
    // While the first network's flag is set, the wizard address is worked out anew from the port's
    // address and then placed in the network. Typing a wizard address clears the flag in
    // ValidateAddressCell, and from then on the stored address is shown.
    if (!port.networkFlags.empty() && port.networkFlags[0] != 0) {
        wizard = NextHostAddress(ToAddress(e.ipAddress), ToAddress(first.network),
                                 ToAddress(first.mask));
        wizard = InNetwork(wizard, ToAddress(first.network), ToAddress(first.mask));
    }
    FillRow(row, name, first, Text(wizard), first.vlanListPresent != 0,
            port.GetPortClass() == kFlowPortEthernet);
}

void CNetworkGrid::LoadPortInfo() {
    ibenchkit::ILoomhall* host = context_.host.Loomhall();
    if (host != nullptr) {
        host->ShowProgress(kLoading);
    }
    // The open ports are noted by port index before rows_ is cleared, because row numbers can
    // change when other ports appear or go.
    std::set<int32_t> expanded;
    for (size_t r = 1; r < rows_.size(); ++r) {
        if (rows_[r]->kind == kExpanded) {
            expanded.insert(rows_[r]->port);
        }
    }
    tbxui::GridUpdateLock lock(*this);
    int32_t dataRows = 0;
    const auto ports = int32_t(setup_.Ports().entries.size());
    for (int32_t p = 0; p < ports; ++p) {
        dataRows += ShowsPort(p) ? 1 : 0;
    }
    // One row is made for each shown port, or the minimum if that is more. Rows of further
    // networks are not counted here, since Expand inserts its own.
    setRowCount(0);
    setColCount(kColumnCount);
    setRowCount(std::max(dataRows, kMinimumRows));
    SetColumnStyles();
    rows_.clear();
    rows_.push_back(nullptr);
    for (int32_t p = 0; p < ports; ++p) {
        // A shown port without networks gets no row. It was still counted above, so its place is
        // left to the filler rows at the end.
        if (!ShowsPort(p) || Port(p)->ipv4Networks.empty()) {
            continue;
        }
        // With the null entry in front, the size of rows_ is the next free row. Expanding at once
        // keeps this true: a first port with three networks takes rows 1 to 3, and the next port
        // goes to row 4.
        const auto row = int32_t(rows_.size());
        const size_t networks = Port(p)->ipv4Networks.size();
        rows_.push_back(
            std::make_unique<RowData>(RowData{networks < 2 ? kSinglePort : kCollapsed, p, 0}));
        FillPortCells(row, p);
        if (expanded.contains(p)) {
            Expand(row);
        }
    }
    CellStyle filler;
    filler.readOnly = true;
    filler.interior = kButtonFace;
    // What is left below the last port row cannot be edited and is drawn like a button face.
    for (int32_t r = int32_t(rows_.size()); r <= rowCount(); ++r) {
        setRowStyle(r, filler);
    }
    // Has to follow the filling of the rows, because it reads their RSVP-TE cells and replaces
    // values and styles set there.
    RefreshMplsColumns();
    if (host != nullptr) {
        host->HideProgress();
    }
    FitColumns();
    setFillLastColumn(true);
    setFillLastRow(true);
}

void CNetworkGrid::FitColumns() {
    fitColWidths({0, 0, kFittedRows, kColMplsNeighbor}, false);
    // A check box's width comes on top of its label, which the fitting does not measure.
    for (int32_t c : {kColVlan, kColRsvpTe, kColPhp}) {
        setColWidth(c, std::max(colWidth(c), kCheckColumnWidth));
    }
}

// Returns the number of rows inserted, or 0 if the row is not a collapsed port. A port on row 2
// with three networks gets rows 3 and 4 and gives 2; its first network stays on the port's own
// row.
int32_t CNetworkGrid::Expand(int32_t row) {
    RowData* data = row > 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].get() : nullptr;
    if (data == nullptr || data->kind != kCollapsed) {
        return 0;
    }
    const CPortData* port = Port(data->port);
    const auto networks = int32_t(port->ipv4Networks.size());
    if (networks < 2) {
        return 0;
    }
    data->kind = kExpanded;
    for (int32_t n = 1; n < networks; ++n) {
        // Inserting in rising order puts network n exactly n rows below the port.
        InsertNetworkRow(row + n, data->port, n);
    }
    return networks - 1;
}

void CNetworkGrid::InsertNetworkRow(int32_t at, int32_t p, int32_t network) {
    insertRows(at, 1);
    rows_.insert(rows_.begin() + at, std::make_unique<RowData>(RowData{kNetworkRow, p, network}));
    const CPortData& port = *Port(p);
    const FlowIPv4NetworkEntry& entry = port.ipv4Networks[size_t(network)];
    FillRow(at, "", entry, Text(ToAddress(entry.address)), entry.vlanListPresent != 0,
            port.GetPortClass() == kFlowPortEthernet);
}

// Both ends are included. The grid takes the last row itself, while erase wants the position after
// it, hence the added 1.
void CNetworkGrid::RemoveGridRows(int32_t from, int32_t to) {
    removeRows(from, to);
    rows_.erase(rows_.begin() + from, rows_.begin() + to + 1);
}

void CNetworkGrid::CollapseRow(int32_t row) {
    RowData* data = row > 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].get() : nullptr;
    if (data == nullptr || data->kind != kExpanded) {
        return;
    }
    const int32_t last = LastRowOfPort(row);
    // The cells are written to the records before their rows go, or edits not yet stored would be
    // lost with them.
    for (int32_t r = row + 1; r <= last; ++r) {
        StoreRow(r);
    }
    if (last > row) {
        RemoveGridRows(row + 1, last);
    }
    // The kind is chosen from the present number of networks, which may have dropped below two
    // while the port was open. The pointer in data is still good, because rows_ owns its entries
    // by pointer and only later ones were erased.
    data->kind = Port(data->port)->ipv4Networks.size() < 2 ? kSinglePort : kCollapsed;
}

// Copies a row's cells to its network entry, and from a port's first row the MPLS settings too.
// The port's own IP address is not among them; StorePortColumn takes care of it. A row without
// data, or whose network no longer exists, is left alone.
void CNetworkGrid::StoreRow(int32_t row) {
    const RowData* data = GetRowData(row);
    CPortData* port = data != nullptr ? Port(data->port) : nullptr;
    if (port == nullptr || size_t(data->network) >= port->ipv4Networks.size()) {
        return;
    }
    FlowIPv4NetworkEntry& entry = port->ipv4Networks[size_t(data->network)];
    const Address network = Parse(value(row, kColNetwork));
    std::memcpy(entry.network, network.data(), 4);
    // Kept for the port, not for the network: after several rows of one port are stored, it holds
    // the network of the last one.
    std::memcpy(port->engine.lastStoredNetwork, network.data(), 4);
    const Address gateway = Parse(value(row, kColGateway));
    std::memcpy(entry.gateway, gateway.data(), 4);
    const Address mask = Parse(value(row, kColMask));
    std::memcpy(entry.mask, mask.data(), 4);
    const Address wizard = Parse(value(row, kColWizardIp));
    std::memcpy(entry.address, wizard.data(), 4);
    entry.vlanListPresent = value(row, kColVlan) == "1" ? 1 : 0;
    if (data->kind != kNetworkRow) {
        const Address neighbour = Parse(value(row, kColMplsNeighbor));
        std::memcpy(port->engine.mplsPeerAddress, neighbour.data(), 4);
        port->engine.mplsSetting2 = value(row, kColPhp) == "1" ? kPhpOn : 0;
        port->engine.rsvpTeEnable = value(row, kColRsvpTe) == "1" ? kRsvpTeOn : 0;
    }
}

void CNetworkGrid::StoreAll() {
    for (int32_t r = 1; r <= DataRows(); ++r) {
        StoreRow(r);
    }
    // Adds the port IP addresses, which StoreRow does not write.
    StorePortColumn(0);
}

// Stores one address column for the ports: 0 stands for the port IP address, any other number for
// the MPLS neighbour.
void CNetworkGrid::StorePortColumn(int32_t which) {
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const RowData* data = GetRowData(r);
        // These cells are blank on a network row, and storing them would overwrite the port's
        // address.
        if (data->kind == kNetworkRow) {
            continue;
        }
        CPortData& port = *Port(data->port);
        const Address a = Parse(value(r, which == 0 ? kColPortIp : kColMplsNeighbor));
        std::memcpy(which == 0 ? port.engine.ipAddress : port.engine.mplsPeerAddress, a.data(), 4);
    }
}

// Returning false refuses the text. Rows without data accept anything and set no flags, so
// headings and fillers do not mark the document as modified.
bool CNetworkGrid::storeValue(int32_t r, int32_t c, std::string& text, int32_t) {
    if (GetRowData(r) == nullptr) {
        return true;
    }
    if (c == kColPortIp || c == kColNetwork || c == kColGateway || c == kColWizardIp ||
        c == kColMplsNeighbor) {
        // Checks the form only: the full fixed length, digits and dots, no two dots in a row and
        // at most three in all.
        const bool shape =
            text.size() == kAddressTextLength &&
            std::ranges::all_of(text,
                                [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; }) &&
            text.find("..") == std::string::npos && std::ranges::count(text, '.') <= 3;
        if (!shape) {
            return false;
        }
    }
    // Without an open editor the text did not come from typing, so ValidateAddressCell will not
    // see it. PasteNetwork then makes the same checks and changes.
    if (c == kColNetwork && !editorActive() && !PasteNetwork(r, text)) {
        return false;
    }
    Modified();
    flags_.networksChanged = 1;
    return true;
}

bool CNetworkGrid::PasteNetwork(int32_t r, const std::string& text) {
    const RowData& data = *GetRowData(r);
    CPortData& port = *Port(data.port);
    FlowIPv4NetworkEntry& entry = port.ipv4Networks[size_t(data.network)];
    const Address network = Parse(text);
    // The duplicate test comes before any write, so a refused network leaves both the entry and
    // the wizard address as they were.
    if (HasNetwork(port, network, data.network)) {
        ShowNetworkMessage(kDuplicate, kNetMessageExclamation);
        return false;
    }
    std::memcpy(entry.network, network.data(), 4);
    const Address wizard = InNetwork(ToAddress(entry.address), network, ToAddress(entry.mask));
    std::memcpy(entry.address, wizard.data(), 4);
    setValue(r, kColWizardIp, Text(wizard));
    GatewayCheck(entry);
    return true;
}

// Only warns. The callers keep the new address whether or not the message appears.
void CNetworkGrid::GatewayCheck(const FlowIPv4NetworkEntry& entry) {
    if (HostPartBad(ToAddress(entry.gateway), ToAddress(entry.mask))) {
        ShowNetworkMessage(kGatewayMismatch, kNetMessageExclamation);
    }
}

// Takes the address from the open editor and writes it straight to the record. The result is true
// in every case: an address that is not accepted is replaced in the editor instead of holding the
// user in the cell.
bool CNetworkGrid::ValidateAddressCell(int32_t r, int32_t c) {
    const RowData& data = *GetRowData(r);
    CPortData& port = *Port(data.port);
    FlowIPv4NetworkEntry& entry = port.ipv4Networks[size_t(data.network)];
    const Address typed = ReadTyped(editorText());
    editorTyped(Text(typed));
    const Address mask = ToAddress(entry.mask);
    // Moves the wizard address along when its network or mask changes. The mask is passed in
    // because the local one still holds the value from before a mask edit.
    auto placeWizard = [&](const Address& network, const Address& bits) {
        const Address wizard = InNetwork(ToAddress(entry.address), network, bits);
        std::memcpy(entry.address, wizard.data(), 4);
        setValue(r, kColWizardIp, Text(wizard));
    };
    switch (c) {
    case kColPortIp:
        std::memcpy(port.engine.ipAddress, typed.data(), 4);
        break;
    case kColNetwork:
        // Another network of the port with that address; the row's own passes.
        if (HasNetwork(port, typed, data.network)) {
            // The editor gets the stored network back, so the duplicate never reaches the record.
            ShowNetworkMessage(kDuplicate, kNetMessageExclamation);
            editorTyped(Text(ToAddress(entry.network)));
            return true;
        }
        std::memcpy(entry.network, typed.data(), 4);
        placeWizard(typed, mask);
        flags_.networksChanged = 1;
        GatewayCheck(entry);
        break;
    case kColGateway:
        std::memcpy(entry.gateway, typed.data(), 4);
        GatewayCheck(entry);
        break;
    case kColMask:
        std::memcpy(entry.mask, typed.data(), 4);
        placeWizard(ToAddress(entry.network), typed);
        flags_.networksChanged = 1;
        GatewayCheck(entry);
        break;
    case kColWizardIp: {
        const Address placed = InNetwork(typed, ToAddress(entry.network), mask);
        std::memcpy(entry.address, placed.data(), 4);
        if (placed != typed) {
            editorTyped(Text(placed));
        }
        // The address is now the user's own, so FillPortCells must no longer work one out in its
        // place.
        if (size_t(data.network) < port.networkFlags.size()) {
            port.networkFlags[size_t(data.network)] = 0;
        }
        flags_.networksChanged = 1;
        break;
    }
    case kColMplsNeighbor:
        if (data.kind != kNetworkRow) {
            std::memcpy(port.engine.mplsPeerAddress, typed.data(), 4);
        }
        break;
    default:
        break;
    }
    return true;
}

bool CNetworkGrid::validateCell(int32_t r, int32_t c) {
    if (GetRowData(r) == nullptr || commandRunning_) {
        return true;
    }
    // The other rows are stored first so that the checks compare against what the grid shows. The
    // edited row is left out, as its new text is still in the editor.
    for (int32_t row = 1; row <= DataRows(); ++row) {
        if (row != r) {
            StoreRow(row);
        }
    }
    Modified();
    if ((c >= kColPortIp && c <= kColWizardIp) || c == kColMplsNeighbor) {
        return ValidateAddressCell(r, c);
    }
    return true;
}

// One flow of a listed type that transmits from the port is enough.
bool CNetworkGrid::PortSendsMpls(int32_t port) const {
    for (const auto& flow : setup_.Flows().flows) {
        if (flow->txPort == port &&
            std::ranges::find(kMplsFlowTypes, flow->GetFlowType()) != std::end(kMplsFlowTypes)) {
            return true;
        }
    }
    return false;
}

void CNetworkGrid::onButtonClicked(int32_t r, int32_t c) {
    const RowData* data = GetRowData(r);
    if (data == nullptr) {
        return;
    }
    CPortData& port = *Port(data->port);
    FlowIPv4NetworkEntry& entry = port.ipv4Networks[size_t(data->network)];
    if (c == kColVlan) {
        // The cell already holds the state after the click. Only switching VLAN on can be refused,
        // and the box is then set back to 0 before anything is stored.
        const bool on = value(r, kColVlan) != "0";
        if (on && PortSendsMpls(data->port)) {
            ShowNetworkMessage(kMplsRefusal, kNetMessageExclamation);
            setValue(r, kColVlan, "0");
            return;
        }
        entry.vlanListPresent = on ? 1 : 0;
        CellStyle view;
        view.enabled = on;
        setCellStyle(r, kColVlanId, view);
        flags_.vlanChanged = 1;
        Modified();
    } else if (c == kColVlanId && runner_ != nullptr) {
        VlanViewerDlg editor(setup_, data->port, data->network, *runner_);
        runner_->runModal(editor);
        // Closing the viewer without a change leaves the flag and the document alone.
        if (editor.vlanListsChanged != 0) {
            flags_.vlanChanged = 1;
            Modified();
        }
    } else if (c == kColRsvpTe) {
        CellStyle neighbour;
        // The neighbour can be edited only while RSVP-TE is ticked, the same rule
        // RefreshMplsColumns applies after a load.
        neighbour.readOnly = value(r, kColRsvpTe) != "1";
        setCellStyle(r, kColMplsNeighbor, neighbour);
    }
}

void CNetworkGrid::composeStyle(int32_t r, int32_t c, CellStyle& style) const {
    if (r == 0) {
        style.label.reset(); // the headings show their texts
        return;
    }
    if (r > DataRows() && c >= kColPort) {
        style.control = tbxui::kCellStatic; // the rows after the ports show nothing
        style.label = "";
        return;
    }
    if (GetRowData(r) == nullptr || c < kColPortIp) {
        return;
    }
    // Read-only cells turn grey before the striping is considered: on row 2 an editable cell gets
    // the shade and a read-only one the grey, while an editable cell on row 3 keeps its own
    // colour.
    if (style.isReadOnly()) {
        style.interior = kButtonFace;
    } else if (r % 2 == 0) {
        style.interior = kShade;
    }
    // A stored -1 is drawn as an empty cell; the value itself stays.
    if (value(r, c) == "-1") {
        style.label = "";
    }
}

void CNetworkGrid::RefreshPortNames() {
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const std::string shown = value(r, kColPort);
        // Rows of further networks have no port text and so no name to refresh.
        if (shown.empty()) {
            continue;
        }
        // The row's own port: every shown port has its row.
        std::string name = setup_.GetPortDisplayName(size_t(GetRowData(r)->port));
        setup_.ApplyPortAlias(name);
        // A leading plus or minus sign is not part of the name and is carried over: "+A" becomes
        // "+B" when the port is now called B. The cell is written only if the text differs.
        const std::string sign = shown[0] == '+' || shown[0] == '-' ? shown.substr(0, 1) : "";
        if (sign + name != shown) {
            setValue(r, kColPort, sign + name);
        }
    }
    fitColWidths({0, kColPort, kMinimumRows, kColPort}, true);
}

// Opens the MPLS cells on ports whose card model supports it, and blanks and locks them on the
// others. The neighbour also needs RSVP-TE to be ticked, so a port that supports MPLS but has the
// box clear shows an address that cannot be edited.
void CNetworkGrid::RefreshMplsColumns() {
    for (int32_t r = 1; r <= DataRows(); ++r) {
        const RowData* data = GetRowData(r);
        if (data->kind == kNetworkRow) {
            continue;
        }
        const CPortData& port = *Port(data->port);
        const bool mpls = cards::IsMplsGridCardModel(port.CardModel());
        CellStyle switches;
        switches.readOnly = !mpls; // the BGP switch is off on every port the record knows
        CellStyle neighbour;
        neighbour.readOnly = !mpls || value(r, kColRsvpTe) != "1";
        if (!mpls) {
            for (int32_t c : {kColRsvpTe, kColPhp, kColMplsNeighbor}) {
                setValue(r, c, "");
            }
        }
        setCellStyle(r, kColRsvpTe, switches);
        setCellStyle(r, kColPhp, switches);
        setCellStyle(r, kColMplsNeighbor, neighbour);
    }
}

} // namespace wickmere
