// The records of the set-up that the snap-in object holds: flows, groups, ports, paths,
// multicast groups, ATM and WAN lines, the tracking and traffic-filter records (the pages'
// synchronisation contract is the sheet's, sheet/page_sync.h). Each is declared with the fields
// the object and its neighbours use; the operations belong to the records' own files as they
// are built.
#pragma once

#include "archive/archive_codec.h"
#include "core/atm_port.h"
#include "core/cos_rate_table.h"
#include "core/flow_collection.h"
#include "core/flow_data.h"
#include "core/group_data.h"
#include "core/imix.h"
#include "core/lsp_store.h"
#include "core/multicast_group.h"
#include "core/port_data.h"
#include "core/tracking_records.h"
#include "core/wan_port.h"
#include "flowengine/flow_records.h"
#include "ibenchkit/snapin_records.h"
#include "sheet/page_sync.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace wickmere {

// The medium of a flow or port.
enum class PortClass : int32_t { Ethernet = 1, Pos = 2, Wan = 3, Atm = 4 };

} // namespace wickmere
