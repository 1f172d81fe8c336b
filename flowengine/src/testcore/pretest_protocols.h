// What the test core and the ports share with the pre-test protocols, on the test core's floor:
// the learning-rate divisor of the device training, the destination lines of the ARP failure log
// and the registry of the label-switched paths. The protocols themselves stand in src/pretest/
// and src/bgp/.
#pragma once

#include "core/text_log.h"
#include "flowengine/flow_records.h"
#include "model/mpls_objects.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace RillwayApi {

class RW_CPort;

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

} // namespace RillwayApi
