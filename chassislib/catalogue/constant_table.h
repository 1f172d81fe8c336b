// The library's table of public named constants and its two lookups: a constant's value by its
// name (the structure defaults reader) and the name of the first constant of a value (the
// description of a call's iType in its error record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qvtbx {

struct ConstantRow {
    const char* name; // at most 56 characters, unique
    int32_t value;
};

// All rows in table order (4303 of them).
std::span<const ConstantRow> ConstantRows();

// The value of the constant with exactly this name (case-sensitive, whole text).
std::optional<int32_t> FindConstant(std::string_view name);
// The name of the first constant in table order with this value; null when none has it.
const char* FirstConstantNamed(int32_t value);

// Overwrites the name in `text` (a buffer of `size` bytes) by its value as a signed decimal
// number: 1 when the name is a constant, else 0 with the text turned into "0". A null text gives
// 0 and changes nothing; the number is cut to the buffer (12 bytes hold every value).
int32_t LookupConstant(char* text, std::size_t size);

// Copies the name of the first constant with `value` into `name` (a buffer of `size` bytes,
// cut to it; 57 bytes hold every name): 1, or 0 with the buffer untouched when no constant has
// the value or the buffer is null.
int32_t LookupConstantName(int32_t value, char* name, std::size_t size);

// Card model codes and the CM_ name each link kind gives them; a code that a link's own card
// table lacks has no name on that link. Several codes have further CM_ names in the table.
struct CardModelNameRow {
    int32_t code;                // -1 (CM_UNKNOWN) to 74
    const char* textLinkName;    // the text-protocol link's name, or null
    const char* messageLinkName; // the TBX-50 message link's name, or null
};
enum class CardModelNaming { TextLink, MessageLink };

std::span<const CardModelNameRow> CardModelNameRows();
// The CM_ name that links of `naming` give the code; null when they give none.
const char* CardModelConstantName(int32_t code, CardModelNaming naming);

} // namespace qvtbx
