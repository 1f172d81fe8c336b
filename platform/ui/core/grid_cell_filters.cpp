/*
 * Decides which keys and texts the address, numeric and MAC cells take. A key is judged alone,
 * without the text around it; the text check then judges the whole result.
 */
#include "ui/core/grid_cell_filters.h"

#include "ui/core/address_text.h"

#include <algorithm>
#include <cctype>

namespace tbxui {

namespace {

// The printable character a key types; a Ctrl chord types none (it is a command of the edit).
char typedPrintable(const KeyPress& key) {
    // The cast keeps std::isprint defined for characters that are negative as plain char.
    return !key.ctrl && std::isprint(static_cast<unsigned char>(key.ch)) != 0 ? key.ch : 0;
}

bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

} // namespace

KeyResult GridIpFilter::key(const KeyPress& key, EditBuffer&) const {
    const char ch = typedPrintable(key);
    // Control keys and Ctrl chords give 0, which is no letter, so they pass.
    return !ipv6_ && std::isalpha(static_cast<unsigned char>(ch)) != 0 ? KeyResult::Drop
                                                                       : KeyResult::Take;
}

bool GridIpFilter::acceptsText(std::string_view text) const {
    return ipv6_ ? IsValidIPv6Text(text) : IsValidIPv4Text(text);
}

KeyResult GridNumericFilter::key(const KeyPress& key, EditBuffer&) const {
    const char ch = typedPrintable(key);
    return ch == 0 || isDigit(ch) || (ch == '.' && !integerOnly_) ? KeyResult::Take
                                                                  : KeyResult::Drop;
}

bool GridNumericFilter::acceptsText(std::string_view text) const {
    // Empty text passes. With decimals "1.5" passes and "1.2.3" fails, which the key check cannot
    // see.
    return std::ranges::all_of(
               text, [this](char ch) { return isDigit(ch) || (ch == '.' && !integerOnly_); }) &&
           std::ranges::count(text, '.') <= 1;
}

std::optional<std::string> macMaskText(std::string_view shown, std::string_view mask, char prompt) {
    std::string text(shown);
    for (size_t i = 0; i < text.size() && i < mask.size(); ++i) {
        // Separators and prompts stay as they are: mask "AA:AA" with prompt ' ' turns "0a:f " into
        // "0A:F ".
        if (mask[i] != 'A' || text[i] == prompt) {
            continue;
        }
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) {
            return std::nullopt;
        }
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    return text;
}

} // namespace tbxui
