/* Gigabit typed structures (GIG_STRUC_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_GIG_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_GIG_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/gig_structs.def"

#endif
