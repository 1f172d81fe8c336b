// Field layouts of the structures listed in structs/stream_object_structs.def.
#include "catalogue/structs/stream_object_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/stream_object_structs.def"
#define TBX_LAYOUT_FAMILY StreamObjectLayouts
#include "catalogue/structure_layout_family.inc"
