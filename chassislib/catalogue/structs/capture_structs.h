/* Capture, histogram and real-time tracking typed structures, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_CAPTURE_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_CAPTURE_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/capture_structs.def"

#endif
