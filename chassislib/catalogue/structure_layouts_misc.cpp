// Field layouts of the structures listed in structs/misc_structs.def.
#include "catalogue/structs/misc_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/misc_structs.def"
#define TBX_LAYOUT_FAMILY MiscLayouts
#include "catalogue/structure_layout_family.inc"
