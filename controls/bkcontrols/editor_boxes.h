// The three input edit controls: IPEditorBox, NumberEditorBox and MACEditorBox. Each wraps one
// constituent (a text box, or the masked edit box), filters its keystrokes, checks its values,
// raises the constituent's events as its own and keeps its properties in the container's bag.
#pragma once

#include "bkcontrols/masked_edit.h"
#include "bkcontrols/user_control.h"
#include "tbx/ck/property_bag.h"
#include "tbx/ck/variant.h"
#include "ui/core/control_set.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace bkcontrols {

struct EditorEvents {
    std::function<void(int16_t& keyAscii)> enterPressed;
    std::function<void()> change;
    std::function<void(int16_t& keyCode, int16_t& shift)> keyDown;
    std::function<void(int16_t& keyCode, int16_t& shift)> keyUp;
    std::function<void(int16_t& keyAscii)> keyPress;
};

inline constexpr int16_t kKeyEnter = 13;
inline constexpr int16_t kKeyBackspace = 8;

class EditorBox : public UserControl {
public:
    EditorEvents events;

    bool enabled() const { return extenderEnabled(); }
    // The control's and the constituent's enabled state.
    void setEnabled(bool enabled);

    // What the user does in the constituent: a key goes down, a character is typed (after the
    // key filter and the KeyPress event the constituent takes what is left), a key comes up.
    void keyDown(int16_t keyCode, int16_t shift);
    void keyPress(int16_t keyAscii);
    void keyUp(int16_t keyCode, int16_t shift);
    // The user pastes text into the constituent: no key filter sees it.
    virtual void paste(std::string_view text);
    // The user presses Delete, an editing key of the constituent that no key filter sees: a
    // text box removes the selection or the character after the caret.
    virtual void deleteKey() {}
    // The user places the caret or selects part of the constituent's text.
    void select(int32_t start, int32_t length) {
        constituentControls().setTextSelection(kText, start, length);
    }

    // The constituent's text, the separators of the MAC box included.
    const std::string& constituentText() const { return constituentControls().text(kText); }
    bool constituentEnabled() const { return constituentControls().isEnabled(kText); }

    static constexpr tbxui::ControlId kText = 1;
    // The constituent's control, for the view that shows it.
    tbxui::ControlSet& constituent() { return constituentControls(); }

protected:
    EditorBox() = default;
    // Whether the key filter lets the character through to KeyPress.
    virtual bool accepts(int16_t keyAscii) const = 0;
    // The constituent takes a character that KeyPress left non-zero.
    virtual void take(int16_t keyAscii) = 0;
    virtual tbxui::ControlSet& constituentControls() = 0;
    virtual const tbxui::ControlSet& constituentControls() const = 0;
    void raiseChange();
    // Hooks the constituent's Change notification to `handler`.
    void onConstituentChange(std::function<void()> handler);
};

// A single-line text box as constituent.
class TextEditorBox : public EditorBox {
public:
    void paste(std::string_view text) override;
    void deleteKey() override;
    int16_t alignment() const { return alignment_; }
    void setAlignment(int16_t alignment) { alignment_ = alignment; } // no notification

protected:
    explicit TextEditorBox(size_t maxLength, std::string_view initialText);
    void take(int16_t keyAscii) override;
    tbxui::ControlSet& constituentControls() override { return text_; }
    const tbxui::ControlSet& constituentControls() const override { return text_; }
    void setConstituentText(std::string_view text) { text_.setText(kText, text); }

private:
    // Replaces the selection by `text` (a full box takes nothing) in one change.
    void insert(std::string_view text);

    tbxui::ControlSet text_{tbxui::Regime::Forms};
    int16_t alignment_ = 0;
};

class IPEditorBox : public TextEditorBox {
public:
    // The longest dotted address.
    static constexpr size_t kMaxText = 15;
    IPEditorBox();

    void initProperties();
    void readProperties(const tbx::ck::PropertyBag& bag);
    void writeProperties(tbx::ck::PropertyBag& bag) const;

    const std::string& text() const { return constituentText(); }
    void setText(std::string_view text); // unchecked
    // The constituent lost the focus.
    void lostFocus() { raiseChange(); }

protected:
    bool accepts(int16_t keyAscii) const override;
};

class NumberEditorBox : public TextEditorBox {
public:
    // A sign and ten digits: every 32-bit number.
    static constexpr size_t kMaxText = 11;
    NumberEditorBox();

    void initProperties();
    void readProperties(const tbx::ck::PropertyBag& bag);
    void writeProperties(tbx::ck::PropertyBag& bag) const;

    int32_t minNumber() const { return min_; }
    void setMinNumber(int32_t v);
    int32_t maxNumber() const { return max_; }
    void setMaxNumber(int32_t v);
    tbx::ck::Variant value() const { return tbx::ck::Variant(number_); }
    void setValue(const tbx::ck::Variant& v);
    const std::string& text() const { return constituentText(); }
    void setText(std::string_view text);

protected:
    bool accepts(int16_t keyAscii) const override;

private:
    void checkText();

    int32_t max_ = 0;
    int32_t min_ = 0;
    int32_t number_ = 0;
    bool updating_ = false;
};

class MACEditorBox : public EditorBox {
public:
    static constexpr const char* kMask = "AA AA AA AA AA AA";
    static constexpr char kPrompt = '_';
    MACEditorBox();

    void initProperties();
    void readProperties(const tbx::ck::PropertyBag& bag);
    void writeProperties(tbx::ck::PropertyBag& bag) const;

    const std::string& text() const { return constituentText(); }
    void setText(std::string_view text);
    MaskedEdit& maskedEdit() { return mask_; }

protected:
    bool accepts(int16_t keyAscii) const override { return keyAscii <= 102; }
    void take(int16_t keyAscii) override { mask_.type(keyAscii); }
    tbxui::ControlSet& constituentControls() override { return mask_.controls(); }
    const tbxui::ControlSet& constituentControls() const override {
        return std::as_const(mask_).controls();
    }

private:
    MaskedEdit mask_{kMask, kPrompt};
};

} // namespace bkcontrols
