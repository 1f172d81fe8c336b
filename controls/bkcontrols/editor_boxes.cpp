/*
 * Carries the user's input to the constituent and brings the resulting change back out as events.
 * keyPress filters a character, lets the KeyPress handler alter it and passes what is left to
 * take, which edits the text; the constituent's Change notification then leads to raiseChange, in
 * the number box by way of checkText. Paste and Delete skip the filter. Assignments to the number
 * box are clamped to its limits and guarded by a flag against re-entry.
 */
#include "bkcontrols/editor_boxes.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"
#include "ui/core/number_text.h"

namespace bkcontrols {

namespace ck = tbx::ck;

// ---- EditorBox ----

void EditorBox::setEnabled(bool enabled) {
    setExtenderEnabled(enabled);
    constituentControls().setEnabled(kText, enabled);
    propertyChanged("Enabled");
}

void EditorBox::keyDown(int16_t keyCode, int16_t shift) {
    if (events.keyDown) {
        events.keyDown(keyCode, shift);
    }
}

void EditorBox::keyUp(int16_t keyCode, int16_t shift) {
    if (events.keyUp) {
        events.keyUp(keyCode, shift);
    }
}

void EditorBox::keyPress(int16_t keyAscii) {
    if (keyAscii == kKeyEnter) {
        if (events.enterPressed) {
            events.enterPressed(keyAscii);
        }
        return;
    }
    // A refused character still raises KeyPress, as 0. The handler gets a reference, so it can
    // zero the code to drop the character or put another in its place; the filter is not asked
    // again.
    if (!accepts(keyAscii)) {
        keyAscii = 0;
    }
    if (events.keyPress) {
        events.keyPress(keyAscii);
    }
    if (keyAscii != 0 && constituentControls().isEnabled(kText)) {
        take(keyAscii);
    }
}

void EditorBox::paste(std::string_view text) {
    // The unsigned step keeps bytes above 127 positive. In the MAC box, take refuses pasted
    // separators while the caret skips the mask's own, so "00 1A" fills the same positions as
    // "001A".
    for (char c : text) {
        take(static_cast<int16_t>(static_cast<unsigned char>(c)));
    }
}

void EditorBox::raiseChange() {
    if (events.change) {
        events.change();
    }
}

void EditorBox::onConstituentChange(std::function<void()> handler) {
    constituentControls().on(
        kText, tbxui::Notify::Change,
        [handler = std::move(handler)](const tbxui::ControlEvent&) { handler(); });
}

// ---- TextEditorBox ----

TextEditorBox::TextEditorBox(size_t maxLength, std::string_view initialText) {
    text_.add(kText, tbxui::ControlKind::Edit, initialText);
    text_.setMaxLength(kText, maxLength);
    // During construction the virtual constituentControls() resolves to this class's text_;
    // EditorBox's own constructor could not make this hook, as the function is pure there.
    onConstituentChange([this] { raiseChange(); });
}

void TextEditorBox::insert(std::string_view text) {
    const tbxui::ControlState& s = text_.state(kText);
    std::string t = s.text;
    const auto start = static_cast<size_t>(s.selStart);
    // Works on a copy and refuses the whole insertion when the result is too long. With a limit of
    // 15 and 15 characters present, one typed character makes 16 and is dropped; over a selection
    // of three it makes 13 and is taken. A limit of 0 means none.
    t.replace(start, static_cast<size_t>(s.selLength), text);
    if (s.maxLength != 0 && t.size() > s.maxLength) {
        return;
    }
    text_.userType(kText, t);
    text_.setTextSelection(kText, static_cast<int32_t>(start + text.size()), 0);
}

void TextEditorBox::paste(std::string_view text) { insert(text); }

void TextEditorBox::deleteKey() {
    const tbxui::ControlState& s = text_.state(kText);
    // With nothing selected, the character after the caret is selected first, so that insert
    // removes it like any selection; at the end of the text there is nothing to select.
    if (s.selLength == 0 && static_cast<size_t>(s.selStart) < s.text.size()) {
        text_.setTextSelection(kText, s.selStart, 1);
    }
    insert({});
}

void TextEditorBox::take(int16_t keyAscii) {
    const tbxui::ControlState& s = text_.state(kText);
    if (keyAscii == kKeyBackspace) {
        // In "123" with the caret at 2, this selects the "2"; the empty insert then leaves "13"
        // with the caret at 1.
        if (s.selLength == 0 && s.selStart > 0) {
            text_.setTextSelection(kText, s.selStart - 1, 1);
        }
        insert({});
    } else if (keyAscii >= 32 && keyAscii < 256) {
        const char c = static_cast<char>(keyAscii);
        insert(std::string_view(&c, 1));
    }
}

// ---- IPEditorBox ----

IPEditorBox::IPEditorBox() : TextEditorBox(kMaxText, {}) {}

bool IPEditorBox::accepts(int16_t k) const {
    return (k >= '0' && k <= '9') || k == kKeyBackspace || k == '.';
}

void IPEditorBox::initProperties() { setConstituentText("0.0.0.0"); }

void IPEditorBox::setText(std::string_view text) {
    setConstituentText(text.substr(0, kMaxText));
    propertyChanged("Text");
}

void IPEditorBox::readProperties(const ck::PropertyBag& bag) {
    setConstituentText(bag.readProperty("Text", "0.0.0.0").toString().substr(0, kMaxText));
    setExtenderEnabled(bag.readProperty("Enabled", true).toBool());
    setAlignment(bag.readProperty("Alignment", int16_t{0}).toInt16());
}

void IPEditorBox::writeProperties(ck::PropertyBag& bag) const {
    bag.writeProperty("Text", text(), "0.0.0.0");
    bag.writeProperty("Enabled", enabled(), true);
    bag.writeProperty("Alignment", alignment(), int16_t{0});
}

// ---- NumberEditorBox ----

NumberEditorBox::NumberEditorBox() : TextEditorBox(kMaxText, "0") {
    onConstituentChange([this] { checkText(); });
}

bool NumberEditorBox::accepts(int16_t k) const {
    return (k >= '0' && k <= '9') || k == kKeyBackspace;
}

void NumberEditorBox::initProperties() {
    // Both limits start at 0 in a new object, and with those every number is clamped to 0.
    max_ = 2147483647;
    min_ = 0;
    number_ = 0;
    updating_ = false;
}

void NumberEditorBox::setMinNumber(int32_t v) {
    // The present number is not checked against the new limit; that waits for the next text change
    // or assignment. The same holds for setMaxNumber.
    min_ = v;
    propertyChanged("MinNumber");
}

void NumberEditorBox::setMaxNumber(int32_t v) {
    max_ = v;
    propertyChanged("MaxNumber");
}

// Runs whenever the constituent's text changes; an error ends it without Change.
void NumberEditorBox::checkText() {
    try {
        const std::string t = text();
        if (t.empty()) {
            number_ = min_;
        } else {
            const std::optional<double> d = ck::parseNumber(t);
            if (!d) {
                return; // not a number: the number stays
            }
            if (*d > max_) {
                // The number is set before the text because rewriting the text runs this check
                // again. With a maximum of 1000, typing 5000 stores 1000 and writes "1000", which
                // the inner run finds in range.
                number_ = max_;
                setConstituentText(tbxui::formatInt(max_));
            } else if (!(*d >= min_)) {
                number_ = min_;
                setConstituentText(tbxui::formatInt(min_));
            } else {
                number_ = ck::cLng(ck::val(t));
            }
        }
        raiseChange();
    } catch (const ck::Error&) {
    }
}

namespace {
// Clears the re-entry flag however the assignment ends.
struct FlagGuard {
    bool& flag;
    ~FlagGuard() { flag = false; }
};
} // namespace

void NumberEditorBox::setText(std::string_view text) {
    if (updating_) {
        return;
    }
    // Writing the text and announcing the properties can call into handlers; an assignment to Text
    // or Value made there returns at once without effect.
    updating_ = true;
    FlagGuard guard{updating_};
    int32_t n = ck::cLng(ck::val(text));
    if (n > max_) {
        n = max_;
    } else if (n < min_) {
        n = min_;
    }
    setConstituentText(tbxui::formatInt(n));
    // Set here too, so the number does not depend on the text write having run checkText.
    number_ = n;
    propertyChanged("Text");
    propertyChanged("Value");
}

void NumberEditorBox::setValue(const ck::Variant& v) {
    if (updating_) {
        return;
    }
    updating_ = true;
    FlagGuard guard{updating_};
    ck::Variant clamped = v;
    // Compared as a double, so 3000000000 is replaced by max_ before toInt32 sees it.
    const double d = v.toDouble();
    if (d > max_) {
        clamped = ck::Variant(max_);
    } else if (d < min_) {
        clamped = ck::Variant(min_);
    }
    number_ = clamped.toInt32();
    setConstituentText(tbxui::formatInt(number_));
    propertyChanged("Value");
    propertyChanged("Text");
}

void NumberEditorBox::readProperties(const ck::PropertyBag& bag) {
    // The limits before the text: the text's check must not clamp a saved number against the
    // zero limits of a box that has read nothing yet.
    max_ = bag.readProperty("MaxNumber", int32_t{2147483647}).toInt32();
    min_ = bag.readProperty("MinNumber", int32_t{0}).toInt32();
    setConstituentText(bag.readProperty("Text", "0").toString().substr(0, kMaxText));
    // Read after the text, whose check sets number_ from what was written; the stored Value has
    // the last word.
    number_ = bag.readProperty("Value", int32_t{0}).toInt32();
    setExtenderEnabled(bag.readProperty("Enabled", true).toBool());
    setAlignment(bag.readProperty("Alignment", int16_t{0}).toInt16());
}

void NumberEditorBox::writeProperties(ck::PropertyBag& bag) const {
    bag.writeProperty("Text", text(), "0");
    bag.writeProperty("Value", number_, int32_t{0});
    bag.writeProperty("MaxNumber", max_, int32_t{2147483647});
    bag.writeProperty("MinNumber", min_, int32_t{0});
    bag.writeProperty("Enabled", enabled(), true);
    bag.writeProperty("Alignment", alignment(), int16_t{0});
}

// ---- MACEditorBox ----

MACEditorBox::MACEditorBox() {
    // The base class reaches the constituent under kText, so MaskedEdit::kId must keep the same
    // number, 1.
    onConstituentChange([this] { raiseChange(); });
}

void MACEditorBox::initProperties() { mask_.setText("00 00 00 00 00 00"); }

void MACEditorBox::setText(std::string_view text) {
    mask_.setText(text);
    propertyChanged("Text");
}

void MACEditorBox::readProperties(const ck::PropertyBag& bag) {
    mask_.setText(bag.readProperty("Text", "00 00 00 00 00 00").toString());
    setExtenderEnabled(bag.readProperty("Enabled", true).toBool());
}

void MACEditorBox::writeProperties(ck::PropertyBag& bag) const {
    bag.writeProperty("Text", text(), "00 00 00 00 00 00");
    bag.writeProperty("Enabled", enabled(), true);
}

} // namespace bkcontrols
