// Field layouts of the structures listed in structs/igmp_ipv6_structs.def.
#include "catalogue/structs/igmp_ipv6_structs.h"

#define TBX_LAYOUT_LIST "catalogue/structs/igmp_ipv6_structs.def"
#define TBX_LAYOUT_FAMILY IgmpIpv6Layouts
#include "catalogue/structure_layout_family.inc"
