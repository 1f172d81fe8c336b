/* All typed structures of the chassis library, public records usable from C and C++. */
#ifndef TBX_CATALOGUE_STRUCTS_TYPED_STRUCTURES_H
#define TBX_CATALOGUE_STRUCTS_TYPED_STRUCTURES_H

#include "catalogue/structs/atm_hd_structs.h"
#include "catalogue/structs/atm_structs.h"
#include "catalogue/structs/capture_structs.h"
#include "catalogue/structs/eth_structs.h"
#include "catalogue/structs/fc_structs.h"
#include "catalogue/structs/fr_structs.h"
#include "catalogue/structs/fst_structs.h"
#include "catalogue/structs/gig_structs.h"
#include "catalogue/structs/igmp_ipv6_structs.h"
#include "catalogue/structs/l3_structs.h"
#include "catalogue/structs/layer3_structs.h"
#include "catalogue/structs/misc_structs.h"
#include "catalogue/structs/mpls_structs.h"
#include "catalogue/structs/phy_structs.h"
#include "catalogue/structs/port_structs.h"
#include "catalogue/structs/pos_structs.h"
#include "catalogue/structs/ppp_structs.h"
#include "catalogue/structs/stream_object_structs.h"
#include "catalogue/structs/stream_structs.h"
#include "catalogue/structs/subprocess_structs.h"
#include "catalogue/structs/tcp_structs.h"
#include "catalogue/structs/wan_structs.h"

#endif
