// Field layouts of the structures listed in structs/atm_hd_structs.def.
#include "catalogue/structs/atm_hd_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/atm_hd_structs.def"
#define TBX_LAYOUT_FAMILY AtmHdLayouts
#include "catalogue/structure_layout_family.inc"
