// The masked edit box inside MACEditorBox: a fixed-length text in which every mask position 'A'
// takes one letter or digit and every other mask character stands as it is; empty positions
// show the prompt character. The text is held in a forms-regime edit control, so a change of
// the text raises its Change notification once.
#pragma once

#include "ui/core/control_set.h"

#include <string>
#include <string_view>

namespace bkcontrols {

class MaskedEdit {
public:
    static constexpr tbxui::ControlId kId = 1;

    MaskedEdit(std::string mask, char prompt);

    tbxui::ControlSet& controls() { return controls_; }
    const tbxui::ControlSet& controls() const { return controls_; }
    const std::string& mask() const { return mask_; }
    char prompt() const { return prompt_; }
    const std::string& text() const { return controls_.text(kId); }
    // The text must fit the mask (its literals in place, letters, digits or the prompt at the
    // input positions); anything else raises Error 380 and leaves the text unchanged.
    void setText(std::string_view text);
    int32_t caret() const { return controls_.state(kId).selStart; }
    void setCaret(int32_t position);
    // A character typed at the caret: a letter or digit fills the input position, Backspace
    // empties the one before; anything else is refused. Answers whether it was taken.
    bool type(int16_t keyAscii);

private:
    bool isInput(size_t position) const { return mask_[position] == 'A'; }
    bool fits(std::string_view text) const;
    int32_t nextInput(int32_t from) const; // first input position at or after `from`
    void write(std::string text, int32_t caret);

    std::string mask_;
    char prompt_;
    tbxui::ControlSet controls_{tbxui::Regime::Forms};
};

} // namespace bkcontrols
