/*
 * Edits a list of DiffServ byte values, or one value per transmitter in waterfall mode. The
 * behaviour list, class list, hexadecimal edit and binary edit are four views of currentValue: a
 * change in one updates the value and then the others, while guard_ holds off the edits' change
 * handlers. ShowValue refreshes the text members and WriteEdits carries them to the controls, so
 * they run in that order. In waterfall mode the entry list holds the point of editedTransmitter,
 * which is stored back before another transmitter is shown and again at OK.
 */
#include "wizards/diffserv_dialog.h"

#include "core/setup.h"
#include "sheet/page_host.h"
#include "ui/core/prompt.h"
#include "wizards/group_wizard_rate_grids.h"
#include "wizards/traffic_class_pickers.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace wickmere {

namespace {

using tbxui::ControlKind;
using tbxui::Notify;

constexpr int32_t kExclamationOk = 48;
constexpr size_t kHexDigits = 2;
constexpr size_t kBinaryDigits = 8;
// The code point is the upper six bits of the byte, so neighbouring code points are 4 apart and
// the highest is 63 * 4 = 252.
constexpr uint32_t kCodePointStep = 4;
constexpr uint32_t kLastCodePoint = 252;
// The two bits below the code point. A value that has either set draws a warning in AddCodePoint.
constexpr uint32_t kIllegalBits = 0x3;
constexpr int32_t kDefaultTransmitterCycle = 64;
constexpr int32_t kFirstBehaviourTable = 0;
constexpr int32_t kLastBehaviourTable = 5; // "Unknown" is no table the value is looked up in
constexpr const char* kTransmitterFormat = "Transmitter%d";

// Values are whole bytes, the six-bit code point times 4: AF11 is 001010, or 10, and is listed as
// 40. The count marks how many values are real, since the rest of the array is zero. A row's
// position is also its index in the behaviour list, so reordering rows means changing the index
// constants too.
constexpr std::array<PerHopBehaviour, CDiffServDlg::kBehaviourCount> kBehaviours{{
    {"Default (Best Effort)", {0}, 1, {}},
    {"Class Selector",
     {32, 64, 96, 128, 160, 192, 224},
     7,
     {"CS1 - 001000", "CS2 - 010000", "CS3 - 011000", "CS4 - 100000", "CS5 - 101000",
      "CS6 - 110000", "CS7 - 111000"}},
    {"Expedited Forwarding", {184}, 1, {}},
    {"Assured Forwarding - Low",
     {40, 72, 104, 136},
     4,
     {"AF11 - 001010", "AF21 - 010010", "AF31 - 011010", "AF41 - 100010"}},
    {"Assured Forwarding - Medium",
     {48, 80, 112, 144},
     4,
     {"AF12 - 001100", "AF22 - 010100", "AF32 - 011100", "AF42 - 100100"}},
    {"Assured Forwarding - High",
     {56, 88, 120, 152},
     4,
     {"AF13 - 001110", "AF23 - 010110", "AF33 - 011110", "AF43 - 100110"}},
    {"Unknown", {CDiffServDlg::kUnknownValue}, 1, {}},
}};

// Up to two leading hexadecimal digits; nothing when the text starts with none.
std::optional<uint32_t> ParseHex(std::string_view text) {
    // Reading stops at the first character that is no digit: "b8" gives 11 * 16 + 8 = 184, "4g"
    // gives 4, and "g4" gives nothing.
    uint32_t value = 0;
    size_t digits = 0;
    for (char ch : text.substr(0, std::min(text.size(), kHexDigits))) {
        const int32_t d = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                   : -1;
        if (d < 0) {
            break;
        }
        value = value * 16 + uint32_t(d);
        ++digits;
    }
    return digits == 0 ? std::nullopt : std::optional<uint32_t>(value);
}

// Pads to two lowercase digits, so 8 becomes "08". AddCodePoint compares entries as text and
// depends on this one spelling per value.
std::string HexText(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2.2x", value);
    return text;
}

// The low byte, most significant bit first.
std::string BinaryText(uint32_t value) {
    std::string text(kBinaryDigits, '0');
    for (size_t k = 0; k < kBinaryDigits; ++k) {
        if ((value >> (kBinaryDigits - 1 - k) & 1u) != 0) {
            text[k] = '1';
        }
    }
    return text;
}

// The last eight characters, padded with '0' on the left; '1' sets its bit.
uint32_t BinaryValue(std::string_view text) {
    if (text.size() > kBinaryDigits) {
        text = text.substr(text.size() - kBinaryDigits);
    }
    // Short text counts from the right: "101" becomes "00000101", which is 5. Empty text gives 0,
    // and a character other than '1' counts as 0.
    const std::string padded = std::string(kBinaryDigits - text.size(), '0') + std::string(text);
    uint32_t value = 0;
    for (size_t k = 0; k < kBinaryDigits; ++k) {
        if (padded[k] == '1') {
            value |= 1u << (kBinaryDigits - 1 - k);
        }
    }
    return value;
}

} // namespace

// An index outside the table throws std::out_of_range; a negative one turns into a huge size_t and
// throws as well.
const PerHopBehaviour& CDiffServDlg::Behaviour(int32_t index) {
    return kBehaviours.at(size_t(index));
}

CDiffServDlg::CDiffServDlg(PageContext context, const GroupWizardHost& wizards)
    : context_(context), setup_(context.setup), wizards_(wizards) {
    Declare();
}

void CDiffServDlg::Declare() {
    setTitle(kCaption);
    tbxui::ControlSet& c = controls();
    c.add(IDC_DS_BEHAVIOUR, ControlKind::ComboList);
    c.add(IDC_DS_CLASS, ControlKind::ComboList);
    c.add(IDC_DS_HEX, ControlKind::Edit);
    c.add(IDC_DS_BINARY, ControlKind::Edit);
    c.add(IDC_DS_ADD, ControlKind::Button, "Add >");
    c.add(IDC_DS_DELETE, ControlKind::Button, "Del <");
    c.add(IDC_DS_DELETE_ALL, ControlKind::Button, "Del All <<");
    c.add(IDC_DS_LIST, ControlKind::List);
    c.add(IDC_DS_RATE_ENABLE, ControlKind::Check, "Enable rate setting");
    c.add(IDC_DS_RATE, ControlKind::Button, "&Rate");
    c.add(IDC_DS_TRANSMITTER_LABEL, ControlKind::Static, "Waterfall Transmitter");
    c.add(IDC_DS_TRANSMITTER, ControlKind::ComboList);
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.setDefaultButton(tbxui::IDOK);

    const auto on = [&c, this](tbxui::ControlId id, Notify what, void (CDiffServDlg::*handler)()) {
        // The stored handler captures the dialog and the member pointer by value. The reference to
        // the controls stays in the outer lambda, which is used only within this function.
        c.on(id, what, [this, handler](const tbxui::ControlEvent&) { (this->*handler)(); });
    };
    on(IDC_DS_BEHAVIOUR, Notify::SelChange, &CDiffServDlg::OnBehaviourChosen);
    on(IDC_DS_CLASS, Notify::SelChange, &CDiffServDlg::OnClassChosen);
    on(IDC_DS_LIST, Notify::SelChange, &CDiffServDlg::OnEntryChosen);
    on(IDC_DS_HEX, Notify::Change, &CDiffServDlg::OnHexChanged);
    on(IDC_DS_BINARY, Notify::Change, &CDiffServDlg::OnBinaryChanged);
    on(IDC_DS_DELETE, Notify::Click, &CDiffServDlg::OnDelete);
    on(IDC_DS_DELETE_ALL, Notify::Click, &CDiffServDlg::OnDeleteAll);
    on(IDC_DS_TRANSMITTER, Notify::SelChange, &CDiffServDlg::OnTransmitterChanged);
    on(IDC_DS_RATE_ENABLE, Notify::Click, &CDiffServDlg::OnEnableRate);
    on(IDC_DS_RATE, Notify::Click, &CDiffServDlg::OnRate);

    using namespace tbxui;
    c.setLayout(WindowLayout{
        column(
            {row({column({field("Per Hop Behavior ", IDC_DS_BEHAVIOUR),
                          field("Class Selector", IDC_DS_CLASS),
                          group("Value", grid({field("(Hex)", IDC_DS_HEX).at(0, 0),
                                               field("(Bin)", IDC_DS_BINARY).at(1, 0)})),
                          row({control(IDC_DS_RATE_ENABLE), control(IDC_DS_RATE), stretch()}),
                          fieldOfStatic(IDC_DS_TRANSMITTER_LABEL, IDC_DS_TRANSMITTER), stretch()})
                      .stretched(1),
                  column({control(IDC_DS_ADD), control(IDC_DS_DELETE), control(IDC_DS_DELETE_ALL),
                          stretch()}),
                  group("DiffServ", control(IDC_DS_LIST))}),
             buttonRow({IDOK})}),
        kSize});
}

// Points already set survive a change of count: shrinking cuts the tail, and growing appends
// defaults. A negative count leaves no points.
void CDiffServDlg::SetTransmitterCount(int32_t n) {
    transmitterCount = n;
    const size_t wanted = size_t(std::max(n, 0));
    const size_t had = transmitterCodePoints.size();
    if (had > wanted) {
        transmitterCodePoints.resize(wanted);
    }
    for (size_t i = had; i < wanted; ++i) {
        // Defaults run 0, 4, 8 up to 252 and then start over, so the 65th transmitter gets 0
        // again.
        transmitterCodePoints.push_back(uint32_t(int32_t(i) % kDefaultTransmitterCycle) *
                                        kCodePointStep);
    }
    // The edited index may now lie past the end, so editing goes back to the first transmitter.
    if (transmitterCodePoints.size() != had) {
        editedTransmitter = 0;
    }
}

void CDiffServDlg::doExchange(tbxui::DataExchange& dx) {
    dx.text(IDC_DS_HEX, hexText, kHexDigits);
    dx.text(IDC_DS_BINARY, binaryText, kBinaryDigits);
    dx.check(IDC_DS_RATE_ENABLE, rateEnabled);
}

void CDiffServDlg::WriteEdits() {
    // Setting the edits can raise their change events, whose handlers would parse the text and
    // move the lists. A counter, unlike a flag, also allows nested use.
    ++guard_;
    exchange(false);
    --guard_;
}

void CDiffServDlg::onInit() {
    tbxui::ControlSet& c = controls();
    // The members must reach the controls first, because OnEnableRate further down reads the
    // controls back and would otherwise overwrite rateEnabled with the control's initial state.
    WriteEdits();
    c.clearItems(IDC_DS_BEHAVIOUR);
    for (const PerHopBehaviour& b : kBehaviours) {
        c.addItem(IDC_DS_BEHAVIOUR, b.text);
    }
    c.setSelection(IDC_DS_BEHAVIOUR, kDefaultBehaviour);
    FillClassList();
    // A starting value found in no table is replaced by the one belonging to the behaviour then
    // selected.
    if (!SetListsToValue(currentValue)) {
        ValueFromLists();
    }
    c.setEnabled(IDC_DS_RATE_ENABLE, HasRateCapableTransmitter(setup_, wizards_));
    binaryEdit_.SubclassDlgItem(c, IDC_DS_BINARY);
    binaryEdit_.SetInputMode(CHexEdit::kBinaryText);
    c.setMaxLength(IDC_DS_BINARY, kBinaryDigits);
    hexEdit_.SubclassDlgItem(c, IDC_DS_HEX);
    hexEdit_.SetInputMode(CHexEdit::kHexText);
    c.setMaxLength(IDC_DS_HEX, kHexDigits);
    CButtonEx::SubclassDlgItem(c, IDC_DS_ADD, [this](int32_t shift) { OnAddPressed(shift); });
    OnEnableRate();

    c.clearItems(IDC_DS_TRANSMITTER);
    const bool waterfall = waterfallMode == 1;
    for (tbxui::ControlId id : {IDC_DS_TRANSMITTER_LABEL, IDC_DS_TRANSMITTER}) {
        c.setVisible(id, waterfall);
        c.setEnabled(id, waterfall);
    }
    c.clearItems(IDC_DS_LIST);
    entryCount = 0;
    if (waterfall) {
        // The names count from 1 while the points count from 0, so "Transmitter1" shows
        // transmitterCodePoints[0].
        for (int32_t i = 1; i <= transmitterCount; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, kTransmitterFormat, i);
            c.addItem(IDC_DS_TRANSMITTER, text);
        }
        c.setSelection(IDC_DS_TRANSMITTER, 0);
        editedTransmitter = 0;
        if (!transmitterCodePoints.empty()) {
            currentValue = transmitterCodePoints.front();
            AddCodePoint(true);
        }
    } else {
        // Stored points are listed without the warning about the low bits. A repeated value still
        // brings up the duplicate message and is left out.
        for (uint32_t point : codePoints) {
            currentValue = point;
            AddCodePoint(false);
        }
    }
    ShowValue();
    WriteEdits();
}

bool CDiffServDlg::AddCodePoint(bool warn) {
    tbxui::ControlSet& c = controls();
    // In waterfall mode a transmitter has one point, so adding replaces the entry, and the
    // duplicate check below has nothing to compare with.
    if (waterfallMode == 1 && c.itemCount(IDC_DS_LIST) > 0) {
        c.clearItems(IDC_DS_LIST);
        entryCount = 0;
    }
    const std::string text = HexText(currentValue);
    for (int32_t k = 0; k < c.itemCount(IDC_DS_LIST); ++k) {
        if (c.itemText(IDC_DS_LIST, k) == text) {
            tbxui::prompts().messageBox(kDuplicate);
            return false;
        }
    }
    // This is a warning, not a refusal: 0x29 has its lowest bit set, so the message appears and
    // the value is added all the same.
    if (warn && (currentValue & kIllegalBits) != 0) {
        tbxui::prompts().messageBox(kIllegal);
    }
    c.addItem(IDC_DS_LIST, text);
    ++entryCount;
    return true;
}

void CDiffServDlg::OnAddPressed(int32_t shiftHeld) {
    if (shiftHeld == 0) {
        AddCodePoint(true);
        ShowValue();
    } else if (AddCodePoint(true)) {
        exchange(true);
        currentValue += kCodePointStep;
        if (currentValue > kLastCodePoint) {
            currentValue = 0;
        }
        SetListsToValue(currentValue);
        ShowValue();
    }
    WriteEdits();
}

void CDiffServDlg::OnHexChanged() {
    if (guard_ != 0) {
        return;
    }
    hexText = controls().text(IDC_DS_HEX);
    // Text without a leading hexadecimal digit, such as an emptied field, keeps the previous
    // value, and the binary edit goes on showing it.
    if (const std::optional<uint32_t> value = ParseHex(hexText)) {
        currentValue = *value;
    }
    SetListsToValue(currentValue);
    binaryText = BinaryText(currentValue);
    ++guard_;
    // Only the other edit is rewritten, so the text being typed is not replaced under the user's
    // cursor.
    controls().setText(IDC_DS_BINARY, binaryText);
    --guard_;
}

void CDiffServDlg::OnBinaryChanged() {
    if (guard_ != 0) {
        return;
    }
    exchange(true);
    // Unlike the hexadecimal edit, an emptied field here sets the value to 0. Typing "10" gives 2
    // and shows "02" on the other side.
    currentValue = BinaryValue(binaryText);
    SetListsToValue(currentValue);
    hexText = HexText(currentValue);
    ++guard_;
    controls().setText(IDC_DS_HEX, hexText);
    --guard_;
}

// Changes the members only; nothing appears on the screen until WriteEdits runs.
void CDiffServDlg::ShowValue() {
    binaryText = BinaryText(currentValue);
    hexText = HexText(currentValue);
}

// Searches the tables in order and takes the first match: 72 selects "Assured Forwarding - Low"
// and its second class, AF21. Without a match the behaviour list goes to "Unknown" and false is
// returned, but currentValue is left alone.
bool CDiffServDlg::SetListsToValue(uint32_t value) {
    tbxui::ControlSet& c = controls();
    for (int32_t b = kFirstBehaviourTable; b <= kLastBehaviourTable; ++b) {
        const PerHopBehaviour& table = kBehaviours[size_t(b)];
        const auto end = table.values.begin() + table.count;
        const auto at = std::find(table.values.begin(), end, value);
        if (at != end) {
            c.setSelection(IDC_DS_BEHAVIOUR, b);
            // The class list has to be refilled before the class is selected, because refilling
            // puts the selection back on the first class.
            FillClassList();
            c.setSelection(IDC_DS_CLASS, int32_t(at - table.values.begin()));
            return true;
        }
    }
    c.setSelection(IDC_DS_BEHAVIOUR, kUnknownBehaviour);
    FillClassList();
    return false;
}

void CDiffServDlg::FillClassList() {
    tbxui::ControlSet& c = controls();
    c.clearItems(IDC_DS_CLASS);
    c.setEnabled(IDC_DS_CLASS, true);
    const int32_t b = c.selection(IDC_DS_BEHAVIOUR);
    // A behaviour without class texts stands for a single value, so its class list stays empty and
    // disabled.
    if (b < 0 || b >= kBehaviourCount || kBehaviours[size_t(b)].classTexts[0] == nullptr) {
        c.setEnabled(IDC_DS_CLASS, false);
        return;
    }
    const PerHopBehaviour& table = kBehaviours[size_t(b)];
    for (size_t k = 0; k < table.count; ++k) {
        c.addItem(IDC_DS_CLASS, table.classTexts[k]);
    }
    c.setSelection(IDC_DS_CLASS, 0);
}

void CDiffServDlg::ValueFromLists() {
    const tbxui::ControlSet& c = controls();
    const int32_t b = c.selection(IDC_DS_BEHAVIOUR);
    if (b < 0 || b >= kBehaviourCount) {
        return;
    }
    // An empty class list may report no selection, which is taken as position 0. That is how
    // "Expedited Forwarding" yields 184.
    const int32_t position = std::max(c.selection(IDC_DS_CLASS), 0);
    const PerHopBehaviour& table = kBehaviours[size_t(b)];
    if (position < table.count) {
        currentValue = table.values[size_t(position)];
    }
}

void CDiffServDlg::OnBehaviourChosen() {
    // Filling the class list selects its first class, and the value is then read from that
    // selection, so "Class Selector" starts at 32.
    FillClassList();
    ValueFromLists();
    ShowValue();
    WriteEdits();
}

void CDiffServDlg::OnClassChosen() {
    exchange(true);
    ValueFromLists();
    ShowValue();
    WriteEdits();
}

void CDiffServDlg::OnEntryChosen() {
    const tbxui::ControlSet& c = controls();
    const int32_t k = c.selection(IDC_DS_LIST);
    if (k < 0) {
        return;
    }
    if (const std::optional<uint32_t> value = ParseHex(c.itemText(IDC_DS_LIST, k))) {
        currentValue = *value;
    }
    SetListsToValue(currentValue);
    ShowValue();
    WriteEdits();
}

void CDiffServDlg::OnDelete() {
    tbxui::ControlSet& c = controls();
    const int32_t n = c.itemCount(IDC_DS_LIST);
    // A lone entry goes without being selected first; with several, one has to be selected or
    // nothing is removed.
    if (n == 1) {
        c.removeItem(IDC_DS_LIST, 0);
    } else if (const int32_t k = c.selection(IDC_DS_LIST); n > 1 && k >= 0) {
        c.removeItem(IDC_DS_LIST, k);
    }
    entryCount = c.itemCount(IDC_DS_LIST);
}

void CDiffServDlg::OnDeleteAll() {
    controls().clearItems(IDC_DS_LIST);
    entryCount = 0;
}

// Writes the listed point back to the transmitter it belongs to. An empty list returns false and
// stores nothing, and an unreadable entry keeps the stored point.
bool CDiffServDlg::StoreEditedTransmitter() {
    const tbxui::ControlSet& c = controls();
    if (c.itemCount(IDC_DS_LIST) == 0 || editedTransmitter < 0) {
        return false;
    }
    if (size_t(editedTransmitter) >= transmitterCodePoints.size()) {
        transmitterCodePoints.resize(size_t(editedTransmitter) + 1, 0);
    }
    const std::optional<uint32_t> value = ParseHex(c.itemText(IDC_DS_LIST, 0));
    transmitterCodePoints[size_t(editedTransmitter)] =
        value.value_or(transmitterCodePoints[size_t(editedTransmitter)]);
    return true;
}

void CDiffServDlg::OnTransmitterChanged() {
    tbxui::ControlSet& c = controls();
    // editedTransmitter still names the previous transmitter here, so its point is saved before
    // the index moves. If its list is empty, the selection goes back and the switch is called off.
    if (!StoreEditedTransmitter()) {
        tbxui::prompts().messageBox(kTransmitterEmpty);
        c.setSelection(IDC_DS_TRANSMITTER, editedTransmitter);
        return;
    }
    c.clearItems(IDC_DS_LIST);
    entryCount = 0;
    editedTransmitter = c.selection(IDC_DS_TRANSMITTER);
    if (editedTransmitter >= 0 && size_t(editedTransmitter) < transmitterCodePoints.size()) {
        currentValue = transmitterCodePoints[size_t(editedTransmitter)];
        AddCodePoint(true);
    }
}

void CDiffServDlg::OnEnableRate() {
    exchange(true);
    controls().setEnabled(IDC_DS_RATE, rateEnabled == 1);
    // The choice goes into the shared parameters at once, not at OK.
    setup_.Parameters().cosWizard.rateSettingEnabled = uint8_t(rateEnabled);
}

std::vector<uint32_t> CDiffServDlg::ListValues() const {
    const tbxui::ControlSet& c = controls();
    std::vector<uint32_t> values;
    values.reserve(size_t(c.itemCount(IDC_DS_LIST)));
    for (int32_t k = 0; k < c.itemCount(IDC_DS_LIST); ++k) {
        values.push_back(ParseHex(c.itemText(IDC_DS_LIST, k)).value_or(0));
    }
    return values;
}

void CDiffServDlg::OnRate() {
    exchange(true);
    // The listed points replace codePoints before the rate dialog opens, so they stay replaced
    // even if that dialog is cancelled or cannot be run.
    codePoints = ListValues();
    tbxui::IDialogRunner* runner = context_.host.DialogRunner();
    if (runner == nullptr) {
        return;
    }
    CGrpWizRateDiffservDlg64 dialog(context_, wizards_);
    dialog.SetCodePoints(codePoints);
    if (runner->runModal(dialog) == tbxui::IDOK) {
        WriteEdits();
    }
}

bool CDiffServDlg::onOK() {
    if (controls().itemCount(IDC_DS_LIST) == 0) {
        if (ibenchkit::ILoomhall* host = context_.host.Loomhall()) {
            int32_t answer = 0;
            host->ShowMessageBox(kCheckOneValue, &answer, kExclamationOk);
        }
        return false;
    }
    // Switching transmitters stores the one being left, so the one still on display has to be
    // stored here or its last edit would be lost.
    if (waterfallMode == 1) {
        StoreEditedTransmitter();
    }
    // In waterfall mode this holds just the displayed transmitter's point; the full set is in
    // transmitterCodePoints.
    codePoints = ListValues();
    return true;
}

} // namespace wickmere
