// Field layouts of the structures listed in structs/fst_structs.def.
#include "catalogue/structs/fst_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/fst_structs.def"
#define TBX_LAYOUT_FAMILY FstLayouts
#include "catalogue/structure_layout_family.inc"
