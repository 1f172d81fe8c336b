// Field layouts of the structures listed in structs/port_structs.def.
#include "catalogue/structs/port_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/port_structs.def"
#define TBX_LAYOUT_FAMILY PortLayouts
#include "catalogue/structure_layout_family.inc"
