/* PPP and PPP-over-Ethernet typed structures (PPP_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_PPP_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_PPP_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/ppp_structs.def"

#endif
