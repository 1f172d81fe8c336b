/* Channelised WAN typed structures (WN_ iTypes), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_WAN_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_WAN_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/wan_structs.def"

#endif
