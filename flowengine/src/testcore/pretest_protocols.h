// What the engine's interface, test core and ports use of the pre-test protocols: the BGP route
// proxy, DHCP address acquisition, device training and the MPLS paths. Their inner working
// arrives with the protocols; until then the operations that need it raise "not built".
#pragma once

#include "core/text_log.h"
#include "flowengine/flow_records.h"
#include "model/mpls_objects.h"
#include "pretest/bgp_proxy.h"
#include "pretest/dhcp_manager.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace RillwayApi {

class RW_CPort;
class CIPTrainer;
class CL2SwitchTrainer;
class CL3SwitchTrainer;

// The training of the device under test in the learning phase: the layer-2 switch trainer, then
// the layer-3 trainer, skipped when the training method is 1. The port set's
// neighbour-discovery-pending flag is cleared first and set when a trainer found a port that
// needs IPv6 neighbour discovery. 1, or -1 when a trainer could not be made.
int32_t RunDutTraining();

// Divisor of the learning rate for a stream count: 10 up to 450 streams, 1 up to 511, 5 up to
// 1000, 8 up to 2000, 10 above; raises the running maximum to (10 - divisor) x count when that is
// larger. The count is not changed.
uint16_t LearningRateDivisor(const uint32_t* streamCount, uint32_t* runningMaximumMs);

// Lines of the ARP failure log: "destination IPv4 address " (or IPv6), the address, " at port "
// and the port.
void DumpIPv4Destination(std::ostream& text, const uint8_t* address, RW_CPort* port);
void DumpIPv6Destination(std::ostream& text, const uint8_t* address, RW_CPort* port);

// All paths of the process, in the order they were added.
class CMplsLSPRegistry {
public:
    static CMplsLSPRegistry& Instance();

    void Add(std::unique_ptr<CMplsLSP> path);
    // Gives the paths added since the last binding their ids: the flow that follows them names
    // them by its negative labels, in entry order, one path each.
    void BindIds(const std::vector<int32_t>& flowLabels);
    // Deletes every path.
    void Clear();
    size_t Count() const { return paths_.size(); }
    auto begin() const { return paths_.begin(); }
    auto end() const { return paths_.end(); }

private:
    std::vector<std::unique_ptr<CMplsLSP>> paths_;
    size_t bound_ = 0;
};

// Creates a path from the record and adds it to the registry; non-zero on success (a record whose
// ingress name is empty or whose hop count is outside 0 to 40 raises -501 and answers 0).
int32_t AddMplsLsp(const FlowLspRecord* record);

} // namespace RillwayApi
