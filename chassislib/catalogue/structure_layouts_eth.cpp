// Field layouts of the structures listed in structs/eth_structs.def.
#include "catalogue/structs/eth_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/eth_structs.def"
#define TBX_LAYOUT_FAMILY EthLayouts
#include "catalogue/structure_layout_family.inc"
