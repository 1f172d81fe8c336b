/* Physical-layer typed structures of the processor LAN cards, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_PHY_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_PHY_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/phy_structs.def"

#endif
