/* Packet-over-SONET typed structures (POS_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_POS_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_POS_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/pos_structs.def"

#endif
