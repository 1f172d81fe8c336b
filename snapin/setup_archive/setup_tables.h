// The set-up archive's tables: the IMIX definitions with their usage maps, the custom load and
// frame-length tables with their random cells, the custom loads per flow and the custom
// frames. Every count a reader meets is checked against the bytes left before it allocates.
#pragma once

#include "archive/archive_codec.h"
#include "core/imix.h"
#include "core/setup_parameters.h"

#include <memory>
#include <vector>

namespace wickmere {

using ImixTables = std::vector<std::unique_ptr<ImixTable>>;
using CustomFrames = std::vector<std::unique_ptr<tagCustomFrameHdr>>;

void WriteImixTables(ArchiveCodec& codec, const ImixTables& tables);
ImixTables ReadImixTables(ArchiveCodec& codec);

void WriteCustomLoadTable(ArchiveCodec& codec, const CustomLoadTable& table, int32_t stepCount);
// The table; `stepCount` takes the step count of a run without stepped loading.
CustomLoadTable ReadCustomLoadTable(ArchiveCodec& codec, int32_t& stepCount);
void WriteFrameLenTable(ArchiveCodec& codec, const FrameLenTable& table);
FrameLenTable ReadFrameLenTable(ArchiveCodec& codec);

void WriteRateSequences(ArchiveCodec& codec, const RateSequenceTable& table);
RateSequenceTable ReadRateSequences(ArchiveCodec& codec);

void WriteCustomFrames(ArchiveCodec& codec, const CustomFrames& frames);
CustomFrames ReadCustomFrames(ArchiveCodec& codec);

// A stored int count before elements of at least `elementBytes` each: negative or more than
// the bytes left can hold fails the load.
uint32_t ReadIntCount(ArchiveCodec& codec, uint64_t elementBytes);

} // namespace wickmere
