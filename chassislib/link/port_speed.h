// Texts of the MII set-up results.
#pragma once

#include <cstdint>

namespace qvtbx {

// Copies the text of an MII result code (-1100 to -1104), cut to size - 1 characters and
// terminated; an unknown code gives an empty text; a null buffer or size 0 does nothing.
void GetMIIErrorText(int32_t code, char* text, int32_t size);

} // namespace qvtbx
