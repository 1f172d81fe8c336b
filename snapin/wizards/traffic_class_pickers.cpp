#include "wizards/traffic_class_pickers.h"

#include "core/setup.h"
#include "sheet/page_host.h"
#include "tbx/settings/profile.h"
#include "wizards/group_wizard_rate_grids.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace wickmere {

namespace profile = tbx::settings::profile;

namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kExclamationOk = 48;
constexpr size_t kCodecBuffer = 20;
constexpr size_t kCodecFlagsStored = 8;

constexpr std::array<const char*, 4> kCodecTexts{"G.711 A-Law", "G.711 u-Law", "G.723.1", "G.729"};
constexpr std::array<const char*, 8> kTosTexts{"0 - Routine",
                                               "1 - Priority",
                                               "2 - Immediate",
                                               "3 - Flash",
                                               "4 - Flash override",
                                               "5 - CRITIC/ECP",
                                               "6 - Internetwork control",
                                               "7 - Network control"};
constexpr std::array<const char*, 8> kBitTexts{"0 - 000", "1 - 001", "2 - 010", "3 - 011",
                                               "4 - 100", "5 - 101", "6 - 110", "7 - 111"};

constexpr const char* kDiffservCaption = "Diffserv Precedence";
constexpr const char* kTrafficClassCaption = "Traffic Class";
constexpr const char* kEnableRateText = "Enable rate setting";
constexpr const char* kRateText = "&Rate";
constexpr const char* kTransmitterFormat = "Transmitter%d";

constexpr LevelPickerKind kTosKind{232, "Tos Precedences", &kTosTexts, true, false};
constexpr LevelPickerKind kDiffKind{233, kDiffservCaption, &kBitTexts, true, true};
constexpr LevelPickerKind kVlanKind{234, "VLAN Priorities", &kBitTexts, false, false};

constexpr WaterfallPickerKind kTosWKind{
    308, "Priority", "Choose Priority :", &kTosTexts, true, false};
constexpr WaterfallPickerKind kDiffWKind{
    702, kDiffservCaption, "Choose priority :", &kBitTexts, true, true};
constexpr WaterfallPickerKind kVlanWKind{
    298, "Priority", "Choose Priority :", &kBitTexts, false, false};

void ShowHostMessage(const PageContext& context, const char* text) {
    if (ibenchkit::ILoomhall* host = context.host.Loomhall()) {
        int32_t answer = 0;
        host->ShowMessageBox(text, &answer, kExclamationOk);
    }
}

void AddButtons(tbxui::Dialog& dialog, bool withCancel) {
    tbxui::ControlSet& c = dialog.controls();
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.setDefaultButton(tbxui::IDOK);
    if (withCancel) {
        c.add(tbxui::IDCANCEL, ControlKind::Button, "Cancel");
        c.setCancelButton(tbxui::IDCANCEL);
    }
}

// "Enable rate setting" and "&Rate" on one row.
tbxui::LayoutNode RateRow() {
    using namespace tbxui;
    return row({control(IDC_RATE_ENABLE), control(IDC_RATE_BUTTON), stretch()});
}

// Whether "Enable rate setting" may be checked: a rate-capable transmitter in the pattern, and
// for Diffserv no IPv6 traffic class.
bool RateSettingAllowed(Setup& setup, const GroupWizardHost& wizards, bool diffserv,
                        int32_t trafficClassMode) {
    return HasRateCapableTransmitter(setup, wizards) && (!diffserv || trafficClassMode == 0);
}

const char* DiffservCaption(int32_t trafficClassMode) {
    return trafficClassMode == 1 ? kTrafficClassCaption : kDiffservCaption;
}

// The rate dialog of a picker: flags in, and on OK the flags it ends with.
template <class Dialog>
bool RunRateDialog(PageContext context, const GroupWizardHost& wizards,
                   std::array<bool, kPickerLevels>& levels, bool single) {
    tbxui::IDialogRunner* runner = context.host.DialogRunner();
    if (runner == nullptr) {
        return false;
    }
    Dialog dialog(context, wizards);
    dialog.Grid().SetSingleSelection(single);
    dialog.Grid().levels = levels;
    if (runner->runModal(dialog) != tbxui::IDOK) {
        return false;
    }
    levels = dialog.Grid().levels;
    return true;
}

bool RunLevelRateDialog(PageContext context, const GroupWizardHost& wizards, bool diffserv,
                        std::array<bool, kPickerLevels>& levels, bool single) {
    return diffserv ? RunRateDialog<CGrpWizRateDiffservDlg>(context, wizards, levels, single)
                    : RunRateDialog<CGrpWizRateToSDlg>(context, wizards, levels, single);
}

} // namespace

// ---- CVarsCodec ----

CVarsCodec::CVarsCodec(PageContext context, const GroupWizardHost& wizards)
    : context_(context), wizards_(wizards) {
    Declare();
    ReadStoredChoice();
}

void CVarsCodec::Declare() {
    setTitle("CODEC");
    tbxui::ControlSet& c = controls();
    for (size_t k = 0; k < kCodecBoxes.size(); ++k) {
        c.add(kCodecBoxes[k], ControlKind::Check, kCodecTexts[k]);
    }
    AddButtons(*this, true);
    using namespace tbxui;
    std::vector<LayoutNode> boxes;
    boxes.reserve(kCodecBoxes.size());
    for (ControlId id : kCodecBoxes) {
        boxes.push_back(control(id));
    }
    c.setLayout(WindowLayout{row({column(std::move(boxes)).stretched(1),
                                  column({buttonRow({IDOK}), buttonRow({IDCANCEL}), stretch()})}),
                             kSize});
}

void CVarsCodec::ReadStoredChoice() {
    const std::string stored =
        profile::getString(wizards_.SettingsFile(), kSection, kKey, kDefault, kCodecBuffer);
    size_t flag = 0;
    size_t start = 0;
    while (flag < codecSelected.size() && start <= stored.size()) {
        const size_t comma = std::min(stored.find(',', start), stored.size());
        const std::string_view item = std::string_view(stored).substr(start, comma - start);
        codecSelected[flag++] = !item.empty() && item.front() == '1' ? 1 : 0;
        start = comma + 1;
    }
}

void CVarsCodec::StoreChoice() const {
    std::string text;
    for (size_t k = 0; k < kCodecFlagsStored; ++k) {
        text += k == 0 ? "" : ",";
        text += codecSelected[k] != 0 ? '1' : '0';
    }
    profile::writeString(wizards_.SettingsFile(), kSection, kKey, text);
}

void CVarsCodec::doExchange(tbxui::DataExchange& dx) {
    for (size_t k = 0; k < kCodecBoxes.size(); ++k) {
        dx.check(kCodecBoxes[k], codecSelected[k]);
    }
}

bool CVarsCodec::onOK() {
    exchange(true);
    const bool none = std::all_of(codecSelected.begin(), codecSelected.begin() + kCodecBoxes.size(),
                                  [](int32_t f) { return f == 0; });
    if (none) {
        ShowHostMessage(context_, kCheckOneValue);
        return false;
    }
    StoreChoice();
    return true;
}

// ---- Multiple-choice level pickers ----

CVarsLevels::CVarsLevels(PageContext context, const GroupWizardHost& wizards,
                         const LevelPickerKind& kind)
    : context_(context), setup_(context.setup), wizards_(wizards), kind_(kind) {
    Declare();
}

CVarsTos::CVarsTos(PageContext context, const GroupWizardHost& wizards)
    : CVarsLevels(context, wizards, kTosKind) {}
CVarsDiff::CVarsDiff(PageContext context, const GroupWizardHost& wizards)
    : CVarsLevels(context, wizards, kDiffKind) {}
CVarsVlan::CVarsVlan(PageContext context, const GroupWizardHost& wizards)
    : CVarsLevels(context, wizards, kVlanKind) {}

void CVarsLevels::Declare() {
    setTitle(kind_.caption);
    tbxui::ControlSet& c = controls();
    for (size_t k = 0; k < kLevelBoxes.size(); ++k) {
        c.add(kLevelBoxes[k], ControlKind::Check, (*kind_.levelTexts)[k]);
    }
    if (kind_.rateSetting) {
        c.add(IDC_RATE_ENABLE, ControlKind::Check, kEnableRateText);
        c.add(IDC_RATE_BUTTON, ControlKind::Button, kRateText);
        c.on(IDC_RATE_ENABLE, Notify::Click,
             [this](const tbxui::ControlEvent&) { OnEnableRate(); });
        c.on(IDC_RATE_BUTTON, Notify::Click, [this](const tbxui::ControlEvent&) { OnRate(); });
    }
    AddButtons(*this, false);
    using namespace tbxui;
    std::vector<LayoutNode> boxes;
    boxes.reserve(kLevelBoxes.size());
    for (ControlId id : kLevelBoxes) {
        boxes.push_back(control(id));
    }
    std::vector<LayoutNode> body{column(std::move(boxes))};
    if (kind_.rateSetting) {
        body.push_back(RateRow());
    }
    body.push_back(stretch());
    c.setLayout(WindowLayout{
        row({column(std::move(body)).stretched(1), column({buttonRow({IDOK}), stretch()})}),
        kSize});
}

bool CVarsLevels::NoLevelSelected() const {
    return std::ranges::all_of(levelSelected, [](int32_t f) { return f == 0; });
}

void CVarsLevels::doExchange(tbxui::DataExchange& dx) {
    for (size_t k = 0; k < kLevelBoxes.size(); ++k) {
        dx.check(kLevelBoxes[k], levelSelected[k]);
    }
    if (kind_.rateSetting) {
        dx.check(IDC_RATE_ENABLE, rateEnabled);
    }
}

void CVarsLevels::onInit() {
    if (kind_.diffserv) {
        setTitle(DiffservCaption(trafficClassMode));
    }
    exchange(false);
    if (!kind_.rateSetting) {
        return;
    }
    controls().setEnabled(IDC_RATE_ENABLE,
                          RateSettingAllowed(setup_, wizards_, kind_.diffserv, trafficClassMode));
    OnEnableRate();
}

void CVarsLevels::OnEnableRate() {
    exchange(true);
    controls().setEnabled(IDC_RATE_BUTTON, rateEnabled == 1);
    setup_.Parameters().cosWizard.rateSettingEnabled = uint8_t(rateEnabled);
}

void CVarsLevels::OnRate() {
    exchange(true);
    std::array<bool, kPickerLevels> levels{};
    std::ranges::transform(levelSelected, levels.begin(), [](int32_t f) { return f != 0; });
    if (!RunLevelRateDialog(context_, wizards_, kind_.diffserv, levels, false)) {
        return;
    }
    std::ranges::transform(levels, levelSelected.begin(), [](bool on) { return on ? 1 : 0; });
    exchange(false);
}

bool CVarsLevels::onOK() {
    exchange(true);
    if (NoLevelSelected()) {
        ShowHostMessage(context_, kCheckOneValue);
        return false;
    }
    return true;
}

// ---- Waterfall pickers ----

CVarsWaterfall::CVarsWaterfall(PageContext context, const GroupWizardHost& wizards,
                               const WaterfallPickerKind& kind)
    : context_(context), wizards_(wizards), kind_(kind) {
    Declare();
}

CVarsTosW::CVarsTosW(PageContext context, const GroupWizardHost& wizards)
    : CVarsWaterfall(context, wizards, kTosWKind) {}
CVarsDiffW::CVarsDiffW(PageContext context, const GroupWizardHost& wizards)
    : CVarsWaterfall(context, wizards, kDiffWKind) {}
CVarsVlanW::CVarsVlanW(PageContext context, const GroupWizardHost& wizards)
    : CVarsWaterfall(context, wizards, kVlanWKind) {}

void CVarsWaterfall::Declare() {
    setTitle(kind_.caption);
    tbxui::ControlSet& c = controls();
    c.add(IDC_PICKER_TRANSMITTER, ControlKind::ComboList);
    for (size_t k = 0; k < kLevelRadios.size(); ++k) {
        c.add(kLevelRadios[k], ControlKind::Radio, (*kind_.levelTexts)[k]);
    }
    c.addRadioGroup({kLevelRadios.begin(), kLevelRadios.end()});
    if (kind_.rateSetting) {
        c.add(IDC_RATE_ENABLE, ControlKind::Check, kEnableRateText);
        c.add(IDC_RATE_BUTTON, ControlKind::Button, kRateText);
        c.on(IDC_RATE_ENABLE, Notify::Click,
             [this](const tbxui::ControlEvent&) { OnEnableRate(); });
        c.on(IDC_RATE_BUTTON, Notify::Click, [this](const tbxui::ControlEvent&) { OnRate(); });
    }
    c.on(IDC_PICKER_TRANSMITTER, Notify::SetFocus,
         [this](const tbxui::ControlEvent&) { KeepCurrentLevel(); });
    c.on(IDC_PICKER_TRANSMITTER, Notify::SelEndOk,
         [this](const tbxui::ControlEvent&) { OnTransmitterChosen(); });
    AddButtons(*this, true);
    using namespace tbxui;
    std::vector<LayoutNode> radios;
    radios.reserve(kLevelRadios.size());
    for (ControlId id : kLevelRadios) {
        radios.push_back(control(id));
    }
    std::vector<LayoutNode> body{field("Transmitter :", IDC_PICKER_TRANSMITTER),
                                 group(kind_.choosePrompt, column(std::move(radios)))};
    if (kind_.rateSetting) {
        body.push_back(RateRow());
    }
    body.push_back(stretch());
    c.setLayout(WindowLayout{row({column(std::move(body)).stretched(1),
                                  column({buttonRow({IDOK}), buttonRow({IDCANCEL}), stretch()})}),
                             kSize});
}

void CVarsWaterfall::SetTransmitterCount(int32_t n) {
    transmitterCount = n;
    for (int32_t i = 0; i < n; ++i) {
        levelByTransmitter[i] = i % kPickerLevels;
        editedLevels[i] = i % kPickerLevels;
    }
}

void CVarsWaterfall::doExchange(tbxui::DataExchange& dx) {
    dx.radio(kLevelRadios[0], currentLevel);
    if (kind_.rateSetting) {
        dx.check(IDC_RATE_ENABLE, rateEnabled);
    }
}

void CVarsWaterfall::onInit() {
    if (kind_.diffserv) {
        setTitle(DiffservCaption(trafficClassMode));
    }
    // The choices of an earlier opening that was cancelled are not taken up again.
    for (int32_t i = 0; i < transmitterCount; ++i) {
        if (auto it = levelByTransmitter.find(i); it != levelByTransmitter.end()) {
            editedLevels[i] = it->second;
        }
    }
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_PICKER_TRANSMITTER);
    for (int32_t i = 1; i <= transmitterCount; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, kTransmitterFormat, i);
        c.addItem(IDC_PICKER_TRANSMITTER, text);
    }
    c.setSelection(IDC_PICKER_TRANSMITTER, 0);
    if (auto it = levelByTransmitter.find(0); it != levelByTransmitter.end()) {
        currentLevel = it->second;
    }
    exchange(false);
    if (kind_.rateSetting) {
        c.setEnabled(IDC_RATE_ENABLE, RateSettingAllowed(context_.setup, wizards_, kind_.diffserv,
                                                         trafficClassMode));
        OnEnableRate();
    }
}

void CVarsWaterfall::OnEnableRate() {
    exchange(true);
    controls().setEnabled(IDC_RATE_BUTTON, rateEnabled == 1);
}

void CVarsWaterfall::OnRate() {
    exchange(true);
    std::array<bool, kPickerLevels> levels{};
    if (currentLevel >= 0 && currentLevel < kPickerLevels) {
        levels[size_t(currentLevel)] = true;
    }
    if (!RunLevelRateDialog(context_, wizards_, kind_.diffserv, levels, true)) {
        return;
    }
    if (auto first = std::ranges::find(levels, true); first != levels.end()) {
        currentLevel = int32_t(first - levels.begin());
        exchange(false);
    }
}

void CVarsWaterfall::KeepCurrentLevel() {
    exchange(true);
    if (const int32_t shown = controls().selection(IDC_PICKER_TRANSMITTER); shown >= 0) {
        editedLevels[shown] = currentLevel;
    }
}

void CVarsWaterfall::OnTransmitterChosen() {
    const auto it = editedLevels.find(controls().selection(IDC_PICKER_TRANSMITTER));
    if (it != editedLevels.end()) {
        currentLevel = it->second;
        exchange(false);
    }
}

bool CVarsWaterfall::onOK() {
    KeepCurrentLevel();
    int32_t previous = 0;
    for (int32_t i = 0; i < transmitterCount; ++i) {
        if (auto it = editedLevels.find(i); it != editedLevels.end()) {
            previous = it->second;
        }
        levelByTransmitter[i] = previous;
    }
    return true;
}

} // namespace wickmere
