/* On-card process, file-transfer and disk-partition typed structures, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_SUBPROCESS_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_SUBPROCESS_STRUCTS_H

#include "catalogue/structs/record_macros.h"

/* One partition of the processor module disk. */
typedef struct BKPMCPartition {
    uint32_t ulValue;
    uint8_t ucData1[24];
    uint8_t ucData2[24];
} BKPMCPartition;
TBX_STATIC_ASSERT(sizeof(BKPMCPartition) == 52, "size of BKPMCPartition");

#include "catalogue/structs/subprocess_structs.def"

#endif
