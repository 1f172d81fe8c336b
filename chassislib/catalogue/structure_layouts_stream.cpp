// Field layouts of the structures listed in structs/stream_structs.def.
#include "catalogue/structs/stream_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/stream_structs.def"
#define TBX_LAYOUT_FAMILY StreamLayouts
#include "catalogue/structure_layout_family.inc"
