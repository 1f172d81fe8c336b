// The small edit, static and button controls the set-up dialogs and pages subclass onto their
// dialog controls. Each edit judges the keys typed into its control through the control set's
// edit filter; the owner sets its mode, if any, right after subclassing.
#pragma once

#include "ui/core/control_set.h"
#include "ui/core/edit_filters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace wickmere {

// No text colour of its own: the edit keeps the default colours.
inline constexpr uint32_t kNoTextColour = 0xFFFFFF;

// An edit subclassed onto a dialog control: its filter sees every key of that control.
class FilteredEdit {
public:
    virtual ~FilteredEdit() = default;
    FilteredEdit(const FilteredEdit&) = delete;
    FilteredEdit& operator=(const FilteredEdit&) = delete;

    void SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id);
    const tbxui::EditFilter& Filter() const { return *filter_; }

protected:
    explicit FilteredEdit(std::shared_ptr<tbxui::EditFilter> filter) : filter_(std::move(filter)) {}
    // Applies the text colour (kNoTextColour: the default colours) to the subclassed control.
    void ApplyTextColour(uint32_t colour);
    // The filter as the kind the control made it.
    template <typename Filter> Filter& FilterAs() { return static_cast<Filter&>(*filter_); }

private:
    std::shared_ptr<tbxui::EditFilter> filter_;
    tbxui::ControlSet* controls_ = nullptr;
    tbxui::ControlId id_ = 0;
};

// A fixed-length text in overwrite mode (the bridged-header dialog of the ATM set-up).
class CAdvHexEdit : public FilteredEdit {
public:
    static constexpr uint32_t kModeHex = tbxui::OverwriteHexFilter::kHexOnly;
    static constexpr uint32_t kModeDecimal = tbxui::OverwriteHexFilter::kDecimalOnly;
    CAdvHexEdit();
    void SetMode(uint32_t mode);
    uint32_t Mode() const { return m_mode; }
    void SetTextColour(uint32_t colour);
    uint32_t TextColour() const { return m_textColour; }

private:
    uint32_t m_mode = kModeHex;
    uint32_t m_textColour = kNoTextColour;
};

// Only "0" and "1"; backspace is dropped too.
class CEditBinary : public FilteredEdit {
public:
    CEditBinary();
};

// Only decimal digits and "."; backspace is dropped too.
class CEditFloat : public FilteredEdit {
public:
    CEditFloat();
};

// Only hexadecimal digits; backspace is dropped too.
class CEditSimpleHex : public FilteredEdit {
public:
    CEditSimpleHex();
};

// A hexadecimal edit with an input mode: 0 any character, 1 hexadecimal digits, 2 decimal digits
// and ".", 3 binary digits. Ctrl or Shift held and backspace always pass; a refused character
// beeps.
class CHexEdit : public FilteredEdit {
public:
    enum InputMode : int32_t { kAnyText = 0, kHexText = 1, kDecimalText = 2, kBinaryText = 3 };
    CHexEdit();
    void SetInputMode(int32_t mode);
    int32_t InputMode() const { return inputMode; }
    void SetTextColour(uint32_t colour);
    uint32_t TextColour() const { return textColour; }

private:
    int32_t inputMode = kAnyText;
    uint32_t textColour = kNoTextColour;
};

// IPv6 address text: hexadecimal digits, ".", ":" and backspace; the rest vanishes silently.
class CIPv6AddrEdit : public FilteredEdit {
public:
    CIPv6AddrEdit();
};

// Decimal digits and non-printable characters; "." while the text holds none.
class CNumericEdit : public FilteredEdit {
public:
    CNumericEdit();
};

// A list's label edit (the flows page's rename edit, the groups page's): Enter and the focus
// leaving the edit end it with its text, Escape ends it without. A single-line edit does
// nothing with either key itself, and the end comes once: an edit hidden by its end is done.
class ListItemEditCtrl {
public:
    static constexpr int32_t kVkReturn = 13;
    static constexpr int32_t kVkEscape = 27;
    // `ended` gets true when the edit's text is taken, false when it is dropped.
    using Ended = std::function<void(bool taken)>;
    void SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id, Ended ended);
};

// A static drawn in pure red on a transparent background.
class CColorStatic {
public:
    static constexpr tbxui::Rgb kTextColour{255, 0, 0};
    static void SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id);
};

// A button whose press calls the dialog's selection handler with 1 when Shift is held (else 0)
// instead of the button's own click.
class CButtonEx {
public:
    using SelectionHandler = std::function<void(int32_t shiftHeld)>;
    static void SubclassDlgItem(tbxui::ControlSet& controls, tbxui::ControlId id,
                                SelectionHandler handler);
};

} // namespace wickmere
