/* Frame-relay typed structures (FR_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_FR_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_FR_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/fr_structs.def"

#endif
