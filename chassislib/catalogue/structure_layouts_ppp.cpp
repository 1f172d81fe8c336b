// Field layouts of the structures listed in structs/ppp_structs.def.
#include "catalogue/structs/ppp_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/ppp_structs.def"
#define TBX_LAYOUT_FAMILY PppLayouts
#include "catalogue/structure_layout_family.inc"
