// Field layouts of the structures listed in structs/pos_structs.def.
#include "catalogue/structs/pos_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/pos_structs.def"
#define TBX_LAYOUT_FAMILY PosLayouts
#include "catalogue/structure_layout_family.inc"
