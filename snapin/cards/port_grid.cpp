// The Cards grid: its columns, the load of every row from the port records and the row set-up by
// card family (the cell sets a row keeps consistent are in port_grid_cells.cpp, the store back
// into the records in port_grid_store.cpp).
#include "cards/port_grid.h"

#include "cards/port_grid_values.h"
#include "core/address_text.h"
#include "core/atm_port.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "core/wan_port.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wickmere {

using namespace cards;

// The three model lookups scan the same table by a different key. The first match wins, and the
// result points into the table itself; with no match it is null, so callers must test it.
const cards::CardModelRow* cards::FindCardModelByCode(int32_t code) {
    const auto it = std::ranges::find(kCardModelMenuTable, code, &CardModelRow::code);
    return it != kCardModelMenuTable.end() ? &*it : nullptr;
}
const cards::CardModelRow* cards::FindCardModelByText(std::string_view text) {
    const auto it = std::ranges::find(kCardModelMenuTable, text, &CardModelRow::text);
    return it != kCardModelMenuTable.end() ? &*it : nullptr;
}
const cards::CardModelRow* cards::FindCardModelByCommand(int32_t command) {
    const auto it = std::ranges::find(kCardModelMenuTable, command, &CardModelRow::command);
    return it != kCardModelMenuTable.end() ? &*it : nullptr;
}
// Text that matches neither name gives version 0, so an empty or unknown cell reads as no IGMP.
int32_t cards::IgmpVersionFromText(std::string_view text) {
    if (SameText(text, kIgmpVersionNames[2])) {
        return 2;
    }
    return SameText(text, kIgmpVersionNames[1]) ? 1 : 0;
}
// Codec numbers start at 1 because 0 stands for no match: the second text in the table gives 2.
// SetupEthernetLoad undoes this offset when it shows the record's codec. The text must match
// exactly.
int32_t cards::CodecFromText(std::string_view text) {
    const auto it = std::ranges::find(kCodecTexts, text);
    return it != kCodecTexts.end() ? int32_t(it - kCodecTexts.begin()) + 1 : 0;
}

// The grid keeps references to the setup and to the page's flags, so both must outlive it. No row
// is loaded here; that waits for OnGridInitialUpdate.
CPortGrid::CPortGrid(PageContext context, CardPageFlags& flags)
    : context_(context), setup_(context.setup), flags_(flags) {
    AddSlotStrings();
}

int32_t CPortGrid::PortCount() const { return int32_t(setup_.Ports().entries.size()); }

// Port indexes start at 0 while grid rows start at 1 below the header, so port 0 is row 1. An
// index outside the list gives null, which the row methods use as their range check.
CPortData* CPortGrid::Port(int32_t index) const {
    return index >= 0 && index < PortCount() ? setup_.Ports().entries[size_t(index)].get()
                                             : nullptr;
}

// Disabled cells take the button colour whatever their row. Otherwise even rows are shaded and odd
// rows white, so row 2 is shaded and row 3 is not.
tbxui::Rgb CPortGrid::PortRowColour(bool enabled, int32_t row) {
    if (!enabled) {
        return cards::kButtonFace;
    }
    return row % 2 == 0 ? cards::kShadeColour : cards::kWhite;
}

void CPortGrid::SetCell(int32_t r, int32_t c, std::string_view text) { setValue(r, c, text); }

// Colour follows enabled alone, not writable, so an enabled read-only cell looks like an editable
// one. The row number must be the real one because the shade depends on it.
void CPortGrid::Enable(int32_t r, int32_t c, bool enabled, bool writable) {
    tbxui::CellStyle s;
    s.enabled = enabled;
    s.readOnly = !writable;
    s.interior = PortRowColour(enabled, r);
    setCellStyle(r, c, s);
}

void CPortGrid::Choices(int32_t r, int32_t c, std::string_view choices) {
    tbxui::CellStyle s;
    s.choices = std::string(choices);
    setCellStyle(r, c, s);
}

// While a cell is being edited its newest text is in the editor, not yet necessarily in the stored
// value, so the editor is asked first for the current cell.
std::string CPortGrid::GetCellText(int32_t r, int32_t c) const {
    if (editorActive() && currentRow() == r && currentCol() == c) {
        return editorText();
    }
    return value(r, c);
}

// A cell whose style says nothing about enabling counts as enabled.
bool CPortGrid::IsCellEnabled(int32_t r, int32_t c) const {
    return style(r, c).enabled.value_or(true);
}

// Without a host nothing is shown and the answer is 0. That differs from kAnswerNo, so a caller
// testing for No will carry on as if it had not been chosen.
void CPortGrid::Message(const std::string& text, int32_t type, int32_t* answer) {
    int32_t result = 0;
    if (auto* host = context_.host.Loomhall()) {
        host->ShowMessageBox(text.c_str(), &result, type);
    }
    if (answer != nullptr) {
        *answer = result;
    }
}

void CPortGrid::Modified() {
    if (auto* host = context_.host.Loomhall()) {
        host->SetDocumentModified(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void CPortGrid::OnGridInitialUpdate() {
    // This must be set before the load, since LoadPortInfo returns at once while there is no
    // window.
    window_ = true;
    setNumericIntegerOnly(true);
    tbxui::CellStyle header;
    header.align = tbxui::Align::Center;
    setRowStyle(0, header);
    LoadPortInfo();
}

// Gives every port row its control types, lists and labels before any values are loaded. Which
// cells a card can really use is decided later, row by row, in SetupPortRow.
void CPortGrid::StylePortRows(int32_t ports) {
    for (int32_t r = kRowStart; r <= ports; ++r) {
        // Empty choices, an empty label and no centring are left unset in the style instead of
        // being written as blank values.
        auto kind = [&](int32_t c, int32_t control, std::string_view choices = {},
                        std::string_view label = {}, bool centred = false) {
            tbxui::CellStyle s;
            s.control = control;
            if (!choices.empty()) {
                s.choices = std::string(choices);
            }
            if (!label.empty()) {
                s.label = std::string(label);
            }
            if (centred) {
                s.align = tbxui::Align::Center;
            }
            setCellStyle(r, c, s);
        };
        using namespace tbxui;
        // List choices are one string with a line break after each entry, built in table order, so
        // the menu order is the table's order.
        std::string models;
        for (const auto& row : cards::kCardModelMenuTable) {
            models += std::string(row.text) + "\n";
        }
        std::string igmp;
        for (auto name : cards::kIgmpVersionNames) {
            igmp += std::string(name) + "\n";
        }
        kind(cards::kColPort, kCellEdit);
        kind(cards::kColModel, kCellDropList, models);
        kind(cards::kColTestLoad, kCellDropList, "Step\nCustom\n");
        kind(cards::kColInterface, kCellDropList, "Copper\nFiber");
        kind(cards::kColReadState, kCellDropList, "Active\nInactive\nListening\n");
        kind(cards::kColSpeed, kCellDropList, "1000M\n100M\n10M\n");
        kind(cards::kColDuplex, kCellDropList, "Full\nHalf\n");
        kind(cards::kColAutoNegotiation, kCellDropList,
             "Force Symmetric\nForce Link Partner\nEnable\nDisable");
        kind(cards::kColAddrResolution, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColMultiuser, kCellCheckBox, {}, "Reserve");
        kind(cards::kColDic, kCellCheckBox, {}, {}, true);
        kind(cards::kColIpv6, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColMulticast, kCellDropList, igmp);
        kind(cards::kColMac, kCellMacMask);
        tbxui::CellStyle mask;
        mask.mask = std::string(kMacCellMask);
        mask.maskPrompt = ' ';
        mask.toolTip = "Press Insert to toggle Insert Mode";
        setCellStyle(r, cards::kColMac, mask);
        kind(cards::kColBackground, kCellComboBox, cards::kBackgroundChoices);
        kind(cards::kColFlowControl, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColRxVlan, kCellEdit);
        // This text stays on rows that are not Ethernet; SetupEthernetLoad's caller replaces it
        // with the tag type on Ethernet rows.
        SetCell(r, cards::kColRxVlan, "N/A");
        kind(cards::kColCodec, kCellDropList, "G.711 A-Law\nG.711 u-Law\nG.723.1\nG.729\n");
        kind(cards::kColPosCrc, kCellDropList, "16 Bits\n32 Bits");
        kind(cards::kColPosEncapsulation, kCellDropList, "Standard PPP\nCisco HDLC");
        kind(cards::kColPosPpp, kCellPushButton, {}, "Setup...");
        kind(cards::kColScramble, kCellCheckBox, {}, "Scramble", true);
        kind(cards::kColPathSignal, kCellEdit);
        kind(cards::kColFraming, kCellDropList, "SONET\nSDH");
        kind(cards::kColClock, kCellDropList, "Internal Clock\nLoop Timed");
        kind(cards::kColBgp, kCellCheckBox, {}, "Enabled", true);
        kind(cards::kColAsId, kCellNumeric);
        // The first port record decides for all rows: a model of -1 there means no real hardware,
        // and only then may the user pick a card model. An empty record list or a null first
        // record leaves the column locked.
        const bool offline = !setup_.Ports().records.empty() &&
                             setup_.Ports().records[0] != nullptr &&
                             setup_.Ports().records[0]->nCardModel == -1;
        Enable(r, cards::kColModel, offline, offline);
    }
    SetupAtmColumns(ports);
}

// Rebuilds the whole grid from the setup. Sizes and row styles come first, then the cell controls,
// then the values, because the later steps refine the cells that the earlier ones prepared. It
// does nothing before the window exists.
void CPortGrid::LoadPortInfo() {
    if (!window_) {
        return;
    }
    tbxui::GridUpdateLock lock(*this);
    auto* host = context_.host.Loomhall();
    if (host != nullptr) {
        host->ShowProgress("Load port information...");
    }
    const int32_t ports = PortCount();
    loadedPorts_ = ports;
    setRowCount(0);
    setRowCount(ports);
    setColCount(cards::kLastColumn);
    multicastLoaded_ = true;
    // The list is emptied here because SetupPortRow inserts each port with a multicast version
    // again; otherwise ports that no longer qualify would stay in it.
    setup_.ClearIdList();
    context_.changes.portsChanged = 1;
    context_.changes.flowsPortRefresh = 1;
    // Filler rows bring a short grid up to the minimum. They lie beyond the port count, so the
    // loop below disables them and makes them read-only.
    if (rowCount() < cards::kMinimumRows) {
        setRowCount(cards::kMinimumRows);
    }
    // Rows a load with fewer ports left disabled take part again.
    for (int32_t r = kRowStart; r <= rowCount(); ++r) {
        tbxui::CellStyle rowStyle;
        rowStyle.enabled = r <= ports;
        rowStyle.readOnly = r > ports;
        rowStyle.interior = cards::kWhite;
        setRowStyle(r, rowStyle);
    }
    for (int32_t c = 0; c <= cards::kLastColumn; ++c) {
        // The codec header is left blank outside the voice edition, where the column is hidden
        // too. SetupEthernetLoad still fills the cells, hidden or not.
        if (c != cards::kColCodec || context_.host.VoiceEdition()) {
            SetCell(0, c, cards::kColumnHeaders[size_t(c)]);
        }
    }
    setColHidden(cards::kColCodec, !context_.host.VoiceEdition());
    if (ports > 0) {
        StylePortRows(ports);
    }
    for (int32_t i = 0; i < ports; ++i) {
        LoadRow(i);
    }
    if (host != nullptr) {
        host->HideProgress();
    }
    // Shading by row style starts at the last even port row and runs on through the filler rows:
    // with 5 ports it covers rows 4, 6, 8 and so on. Port cells get their own colour from Enable.
    // The lower bound of 2 matters with 0 or 1 ports, when the sum gives 0 and the header would be
    // shaded.
    int32_t first = std::max(2, ports - ports % 2);
    for (int32_t r = first; r <= rowCount(); r += 2) {
        tbxui::CellStyle shade;
        shade.interior = cards::kShadeColour;
        setRowStyle(r, shade);
    }
    // The fit is limited to the header and the first kMinimumRows rows, so its cost does not grow
    // with the number of ports.
    fitColWidths({0, 0, std::min(rowCount(), cards::kMinimumRows), cards::kLastColumn});
}

// Turns the slot's ownership into label, tick and access. The caller must have checked that the
// record exists, as LoadRow does, because it is used here without a test.
void CPortGrid::LoadMultiuserCell(int32_t port) {
    const VANTAPORT* vanta = setup_.Ports().records[size_t(port)];
    const int32_t r = port + 1;
    // Without slot access the result is -1, which falls to the default case and shows a locked
    // Offline cell, like any other answer outside 0 to 2.
    const int32_t owner = slots_ != nullptr ? slots_->Ownership(vanta->nHub, vanta->nSlot) : -1;
    switch (owner) {
    case 1:
        SetMultiuser(r, "Reserve", "1", true);
        break;
    // Another user's card is shown but locked, so it can be neither reserved nor released from
    // this cell.
    case 0:
        SetMultiuser(r, "In Use", "0", false);
        break;
    case 2:
        SetMultiuser(r, "Reserve", "0", true);
        break;
    default:
        SetMultiuser(r, "Offline", "1", false);
        break;
    }
}

// The tick is cell text, "1" or "0". The label goes in a style of its own, and Enable then sets
// access and colour.
void CPortGrid::SetMultiuser(int32_t r, std::string_view label, std::string_view value,
                             bool enabled) {
    tbxui::CellStyle s;
    s.label = std::string(label);
    setCellStyle(r, cards::kColMultiuser, s);
    SetCell(r, cards::kColMultiuser, value);
    Enable(r, cards::kColMultiuser, enabled, enabled);
}

// Fills one row from two lists: the port data, which must exist for this index, and the scanned
// record, which may be missing. Without a record the name starts out empty and the ownership cell
// is not touched.
void CPortGrid::LoadRow(int32_t i) {
    CPortData& data = *Port(i);
    const VANTAPORT* vanta =
        size_t(i) < setup_.Ports().records.size() ? setup_.Ports().records[size_t(i)] : nullptr;
    const int32_t r = i + 1;
    std::string name = vanta != nullptr ? vanta->FormatName() : std::string();
    setup_.ApplyPortAlias(name);
    SetCell(r, cards::kColPort, name);
    if (vanta != nullptr) {
        LoadMultiuserCell(i);
    }
    // A real card shows the name found by the scan. An offline or missing one takes its text from
    // the menu table, and a code not in the table leaves the model cell unwritten.
    if (vanta == nullptr || vanta->nCardModel == -1) {
        if (const auto* row = cards::FindCardModelByCode(data.CardModel())) {
            SetCell(r, cards::kColModel, row->text);
        }
    } else {
        SetCell(r, cards::kColModel, vanta->szModelName);
    }
    SetCell(r, cards::kColFlowControl, CellText(data.engine.flowControl));
    std::string background;
    // The random flag wins over any stored pattern. A pattern not in the table leaves the cell
    // blank.
    if (data.engine.randomBackground != 0) {
        background = "Random";
    } else {
        const std::string_view pattern = data.BackgroundPattern();
        const auto it =
            std::ranges::find(cards::kBackgroundNames, pattern, &cards::BackgroundName::pattern);
        if (it != cards::kBackgroundNames.end()) {
            background = it->name;
        }
    }
    SetCell(r, cards::kColBackground, background);
    // The false argument asks for a full load of the cells from the record. ApplyLineCells follows
    // so that it works on a row already set up.
    SetupPortRow(i, false);
    ApplyLineCells(i);
}

// ---------------------------------------------------------------------------------------------
// Row set-up

int32_t CPortGrid::GetInterfaceRule(int32_t model, int16_t& interface) {
    if (cards::In(cards::kCopperModels, model)) {
        interface = 1;
        return 1;
    }
    if (cards::In(cards::kFiberModels, model)) {
        interface = 0;
        return 1;
    }
    if (cards::In(cards::kSelectableInterfaceModels, model)) {
        // Only 0 (Fiber) and 1 (Copper) are meaningful, so anything else becomes Copper: 5 comes
        // back as 1, and the result 0 leaves the choice open to the user.
        if (interface != 0 && interface != 1) {
            interface = 1;
        }
        return 0;
    }
    return 1;
}

// Enables the cells that suit the port's card and, on a load, fills them from the record. With
// fromCommand it stops after the multicast cell, leaving the texts below as they are in the grid.
// It can also change the record, through the IPv6 flag here and the payload label in SetupPosLoad.
void CPortGrid::SetupPortRow(int32_t p, bool fromCommand) {
    CPortData* port = Port(p);
    if (port == nullptr) {
        return;
    }
    CPortData& data = *port;
    FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    const int32_t model = data.CardModel();
    const int32_t cls = data.GetPortClass();
    // Starting texts for the line cells. A class branch below replaces just what it knows, so an
    // Ethernet row still gets "0x16 PPP" as its path signal, in a cell that is disabled.
    std::string crc = "32 Bits", duplex = "Full", encapsulation = "Standard PPP";
    std::string framing = "SONET", clock = "Internal Clock", pathSignal = "0x16 PPP";
    std::string speed = "OC12c/STM-4", readState = "Active";
    int32_t scrambling = 1, resolution = 1;
    std::string mac = MakeMacText(p);

    Enable(r, cards::kColMac, cls == kFlowPortEthernet);
    Enable(r, cards::kColAddrResolution, cls == kFlowPortEthernet);
    Enable(r, cards::kColRxVlan, cls == kFlowPortEthernet && cards::IsExtFeatureCardType(model));
    SetCell(r, cards::kColDic, "0");
    if (data.Is10GigCard()) {
        SetCell(r, cards::kColDic, e.medium.ethernet.lanPhyRateFlag != 0 ? "1" : "0");
    }
    Enable(r, cards::kColDic, data.Is10GigCard());
    if (model == cards::kUsbCardModel) {
        Enable(r, cards::kColAutoNegotiation, false);
    } else {
        std::string text = "Disable";
        if (cls == kFlowPortEthernet) {
            // The meaning of the byte depends on the card: 3 is "Force Symmetric" with gigabit
            // negotiation and "Enable" otherwise, while 5 is "Force Link Partner" with it and
            // "Disable" otherwise.
            const uint8_t a = e.medium.ethernet.autoNegotiation;
            if (data.UsesGigabitAutoNegotiation()) {
                text = a == 0   ? "Registers Untouched"
                       : a == 3 ? "Force Symmetric"
                       : a == 5 ? "Force Link Partner"
                                : "Disable";
            } else {
                text = a == 0 ? "Registers Untouched" : (a == 2 || a == 3) ? "Enable" : "Disable";
            }
        }
        SetCell(r, cards::kColAutoNegotiation, text);
    }
    // Here recordWord is the interface, 0 for Fiber. A card with a selectable interface has a
    // fixed speed on Fiber but not on Copper.
    const bool fiber = e.recordWord == 0;
    const bool fixedSpeed = cards::In(cards::kFixedSpeedModels, model) ||
                            (cards::In(cards::kSelectableInterfaceModels, model) && fiber);
    speed = SetupSpeedCell(fixedSpeed, p, model, speed);
    // Half duplex is on offer only for Ethernet cards that support it and run below gigabit speed.
    // The test uses the text SetupSpeedCell returned, so that call has to come first.
    const bool duplexFree = cls == kFlowPortEthernet &&
                            !cards::In(cards::kFullDuplexOnlyModels, model) &&
                            !SameText(speed, "1000M");
    if (!duplexFree) {
        SetCell(r, cards::kColDuplex, "Full");
    }
    Enable(r, cards::kColDuplex, duplexFree);
    Enable(r, cards::kColFlowControl, cls == kFlowPortEthernet);
    const bool line = cls == kFlowPortPos || cls == kFlowPortAtm;
    Enable(r, cards::kColFraming, line);
    Enable(r, cards::kColClock, line);
    for (int32_t c : {cards::kColPathSignal, cards::kColPosCrc, cards::kColPosEncapsulation,
                      cards::kColScramble, cards::kColPosPpp}) {
        Enable(r, c, cls == kFlowPortPos);
    }
    if (!fromCommand) {
        SetupTestLoadCell(p);
    }
    const bool ipv6 = cards::IsIPv6TxCardType(model);
    if (!ipv6) {
        // This clears the setting in the record, not just in the cell, so a later change to a card
        // with IPv6 starts with it off.
        e.ipv6Enable = 0;
    }
    SetCell(r, cards::kColIpv6, e.ipv6Enable == 1 ? "1" : "0");
    Enable(r, cards::kColIpv6, ipv6);
    // On 10 gigabit cards the interface column means LAN or WAN instead of Copper or Fiber. WAN
    // needs both the firmware flag and the record's setting; without the flag the cell shows LAN
    // and is locked.
    if (data.Is10GigCard()) {
        Choices(r, cards::kColInterface, "LAN\nWAN");
        const bool firmware = data.TenGigFirmwareFlag() != 0;
        const bool wan = firmware && e.medium.ethernet.wanPhyInterface != 0;
        SetCell(r, cards::kColInterface, wan ? "WAN" : "LAN");
        Enable(r, cards::kColInterface, firmware);
        if (wan) {
            // These two must come after the general enabling above, which has just turned both
            // cells off for an Ethernet row.
            Enable(r, cards::kColFraming, true);
            Enable(r, cards::kColScramble, true);
            framing = e.medium.ethernet.wanPhyMode == 1 ? "SDH" : "SONET";
            scrambling = e.medium.ethernet.wanPhyScramble;
        }
    } else {
        Choices(r, cards::kColInterface, "Copper\nFiber");
        // The rule works on a copy: a copper-only model whose record holds 0 shows Copper while
        // the record keeps its 0.
        int16_t interface = e.recordWord;
        const int32_t fixed = GetInterfaceRule(model, interface);
        SetCell(r, cards::kColInterface, interface == 1 ? "Copper" : "Fiber");
        Enable(r, cards::kColInterface, fixed == 0);
    }
    const bool igmp = Setup::IsListedCardType(model);
    // After a command a card with IGMP gets version 2 as its new text, not the record's version,
    // and the other texts are left to the command.
    if (fromCommand) {
        SetCell(r, cards::kColMulticast, igmp ? "IGMP2" : "None");
        Enable(r, cards::kColMulticast, igmp, igmp);
        return;
    }
    if (cls == kFlowPortWan) {
        SetCell(r, cards::kColAutoNegotiation, "Disable");
    } else if (cls == kFlowPortPos) {
        SetupPosLoad(p, data, speed, framing, clock, crc, encapsulation, pathSignal, scrambling);
        duplex = "Full";
        resolution = 0;
        SetCell(r, cards::kColAutoNegotiation, "Disable");
    } else if (cls == kFlowPortAtm) {
        duplex = "Full";
        resolution = 0;
        SetCell(r, cards::kColAutoNegotiation, "Disable");
    } else {
        SetupEthernetLoad(p, data, speed, duplex, resolution);
        // Ethernet rows show the address as the host formats it. Other classes keep the text from
        // MakeMacText, in a cell that is disabled.
        mac = context_.host.FormatPortMac(data, p, false);
        char tpid[16];
        // Four hex digits with leading zeros: 33024 shows as "0x8100".
        std::snprintf(tpid, sizeof tpid, "0x%04x", unsigned(e.medium.ethernet.vlanTpid));
        SetCell(r, cards::kColRxVlan, tpid);
        if (data.IsWanPhy()) {
            framing = e.medium.ethernet.wanPhyMode == 1 ? "SDH" : "SONET";
            scrambling = e.medium.ethernet.wanPhyScramble;
            Enable(r, cards::kColFraming, true);
            Enable(r, cards::kColScramble, true);
        }
    }
    SetCell(r, cards::kColBgp, e.recordFlag != 0 ? "1" : "0");
    // BGP cannot be edited while RSVP-TE is on for a card that supports MPLS; the cell still shows
    // the stored flag.
    const bool rsvp = cards::IsMplsCapableCardType(model) && e.rsvpTeEnable == 1;
    Enable(r, cards::kColBgp, !rsvp, !rsvp);
    // The cast makes the number unsigned 16 bit, so a stored -536 shows as 65000.
    SetCell(r, cards::kColAsId, CellText(uint16_t(e.recordWord2)));
    Enable(r, cards::kColAsId, true);
    SetCell(r, cards::kColSpeed, speed);
    SetCell(r, cards::kColDuplex, duplex);
    SetCell(r, cards::kColAddrResolution, resolution != 0 ? "1" : "0");
    SetCell(r, cards::kColMac, mac);
    // The state list may be shorter than the port list; a port without an entry counts as active.
    // A value that is neither active nor listening shows as Inactive.
    const int32_t state =
        size_t(p) < setup_.Ports().state.size() ? setup_.Ports().state[size_t(p)] : kReadActive;
    readState = state == kReadActive      ? "Active"
                : state == kReadListening ? "Listening"
                                          : "Inactive";
    SetCell(r, cards::kColReadState, readState);
    SetCell(r, cards::kColFraming, framing);
    SetCell(r, cards::kColClock, clock);
    SetCell(r, cards::kColPathSignal, pathSignal);
    SetCell(r, cards::kColPosCrc, crc);
    SetCell(r, cards::kColPosEncapsulation, encapsulation);
    // This has to follow the enabling by class above, which opened the CRC cell for every POS
    // card.
    if (cards::In(cards::kPosNoCrcChoiceModels, model)) {
        Enable(r, cards::kColPosCrc, false);
    }
    SetCell(r, cards::kColScramble, CellText(scrambling));
    // The version is used as an index into the names, so a card without IGMP, or a stored version
    // above 2, falls back to 0. A record holding 3 shows the first name and is not inserted in the
    // list.
    const int32_t version = igmp && e.igmpVersion <= 2 ? e.igmpVersion : 0;
    if (version != 0 && state != kReadInactive) {
        setup_.InsertId(p);
    }
    SetCell(r, cards::kColMulticast, cards::kIgmpVersionNames[size_t(version)]);
    Enable(r, cards::kColMulticast, igmp, igmp);
    // Runs last because the class branches above may have rewritten the auto negotiation text.
    ApplyAutoNegotiationCell(p);
}

// Translates the POS record into the caller's texts. Values it does not recognise leave the
// caller's defaults standing, such as SONET for any framing mode other than 1.
void CPortGrid::SetupPosLoad(int32_t p, CPortData& data, std::string& speed, std::string& framing,
                             std::string& clock, std::string& crc, std::string& encapsulation,
                             std::string& pathSignal, int32_t& scrambling) {
    auto& pos = data.engine.medium.pos;
    const int32_t r = p + 1;
    if (pos.framingMode == 1) {
        framing = "SDH";
    }
    if (pos.posMode == 1) {
        clock = "Loop Timed";
    }
    if (pos.crcSize == uint32_t(kCrc16)) {
        crc = "16 Bits";
    }
    if (pos.encapsulation == kEncapPpp) {
        encapsulation = "Standard PPP";
        // The payload label is brought into line with the encapsulation in the record itself,
        // before the switch below reads it. PPP encapsulation with an HDLC label therefore shows
        // "0x16 PPP". ATM and custom labels are left alone.
        if (pos.payloadType == kLabelHdlc) {
            pos.payloadType = kLabelPpp;
        }
    } else if (pos.encapsulation == kEncapHdlc) {
        encapsulation = "Cisco HDLC";
        if (pos.payloadType == kLabelPpp) {
            pos.payloadType = kLabelHdlc;
        }
    }
    scrambling = int32_t(pos.scramble);
    switch (pos.payloadType) {
    case kLabelPpp:
        pathSignal = "0x16 PPP";
        break;
    case kLabelHdlc:
        pathSignal = "0xCF HDLC";
        break;
    case kLabelAtm:
        pathSignal = "0x01 ATM";
        break;
    default: {
        char text[24];
        // A label such as 0x2F shows as "0x2F Custom". The longest 32 bit value needs 18
        // characters with the terminator, which fits the buffer.
        std::snprintf(text, sizeof text, "0x%X Custom", unsigned(pos.payloadType));
        pathSignal = text;
    }
    }
    Choices(r, cards::kColSpeed, "OC3c/STM-1\nOC12c/STM-4\n");
    // The speed is read back from the cell, not from the record, and replaces the text
    // SetupSpeedCell returned.
    speed = value(r, cards::kColSpeed);
}

// Handles every class other than WAN, POS and ATM. The caller's speed and duplex stay as they are
// wherever the record has nothing to add.
void CPortGrid::SetupEthernetLoad(int32_t p, CPortData& data, std::string& speed,
                                  std::string& duplex, int32_t& resolution) {
    const FlowPortRecord& e = data.engine;
    const int32_t r = p + 1;
    const int32_t model = data.CardModel();
    static constexpr std::array<int32_t, 12> kKeepChoices = {24, 32, 38, 42, 47, 49,
                                                             69, 70, 71, 72, 74, 9876};
    static constexpr std::array<int32_t, 3> kGigabitCopper = {32, 38, 9876};
    if (!cards::In(kKeepChoices, model) || cards::In(kGigabitCopper, model)) {
        Choices(r, cards::kColSpeed, "10M\n100M\n");
    }
    if (data.Is10GigCard()) {
        Choices(r, cards::kColSpeed, "10000M\n");
        duplex = "Full";
    }
    // Gigabit copper models and 10 gigabit cards skip the record's speed and duplex, so they keep
    // the speed from SetupSpeedCell and "Full".
    if (!cards::In(kGigabitCopper, model) && !data.Is10GigCard()) {
        if (model == cards::kUsbCardModel) {
            // Code 2 is 10M; on the USB card it shows as "USB" when usbMode is 1. Codes not tested
            // here keep the text passed in.
            if (e.speed == 2) {
                speed = e.usbMode == 1 ? "USB" : "10M";
            }
        } else if (e.speed == 8) {
            speed = "100M";
        } else if (e.speed == 2) {
            speed = "10M";
        }
        duplex = e.duplex == 1 ? "Half" : "Full";
    }
    resolution = e.dutType == kDutNoResolution ? 0 : 1;
    // Codecs are stored from 1 to 4 and the texts start at index 0, so 3 shows the third text. Any
    // other value shows the first, which keeps the index within the table.
    const int32_t codec = e.medium.ethernet.codecType;
    SetCell(r, cards::kColCodec,
            cards::kCodecTexts[size_t(codec >= 1 && codec <= 4 ? codec - 1 : 0)]);
}

// Puts a POS row back to the defaults of its card model while keeping framing, clock, CRC and
// encapsulation from the record. Rows of other classes and indexes out of range are left alone.
void CPortGrid::ResetPosRow(int32_t p) {
    CPortData* port = Port(p);
    if (port == nullptr || port->GetPortClass() != kFlowPortPos) {
        return;
    }
    auto& pos = port->engine.medium.pos;
    const int32_t r = p + 1;
    const std::string framing = pos.framingMode == 1 ? "SDH" : "SONET";
    const std::string clock = pos.posMode == 1 ? "Loop Timed" : "Internal Clock";
    const std::string crc = pos.crcSize == uint32_t(kCrc16) ? "16 Bits" : "32 Bits";
    const std::string encapsulation =
        pos.encapsulation == kEncapHdlc ? "Cisco HDLC" : "Standard PPP";
    // Scrambling goes the other way: the cell's value is taken into the record, then written back
    // to the cell below.
    pos.scramble = uint32_t(CellInteger(value(r, cards::kColScramble)));
    const int32_t model = port->CardModel();
    std::string speed = "OC12c/STM-4";
    std::string choices = "OC3c/STM-1\nOC12c/STM-4\n";
    // The model sets the top speed, which becomes the new text. Models 41 and 48 can still choose
    // a lower rate, while the models without a CRC choice have a single speed.
    if (model == 41 || model == 48) {
        speed = "OC48c/STM-16";
        choices = "OC3c/STM-1\nOC12c/STM-4\nOC48c/STM-16\n";
    } else if (cards::In(cards::kPosNoCrcChoiceModels, model)) {
        speed = "OC192c/STM-64";
        choices = "OC192c/STM-64";
    }
    Choices(r, cards::kColSpeed, choices);
    // The port's PPP settings are initialised again in the record, so values entered earlier in
    // PPP Setup do not survive this call.
    Setup::InitPppParameters(pos.ppp);
    SetCell(r, cards::kColSpeed, speed);
    SetCell(r, cards::kColDuplex, "Full");
    SetCell(r, cards::kColReadState, "Active");
    SetCell(r, cards::kColFraming, framing);
    SetCell(r, cards::kColClock, clock);
    SetCell(r, cards::kColPathSignal, "0x16 PPP");
    SetCell(r, cards::kColPosCrc, crc);
    Enable(r, cards::kColPosCrc, !cards::In(cards::kPosNoCrcChoiceModels, model));
    SetCell(r, cards::kColPosEncapsulation, encapsulation);
    SetCell(r, cards::kColScramble, CellText(pos.scramble));
}

} // namespace wickmere
