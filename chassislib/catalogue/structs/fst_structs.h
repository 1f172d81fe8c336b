/* Fast Ethernet stream-card typed structures (FST_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_FST_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_FST_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/fst_structs.def"

#endif
