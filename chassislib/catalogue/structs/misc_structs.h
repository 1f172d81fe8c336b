/* HTTP object-length, USB power and voice test typed structures, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_MISC_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_MISC_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/misc_structs.def"

#endif
