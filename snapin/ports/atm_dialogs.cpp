/*
 * Implements three modal dialogs for ATM settings: a wizard that collects values for generating
 * VCs, an editor for a port's idle cell header, and an editor for one VC's bridged header.
 * Constructors build the controls and layout, and doExchange ties controls to members:
 * exchange(false) shows the members, exchange(true) reads them back. The wizard hands its result
 * to RunVcWizard through Values, while the other two write into the port or VC record once
 * exchange(true) has succeeded. Combo choices travel as indexes, so the order of list items must
 * match the code that decodes them.
 */
#include "ports/atm_dialogs.h"

#include "controls/dialog_buttons.h"
#include "core/atm_port.h"
#include "core/setup.h"
#include "ports/atm_grid_text.h"
#include "sheet/page_host.h"
#include "test_setup/edit_helpers.h"

#include <algorithm>
#include <cstdio>

namespace wickmere {

namespace {

using tbxui::ControlKind;

// Upper limits for the int32 fields in doExchange. They also keep the narrowing casts in
// ATMIdleCellDlg::Store lossless: 15 and 255 fit uint8_t, and 65535 fits uint16_t.
constexpr int32_t kMaxGfc = 15;
constexpr int32_t kMaxVpi = 255;
constexpr int32_t kMaxVci = 65535;
constexpr int32_t kMaxPayload = 255;
constexpr uint8_t kPtiCongested = 2;
// Indexed by the wizard's encapsulation combo, so the order must follow the items added there:
// index 2, "LLC Routed IP", gives 8.
constexpr uint8_t kEncapsulations[] = {1, 4, 8, 9};
constexpr uint8_t kEncapsulationOther = 9;

// Item order matters to callers, because the exchange works with the index of the chosen item and
// not with its text.
void AddList(tbxui::ControlSet& c, tbxui::ControlId id, std::initializer_list<const char*> items) {
    c.add(id, ControlKind::ComboList);
    for (const char* item : items) {
        c.addItem(id, item);
    }
}

// The bridged header's fields: width in hexadecimal digits, default text and first VC byte
// (counted from the VC record's header bytes at offset 11).
struct HexField {
    tbxui::ControlId id;
    size_t width;
    const char* text;
};
// The rows stand in the byte order of customHeader, and onInit and onOK walk them with one running
// byte position. The widths add up to 20 digits, or 10 bytes, which is kCustomLength. The row
// number also indexes texts and edits_, so a new row needs both arrays to grow from 6.
constexpr HexField kHexFields[] = {
    {IDC_BRIDGED_DSAP, 2, "AA"},    {IDC_BRIDGED_SSAP, 2, "AA"},  {IDC_BRIDGED_CONTROL, 2, "03"},
    {IDC_BRIDGED_OUI, 6, "0080C2"}, {IDC_BRIDGED_PID, 4, "0007"}, {IDC_BRIDGED_PAD, 4, "0000"},
};

// Any character that is not a hexadecimal digit counts as 0, so the conversion in onOK has no
// error path.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return 0;
}

} // namespace

ATMVCWizard::ATMVCWizard() {
    setTitle("ATM VC wizard");
    tbxui::ControlSet& c = controls();
    // Both radio buttons name the PVC button as their group, so the single member m_vcType holds
    // the choice for the pair.
    c.add(IDC_VCW_PVC, ControlKind::Radio, "PVC").group = IDC_VCW_PVC;
    c.add(IDC_VCW_SVC, ControlKind::Radio, "SVC").group = IDC_VCW_PVC;
    AddList(c, IDC_VCW_AAL, {"AAL 0", "AAL 5"});
    for (tbxui::ControlId id :
         {IDC_VCW_BURST, IDC_VCW_CDVT, IDC_VCW_GFC, IDC_VCW_VCS_PER_VP, IDC_VCW_VPS}) {
        c.add(id, ControlKind::Edit).align = tbxui::TextAlign::Right;
    }
    AddList(c, IDC_VCW_ENCAPSULATION,
            {"VC Muxed Routed IP", "VC Muxed Bridged IP", "LLC Routed IP", "LLC Bridged IP"});
    AddList(c, IDC_VCW_PTI, {"Not congested", "Congested"});
    AddList(c, IDC_VCW_RATE_CLASS, {"CBR", "UBR"});
    c.on(IDC_VCW_BURST, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnBurstChanged(); });
    c.on(IDC_VCW_CDVT, tbxui::Notify::Change,
         [this](const tbxui::ControlEvent&) { OnCdvtChanged(); });
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({group("VC type", row({control(IDC_VCW_PVC), control(IDC_VCW_SVC)})),
                     grid({field("AAL type :", IDC_VCW_AAL)})}),
                group("VC parameters",
                      row({grid({field("Burst count :", IDC_VCW_BURST),
                                 field("CDVT :", IDC_VCW_CDVT), field("GFC :", IDC_VCW_GFC)}),
                           grid({field("Encapsulation :", IDC_VCW_ENCAPSULATION),
                                 field("PTI :", IDC_VCW_PTI),
                                 field("Rate class :", IDC_VCW_RATE_CLASS)})})),
                group("VCs", grid({field("Number of VCs per VP :", IDC_VCW_VCS_PER_VP),
                                   field("Number of VPs :", IDC_VCW_VPS)})),
                row({stretch(), buttonRow({IDOK, IDCANCEL})})}),
        DialogUnits{280, 190}});
    // With SVC and the AAL list disabled, the user cannot move away from the member defaults, PVC
    // and index 1, which Values turns into AAL 5.
    c.setEnabled(IDC_VCW_SVC, false);
    c.setEnabled(IDC_VCW_AAL, false);
}

void ATMVCWizard::doExchange(tbxui::DataExchange& dx) {
    dx.radio(IDC_VCW_PVC, m_vcType);
    dx.comboIndex(IDC_VCW_AAL, m_aalIndex);
    dx.uint32(IDC_VCW_BURST, m_burstCount);
    dx.uint32(IDC_VCW_CDVT, m_cdvt);
    dx.int32(IDC_VCW_GFC, m_gfc, 0, kMaxGfc);
    dx.comboIndex(IDC_VCW_ENCAPSULATION, m_encapsulationIndex);
    dx.comboIndex(IDC_VCW_PTI, m_ptiIndex);
    dx.comboIndex(IDC_VCW_RATE_CLASS, m_rateClassIndex);
    dx.int32(IDC_VCW_VCS_PER_VP, m_vcsPerVp, 1, kMaxVcsPerVp);
    dx.int32(IDC_VCW_VPS, m_vps, 1, kMaxVps);
}

void ATMVCWizard::OnBurstChanged() {
    // The limit goes through double because 4294967295 is too large for int32_t, while a double
    // holds every uint32_t value exactly. When the helper returns nonzero, the text is cut at its
    // first point, so "4294967295.00" would become "4294967295", a form that suits the uint32
    // field in doExchange.
    if (LimitEditDouble(&controls(), IDC_VCW_BURST, double(kMaxBurstCount), 1) != 0) {
        std::string text = controls().text(IDC_VCW_BURST);
        if (const size_t point = text.find('.'); point != std::string::npos) {
            text.resize(point);
            controls().setText(IDC_VCW_BURST, text);
        }
    }
}

void ATMVCWizard::OnCdvtChanged() { LimitEditValue(&controls(), IDC_VCW_CDVT, kMaxCdvt, 1); }

// Translates list indexes into the codes a VC record uses. Each translation has a fallback, so an
// index outside its list still gives a defined value: -1 yields AAL 0, encapsulation 9, PTI 0 and
// rate class 1.
AtmVcWizardValues ATMVCWizard::Values() const {
    AtmVcWizardValues v;
    v.vcType = m_vcType;
    v.aalType = m_aalIndex == 1 ? 5 : 0;
    v.burstCount = m_burstCount;
    v.cdvt = m_cdvt;
    v.gfc = m_gfc;
    v.encapsulation = m_encapsulationIndex >= 0 && m_encapsulationIndex < 4
                          ? kEncapsulations[m_encapsulationIndex]
                          : kEncapsulationOther;
    v.pti = m_ptiIndex == 1 ? kPtiCongested : 0;
    v.rateClass = m_rateClassIndex == 0 ? 0 : 1;
    v.vcsPerVp = m_vcsPerVp;
    v.vps = m_vps;
    return v;
}

// Values is read only after runModal has returned IDOK, when the exchange has filled the wizard's
// members. Any other result leaves the grid and the document untouched.
void RunVcWizard(ATMGrid& grid, tbxui::IDialogRunner& runner) {
    ATMVCWizard wizard;
    if (runner.runModal(wizard) != tbxui::IDOK) {
        return;
    }
    int32_t first = 0;
    int32_t last = 0;
    // The context row decides which port receives the VCs. If it belongs to no port block, nothing
    // is generated and the document is not marked as modified.
    if (grid.GetPortBlock(grid.ContextRow(), first, last)) {
        grid.GenerateVcs(first, last, wizard.Values());
        if (const PageHost* host = CurrentPageHost(); host && host->Loomhall()) {
            host->Loomhall()->SetDocumentModified(1);
        }
    }
}

ATMIdleCellDlg::ATMIdleCellDlg(Setup& setup, int32_t portIndex)
    : setup_(setup), portIndex_(portIndex) {
    setTitle("ATM Idle Cell Setup");
    tbxui::ControlSet& c = controls();
    for (tbxui::ControlId id : {IDC_IDLE_VPI, IDC_IDLE_VCI, IDC_IDLE_GFC, IDC_IDLE_PAYLOAD}) {
        c.add(id, ControlKind::Edit).align = tbxui::TextAlign::Right;
    }
    c.add(IDC_IDLE_CLP, ControlKind::Check, "Cell loss priority (CLP)");
    AddList(c, IDC_IDLE_PTI, {"Not Congested", "Congested"});
    c.add(IDC_IDLE_APPLY_ALL, ControlKind::Button, "Apply to all");
    c.on(IDC_IDLE_APPLY_ALL, tbxui::Notify::Click,
         [this](const tbxui::ControlEvent&) { ApplyToAll(); });
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({grid({field("Virtual path identifier (VPI)", IDC_IDLE_VPI),
                      field("Virtual channel identifier (VCI)", IDC_IDLE_VCI),
                      field("Generic flow control (GFC)", IDC_IDLE_GFC),
                      field("Payload type indicator (PTI)", IDC_IDLE_PTI),
                      field("Payload byte", IDC_IDLE_PAYLOAD)}),
                control(IDC_IDLE_CLP),
                row({control(IDC_IDLE_APPLY_ALL), stretch(), buttonRow({IDOK, IDCANCEL})})}),
        DialogUnits{230, 140}});
    // VPI and VCI are shown for information only. They still take part in doExchange and are
    // written back by Store with the other fields.
    c.setEnabled(IDC_IDLE_VPI, false);
    c.setEnabled(IDC_IDLE_VCI, false);
}

void ATMIdleCellDlg::onInit() {
    // The index refers to the list of all ports, not to the ATM list, so FindAtmPort makes the
    // step from the general entry to its ATM record. With no ATM ports or an index out of range,
    // port_ stays null, the dialog shows the member defaults and Store has nowhere to write.
    if (!setup_.Ports().atm.empty() && portIndex_ >= 0 &&
        size_t(portIndex_) < setup_.Ports().entries.size()) {
        port_ = FindAtmPort(*setup_.Ports().entries[size_t(portIndex_)]);
    }
    if (port_ != nullptr) {
        m_clp = port_->idleClp != 0 ? 1 : 0;
        m_gfc = port_->idleGfc;
        m_vci = port_->idleVci;
        m_payload = port_->idlePayload;
        m_vpi = port_->idleVpi;
        // Any PTI code other than 2 appears as "Not Congested", and storing the dialog then turns
        // it into 0.
        m_ptiIndex = port_->idlePti == kPtiCongested ? 1 : 0;
    }
    exchange(false);
}

void ATMIdleCellDlg::doExchange(tbxui::DataExchange& dx) {
    dx.int32(IDC_IDLE_VPI, m_vpi, 0, kMaxVpi);
    dx.int32(IDC_IDLE_VCI, m_vci, 0, kMaxVci);
    dx.int32(IDC_IDLE_GFC, m_gfc, 0, kMaxGfc);
    dx.check(IDC_IDLE_CLP, m_clp);
    dx.comboIndex(IDC_IDLE_PTI, m_ptiIndex);
    dx.int32(IDC_IDLE_PAYLOAD, m_payload, 0, kMaxPayload);
}

// Shared by OK and Apply to all. It returns false only if the exchange fails, which leaves the
// record unchanged. Without a port it still returns true, so the dialog can close, but stored_
// stays false to tell the caller that nothing was written.
bool ATMIdleCellDlg::Store() {
    if (!exchange(true)) {
        return false;
    }
    if (port_ != nullptr) {
        port_->idleClp = m_clp != 0 ? 1 : 0;
        port_->idleGfc = uint8_t(m_gfc);
        port_->idleVci = uint16_t(m_vci);
        port_->idlePayload = uint8_t(m_payload);
        port_->idleVpi = uint16_t(m_vpi);
        port_->idlePti = m_ptiIndex == 1 ? kPtiCongested : 0;
        stored_ = true;
    }
    return true;
}

bool ATMIdleCellDlg::onOK() { return Store(); }

void ATMIdleCellDlg::ApplyToAll() {
    if (!Store()) {
        return;
    }
    // This is the test that port_ is usable: stored_ becomes true only where port_ is not null, so
    // the loop may dereference it.
    if (stored_) {
        // The copy goes to every ATM port in the setup, whether or not it is shown in the grid.
        // The values come from the record that Store has just written, so they are already checked
        // and narrowed.
        for (const auto& other : setup_.Ports().atm) {
            if (other.get() == port_) {
                continue;
            }
            other->idleClp = port_->idleClp;
            other->idleGfc = port_->idleGfc;
            other->idleVci = port_->idleVci;
            other->idlePayload = port_->idlePayload;
            other->idleVpi = port_->idleVpi;
            other->idlePti = port_->idlePti;
        }
    }
    // Ends with IDOK so that the caller sees the same result as after the OK button. It is reached
    // even when there was no port to store into.
    endDialog(tbxui::IDOK);
}

CAtmBridgedMode::CAtmBridgedMode(AtmVcRecord& vc) : vc_(vc) {
    setTitle("Customize Bridged Header");
    tbxui::ControlSet& c = controls();
    for (size_t k = 0; k < std::size(kHexFields); ++k) {
        c.add(kHexFields[k].id, ControlKind::Edit);
        c.setMaxLength(kHexFields[k].id, kHexFields[k].width);
        edits_[k].SubclassDlgItem(c, kHexFields[k].id);
        edits_[k].SetMode(CAdvHexEdit::kModeHex);
    }
    c.add(IDC_BRIDGED_RESET, ControlKind::Button, "&Reset");
    // Reset changes only the texts, and exchange(false) then shows them. The VC record keeps its
    // old header until OK, so Cancel still discards a reset.
    c.on(IDC_BRIDGED_RESET, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) {
        Reset();
        exchange(false);
    });
    AddOkCancelButtons(*this, "O&K", "&Cancel");
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column({row({group("LLC Header", grid({field("DSAP :", IDC_BRIDGED_DSAP),
                                               field("SSAP :", IDC_BRIDGED_SSAP),
                                               field("Control :", IDC_BRIDGED_CONTROL)})),
                     column({group("SNAP Header", grid({field("OUI :", IDC_BRIDGED_OUI),
                                                        field("PID :", IDC_BRIDGED_PID)})),
                             group("Padding", grid({field("PAD :", IDC_BRIDGED_PAD)}))})}),
                row({control(IDC_BRIDGED_RESET), stretch(), buttonRow({IDOK, IDCANCEL})})}),
        DialogUnits{230, 120}});
    // Fills the standard texts before the dialog opens. onInit relies on this, since it leaves
    // them alone for a VC without a custom header.
    Reset();
}

void CAtmBridgedMode::Reset() {
    for (size_t k = 0; k < std::size(kHexFields); ++k) {
        texts[k] = kHexFields[k].text;
    }
}

void CAtmBridgedMode::onInit() {
    const AtmVcEntry& e = vc_.entry;
    // A nonzero length serves as a flag here: all ten bytes are read whatever its value. The
    // position runs on across the fields, so OUI takes bytes 3 to 5 and PID bytes 6 and 7.
    if (e.customHeaderLength != 0) {
        size_t at = 0;
        for (size_t k = 0; k < std::size(kHexFields); ++k) {
            std::string text;
            for (size_t b = 0; b < kHexFields[k].width / 2; ++b) {
                text += atmgrid::Format("%.2X", unsigned(e.customHeader[at++]));
            }
            texts[k] = text;
        }
    }
    exchange(false);
}

void CAtmBridgedMode::doExchange(tbxui::DataExchange& dx) {
    for (size_t k = 0; k < std::size(kHexFields); ++k) {
        dx.text(kHexFields[k].id, texts[k], kHexFields[k].width);
    }
}

bool CAtmBridgedMode::onOK() {
    if (!exchange(true)) {
        return false;
    }
    AtmVcEntry& e = vc_.entry;
    size_t at = 0;
    for (size_t k = 0; k < std::size(kHexFields); ++k) {
        std::string text = texts[k];
        // Short input is padded with zeros on the right, so "8" in a two-digit field becomes "80"
        // and is stored as 0x80, not 0x08. The padding also keeps text[b + 1] within the string.
        text.resize(kHexFields[k].width, '0');
        for (size_t b = 0; b < kHexFields[k].width; b += 2) {
            e.customHeader[at++] = uint8_t(HexDigit(text[b]) << 4 | HexDigit(text[b + 1]));
        }
    }
    // A header equal to the standard one is stored with length 0, so the next onInit skips the
    // record's bytes and shows the default texts.
    e.customHeaderLength =
        std::equal(kStandardHeader.begin(), kStandardHeader.end(), std::begin(e.customHeader))
            ? 0
            : kCustomLength;
    if (const PageHost* host = CurrentPageHost(); host && host->Loomhall()) {
        host->Loomhall()->SetDocumentModified(1);
    }
    return true;
}

} // namespace wickmere
