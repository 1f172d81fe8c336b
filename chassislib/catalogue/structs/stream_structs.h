/* Transmit stream typed structures (Ethernet, IPv6 and fibre-channel streams), public records. */
#ifndef TBX_CATALOGUE_STRUCTS_STREAM_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_STREAM_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/stream_structs.def"

#endif
