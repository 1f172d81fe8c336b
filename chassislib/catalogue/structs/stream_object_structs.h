/* The stream headers a card reports per stream, public records. */
#ifndef TBX_CATALOGUE_STRUCTS_STREAM_OBJECT_STRUCTS_H
#define TBX_CATALOGUE_STRUCTS_STREAM_OBJECT_STRUCTS_H

#include "catalogue/structs/record_macros.h"

#include "catalogue/structs/stream_object_structs.def"

#endif
