/*
 * Shows the IPv6 networks of the displayed ports, one row for a port's first network and further
 * rows for the rest when the port is expanded, and writes edits back to the port data. A hidden
 * "port,network" text in each network row ties it to its entry, and GetRowNetwork resolves it
 * before anything is stored. Typed values are checked and stored cell by cell in validateCell,
 * while pasted ones stay in the cells with rowsChanged_ set until SavePortInfo stores all rows.
 * Addresses are kept in the cells as text in format_, so the text and format_ have to change
 * together.
 */
#include "networks/ipv6_grid.h"

#include "core/bit_field.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/wall_clock.h"
#include "ibenchkit/vanta_snapin.h"
#include "networks/vlan_viewer_dialog.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace wickmere {

namespace {

using tbxui::CellStyle;

constexpr tbxui::Rgb kShade{100, 255, 255};
using tbxui::kWhite;
constexpr tbxui::Rgb kButtonFace{212, 208, 200};
constexpr const char* kEnabledLabel = "Enabled";
constexpr const char* kViewLabel = "View...";
constexpr int32_t kCheckColumnWidth = 84; // pixels: the box and "Enabled"
constexpr uint8_t kInterfaceHost = 2;
constexpr uint8_t kWizardHost = 3;
constexpr uint8_t kRouterHost = 1;
// Indexes of 16-bit words; the byte position is twice the index, so the port goes into bytes 10
// and 11 and the network into bytes 12 and 13, high byte first.
constexpr size_t kPortWord = 5;
constexpr size_t kNetworkWord = 6;
// The last row measured when columns are fitted; longer text further down does not widen a column.
constexpr int32_t kFittedRows = 32;

struct Heading {
    int32_t column;
    const char* text;
};
constexpr Heading kHeadings[] = {
    {IPv6Grid::kColPort, "Port"},
    {IPv6Grid::kColPortIndex, "PortIndex"},
    {IPv6Grid::kColInterface, "Interface IP Address"},
    {IPv6Grid::kColPrefix, "Prefix Length"},
    {IPv6Grid::kColWizard, "Wizard IP Address"},
    {IPv6Grid::kColVlan, "VLAN"},
    {IPv6Grid::kColVlanId, "VLAN ID"},
    {IPv6Grid::kColRouter, "Router IP Address"},
};

bool IsAddressColumn(int32_t c) {
    return c == IPv6Grid::kColInterface || c == IPv6Grid::kColWizard || c == IPv6Grid::kColRouter;
}

// All zero stands for "not set": SetupNetworkRow replaces such an address with a created one, so
// the unspecified address cannot be kept as a network's own value.
bool IsZero(const IPv6Bytes& bytes) {
    return std::ranges::all_of(bytes, [](uint8_t b) { return b == 0; });
}

// The typing rule of "Prefix Length": the digits before the first other character.
std::string LeadingDigits(const std::string& text) {
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
        ++n;
    }
    return text.substr(0, n);
}

// A prefix text's value, held at 128 (no digits: 0).
int32_t PrefixValue(const std::string& text) {
    const std::string digits = LeadingDigits(text);
    int32_t value = 0;
    for (char ch : digits) {
        // The cap inside the loop keeps a long run of digits from overflowing: "9999" goes 9, 99,
        // 129, 129 and is returned as 128.
        value = std::min(value * 10 + (ch - '0'), IPv6Grid::kMaxPrefix + 1);
    }
    return std::min(value, IPv6Grid::kMaxPrefix);
}

} // namespace

IPv6Grid::IPv6Grid(PageContext context, Ipv6PageFlags& flags)
    : context_(context), setup_(context.setup), flags_(flags) {}

CPortData* IPv6Grid::Port(int32_t index) const { return setup_.GetPort(index); }

// LoadPortInfo asks this twice, to size the grid and to fill it, so the answer must not change
// between the two passes. An index beyond the active list counts as inactive.
bool IPv6Grid::ShowsPort(int32_t index) const {
    const CPortData* port = Port(index);
    const bool active =
        size_t(index) < setup_.Ports().active.size() && setup_.Ports().active[size_t(index)] != 0;
    return port != nullptr && active && port->GetPortClass() != kFlowPortWan &&
           port->GetPortClass() != kFlowPortAtm;
}

std::string IPv6Grid::PortName(int32_t index) const {
    std::string name = setup_.GetPortDisplayName(size_t(index));
    setup_.ApplyPortAlias(name);
    return name;
}

void IPv6Grid::Modified() {
    if (context_.host.Loomhall() != nullptr) {
        context_.host.Loomhall()->SetDocumentModified(1);
    }
}

// The text must be in the current format_, because the parser reads it by that mode. Text written
// under another format has to be converted first, as SetAddressFormat does.
IPv6Bytes IPv6Grid::ReadAddress(const std::string& text) const {
    IPv6Bytes bytes{};
    IPv6WordsToBytes(bytes.data(), ParseIPv6AddressByMode(text, format_));
    return bytes;
}

std::string IPv6Grid::WriteAddress(const IPv6Bytes& bytes) const {
    IPv6Words words{};
    IPv6BytesToWords(words.data(), bytes.data(), bytes.size());
    return FormatIPv6Address(format_, words);
}

void IPv6Grid::SetColumnStyles() {
    CellStyle address;
    address.control = tbxui::kCellIpv6;
    for (int32_t c : {kColInterface, kColWizard, kColRouter}) {
        setColStyle(c, address);
    }
    CellStyle check;
    check.control = tbxui::kCellCheckBox;
    check.label = kEnabledLabel;
    setColStyle(kColVlan, check);
    CellStyle button;
    button.control = tbxui::kCellPushButton;
    button.label = kViewLabel;
    setColStyle(kColVlanId, button);
    CellStyle port;
    port.control = tbxui::kCellExpandEdit;
    port.readOnly = true;
    setColStyle(kColPort, port);
    for (const Heading& h : kHeadings) {
        setValue(0, h.column, h.text);
    }
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    setColHidden(0, true);
    // Hidden from the user only: the cells still hold the links that GetRowNetwork reads, so the
    // column cannot be dropped.
    setColHidden(kColPortIndex, true);
}

void IPv6Grid::OnGridInitialUpdate() {
    // Has to come before LoadPortInfo, which returns at once while this is false.
    initialised_ = true;
    SeedRandom(uint32_t(context_.host.Clock().Now()));
    LoadPortInfo();
    // LoadPortInfo leaves this at 1. Clearing it after the first load means that the next save
    // stores just the current cell, unless a paste or another load sets it again.
    rowsChanged_ = 0;
}

// Rebuilds the grid from the port data with every port collapsed, since only network 0 of a port
// gets a row here. Unsaved cell text is lost, so callers store first.
void IPv6Grid::LoadPortInfo() {
    if (!initialised_) {
        return;
    }
    ibenchkit::ILoomhall* host = context_.host.Loomhall();
    setRowCount(0);
    if (host != nullptr) {
        host->ShowProgress(kLoading);
    }
    tbxui::GridUpdateLock lock(*this);
    const auto ports = int32_t(setup_.Ports().entries.size());
    int32_t shown = 0;
    // The rows have to exist before they are filled, hence a separate counting pass.
    for (int32_t p = 0; p < ports; ++p) {
        shown += ShowsPort(p) ? 1 : 0;
    }
    setColCount(kColumnCount);
    setRowCount(std::max(shown, kMinimumRows));
    SetColumnStyles();
    int32_t r = 1;
    for (int32_t p = 0; p < ports; ++p) {
        if (!ShowsPort(p)) {
            continue;
        }
        const std::string name = PortName(p);
        if (name.empty()) {
            continue;
        }
        if (!Port(p)->ipv6Networks.empty()) {
            SetupNetworkRow(r, name, p, 0, Port(p)->GetPortClass() == kFlowPortEthernet);
        }
        // A port without networks still takes a row, which stays blank. Its empty link makes
        // GetRowNetwork refuse it, so nothing is stored from it.
        ++r;
    }
    // The last row that belongs to a port; with three ports r ends at 4 and this is 3. The rows
    // after it are disabled filler up to kMinimumRows.
    dataRows_ = r - 1;
    CellStyle filler;
    filler.readOnly = true;
    filler.enabled = false;
    for (int32_t f = r; f <= rowCount(); ++f) {
        setRowStyle(f, filler);
    }
    if (host != nullptr) {
        host->HideProgress();
    }
    FitColumns();
    setFillLastColumn(true);
    // SetupNetworkRow may have shown addresses that the list does not hold in that form, so the
    // next save has to store all rows.
    rowsChanged_ = 1;
}

void IPv6Grid::FitColumns() {
    fitColWidths({0, kColPort, kFittedRows, kColumnCount}, false);
    // A check box's width comes on top of its label, which the fitting does not measure.
    setColWidth(kColVlan, std::max(colWidth(kColVlan), kCheckColumnWidth));
}

// Writes one network into a row and also creates missing addresses in the stored list. The
// interface comes first because the wizard address is derived from it. The caller guarantees that
// port p exists and has a network n; an empty name marks the row as one below its port row.
void IPv6Grid::SetupNetworkRow(int32_t row, const std::string& name, int32_t p, int32_t n,
                               bool ethernet) {
    CPortData& port = *Port(p);
    Ipv6NetworkList& list = port.ipv6Networks;
    Ipv6NetworkList::Addresses& a = list.AddressesOf(size_t(n));
    const FlowIPv6NetworkEntry& entry = list[size_t(n)];
    setValue(row, kColPort, name);
    // For port 1 and network 3 words 5, 6 and 7 become 1, 3 and 2. A port index above 255 uses the
    // high byte too: 300 is stored as 1 and 44.
    if (IsZero(a.interfaceAddress)) {
        a.interfaceAddress = {};
        a.interfaceAddress[kIPv6AddressSize - 1] = kInterfaceHost;
        a.interfaceAddress[2 * kPortWord] = uint8_t(p >> 8);
        a.interfaceAddress[2 * kPortWord + 1] = uint8_t(p);
        a.interfaceAddress[2 * kNetworkWord] = uint8_t(n >> 8);
        a.interfaceAddress[2 * kNetworkWord + 1] = uint8_t(n);
    }
    setValue(row, kColInterface, WriteAddress(a.interfaceAddress));
    if (!IsZero(a.wizardAddress)) {
        // The wizard address must lie in the interface's network, so its prefix bits are taken
        // from there and the rest is kept. With prefix 64 the first eight bytes follow the
        // interface. The limit of 128 keeps the copy within the sixteen bytes.
        CopyBitField(a.wizardAddress.data(), a.interfaceAddress.data(),
                     std::min<size_t>(entry.prefixLength, kMaxPrefix));
    } else {
        a.wizardAddress = a.interfaceAddress;
        a.wizardAddress[kIPv6AddressSize - 1] = kWizardHost;
    }
    setValue(row, kColWizard, WriteAddress(a.wizardAddress));
    // A created router shows the port and network in its words 5 and 6, as the interface does;
    // the next store takes that text. A router the entry has shows as it is.
    IPv6Bytes router = a.routerAddress;
    if (IsZero(router)) {
        a.routerAddress[kIPv6AddressSize - 1] = kRouterHost;
        router = a.routerAddress;
        router[2 * kPortWord] = uint8_t(p >> 8);
        router[2 * kPortWord + 1] = uint8_t(p);
        router[2 * kNetworkWord] = uint8_t(n >> 8);
        router[2 * kNetworkWord + 1] = uint8_t(n);
    }
    setValue(row, kColRouter, WriteAddress(router));
    const bool vlanOn = entry.vlanListPresent != 0;
    setValue(row, kColVlan, vlanOn ? "1" : "0");
    CellStyle vlan;
    vlan.enabled = ethernet;
    vlan.interior = ethernet ? kWhite : kButtonFace;
    setCellStyle(row, kColVlan, vlan);
    CellStyle view;
    // The list can be viewed only while VLAN is on, and only on an Ethernet port; onButtonClicked
    // updates this state when the box is clicked.
    view.enabled = ethernet && vlanOn;
    setCellStyle(row, kColVlanId, view);
    char link[32];
    std::snprintf(link, sizeof link, "%d,%d", p, n);
    setValue(row, kColPortIndex, link);
    setValue(row, kColPrefix, std::to_string(entry.prefixLength));
}

// Resolves a row to its port and network. On false the outputs are left untouched; that covers the
// heading row, rows with an empty link and links to entries that are gone.
bool IPv6Grid::GetRowNetwork(int32_t row, int32_t& port, int32_t& network) const {
    if (row < 1 || row > rowCount()) {
        return false;
    }
    const std::string link = value(row, kColPortIndex);
    int32_t p = 0;
    int32_t n = 0;
    char end = 0;
    // The extra %c catches trailing characters: "1,2" converts two items and passes, "1,2x"
    // converts three and is refused, and an empty text converts none.
    if (std::sscanf(link.c_str(), "%d,%d%c", &p, &n, &end) != 2) {
        return false;
    }
    const CPortData* record = Port(p);
    // The link is text written when the row was filled, so the network index is checked against
    // the list as it is now.
    if (record == nullptr || n < 0 || size_t(n) >= record->ipv6Networks.size()) {
        return false;
    }
    port = p;
    network = n;
    return true;
}

// The state is read from the rows themselves and not kept anywhere. A port is expanded when the
// next row has a link but no port name; both tests are needed, since a blank row has neither and
// the next port's row has both.
int32_t IPv6Grid::GetPortRowState(int32_t row) const {
    int32_t p = 0;
    int32_t n = 0;
    if (value(row, kColPort).empty() || !GetRowNetwork(row, p, n)) {
        return kNoButton;
    }
    if (row + 1 <= rowCount() && !value(row + 1, kColPortIndex).empty() &&
        value(row + 1, kColPort).empty()) {
        return kExpanded;
    }
    return Port(p)->ipv6Networks.size() > 1 ? kCollapsed : kNoButton;
}

tbxui::ExpandButton IPv6Grid::expandButtonState(int32_t r, int32_t c) const {
    if (c != kColPort) {
        return tbxui::ExpandButton::None;
    }
    switch (GetPortRowState(r)) {
    case kCollapsed:
        return tbxui::ExpandButton::Collapsed;
    case kExpanded:
        return tbxui::ExpandButton::Expanded;
    default:
        return tbxui::ExpandButton::None;
    }
}

void IPv6Grid::onExpandButton(int32_t r, int32_t c) {
    if (c != kColPort) {
        return;
    }
    const int32_t state = GetPortRowState(r);
    if (state == kCollapsed) {
        ExpandPort(r);
    } else if (state == kExpanded) {
        CollapsePort(r);
    }
}

// Returns the number of rows added, 0 if there is nothing to expand and -1 if the row has no
// network.
int32_t IPv6Grid::ExpandPort(int32_t row) {
    int32_t p = 0;
    int32_t n = 0;
    if (!GetRowNetwork(row, p, n)) {
        return -1;
    }
    const auto networks = int32_t(Port(p)->ipv6Networks.size());
    if (networks < 2 || GetPortRowState(row) != kCollapsed) {
        return 0;
    }
    const bool ethernet = Port(p)->GetPortClass() == kFlowPortEthernet;
    // The port row already shows network 0. With four networks and the port in row 2, rows 3 to 5
    // are inserted for networks 1 to 3.
    insertRows(row + 1, networks - 1);
    // Has to grow with the rows, because composeStyle blanks whatever lies beyond dataRows_ and
    // CollapsePort stops its search there.
    dataRows_ += networks - 1;
    CellStyle plain;
    for (int32_t k = 1; k < networks; ++k) {
        setRowStyle(row + k, plain);
        SetupNetworkRow(row + k, "", p, k, ethernet);
    }
    redraw();
    return networks - 1;
}

// Both ends are included, and an empty range does nothing. If the grid falls below kMinimumRows it
// is topped up with filler rows, which do not count in dataRows_.
void IPv6Grid::DropNetworkRows(int32_t from, int32_t to) {
    if (to < from) {
        return;
    }
    removeRows(from, to);
    dataRows_ -= to - from + 1;
    if (rowCount() < kMinimumRows) {
        const int32_t first = rowCount() + 1;
        setRowCount(kMinimumRows);
        CellStyle filler;
        filler.readOnly = true;
        filler.enabled = false;
        for (int32_t f = first; f <= rowCount(); ++f) {
            setRowStyle(f, filler);
        }
    }
}

void IPv6Grid::CollapsePort(int32_t row) {
    if (GetPortRowState(row) != kExpanded) {
        return;
    }
    int32_t last = row;
    // Stops at the next port's name, at a blank row or at the end of the data, so only this port's
    // network rows are taken.
    while (last + 1 <= dataRows_ && value(last + 1, kColPort).empty() &&
           !value(last + 1, kColPortIndex).empty()) {
        ++last;
    }
    for (int32_t r = row + 1; r <= last; ++r) {
        // A pasted value may exist only in its cell so far, so the rows are stored before they are
        // removed.
        StoreRow(r, false);
    }
    DropNetworkRows(row + 1, last);
}

// While a cell is being edited its new text is in the editor and value() still gives the old one;
// checks that must see the typing go through here.
std::string IPv6Grid::GetCellText(int32_t row, int32_t column) const {
    if (editorActive() && currentRow() == row && currentCol() == column) {
        return editorText();
    }
    return value(row, column);
}

// Stores the text of one cell in its network. It reads the cell and not an open editor, so the
// editor's text has to be transferred first. Empty text leaves the stored value as it is, and
// columns without a case are ignored.
void IPv6Grid::StoreCell(int32_t row, int32_t column) {
    int32_t p = 0;
    int32_t n = 0;
    if (!GetRowNetwork(row, p, n)) {
        return;
    }
    CPortData& port = *Port(p);
    Ipv6NetworkList& list = port.ipv6Networks;
    Ipv6NetworkList::Addresses& a = list.AddressesOf(size_t(n));
    const std::string text = value(row, column);
    if (text.empty()) {
        return;
    }
    switch (column) {
    case kColRouter:
        a.routerAddress = ReadAddress(text);
        // The port's engine record holds its own copy of the first network's router and interface
        // addresses, which has to follow the list.
        if (n == 0) {
            std::memcpy(port.engine.ipv6RouterAddress, a.routerAddress.data(), kIPv6AddressSize);
        }
        break;
    case kColInterface:
        a.interfaceAddress = ReadAddress(text);
        if (n == 0) {
            std::memcpy(port.engine.ipv6Address, a.interfaceAddress.data(), kIPv6AddressSize);
        }
        break;
    case kColWizard:
        a.wizardAddress = ReadAddress(text);
        break;
    case kColPrefix:
        list.SetPrefixLength(size_t(n), uint16_t(PrefixValue(text)));
        break;
    case kColVlan:
        list.SetVlanEnabled(size_t(n), text == "1");
        break;
    default:
        break;
    }
}

void IPv6Grid::StoreRow(int32_t row, bool takeEditorText) {
    if (takeEditorText && editorActive()) {
        transferEditorText();
    }
    for (int32_t c : {kColRouter, kColInterface, kColWizard, kColPrefix, kColVlan}) {
        StoreCell(row, c);
    }
}

// Returns false, with nothing stored, when the current cell holds an address that cannot be read.
// Otherwise it stores the current cell, and all rows if a load or a paste has set rowsChanged_.
bool IPv6Grid::SavePortInfo() {
    const int32_t r = currentRow();
    const int32_t c = currentCol();
    const std::string text = GetCellText(r, c);
    if (editorActive()) {
        if (IsAddressColumn(c)) {
            // NormalizeIPv6Text may rewrite its argument, so the check works on a copy and the
            // user's text stays as typed.
            std::string check = text;
            if (!NormalizeIPv6Text(check, format_, false)) {
                return false;
            }
        }
        transferEditorText();
    }
    if (r >= 1 && c >= kColPortIndex && !text.empty()) {
        std::string check = text;
        if (IsAddressColumn(c) && !NormalizeIPv6Text(check, format_, false)) {
            return false;
        }
        StoreCell(r, c);
    }
    if (rowsChanged_ == 1) {
        rowsChanged_ = 0;
        for (int32_t row = 1; row <= rowCount(); ++row) {
            // Filler rows need no test here, since StoreCell passes over a row without a link.
            StoreRow(row, false);
        }
    }
    return true;
}

void IPv6Grid::SaveAndReload() {
    // Has to run first, because the load empties the grid.
    SavePortInfo();
    LoadPortInfo();
}

// Copies the interface's prefix bits into the wizard address of the row and returns true only if
// the cell's text changed. With prefix 64 words 0 to 3 follow the interface and words 4 to 7 keep
// their values. If either address is empty nothing is done.
bool IPv6Grid::UpdateWizardAddress(int32_t row) {
    const std::string interfaceText = GetCellText(row, kColInterface);
    const std::string wizardText = GetCellText(row, kColWizard);
    if (interfaceText.empty() || wizardText.empty()) {
        return false;
    }
    IPv6Bytes wizard = ReadAddress(wizardText);
    const IPv6Bytes iface = ReadAddress(interfaceText);
    CopyBitField(wizard.data(), iface.data(), size_t(PrefixValue(GetCellText(row, kColPrefix))));
    const std::string result = WriteAddress(wizard);
    if (result == value(row, kColWizard)) {
        return false;
    }
    setValue(row, kColWizard, result);
    return true;
}

// Checks an edited cell, brings its text into normal form and stores it; false refuses the edit. A
// row without a network has nothing to check and passes.
bool IPv6Grid::validateCell(int32_t r, int32_t c) {
    int32_t p = 0;
    int32_t n = 0;
    if (!GetRowNetwork(r, p, n)) {
        return true;
    }
    std::string text = GetCellText(r, c);
    if (IsAddressColumn(c)) {
        if (!NormalizeIPv6Text(text, format_, true)) {
            return false;
        }
        // The normalised text goes into the editor and from there into the cell; StoreCell below
        // reads the cell, so both calls must come before it.
        editorTyped(text);
        transferEditorText();
        bool changed = false;
        // This runs for the wizard column too: prefix bits typed there are replaced by the
        // interface's, and only the bits after the prefix are kept. The router address has no part
        // in it.
        if (c != kColRouter) {
            changed = UpdateWizardAddress(r);
        }
        if (c == kColWizard || changed) {
            flags_.addressesChanged = 1;
        }
        fitColWidths({0, c, kFittedRows, c}, true);
    } else if (c == kColPrefix) {
        if (text.empty()) {
            return false;
        }
        editorTyped(std::to_string(PrefixValue(text)));
        transferEditorText();
        if (UpdateWizardAddress(r)) {
            flags_.addressesChanged = 1;
        }
    } else if (c == kColVlan) {
        flags_.vlanChanged = 1;
    }
    StoreCell(r, c);
    // UpdateWizardAddress may have rewritten the wizard cell, so that cell has to be stored along
    // with the edited one.
    if (c == kColInterface || c == kColPrefix) {
        StoreCell(r, kColWizard);
    }
    Modified();
    return true;
}

void IPv6Grid::onModifyCell(int32_t r, int32_t c, std::string& text) {
    if (c == kColPrefix) {
        text = LeadingDigits(text);
        return;
    }
    int32_t p = 0;
    int32_t n = 0;
    // Switching VLAN off for one network resets the flows of the whole port, whichever network the
    // row shows.
    if (c == kColVlan && text == "0" && GetRowNetwork(r, p, n)) {
        ResetFlowVlans(p);
    }
}

// Flows are matched by their sending port. Every matching IPv6 flow loses its list positions, but
// only those of type kFlowIPv6 have the tag values in their record cleared.
void IPv6Grid::ResetFlowVlans(int32_t port) {
    for (const auto& flow : setup_.Flows().flows) {
        if (!flow->IsIPv6() || flow->txPort != port) {
            continue;
        }
        // The flow's VLAN choice: its tag values and the positions chosen in the lists.
        if (FlowFlowRecord* record = flow->GetFlowRecord(); record != nullptr) {
            FlowEthernetIPv6Part& part = record->protocol.ethernetIPv6;
            if (flow->GetFlowType() == kFlowIPv6) {
                part.vlanId = 0;
                part.vlanPriority = 0;
                part.vlanCfi = 0;
            }
        }
        flow->txVlanId = kUntagged;
        flow->rxVlanId = kUntagged;
    }
}

bool IPv6Grid::storeValue(int32_t r, int32_t c, std::string& text, int32_t type) {
    // Text from an open editor is left to validateCell, and other kinds of store pass unchecked.
    if (type != tbxui::kStoreTyped || editorActive()) {
        return true;
    }
    // A value from the clipboard or a command: the checks of a typed one.
    if (r == 0 || c == kColPort) {
        return false;
    }
    if (IsAddressColumn(c)) {
        // Only a check: the address is stored as it was pasted, not in normal form.
        std::string check = text;
        if (!NormalizeIPv6Text(check, format_, false)) {
            return false;
        }
    } else if (c == kColPrefix) {
        if (LeadingDigits(text).empty()) {
            return false;
        }
        // Digits are cut and capped as in typing, so "64abc" becomes "64" and "300" becomes "128".
        text = std::to_string(PrefixValue(text));
    }
    // The value reaches only the cell here; the flag makes the next SavePortInfo write it to the
    // port data.
    rowsChanged_ = 1;
    Modified();
    return true;
}

// Pasting needs a selection within a single column that can be edited. Without a selection the
// current cell stands in for it.
bool IPv6Grid::onCanPaste() {
    std::vector<tbxui::CellRange> ranges = selection();
    if (ranges.empty()) {
        ranges.push_back({currentRow(), currentCol(), currentRow(), currentCol()});
    }
    const int32_t column = ranges.front().left;
    for (const tbxui::CellRange& range : ranges) {
        if (range.left != column || range.right != column) {
            return false;
        }
    }
    return column == kColInterface || column == kColPrefix || column == kColWizard ||
           column == kColVlan || column == kColRouter;
}

void IPv6Grid::onButtonClicked(int32_t r, int32_t c) {
    int32_t p = 0;
    int32_t n = 0;
    if (!GetRowNetwork(r, p, n)) {
        return;
    }
    if (c == kColVlanId && runner_ != nullptr) {
        // The viewer works on the stored lists, so pending cell values are written before it
        // opens.
        if (rowsChanged_ == 1) {
            SavePortInfo();
        }
        VlanViewerDlg editor(setup_, p, n, *runner_);
        editor.ipv6Mode = 1;
        runner_->runModal(editor);
        if (editor.vlanListsChanged != 0) {
            flags_.vlanChanged = 1;
            Modified();
        }
    } else if (c == kColVlan) {
        std::string text = value(r, kColVlan);
        // Called by hand so that clearing the box also resets the port's flows.
        onModifyCell(r, c, text);
        Port(p)->ipv6Networks.SetVlanEnabled(size_t(n), text == "1");
        CellStyle view;
        view.enabled = text != "0";
        setCellStyle(r, kColVlanId, view);
        flags_.vlanChanged = 1;
        Modified();
    }
}

void IPv6Grid::composeStyle(int32_t r, int32_t c, CellStyle& style) const {
    if (r == 0) {
        // The column styles give "Enabled" and "View..." to whole columns; without this reset the
        // headings would carry those labels too.
        style.label.reset();
        return;
    }
    if (r > dataRows_ && c >= kColPort) {
        style.control = tbxui::kCellStatic; // the rows after the ports show nothing
        style.label = "";
        return;
    }
    if (c <= kColPortIndex) {
        return;
    }
    if (r % 2 == 0 && !style.isReadOnly()) {
        style.interior = kShade;
    }
    // The cell keeps its "-1" and is only drawn empty.
    if (value(r, c) == "-1") {
        style.label = "";
    }
}

void IPv6Grid::RefreshPortNames() {
    // A row's port is the one its link names; the network rows below a port row (empty "Port"
    // cells) are passed over.
    for (int32_t r = 1; r <= dataRows_; ++r) {
        const std::string shown = value(r, kColPort);
        int32_t p = 0;
        int32_t n = 0;
        if (shown.empty() || !GetRowNetwork(r, p, n)) {
            continue;
        }
        const std::string name = PortName(p);
        // The comparison ignores case, so a name that differs only in case is not rewritten.
        if (strcasecmp(name.c_str(), shown.c_str()) != 0) {
            setValue(r, kColPort, name);
        }
    }
    fitColWidths({0, kColPort, kFittedRows, kColPort}, true);
}

void IPv6Grid::SetAddressFormat(IPv6DisplayFormat format) {
    if (!initialised_ || format == format_) {
        return;
    }
    // The editor's text is in the old format, so it has to reach its cell before the cells are
    // converted.
    if (editorActive()) {
        transferEditorText();
        cancelEdit();
    }
    for (int32_t r = 1; r <= dataRows_; ++r) {
        if (value(r, kColWizard).empty()) {
            continue;
        }
        for (int32_t c : {kColWizard, kColRouter, kColInterface}) {
            setValue(r, c, FormatIPv6Address(format, ParseIPv6AddressByMode(value(r, c), format_)));
        }
    }
    // Set only after the loop, which still needs the old format to parse the cells; an earlier
    // change would read old text by the new rules.
    format_ = format;
    for (int32_t c : {kColWizard, kColRouter, kColInterface}) {
        fitColWidths({0, c, kFittedRows, c}, false);
    }
    redraw();
}

} // namespace wickmere
