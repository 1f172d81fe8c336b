/* ATM typed structures (ATM_ iTypes), public records usable from C and C++. */
#ifndef TBX_CATALOGUE_STRUCTS_ATM_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_ATM_STRUCTS_H

#include "catalogue/structs/record_macros.h"

/* An ATM end-system address: 13-byte network prefix, 6-byte end-system identifier, selector. */
typedef struct ATMAddress {
    uint8_t ucPrefix[13];
    uint8_t ucEndSystemId[6];
    uint8_t ucSelector;
} ATMAddress;
TBX_STATIC_ASSERT(sizeof(ATMAddress) == 20, "size of ATMAddress");

/* One modification of a frame copy; ucDataLength counts the bytes of ucModData in use. */
typedef struct ATMFrameMod {
    uint16_t uiValue1;
    uint16_t uiValue2;
    uint8_t ucDataLength;
    uint8_t ucReserved[3];
    uint8_t ucModData[12];
} ATMFrameMod;
TBX_STATIC_ASSERT(sizeof(ATMFrameMod) == 20, "size of ATMFrameMod");

#include "catalogue/structs/atm_structs.def"

#endif
