// Field layouts of the structures listed in structs/gig_structs.def.
#include "catalogue/structs/gig_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/gig_structs.def"
#define TBX_LAYOUT_FAMILY GigLayouts
#include "catalogue/structure_layout_family.inc"
