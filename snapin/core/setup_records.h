// The records of the set-up that the snap-in object holds: flows, groups, ports, paths,
// multicast groups, ATM and WAN lines, the tracking and traffic-filter records, the page
// synchronisation contract. Each is declared with the fields
// the object and its neighbours use; the operations belong to the records' own files as they
// are built.
#pragma once

#include "archive/archive_codec.h"
#include "core/imix.h"
#include "core/tracking_records.h"
#include "flowengine/flow_records.h"
#include "flows/flow_collection.h"
#include "flows/flow_data.h"
#include "groups/cos_rate_table.h"
#include "groups/group_data.h"
#include "ibenchkit/snapin_records.h"
#include "networks/multicast_group.h"
#include "ports/atm_port.h"
#include "ports/port_data.h"
#include "ports/wan_port.h"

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

// One explicit-route hop of a path.
struct CHop {
    static constexpr int32_t kDefaultPrefix = 32;
    std::string address; // dotted IPv4
    int32_t prefix = kDefaultPrefix;
    int32_t kind = 1;
    int32_t flag = 0;
};

// One label-switched path.
class CLSPStore {
public:
    std::string name;
    std::string ingressPort; // a port display name or "Tx Port"
    std::string secondName;  // the name when the path was made
    uint8_t destination[4] = {};
    std::vector<CHop> hops;
    int32_t tspecOn = 0;
    float tokenBucketRate = 1000;
    float bucketSize = 15000;
    float peakRate = 10000;
    int32_t minPolicedUnit = 64;
    int32_t maxPacketSize = 255;
    uint32_t trafficSpecWord = 0;
    int32_t firstOption = 0;
    int32_t secondOption = 0;
    int32_t explicitRoute = 0;
    int32_t sessionAttributeOn = 0;
    int32_t setupPriority = 7;
    int32_t holdPriority = 7;
    uint8_t sessionFlags = 0; // local protection, label recording, SE style, end-to-end, hierarchy
    int32_t failed = 0;       // written by the snap-in, not archived
    int32_t failureCode = 0;
    int32_t inUse = 0; // handed to the engine in this run
};

// Change codes a page publishes to the others through the snap-in object.
inline constexpr int32_t kFirstChangeCode = 20000;
inline constexpr int32_t kLastChangeCode = 20009;

// The second base of every page of the set-up sheet, its two operations called in this order.
class PageSync {
public:
    virtual ~PageSync() = default;
    // Turns the page's pending change flags into change codes of the snap-in.
    virtual void PublishChanges() = 0;
    // Reacts to the flags other pages' codes raised on this page.
    virtual void ApplyChanges() = 0;
};

} // namespace wickmere
