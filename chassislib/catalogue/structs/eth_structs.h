/* Ethernet typed structures (ETH_ iTypes), public records usable from C and C++. */
#ifndef TBX_CATALOGUE_STRUCTS_ETH_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_ETH_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/eth_structs.def"

#endif
