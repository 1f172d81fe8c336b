// Field layouts of the structures listed in structs/capture_structs.def.
#include "catalogue/structs/capture_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/capture_structs.def"
#define TBX_LAYOUT_FAMILY CaptureLayouts
#include "catalogue/structure_layout_family.inc"
