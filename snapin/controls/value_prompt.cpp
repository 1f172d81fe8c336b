/*
 * Asks for one number in a dialog whose texts, typing filter and final check depend on
 * `promptKind`. onInit picks the texts and the first value, OnChangeValue filters the edit while
 * the user types, and onOK brings the text into valueText and lets one of two readers set `value`.
 * A text that fails its check is reported through the host and makes onOK return false. The caller
 * must set promptKind before the dialog runs.
 */
#include "controls/value_prompt.h"

#include "ibenchkit/vanta_snapin.h"
#include "ui/core/prompt.h"

#include <cctype>

namespace wickmere {

namespace {

using tbxui::ControlKind;

constexpr tbxui::DialogUnits kPromptSize{186, 92};
constexpr size_t kPrefixX = 1; // the x of "0x" is kept where it stands

struct KindTexts {
    const char* caption;
    const char* prompt;
    const char* caution; // nullptr: the caution is hidden
    size_t limit;
};
// Indexed by PromptKind, so the rows must keep the order of the enum.
constexpr KindTexts kKindTexts[] = {
    {"Copy Flow", "Number of flows to create :",
     "Caution:\n\tPlease be aware of the limits which are subject to card type.",
     numdlg::kCopiesLimit},
    {"Rx VLAN E-Type", "Please enter value in HEX:", nullptr, numdlg::kHexLimit},
    {"Copy Custom Frame", "Number of frames to create :",
     "Note :\nPlease remember to modify the content of copied frame to avoid duplication.",
     numdlg::kCopiesLimit},
};

// A kind outside the table, negative ones included, gets the texts of row 0.
const KindTexts& textsOf(int32_t kind) {
    return kKindTexts[kind >= 0 && size_t(kind) < std::size(kKindTexts) ? size_t(kind) : 0];
}

// The cast is needed: isdigit and isxdigit have undefined behaviour for a negative char other than
// EOF.
bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }
bool isHexDigit(char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; }

// The leading decimal digits as a number; 0 when the text does not begin with a digit. Digits
// past the largest count cannot bring it back into range, so the reading stops there.
int32_t leadingNumber(std::string_view text) {
    int64_t n = 0;
    for (char ch : text) {
        if (!isDigit(ch)) {
            break;
        }
        // Capped at 2000 in each step, so a long text cannot overflow: "9999" runs through 9, 99
        // and 999 to 2000, which AcceptCount refuses.
        n = std::min<int64_t>(n * 10 + (ch - '0'), int64_t(numdlg::kMaxCopies) + 1);
    }
    return int32_t(n);
}

} // namespace

numdlg::numdlg(ibenchkit::ILoomhall* host) : host_(host) {
    setTitle(kKindTexts[0].caption);
    tbxui::ControlSet& c = controls();
    c.add(IDC_PROMPT, ControlKind::Static, kKindTexts[0].prompt);
    c.add(IDC_VALUE, ControlKind::Edit);
    c.add(IDC_CAUTION, ControlKind::Static, kKindTexts[0].caution);
    c.add(tbxui::IDOK, ControlKind::Button, "OK");
    c.add(tbxui::IDCANCEL, ControlKind::Button, "Cancel");
    c.setDefaultButton(tbxui::IDOK);
    using namespace tbxui;
    c.setLayout(
        WindowLayout{column({fieldOfStatic(IDC_PROMPT, IDC_VALUE), control(IDC_CAUTION).wrapped(),
                             stretch(), buttonRow({IDOK, IDCANCEL})}),
                     kPromptSize});
    c.on(IDC_VALUE, Notify::Change, [this](const ControlEvent&) { OnChangeValue(); });
}

void numdlg::onInit() {
    const KindTexts& texts = textsOf(promptKind);
    tbxui::ControlSet& c = controls();
    if (promptKind == kRxVlanEtherType) {
        // Replaces whatever the caller put into valueText, while the count prompts show the
        // caller's text. It has to come before exchange(false), which fills the edit.
        valueText = kDefaultEtherType;
        c.setVisible(IDC_CAUTION, false);
    } else {
        c.setText(IDC_CAUTION, texts.caution);
    }
    setTitle(texts.caption);
    c.setText(IDC_PROMPT, texts.prompt);
    exchange(false);
    c.setMaxLength(IDC_VALUE, texts.limit); // the kind's limit, within the exchange's 6
}

void numdlg::doExchange(tbxui::DataExchange& dx) { dx.text(IDC_VALUE, valueText, kExchangeLimit); }

// Frame copies and unknown kinds are not filtered while typing. Leading blanks are skipped before
// positions are counted, but only a removed character gives a result. For flow copies "1a2b3"
// becomes "123" with the caret at 2, because the last removed character, b, stood after "12".
std::optional<numdlg::Filtered> numdlg::FilterText(int32_t kind, std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    const std::string_view trimmed = first == std::string_view::npos ? "" : text.substr(first);
    if (kind != kFlowCopies && kind != kRxVlanEtherType) {
        return std::nullopt;
    }
    Filtered out;
    bool removed = false;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        const char ch = trimmed[i];
        // Position 1 passes by its place and not by its letter, which lets the x of "0x8100"
        // through. The place is counted in the trimmed input, not in the output.
        const bool keep = kind == kFlowCopies ? isDigit(ch) : isHexDigit(ch) || i == kPrefixX;
        if (keep) {
            out.text += ch;
        } else {
            removed = true;
            out.caret = int32_t(out.text.size());
        }
    }
    if (!removed) {
        return std::nullopt;
    }
    return out;
}

void numdlg::OnChangeValue() {
    tbxui::ControlSet& c = controls();
    if (auto filtered = FilterText(promptKind, c.text(IDC_VALUE))) {
        c.setText(IDC_VALUE, filtered->text); // raises the change again, which removes nothing
        // Comes after the text is set, because the caret is a position in the filtered text.
        c.setTextSelection(IDC_VALUE, filtered->caret, 0);
    }
}

// The result is false in every case, so a check can return this call directly. The host's answer
// is not used.
bool numdlg::Refuse(const char* message) {
    if (host_ != nullptr) {
        int32_t answer = 0;
        host_->ShowMessageBox(message, &answer, kMessageType);
    }
    return false;
}

// Characters after the digits are ignored, so "12ab" counts as 12. `value` is written before the
// range check and holds the refused number after a refusal.
bool numdlg::AcceptCount(const std::string& text) {
    value = leadingNumber(text);
    return value >= kMinCopies && value <= kMaxCopies ? true : Refuse(kRangeMessage);
}

bool numdlg::AcceptEtherType(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    // An x in the text raises the limit from 4 characters to 6: "0x8100" passes, while "81000" is
    // refused.
    const size_t allowed = x == std::string::npos ? kHexDigitsMax : kHexLimit;
    if (text.size() > allowed) {
        return Refuse(kTooLongMessage);
    }
    std::string digits = x == std::string::npos ? text : text.substr(x + 1);
    // From here on valueText has no prefix, also when the text is refused below.
    valueText = digits;
    size_t n = 0;
    uint32_t v = 0;
    // Stops at the first character that is no hex digit. "8100" gives 0x8100 = 33024; "0x" leaves
    // no digits, so n stays 0 and the text is refused.
    while (n < digits.size() && n < kHexDigitsMax && isHexDigit(digits[n])) {
        const char ch = char(std::tolower(static_cast<unsigned char>(digits[n])));
        v = v * 16 + uint32_t(isDigit(ch) ? ch - '0' : ch - 'a' + 10);
        ++n;
    }
    if (n == 0) {
        return Refuse(kNotHexMessage);
    }
    value = int32_t(v);
    return true;
}

bool numdlg::onOK() {
    if (!exchange(true)) {
        return false;
    }
    return promptKind == kRxVlanEtherType ? AcceptEtherType(valueText) : AcceptCount(valueText);
}

} // namespace wickmere
