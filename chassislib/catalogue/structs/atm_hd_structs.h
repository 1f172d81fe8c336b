/* High-density ATM typed structures (AT_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_ATM_HD_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_ATM_HD_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/atm_hd_structs.def"

#endif
