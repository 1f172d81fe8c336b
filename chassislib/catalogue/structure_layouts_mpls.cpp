// Field layouts of the structures listed in structs/mpls_structs.def.
#include "catalogue/structs/mpls_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/mpls_structs.def"
#define TBX_LAYOUT_FAMILY MplsLayouts
#include "catalogue/structure_layout_family.inc"
