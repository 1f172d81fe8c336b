// Texts of the error codes that a chassis controller reports, and names of the error codes of
// its cards.
#pragma once

#include <cstdint>

namespace qvtbx {

constexpr int32_t kErrorTextSize = 256;

// Writes the text of `code` into `text` (256 bytes): the controller's texts for source kind 2,
// the card error names for any other kind, "UNKNOWN ERROR CODE" for a code not in the table.
// Always 0.
int32_t GetErrorText(int32_t code, char* text, int32_t source_kind);

} // namespace qvtbx
