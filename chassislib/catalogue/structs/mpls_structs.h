/* Label-stack and label-switching daemon typed structures, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_MPLS_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_MPLS_STRUCTS_H

#include "catalogue/structs/record_macros.h"

/* One object bound to a label-switched path: its type and the identifier its create gave. */
typedef struct MPLSObjectEntry {
    uint16_t uiObjectType;
    uint16_t uiObjectID;
} MPLSObjectEntry;
TBX_STATIC_ASSERT(sizeof(MPLSObjectEntry) == 4, "size of MPLSObjectEntry");

#include "catalogue/structs/mpls_structs.def"

#endif
