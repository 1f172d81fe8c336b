// Field layouts of the structures listed in structs/fc_structs.def.
#include "catalogue/structs/fc_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/fc_structs.def"
#define TBX_LAYOUT_FAMILY FcLayouts
#include "catalogue/structure_layout_family.inc"
