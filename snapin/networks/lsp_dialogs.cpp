#include "networks/lsp_dialogs.h"

#include "controls/dialog_buttons.h"
#include "networks/network_messages.h"
#include "ui/core/data_exchange.h"

#include <array>
#include <string_view>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr tbxui::DialogUnits kTSpecSize{236, 142};
constexpr tbxui::DialogUnits kSessionSize{232, 170};

// The TSpec's largest rate and bucket size.
constexpr double kMaxRate = 4E13;
constexpr double kMaxBucketSize = 2.5E11;

constexpr std::array<std::string_view, kLowestPriority + 1> kPriorityTexts = {
    "0 (Highest Priority)", "1", "2", "3", "4", "5", "6", "7 (Lowest Priority)"};

struct FlagBox {
    tbxui::ControlId id;
    const char* label;
};
// The check boxes of the session flags, bit 0 first.
constexpr std::array<FlagBox, 5> kFlagBoxes = {{
    {CSessionDlg::IDC_LOCAL_PROTECTION, "Local protection"},
    {CSessionDlg::IDC_LABEL_RECORDING, "Label recording"},
    {CSessionDlg::IDC_SE_STYLE, "SE style"},
    {CSessionDlg::IDC_END_TO_END, "End-to-end rerouting"},
    {CSessionDlg::IDC_HIERARCHICAL, "Hierarchical rerouting"},
}};

CLSPStore* LspAt(LspList& lsps, int32_t index) {
    return index >= 0 && size_t(index) < lsps.size() ? lsps[size_t(index)].get() : nullptr;
}

} // namespace

CTSpecdlg::CTSpecdlg(LspList& lsps, int32_t lspIndex) : lsps_(lsps), lspIndex_(lspIndex) {
    setTitle("Setup TSpec");
    tbxui::ControlSet& c = controls();
    c.add(IDC_TOKEN_RATE, ControlKind::Edit);
    c.add(IDC_TOKEN_SIZE, ControlKind::Edit);
    c.add(IDC_PEAK_RATE, ControlKind::Edit);
    c.add(IDC_MIN_POLICED, ControlKind::Edit);
    c.add(IDC_MAX_PACKET, ControlKind::Edit);
    c.add(IDC_TSPEC_ENABLED, ControlKind::Check, "Enable this TSpec setup");
    c.add(IDC_DEFAULT, ControlKind::Button, "&Default");
    c.on(IDC_DEFAULT, tbxui::Notify::Click, [this](const tbxui::ControlEvent&) { OnDefault(); });
    AddOkCancelButtons(*this);
    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {control(IDC_TSPEC_ENABLED),
             group("TSpec", column({field("Token bucket rate [r] : (bytes/Sec)", IDC_TOKEN_RATE),
                                    field("Token bucket size [b] : (bytes)", IDC_TOKEN_SIZE),
                                    field("Peak data rate [p] : (bytes/Sec)", IDC_PEAK_RATE),
                                    field("Minimum policed unit [m] : (bytes)", IDC_MIN_POLICED),
                                    field("Maximum packet size [M] : (bytes)", IDC_MAX_PACKET)})),
             stretch(), buttonRow({IDC_DEFAULT, IDOK, IDCANCEL})}),
        kTSpecSize});
}

CLSPStore* CTSpecdlg::Lsp() const { return LspAt(lsps_, lspIndex_); }

void CTSpecdlg::doExchange(tbxui::DataExchange& dx) {
    dx.real(IDC_TOKEN_RATE, tokenBucketRate);
    dx.real(IDC_TOKEN_SIZE, tokenBucketSize);
    dx.real(IDC_PEAK_RATE, peakDataRate);
    dx.int32(IDC_MIN_POLICED, minPolicedUnit);
    dx.int32(IDC_MAX_PACKET, maxPacketSize);
    dx.check(IDC_TSPEC_ENABLED, tspecEnabled);
}

void CTSpecdlg::onInit() {
    if (const CLSPStore* lsp = Lsp()) {
        tokenBucketRate = lsp->tokenBucketRate;
        tokenBucketSize = lsp->tokenBucketSize;
        peakDataRate = lsp->peakDataRate;
        minPolicedUnit = lsp->minPolicedUnit;
        maxPacketSize = lsp->maxPacketSize;
        tspecEnabled = lsp->tspecEnabled;
    }
    exchange(false);
}

void CTSpecdlg::OnDefault() {
    exchange(true);
    const CLSPStore defaults;
    tokenBucketRate = defaults.tokenBucketRate;
    tokenBucketSize = defaults.tokenBucketSize;
    peakDataRate = defaults.peakDataRate;
    minPolicedUnit = defaults.minPolicedUnit;
    maxPacketSize = defaults.maxPacketSize;
    tspecEnabled = defaults.tspecEnabled;
    exchange(false);
}

std::string CTSpecdlg::CheckValues(float rate, float size, float peak, int32_t minPolicedUnit,
                                   int32_t maxPacketSize) {
    const double r = rate;
    const double b = size;
    const double p = peak;
    if (!(r > 0)) {
        return "Token bucket rate cannot be less than 1 byte";
    }
    if (r > kMaxRate) {
        return "Token bucket rate cannot be\ngreater than 40 terabytes";
    }
    if (!(b > 0)) {
        return "Token bucket size cannot be less than 1 byte";
    }
    if (b > kMaxBucketSize) {
        return "Token bucket size cannot be\ngreater than 250 gigabytes";
    }
    if (!(p > 0)) {
        return "Peak data rate cannot be less than 1 byte";
    }
    if (p > kMaxRate) {
        return "Peak data rate cannot be\ngreater than 40 terabytes";
    }
    if (minPolicedUnit <= 0) {
        return "Minimum policed unit cannot be less than 1 byte";
    }
    if (maxPacketSize < minPolicedUnit) {
        return "Minimum policed unit cannot be\ngreater than maximum packet size";
    }
    return {};
}

bool CTSpecdlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    const std::string refusal =
        CheckValues(tokenBucketRate, tokenBucketSize, peakDataRate, minPolicedUnit, maxPacketSize);
    if (!refusal.empty()) {
        ShowNetworkMessage(refusal);
        return false;
    }
    if (CLSPStore* lsp = Lsp()) {
        lsp->tokenBucketRate = tokenBucketRate;
        lsp->tokenBucketSize = tokenBucketSize;
        lsp->peakDataRate = peakDataRate;
        lsp->maxPacketSize = maxPacketSize;
        lsp->minPolicedUnit = minPolicedUnit;
        lsp->tspecEnabled = tspecEnabled;
    }
    return true;
}

CSessionDlg::CSessionDlg(LspList& lsps, int32_t lspIndex) : lsps_(lsps), lspIndex_(lspIndex) {
    setTitle("Session Attribute");
    tbxui::ControlSet& c = controls();
    c.add(IDC_SESSION_LABEL, ControlKind::Edit);
    c.setReadOnly(IDC_SESSION_LABEL, true);
    c.add(IDC_SETUP_PRIORITY, ControlKind::ComboList);
    c.add(IDC_HOLDING_PRIORITY, ControlKind::ComboList);
    for (const FlagBox& box : kFlagBoxes) {
        c.add(box.id, ControlKind::Check, box.label);
    }
    c.add(IDC_SESSION_ENABLED, ControlKind::Check, "Enable this session attribute");
    AddOkCancelButtons(*this);
    using namespace tbxui;
    std::vector<LayoutNode> flags;
    flags.reserve(std::size(kFlagBoxes));
    for (const FlagBox& box : kFlagBoxes) {
        flags.push_back(control(box.id));
    }
    c.setLayout(WindowLayout{
        column({control(IDC_SESSION_ENABLED), field("Label name :", IDC_SESSION_LABEL),
                field("Setup priority :", IDC_SETUP_PRIORITY),
                field("Holding priority :", IDC_HOLDING_PRIORITY),
                group("Flags", column(std::move(flags))), stretch(), buttonRow({IDOK, IDCANCEL})}),
        kSessionSize});
}

CLSPStore* CSessionDlg::Lsp() const { return LspAt(lsps_, lspIndex_); }

void CSessionDlg::doExchange(tbxui::DataExchange& dx) {
    dx.text(IDC_SESSION_LABEL, labelName);
    for (size_t bit = 0; bit < kFlagBoxes.size(); ++bit) {
        dx.check(kFlagBoxes[bit].id, flagBoxes[bit]);
    }
    dx.check(IDC_SESSION_ENABLED, sessionAttributeEnabled);
}

void CSessionDlg::onInit() {
    tbxui::ControlSet& c = controls();
    for (tbxui::ControlId list : {IDC_SETUP_PRIORITY, IDC_HOLDING_PRIORITY}) {
        for (std::string_view text : kPriorityTexts) {
            c.addItem(list, text);
        }
    }
    if (const CLSPStore* lsp = Lsp()) {
        labelName = lsp->labelName;
        for (size_t bit = 0; bit < kFlagBoxes.size(); ++bit) {
            flagBoxes[bit] = (lsp->sessionFlags >> bit) & 1U;
        }
        sessionAttributeEnabled = lsp->sessionAttributeEnabled;
        setupPriority = lsp->setupPriority;
        holdingPriority = lsp->holdingPriority;
    }
    exchange(false);
    c.setSelection(IDC_SETUP_PRIORITY, setupPriority);
    c.setSelection(IDC_HOLDING_PRIORITY, holdingPriority);
}

bool CSessionDlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    setupPriority = controls().selection(IDC_SETUP_PRIORITY);
    holdingPriority = controls().selection(IDC_HOLDING_PRIORITY);
    if (CLSPStore* lsp = Lsp()) {
        lsp->setupPriority = setupPriority;
        lsp->holdingPriority = holdingPriority;
        lsp->sessionName = labelName;
        uint8_t flags = 0;
        for (size_t bit = 0; bit < kFlagBoxes.size(); ++bit) {
            if (flagBoxes[bit] != 0) {
                flags = uint8_t(flags | (1U << bit));
            }
        }
        lsp->sessionFlags = flags;
        lsp->sessionAttributeEnabled = sessionAttributeEnabled;
    }
    return true;
}

} // namespace wickmere
