// Field layouts of the structures listed in structs/phy_structs.def.
#include "catalogue/structs/phy_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/phy_structs.def"
#define TBX_LAYOUT_FAMILY PhyLayouts
#include "catalogue/structure_layout_family.inc"
