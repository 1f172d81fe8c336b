// Field layouts of the structures listed in structs/l3_structs.def.
#include "catalogue/structs/l3_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/l3_structs.def"
#define TBX_LAYOUT_FAMILY L3Layouts
#include "catalogue/structure_layout_family.inc"
