/* IGMP, MLD, IPv6 stack, extension-header and tunnelling typed structures, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_IGMP_IPV6_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_IGMP_IPV6_STRUCTS_H

#include "catalogue/structs/record_macros.h"

/* One IGMPv3 source address block. */
typedef struct BKIGMPv3AddressBlock {
    uint8_t ucAddress1[4];
    uint8_t ucAddress2[4];
    uint16_t uiValue1;
    uint16_t uiValue2;
    uint8_t ucReserved[30];
} BKIGMPv3AddressBlock;
TBX_STATIC_ASSERT(sizeof(BKIGMPv3AddressBlock) == 42, "size of BKIGMPv3AddressBlock");

#include "catalogue/structs/igmp_ipv6_structs.def"

#endif
