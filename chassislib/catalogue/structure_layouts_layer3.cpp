// Field layouts of the structures listed in structs/layer3_structs.def.
#include "catalogue/structs/layer3_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/layer3_structs.def"
#define TBX_LAYOUT_FAMILY Layer3Layouts
#include "catalogue/structure_layout_family.inc"
