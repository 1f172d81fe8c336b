#include "flow_editor/header_template_dlgs.h"

#include "ui/core/data_exchange.h"
#include "ui/core/edit_filters.h"
#include "ui/core/window_layout.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace wickmere::flow_editor {

namespace {

using tbxui::ControlId;
using tbxui::ControlKind;
using tbxui::Notify;

constexpr const char* kMacMask = "AA-AA-AA-AA-AA-AA";
constexpr const char* kHexPrefix = "0x";
constexpr size_t kTypeCharacters = 4;
constexpr size_t kByteCharacters = 2;
constexpr size_t kOuiCharacters = 6;
constexpr size_t kPppValueCharacters = 12;
constexpr int32_t kHexMode = 1; // CHexEdit's hexadecimal mode
constexpr tbxui::DialogUnits kEthernetSize{210, 96};
constexpr tbxui::DialogUnits kLlcSnapSize{230, 200};
constexpr ControlId kLlcSnapPrefixes = 5;
constexpr ControlId kPppPrefixes = 3;
constexpr tbxui::DialogUnits kPppSize{250, 96};

std::string Upper(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char ch) { return char(std::toupper(ch)); });
    return text;
}

// The cells of a field grid's row: the label, "0x" and the hexadecimal edit, or the label and
// an edit across both other columns.
void HexCells(std::vector<tbxui::LayoutNode>& cells, ControlId label, ControlId prefix,
              ControlId edit, int32_t r) {
    using namespace tbxui;
    cells.push_back(std::move(control(label)).at(r, 0));
    cells.push_back(std::move(control(prefix)).at(r, 1));
    cells.push_back(std::move(control(edit)).at(r, 2));
}

void WideCells(std::vector<tbxui::LayoutNode>& cells, ControlId label, ControlId edit, int32_t r) {
    using namespace tbxui;
    cells.push_back(std::move(control(label)).at(r, 0));
    cells.push_back(std::move(control(edit)).at(r, 1, 1, 2));
}

} // namespace

// The shared parts.

HeaderTemplateDlg::HeaderTemplateDlg(const char* title) { setTitle(title); }

void HeaderTemplateDlg::AddMacEdit(ControlId id) {
    tbxui::ControlSet& c = controls();
    c.add(id, ControlKind::Edit).mask = kMacMask;
    c.on(id, Notify::Change, [this, id](const tbxui::ControlEvent&) { OnMacChange(id); });
}

void HeaderTemplateDlg::AddHexField(ControlId id, size_t characters, bool readOnly) {
    tbxui::ControlSet& c = controls();
    tbxui::ControlState& edit = c.add(id, ControlKind::Edit);
    edit.maxLength = characters;
    edit.readOnly = readOnly;
    c.setEditFilter(id, std::make_shared<tbxui::CharacterFilter>(tbxui::kHexEditModes[kHexMode]));
    c.on(id, Notify::Change, [this, id](const tbxui::ControlEvent&) { OnHexChange(id); });
}

void HeaderTemplateDlg::AddDecimalField(ControlId id) {
    tbxui::ControlSet& c = controls();
    c.add(id, ControlKind::Edit);
    c.setEditFilter(
        id, std::make_shared<tbxui::CharacterFilter>(tbxui::CharacterRule{tbxui::kDecimalDigits}));
}

void HeaderTemplateDlg::AddButtons() {
    tbxui::ControlSet& c = controls();
    c.add(IDC_HT_DEFAULT, ControlKind::Button, "&Default");
    c.add(IDC_HT_OK, ControlKind::Button, "O&K");
    c.add(IDC_HT_CANCEL, ControlKind::Button, "&Cancel");
    c.setDefaultButton(IDC_HT_OK);
    setButtons({IDC_HT_OK, IDC_HT_CANCEL});
    c.on(IDC_HT_DEFAULT, Notify::Click, [this](const tbxui::ControlEvent&) {
        PutDefaults();
        exchange(false);
    });
}

void HeaderTemplateDlg::OnMacChange(ControlId id) {
    if (filtering_) {
        return;
    }
    const std::string& text = controls().text(id);
    const std::string fixed = FilterMacText(Upper(text));
    if (fixed != text) {
        filtering_ = true;
        controls().setText(id, fixed);
        filtering_ = false;
    }
}

void HeaderTemplateDlg::OnHexChange(ControlId id) {
    if (filtering_) {
        return;
    }
    const std::string& text = controls().text(id);
    const std::string fixed = TruncateAtNonHex(Upper(text));
    if (fixed != text) {
        filtering_ = true;
        controls().setText(id, fixed);
        filtering_ = false;
    }
    controls().setTextSelection(id, int32_t(fixed.size()), 0);
}

// Ethernet.

EtherTemp::EtherTemp() : HeaderTemplateDlg(kTitle) {
    tbxui::ControlSet& c = controls();
    AddMacEdit(IDC_ET_SOURCE);
    AddMacEdit(IDC_ET_DESTINATION);
    AddHexField(IDC_ET_TYPE, kTypeCharacters);
    c.add(IDC_ET_TYPE_LABEL, ControlKind::Static, "Type :");
    c.add(IDC_ET_TYPE_PREFIX, ControlKind::Static, kHexPrefix);
    c.add(IDC_ET_SOURCE_LABEL, ControlKind::Static, "MAC source :");
    c.add(IDC_ET_DESTINATION_LABEL, ControlKind::Static, "MAC destination :");
    AddButtons();
    std::vector<tbxui::LayoutNode> cells;
    WideCells(cells, IDC_ET_SOURCE_LABEL, IDC_ET_SOURCE, 0);
    WideCells(cells, IDC_ET_DESTINATION_LABEL, IDC_ET_DESTINATION, 1);
    HexCells(cells, IDC_ET_TYPE_LABEL, IDC_ET_TYPE_PREFIX, IDC_ET_TYPE, 2);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({grid(std::move(cells)), stretch(),
                                     buttonRow({IDC_HT_DEFAULT, IDC_HT_OK, IDC_HT_CANCEL})}),
                             kEthernetSize});
}

void EtherTemp::doExchange(tbxui::DataExchange& dx) {
    dx.masked(IDC_ET_SOURCE, fields.source);
    dx.masked(IDC_ET_DESTINATION, fields.destination);
    dx.text(IDC_ET_TYPE, fields.type, kTypeCharacters);
}

void EtherTemp::PutDefaults() { fields = EthernetTemplate{}; }

bool EtherTemp::BuildHeader(uint8_t* block, size_t size) const {
    return fields.BuildHeader(block, size);
}

// LLC-SNAP.

LLCSnapDlg::LLCSnapDlg() : HeaderTemplateDlg(kTitle) {
    tbxui::ControlSet& c = controls();
    AddMacEdit(IDC_LS_SOURCE);
    AddMacEdit(IDC_LS_DESTINATION);
    AddDecimalField(IDC_LS_LENGTH);
    AddHexField(IDC_LS_DSAP, kByteCharacters);
    AddHexField(IDC_LS_SSAP, kByteCharacters);
    AddHexField(IDC_LS_CONTROL, kByteCharacters);
    AddHexField(IDC_LS_OUI, kOuiCharacters);
    AddHexField(IDC_LS_PID, kTypeCharacters);
    c.add(IDC_LS_DSAP_LABEL, ControlKind::Static, "DSAP :");
    c.add(IDC_LS_SSAP_LABEL, ControlKind::Static, "SSAP :");
    c.add(IDC_LS_CONTROL_LABEL, ControlKind::Static, "Control :");
    c.add(IDC_LS_OUI_LABEL, ControlKind::Static, "OUI :");
    c.add(IDC_LS_PID_LABEL, ControlKind::Static, "PID :");
    c.add(IDC_LS_SOURCE_LABEL, ControlKind::Static, "MAC source :");
    c.add(IDC_LS_DESTINATION_LABEL, ControlKind::Static, "MAC destination :");
    c.add(IDC_LS_LENGTH_LABEL, ControlKind::Static, "Length :");
    for (ControlId k = 0; k < kLlcSnapPrefixes; ++k) {
        c.add(IDC_LS_PREFIX + k, ControlKind::Static, kHexPrefix);
    }
    AddButtons();
    std::vector<tbxui::LayoutNode> frame, llc, snap;
    WideCells(frame, IDC_LS_SOURCE_LABEL, IDC_LS_SOURCE, 0);
    WideCells(frame, IDC_LS_DESTINATION_LABEL, IDC_LS_DESTINATION, 1);
    WideCells(frame, IDC_LS_LENGTH_LABEL, IDC_LS_LENGTH, 2);
    HexCells(llc, IDC_LS_DSAP_LABEL, IDC_LS_PREFIX, IDC_LS_DSAP, 0);
    HexCells(llc, IDC_LS_SSAP_LABEL, IDC_LS_PREFIX + 1, IDC_LS_SSAP, 1);
    HexCells(llc, IDC_LS_CONTROL_LABEL, IDC_LS_PREFIX + 2, IDC_LS_CONTROL, 2);
    HexCells(snap, IDC_LS_OUI_LABEL, IDC_LS_PREFIX + 3, IDC_LS_OUI, 0);
    HexCells(snap, IDC_LS_PID_LABEL, IDC_LS_PREFIX + 4, IDC_LS_PID, 1);
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({grid(std::move(frame)), group("LLC header", grid(std::move(llc))),
                             group("SNAP header", grid(std::move(snap))), stretch(),
                             buttonRow({IDC_HT_DEFAULT, IDC_HT_OK, IDC_HT_CANCEL})}),
                     kLlcSnapSize});
}

void LLCSnapDlg::doExchange(tbxui::DataExchange& dx) {
    dx.masked(IDC_LS_SOURCE, fields.source);
    dx.masked(IDC_LS_DESTINATION, fields.destination);
    dx.uint32(IDC_LS_LENGTH, fields.length, 0, kLargestLength);
    dx.text(IDC_LS_DSAP, fields.dsap, kByteCharacters);
    dx.text(IDC_LS_SSAP, fields.ssap, kByteCharacters);
    dx.text(IDC_LS_CONTROL, fields.control, kByteCharacters);
    dx.text(IDC_LS_OUI, fields.oui, kOuiCharacters);
    dx.text(IDC_LS_PID, fields.pid, kTypeCharacters);
}

void LLCSnapDlg::PutDefaults() { fields = LlcSnapTemplate{}; }

bool LLCSnapDlg::BuildHeader(uint8_t* block, size_t size) const {
    return fields.BuildHeader(block, size);
}

// PPP and Cisco HDLC.

PPPHeaderDlg::PPPHeaderDlg() : HeaderTemplateDlg(kTitle) {
    tbxui::ControlSet& c = controls();
    c.add(IDC_PH_STANDARD, ControlKind::Radio, "Standard PPP :");
    c.add(IDC_PH_CISCO, ControlKind::Radio, "Cisco HDLC (with EtherType) :");
    c.addRadioGroup({IDC_PH_STANDARD, IDC_PH_CISCO});
    AddHexField(IDC_PH_STANDARD_VALUE, kPppValueCharacters, true);
    AddHexField(IDC_PH_PROTOCOL, kTypeCharacters);
    AddHexField(IDC_PH_CISCO_VALUE, kPppValueCharacters, true);
    c.add(IDC_PH_PROTOCOL_LABEL, ControlKind::Static, "PPP protocol data :");
    for (ControlId k = 0; k < kPppPrefixes; ++k) {
        c.add(IDC_PH_PREFIX + k, ControlKind::Static, kHexPrefix);
    }
    for (ControlId radio : {IDC_PH_STANDARD, IDC_PH_CISCO}) {
        c.on(radio, Notify::Click, [this](const tbxui::ControlEvent&) { OnChoice(); });
    }
    c.on(IDC_PH_PROTOCOL, Notify::Change,
         [this](const tbxui::ControlEvent&) { OnProtocolChange(); });
    AddButtons();
    std::vector<tbxui::LayoutNode> cells;
    HexCells(cells, IDC_PH_STANDARD, IDC_PH_PREFIX, IDC_PH_STANDARD_VALUE, 0);
    HexCells(cells, IDC_PH_PROTOCOL_LABEL, IDC_PH_PREFIX + 1, IDC_PH_PROTOCOL, 1);
    HexCells(cells, IDC_PH_CISCO, IDC_PH_PREFIX + 2, IDC_PH_CISCO_VALUE, 2);
    using namespace tbxui;
    c.setLayout(WindowLayout{column({grid(std::move(cells)), stretch(),
                                     buttonRow({IDC_HT_DEFAULT, IDC_HT_OK, IDC_HT_CANCEL})}),
                             kPppSize});
}

void PPPHeaderDlg::onInit() {
    exchange(false);
    OnChoice();
}

void PPPHeaderDlg::doExchange(tbxui::DataExchange& dx) {
    dx.radio(IDC_PH_STANDARD, fields.choice);
    dx.text(IDC_PH_STANDARD_VALUE, fields.standard, kPppValueCharacters);
    dx.text(IDC_PH_PROTOCOL, fields.protocol, kTypeCharacters);
    std::string cisco = PppTemplate::kCiscoHdlc;
    dx.text(IDC_PH_CISCO_VALUE, cisco, kPppValueCharacters);
}

void PPPHeaderDlg::PutDefaults() {
    fields = PppTemplate{};
    controls().setEnabled(IDC_PH_PROTOCOL, true);
}

void PPPHeaderDlg::OnChoice() {
    tbxui::ControlSet& c = controls();
    fields.choice = c.check(IDC_PH_CISCO) != 0 ? 1 : 0;
    c.setEnabled(IDC_PH_PROTOCOL, fields.choice == 0);
}

// The protocol as typed, cut at its first non-hexadecimal character, composes the standard line.
void PPPHeaderDlg::OnProtocolChange() {
    OnHexChange(IDC_PH_PROTOCOL);
    fields.SetProtocol(controls().text(IDC_PH_PROTOCOL));
    controls().setText(IDC_PH_STANDARD_VALUE, fields.standard);
}

bool PPPHeaderDlg::BuildHeader(uint8_t* block, size_t size) const {
    return fields.BuildHeader(block, size);
}

bool RunHeaderTemplate(tbxui::IDialogRunner& runner, HeaderTemplate choice, uint8_t* block,
                       size_t size) {
    std::unique_ptr<HeaderTemplateDlg> dialog;
    switch (choice) {
    case HeaderTemplate::kEthernet:
        dialog = std::make_unique<EtherTemp>();
        break;
    case HeaderTemplate::kLlcSnap:
        dialog = std::make_unique<LLCSnapDlg>();
        break;
    case HeaderTemplate::kPos:
        dialog = std::make_unique<PPPHeaderDlg>();
        break;
    default:
        return true;
    }
    return runner.runModal(*dialog) == tbxui::IDOK && dialog->BuildHeader(block, size);
}

} // namespace wickmere::flow_editor
