// Field layouts of the structures listed in structs/atm_structs.def.
#include "catalogue/structs/atm_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/atm_structs.def"
#define TBX_LAYOUT_FAMILY AtmLayouts
#include "catalogue/structure_layout_family.inc"
