// The model's side of loading a configuration: a flow or a group from its record, with its id,
// into its list (and a flow's name into the flow name table). The configuration exports call
// these inside their guard.
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>

namespace RillwayApi {

class CFlow;
class CGroup;

// Creates the flow for the record's type, lets it take the record, gives it the id, appends it
// to the flow list and enters its name in the flow name table. Null when the factory or the
// record refused it (nothing is added then); a stop answer unwinds.
CFlow* AddFlowFromRecord(FlowFlowRecord* record, uint32_t flowId);

// Creates a group, lets it take the record, gives it the id and appends it to the group list.
CGroup* AddGroupFromRecord(const FlowGroupRecord* record, int32_t groupId);

} // namespace RillwayApi
