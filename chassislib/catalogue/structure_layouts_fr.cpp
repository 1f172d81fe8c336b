// Field layouts of the structures listed in structs/fr_structs.def.
#include "catalogue/structs/fr_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/fr_structs.def"
#define TBX_LAYOUT_FAMILY FrLayouts
#include "catalogue/structure_layout_family.inc"
