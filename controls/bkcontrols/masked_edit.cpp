/*
 * Keeps an edit control's text in step with a fixed mask. The control holds the full text,
 * literals included, at the mask's length; setText replaces it after checking the whole text,
 * while type changes one input position and moves the caret past literals.
 */
#include "bkcontrols/masked_edit.h"

#include "tbx/ck/error.h"

#include <algorithm>
#include <cctype>

namespace bkcontrols {

namespace {
// std::isalnum is defined only for unsigned char values and EOF, so negative chars must be turned
// away first.
bool isLetterOrDigit(int32_t c) { return c >= 0 && c < 128 && std::isalnum(c) != 0; }
} // namespace

MaskedEdit::MaskedEdit(std::string mask, char prompt) : mask_(std::move(mask)), prompt_(prompt) {
    // A mask of "AA AA" with the prompt '_' starts as "__ __".
    std::string empty = mask_;
    for (size_t i = 0; i < empty.size(); ++i) {
        if (isInput(i)) {
            empty[i] = prompt_;
        }
    }
    controls_.add(kId, tbxui::ControlKind::Edit, empty);
    controls_.setMaxLength(kId, mask_.size());
}

bool MaskedEdit::fits(std::string_view text) const {
    if (text.size() != mask_.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool ok =
            isInput(i) ? (text[i] == prompt_ || isLetterOrDigit(text[i])) : text[i] == mask_[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

void MaskedEdit::setText(std::string_view text) {
    if (!fits(text)) {
        tbx::ck::raise(tbx::ck::InvalidPropertyValue);
    }
    controls_.setText(kId, text);
}

void MaskedEdit::setCaret(int32_t position) { controls_.setTextSelection(kId, position, 0); }

int32_t MaskedEdit::nextInput(int32_t from) const {
    auto p = static_cast<size_t>(std::max(from, 0));
    while (p < mask_.size() && !isInput(p)) {
        ++p;
    }
    return static_cast<int32_t>(p);
}

void MaskedEdit::write(std::string text, int32_t caret) {
    controls_.userType(kId, text);
    setCaret(caret);
}

bool MaskedEdit::type(int16_t keyAscii) {
    std::string t = text();
    if (keyAscii == 8) {
        int32_t p = caret() - 1;
        // Backspace steps over literals: in "00 1A" with the caret at 3 it passes the space,
        // empties position 1 and leaves the caret there.
        while (p >= 0 && !isInput(static_cast<size_t>(p))) {
            --p;
        }
        if (p < 0) {
            return false;
        }
        t[static_cast<size_t>(p)] = prompt_;
        write(std::move(t), p);
        return true;
    }
    const int32_t p = nextInput(caret());
    // nextInput answers the mask's length when no input position is left.
    if (p >= static_cast<int32_t>(mask_.size()) || !isLetterOrDigit(keyAscii)) {
        return false;
    }
    t[static_cast<size_t>(p)] = static_cast<char>(keyAscii);
    write(std::move(t), nextInput(p + 1));
    return true;
}

} // namespace bkcontrols
