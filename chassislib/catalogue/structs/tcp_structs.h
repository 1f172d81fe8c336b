/* TCP and HTTP engine typed structures (TCP_ iTypes), byte-packed public records. */
#ifndef TBX_CATALOGUE_STRUCTS_TCP_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_TCP_STRUCTS_H

#include "catalogue/structs/record_macros.h"

/* One point of a connection-data curve. */
typedef struct __attribute__((packed)) TCPISPCurvePoint {
    uint32_t ulFirst;
    uint32_t ulSecond;
} TCPISPCurvePoint;
TBX_STATIC_ASSERT(sizeof(TCPISPCurvePoint) == 8, "size of TCPISPCurvePoint");

/* One curve: its parameter, the points in use (at most 64) and the points. */
typedef struct __attribute__((packed)) TCPISPCurveRecord {
    uint32_t ulCurveParam;
    uint32_t ulNumPoints;
    TCPISPCurvePoint Points[64];
} TCPISPCurveRecord;
TBX_STATIC_ASSERT(sizeof(TCPISPCurveRecord) == 520, "size of TCPISPCurveRecord");

#include "catalogue/structs/tcp_structs.def"

#endif
