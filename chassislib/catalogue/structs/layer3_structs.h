/* Layer-3 typed structures whose names begin with Layer3, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_LAYER3_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_LAYER3_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/layer3_structs.def"

#endif
