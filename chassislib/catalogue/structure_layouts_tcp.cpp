// Field layouts of the structures listed in structs/tcp_structs.def.
#include "catalogue/structs/tcp_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/tcp_structs.def"
#define TBX_LAYOUT_FAMILY TcpLayouts
#include "catalogue/structure_layout_family.inc"
