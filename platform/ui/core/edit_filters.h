// Per-keystroke filters of edit controls. A filter sees each key before the edit takes it,
// together with the edit's text and caret, and either lets the edit take the key, refuses it
// (silently or with a beep) or applies it to the text itself.
#pragma once

#include "ui/core/control_set.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tbxui {

enum class KeyResult : uint8_t {
    Take,   // the edit takes the key as usual
    Drop,   // the edit does not take it; no sound
    Refuse, // not taken, with the standard beep
    Warn,   // not taken, with the warning beep
    Done,   // the filter has applied the key to the text and caret itself
};

inline constexpr int32_t kVkBack = 8;
inline constexpr int32_t kVkDelete = 46;

// The text of an edit with its caret (selection start) and selection length.
struct EditBuffer {
    std::string text;
    int32_t selStart = 0;
    int32_t selLength = 0;
    size_t maxLength = 0; // 0: no limit

    // What a plain edit does with a key: a character replaces the selection while the limit
    // allows, Backspace removes the selection or the character before the caret, Delete the
    // selection or the character after it.
    void defaultKey(const KeyPress& key);
};

// Sounds the beep a filter's answer asks for; answers whether the edit takes the key as usual
// (false for a refusal, and for Done: the filter has applied the key itself).
bool editTakesKey(KeyResult result);

// The character a key types, if it types one the filters judge (Delete types none).
inline bool typesCharacter(const KeyPress& key) { return key.ch != 0 && key.ch != '\x7f'; }

class EditFilter {
public:
    virtual ~EditFilter() = default;
    virtual KeyResult key(const KeyPress& key, EditBuffer& edit) const = 0;
    // Whether the edit may hold a text, checked on every text an edit would produce (a key
    // taken, a paste); a refused text is not taken.
    virtual bool acceptsText(std::string_view /*text*/) const { return true; }
};

// Which typed characters an edit lets through; keys that type no character always pass.
struct CharacterRule {
    std::string_view accepted; // the characters let through
    bool anyCharacter = false; // every character passes
    bool backspacePasses = true;
    bool ctrlPasses = false;  // with Ctrl held every character passes
    bool shiftPasses = false; // with Shift held every character passes
    KeyResult refusal = KeyResult::Drop;
};

inline constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
inline constexpr std::string_view kDecimalDigits = "0123456789";

// Hexadecimal edits with an input mode set by their owner: 0 any character, 1 hexadecimal
// digits, 2 decimal digits and ".", 3 binary digits. Ctrl or Shift held passes everything.
inline constexpr std::array<CharacterRule, 4> kHexEditModes{{
    {{}, true, true, true, true, KeyResult::Warn},
    {kHexDigits, false, true, true, true, KeyResult::Warn},
    {"0123456789.", false, true, true, true, KeyResult::Warn},
    {"01", false, true, true, true, KeyResult::Warn},
}};
// Address edits: IPv4 (decimal digits and ".") and IPv6 (hexadecimal digits, ":" and "."),
// Ctrl held passes everything.
inline constexpr CharacterRule kIpv4AddressRule{"0123456789.", false, true,
                                                true,          false, KeyResult::Warn};
inline constexpr CharacterRule kIpv6AddressRule{
    "0123456789abcdefABCDEF:.", false, true, true, false, KeyResult::Warn};
// IPv6 address edit without a mode: refused characters vanish silently.
inline constexpr CharacterRule kIpv6Rule{"0123456789abcdefABCDEF.:"};
// Edits that let through only their own characters, Backspace not among them.
inline constexpr CharacterRule kBinaryRule{"01", false, false};
inline constexpr CharacterRule kFloatRule{"0123456789.", false, false};
inline constexpr CharacterRule kSimpleHexRule{kHexDigits, false, false};

class CharacterFilter : public EditFilter {
public:
    explicit CharacterFilter(const CharacterRule& rule) : rule_(rule) {}
    void setRule(const CharacterRule& rule) { rule_ = rule; }
    KeyResult key(const KeyPress& key, EditBuffer& edit) const override;

private:
    CharacterRule rule_;
};

// A chassis address edit: IPv4 or IPv6 characters, the text limited to 15 or 39 characters.
class IpAddressFilter : public EditFilter {
public:
    explicit IpAddressFilter(bool ipv6 = false) { setMode(ipv6); }
    void setMode(bool ipv6);
    size_t limit() const { return limit_; }
    KeyResult key(const KeyPress& key, EditBuffer& edit) const override;

private:
    CharacterFilter characters_{kIpv4AddressRule};
    size_t limit_ = 15;
};

// Decimal digits and control characters pass; "." only while the text holds none.
class NumericFilter : public EditFilter {
public:
    KeyResult key(const KeyPress& key, EditBuffer& edit) const override;
};

// A fixed-width hexadecimal field edited in overwrite mode. Mode bit 0: hexadecimal digits
// only; bit 1: decimal digits and "." only. Letters become upper case; a character replaces
// the one after the caret; Backspace puts a "0" back so that the width stays; Delete does
// nothing.
class OverwriteHexFilter : public EditFilter {
public:
    static constexpr uint32_t kHexOnly = 1;
    static constexpr uint32_t kDecimalOnly = 2;

    explicit OverwriteHexFilter(uint32_t mode = kHexOnly) : mode_(mode) {}
    void setMode(uint32_t mode) { mode_ = mode; }
    KeyResult key(const KeyPress& key, EditBuffer& edit) const override;

private:
    uint32_t mode_;
};

} // namespace tbxui
