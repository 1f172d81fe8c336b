// Field layouts of the structures listed in structs/wan_structs.def.
#include "catalogue/structs/wan_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/wan_structs.def"
#define TBX_LAYOUT_FAMILY WanLayouts
#include "catalogue/structure_layout_family.inc"
