/* Port transmit, trigger, address, hardware and wait typed structures, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_PORT_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_PORT_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/port_structs.def"

#endif
