// Field layouts of the structures listed in structs/subprocess_structs.def.
#include "catalogue/structs/subprocess_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/subprocess_structs.def"
#define TBX_LAYOUT_FAMILY SubprocessLayouts
#include "catalogue/structure_layout_family.inc"
