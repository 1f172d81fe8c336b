// The pieces the Ethernet and WAN-PHY ports share for their error counters report: the port
// error record, the reads of the basic and enhanced counters, the header and row layout.
#pragma once

#include "api/port_exports.h"
#include "flowengine/report_entries.h"
#include "testcore/test_core.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace RillwayApi {

class CFlow;

void StorePortErrorCounts(PortErrorRecord& record, const PortErrorCounts& counts);

// The basic counters and the two enhanced error counts of a port (zero where a read failed).
struct ErrorCounterReads {
    HTCountStructure basic;
    uint32_t dataIntegrity;
    uint32_t ipChecksum;
};
ErrorCounterReads ReadErrorCounters(int32_t speed, uint32_t hub, uint32_t slot, uint32_t port);

// The sum of the transmitted frame counts of the receive flows' transmitting ports, one term per
// flow (a count not yet read is read first); also the sum of the terms of ports that count
// signature frames, and whether the last flow's port does.
uint64_t SumTransmittedOfSenders(const std::vector<CFlow*>& rxFlows, bool& lastCountsSignature,
                                 uint64_t& signatureSum);

// The header: "Iteration" and "H:S:P" in 10 characters, the columns in 25, then a rule of "=".
void WriteCountersHeader(std::ostream& out, const std::vector<const char*>& columns,
                         size_t ruleLength);
// A row in the header's widths, then flushed.
void WriteCountersRow(std::ostream& out, int32_t iteration, uint32_t hub, uint32_t slot,
                      uint32_t port, const std::vector<std::string>& values);
const std::vector<const char*>& EthernetCounterColumns();
const std::vector<const char*>& WanPhyCounterColumns();
size_t EthernetCountersRuleLength();
size_t WanPhyCountersRuleLength();

} // namespace RillwayApi
