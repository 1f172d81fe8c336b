// Public named constants of the chassis library: iType command codes and their aliases, card
// models (CM_) and card types (CT_), structure field values and bit masks, result codes, limits
// and port settings. The list itself is catalogue/qvtbx_constants.def, which also gives the rows
// of the constant table.
#pragma once

#include <cstdint>

#include "base/u64_arith.h" // BKU64IsEq to BKU64IsLE

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

enum : int32_t {
#define QVTBX_CONSTANT(name, value) name = value,
#define QVTBX_CONSTANT_UNLISTED(name, value) name = value,
#define QVTBX_CONSTANT_ROW(name)
#include "catalogue/qvtbx_constants.def"
};
