/*
 * Fills and maintains a grid with one row for each VC of the active ATM ports, below a heading in
 * row 0. InitGrid must run first, since LoadAtmPorts does nothing before it. Loading marks the
 * shown ports, sizes the grid and fills the rows port by port, in the order of the setup's ATM
 * list. Rows keep no pointers: a hidden signature column leads back to the port, and the VPI and
 * VCI cells lead on to the VC record.
 */
#include "ports/atm_grid.h"

#include "core/atm_port.h"
#include "core/setup.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace wickmere {

namespace {

using tbxui::CellStyle;
using namespace atmgrid;

struct Heading {
    int32_t column;
    const char* text;
};
constexpr Heading kHeadings[] = {
    {ATMGrid::kColPort, "Port"},
    {ATMGrid::kColVpi, "VPI"},
    {ATMGrid::kColVci, "VCI"},
    {ATMGrid::kColVcType, "VC Type"},
    {ATMGrid::kColGfc, "GFC"},
    {ATMGrid::kColPti, "PTI"},
    {ATMGrid::kColAalType, "AAL Type"},
    {ATMGrid::kColEncapsulation, "Encapsulation"},
    {ATMGrid::kColLlcBridged, "LLC Bridged"},
    {ATMGrid::kColRateClass, "Rate Class"},
    {ATMGrid::kColSpeed, "Speed(Kbps)"},
    {ATMGrid::kColCdvt, "CDVT(ms)"},
    {ATMGrid::kColAddress, "IPv4 Address"},
    {ATMGrid::kColNetmask, "IPv4 Netmask"},
    {ATMGrid::kColClipInvArp, "CLIP InvARP"},
    {ATMGrid::kColInvArpReply, "InvARP Reply"},
    {ATMGrid::kColArpInterval, "ARP Interval(Sec)"},
    {ATMGrid::kColBurstCount, "Burst Count"},
    {ATMGrid::kColVcId, "VC ID"},
    {ATMGrid::kColSignature, "Port Signature"},
};
// These columns are filled like the others, only not displayed. The signature must stay filled,
// because GetRowPort identifies a row's port by it.
constexpr int32_t kHiddenColumns[] = {ATMGrid::kColClipInvArp, ATMGrid::kColInvArpReply,
                                      ATMGrid::kColArpInterval, ATMGrid::kColVcId,
                                      ATMGrid::kColSignature};

// The choices are one string with a newline after each item. FillVcRow writes texts such as "PVC",
// "AAL 5" and "UBR" into these columns, so a renamed choice has to be changed in both places.
struct DropList {
    int32_t column;
    const char* choices;
    bool enabled;
};
constexpr DropList kDropLists[] = {
    {ATMGrid::kColVcType, "PVC\nSVC\n", false},
    {ATMGrid::kColPti, "Not Congested\nCongested\n", true},
    {ATMGrid::kColAalType, "AAL 0\nAAL 5\n", false},
    {ATMGrid::kColEncapsulation,
     "VC Muxed Routed IP\nVC Muxed Bridged IP\nLLC Routed IP\nLLC Bridged IP\n", true},
    {ATMGrid::kColRateClass, "CBR\nUBR\n", true},
};

constexpr const char* kCustomize = "Customize...";
constexpr const char* kEnabledLabel = "Enabled";

} // namespace

std::string AtmAddressText(const uint8_t address[4]) {
    return Format("%03d.%03d.%03d.%03d", address[0], address[1], address[2], address[3]);
}

ATMGrid::ATMGrid(PageContext context) : context_(context), setup_(context.setup) {}

void ATMGrid::InitGrid() {
    // Must be set before LoadAtmPorts is called below, which returns at once while it is false.
    initialized_ = true;
    setColCount(kColumnCount);
    setColHidden(0, true);
    SetupColumns();
    LoadAtmPorts();
}

void ATMGrid::SetupColumns() {
    for (const Heading& h : kHeadings) {
        setValue(0, h.column, h.text);
    }
    CellStyle heading;
    heading.control = tbxui::kCellStatic;
    heading.readOnly = true;
    setRowStyle(0, heading);
    CellStyle edit;
    edit.control = tbxui::kCellEdit;
    // Gives every column after the port a plain edit style first. The drop lists, button, address
    // and check boxes set below replace it for their own columns, so this loop has to come before
    // them. Columns count from 1, which is why kColumnCount itself is included.
    for (int32_t c = kColVpi; c <= kColumnCount; ++c) {
        setColStyle(c, edit);
    }
    CellStyle port;
    port.control = tbxui::kCellExpandEdit;
    port.readOnly = true;
    setColStyle(kColPort, port);
    for (const DropList& d : kDropLists) {
        CellStyle list;
        list.control = tbxui::kCellDropList;
        list.choices = d.choices;
        list.enabled = d.enabled;
        setColStyle(d.column, list);
    }
    CellStyle button;
    button.control = tbxui::kCellPushButton;
    setColStyle(kColLlcBridged, button);
    CellStyle address;
    address.control = tbxui::kCellIpv4;
    setColStyle(kColAddress, address);
    CellStyle check;
    check.control = tbxui::kCellCheckBox;
    check.label = kEnabledLabel;
    check.align = tbxui::Align::Center;
    setColStyle(kColClipInvArp, check);
    setColStyle(kColInvArpReply, check);
    for (int32_t c : kHiddenColumns) {
        setColHidden(c, true);
    }
    // Only the heading row exists at this point, so the widths are fitted to row 0. LoadAtmPorts
    // fits them again once there is data.
    fitColWidths({0, kColPort, 0, kColumnCount}, false);
}

// Identifies a port by its position, for example "1/2/3" for hub 1, slot 2, port 3. Unlike the
// display name, it does not change when RelabelPorts applies an alias.
std::string ATMGrid::Signature(const CATMPort& port) {
    return Format("%d/%d/%d", port.hub, port.slot, port.port);
}

// Rebuilds all data rows in two passes. The first marks each port as shown or not and counts the
// VCs, so that the grid can be given its full size before the second pass writes any cell. Two
// shown ports with 3 and 2 VCs give 5 rows, with the second port starting at row 4.
void ATMGrid::LoadAtmPorts() {
    if (!initialized_) {
        return;
    }
    tbxui::GridUpdateLock lock(*this);
    setRowCount(0);
    int32_t rows = 0;
    for (const auto& atm : setup_.Ports().atm) {
        const int32_t index = atm->GetPortIndex();
        // A port whose index is negative or beyond the active list counts as not shown, and the
        // range test keeps the lookup within bounds.
        const bool shown = index >= 0 && size_t(index) < setup_.Ports().active.size() &&
                           setup_.Ports().active[size_t(index)] != 0;
        atm->shownInGrid = shown ? 1 : 0;
        rows += shown ? int32_t(atm->VcCount()) : 0;
    }
    setRowCount(rows);
    int32_t row = 1;
    for (const auto& atm : setup_.Ports().atm) {
        if (atm->shownInGrid != 0) {
            FillPortRows(*atm, row);
        }
    }
    if (rows > 0) {
        // Columns from the VC type on are fitted from the first data row alone, which saves
        // measuring every VC. The port column needs all rows, as names differ between ports.
        fitColWidths({0, kColVcType, 1, kColBurstCount});
        fitColWidths({0, kColPort, rows, kColPort});
        StripeRows(1);
    }
}

// Writes one port's VCs from the given row on and leaves row at the next free one, where the
// following port continues.
void ATMGrid::FillPortRows(CATMPort& port, int32_t& row) {
    std::vector<VcKeyTriple> keys(port.VcCount());
    const int32_t count = port.GetSortedVcKeys(keys.data(), int32_t(keys.size()));
    const std::string signature = Signature(port);
    for (int32_t k = 0; k < count; ++k, ++row) {
        // The name goes only into the first row of the block, and RelabelPorts counts on finding
        // it once per port. The signature is written into every row, so that the others can still
        // be traced to their port.
        if (k == 0) {
            setValue(row, kColPort, port.displayName);
        }
        // The keys were read from this same port just above, and FillVcRow does not alter VPI or
        // VCI, so the lookups still match while the loop runs.
        FillVcRow(*port.FindVc(keys[size_t(k)].vpi, keys[size_t(k)].vci), row);
        setValue(row, kColSignature, signature);
    }
}

// Showing a VC may also change its record: unknown PTI, encapsulation and rate class codes are
// first replaced by ones the grid can display, so that cell and record agree. This does not mark
// the document as modified.
void ATMGrid::FillVcRow(AtmVcRecord& vc, int32_t row) {
    AtmVcEntry& e = vc.entry;
    if (e.pti != kPtiCongested) {
        e.pti = 0;
    }
    // The trip to text and back reduces the code to one that EncapsulationFromText can return.
    e.encapsulation = uint8_t(EncapsulationFromText(EncapsulationText(e.encapsulation)));
    if (e.rateClass != kRateCbr) {
        e.rateClass = kRateUbr;
    }
    setValue(row, kColVpi, std::to_string(e.vpi));
    setValue(row, kColVci, std::to_string(e.vci));
    setValue(row, kColVcType, e.connectionType == 0 ? "PVC" : "SVC");
    setValue(row, kColGfc, std::to_string(e.gfc));
    setValue(row, kColPti, PtiText(e.pti));
    setValue(row, kColAalType, e.aalType == 0 ? "AAL 0" : "AAL 5");
    setValue(row, kColEncapsulation, EncapsulationText(e.encapsulation));
    // The customize button is usable only for LLC bridged VCs, so this has to follow the
    // encapsulation correction above.
    SetBridgedButton(row, e.encapsulation == kEncapsulationLlcBridged);
    CellStyle portCell; // the row colours start at the VPI column
    portCell.interior = kWhite;
    setCellStyle(row, kColPort, portCell);
    setValue(row, kColRateClass, e.rateClass == kRateCbr ? "CBR" : "UBR");
    setValue(row, kColSpeed, std::to_string(e.speed));
    setValue(row, kColCdvt, std::to_string(e.cdvt));
    setValue(row, kColAddress, AtmAddressText(e.address));
    setValue(row, kColNetmask, std::to_string(e.prefixLength));
    setValue(row, kColClipInvArp, e.clipInArpEnable == 1 ? "1" : "0");
    setValue(row, kColInvArpReply, e.inverseArpReply == 1 ? "1" : "0");
    setValue(row, kColArpInterval, std::to_string(e.arpInterval));
    setValue(row, kColBurstCount, std::to_string(e.burstCount));
    setValue(row, kColVcId, std::to_string(vc.vcId));
}

void ATMGrid::SetBridgedButton(int32_t row, bool enabled) {
    CellStyle button;
    button.enabled = enabled;
    button.label = kCustomize; // on the data rows only: the heading keeps its text
    setCellStyle(row, kColLlcBridged, button);
}

CATMPort* ATMGrid::GetRowPort(int32_t row) const {
    if (row < 1 || row > rowCount()) {
        return nullptr;
    }
    const std::string signature = value(row, kColSignature);
    if (signature.empty()) {
        return nullptr;
    }
    // Compares signatures instead of counting rows, so the result does not depend on row order or
    // on the name cell, which is blank below a port's first row.
    for (const auto& atm : setup_.Ports().atm) {
        if (Signature(*atm) == signature) {
            return atm.get();
        }
    }
    return nullptr;
}

// Returns null if the row has no known port or if its VPI or VCI cell is blank. The lookup uses
// the stored cell values, not the text in an open editor.
AtmVcRecord* ATMGrid::GetRowVc(int32_t row) const {
    CATMPort* port = GetRowPort(row);
    if (port == nullptr || value(row, kColVpi).empty() || value(row, kColVci).empty()) {
        return nullptr;
    }
    return port->FindVc(int32_t(Number(value(row, kColVpi))), int32_t(Number(value(row, kColVci))));
}

// While a cell is being edited, its stored value is still the old one, so the text comes from the
// editor instead.
std::string ATMGrid::GetCellText(int32_t row, int32_t column) const {
    if (editorActive() && currentRow() == row && currentCol() == column) {
        return editorText();
    }
    return value(row, column);
}

int32_t ATMGrid::CommitCurrentCell() {
    if (editorActive()) {
        endEdit();
    }
    return 1;
}

void ATMGrid::StripeRows(int32_t from) {
    tbxui::GridUpdateLock lock(*this);
    from = std::max(from, 1);
    const int32_t above = nearestVisibleRowAbove(from);
    // Continues the alternation from the nearest visible row above: if that row is white, the
    // first row here becomes cyan. With no data row above, the striping starts with white.
    bool shade = above >= 1 && style(above, kColVpi).interior != kLightCyan;
    for (int32_t r = from; r <= rowCount(); ++r) {
        // Hidden rows do not flip the colour, so the visible rows keep alternating.
        if (isRowHidden(r)) {
            continue;
        }
        CellStyle colour;
        colour.interior = shade ? kLightCyan : kWhite;
        setRowStyle(r, colour);
        shade = !shade;
    }
}

// Greys the disabled burst column as styles are composed, without touching the stored row colours.
// The stripes therefore reappear when the column is enabled again.
void ATMGrid::composeStyle(int32_t r, int32_t c, CellStyle& s) const {
    if (r >= 1 && c == kColBurstCount && burstDisabled_) {
        s.interior = kButtonFace;
    }
}

void ATMGrid::UpdateBurstColumn() {
    // Returns before burstDisabled_ is updated, so a later call with rows present still notices
    // the difference and applies the style.
    if (rowCount() < 1) {
        return;
    }
    const bool disable = setup_.Parameters().test.frameCountOrDuration == 1;
    if (disable == burstDisabled_) {
        return;
    }
    burstDisabled_ = disable;
    CellStyle burst;
    burst.control = tbxui::kCellEdit;
    burst.enabled = !disable;
    burst.readOnly = disable;
    setColStyle(kColBurstCount, burst);
}

void ATMGrid::RelabelPorts() {
    bool changed = false;
    // Ports are visited in the order in which LoadAtmPorts filled the rows, so each search can
    // resume below the last name replaced. After a match in row 1, the next one starts at row 2.
    int32_t searchFrom = 1;
    for (const auto& atm : setup_.Ports().atm) {
        if (atm->shownInGrid == 0) {
            continue;
        }
        const int32_t index = atm->GetPortIndex();
        if (index < 0) {
            continue;
        }
        std::string name = setup_.GetPortDisplayName(size_t(index));
        setup_.ApplyPortAlias(name);
        // The comparison ignores letter case, so a name that differs only in case is treated as
        // unchanged.
        if (strcasecmp(name.c_str(), atm->displayName.c_str()) == 0) {
            continue;
        }
        // The old name is kept because the grid cell still holds it, and the loop below finds the
        // port's first row by that text.
        const std::string old = atm->displayName;
        atm->displayName = name;
        changed = true;
        for (int32_t r = searchFrom; r <= rowCount(); ++r) {
            if (strcasecmp(value(r, kColPort).c_str(), old.c_str()) == 0) {
                setValue(r, kColPort, name);
                searchFrom = r + 1;
                break;
            }
        }
    }
    if (changed) {
        fitColWidths({0, kColPort, rowCount(), kColPort});
    }
}

void ATMGrid::Message(const std::string& text) const {
    Ask(text, tbxui::MB_OK | tbxui::MB_ICONEXCLAMATION);
}

int32_t ATMGrid::Ask(const std::string& text, uint32_t type) const {
    // Without a host no box appears and the answer stays IDOK, whatever buttons the type asks for.
    int32_t answer = tbxui::IDOK;
    if (auto* host = context_.host.Loomhall()) {
        host->ShowMessageBox(text.c_str(), &answer, int32_t(type));
    }
    return answer;
}

void ATMGrid::Modified() const {
    if (auto* host = context_.host.Loomhall()) {
        host->SetDocumentModified(1);
    }
}

} // namespace wickmere
