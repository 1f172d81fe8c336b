/* Layer-3 typed structures whose names begin with L3, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_L3_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_L3_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/l3_structs.def"

#endif
