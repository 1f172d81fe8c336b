// The pieces the Ethernet and WAN-PHY ports share for their error counters report: the port
// error record, the reads of the basic and enhanced counters, the header and row layout.
#pragma once

#include "api/port_exports.h"
#include "testcore/test_core.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace RillwayApi {

class CFlow;

// The port error record a test keeps per port and iteration.
struct PortErrorCounts {
    int32_t iteration;
    int16_t hub;
    int16_t slot;
    int16_t port;
    int16_t reserved1;
    uint32_t crcErrors;
    uint32_t undersize;
    uint32_t oversize;
    uint32_t alignmentErrors;
    uint32_t collisions;
    uint32_t sectionBipErrors;
    uint32_t pathBipErrors;
    uint32_t lineBipErrors;
    uint32_t lineFebe;
    uint32_t pathFebe;
    uint8_t reserved2[32];
    uint32_t ipChecksumErrors;
    uint32_t dataIntegrityErrors;
};
static_assert(sizeof(PortErrorCounts) == 92 && offsetof(PortErrorCounts, crcErrors) == 12 &&
              offsetof(PortErrorCounts, sectionBipErrors) == 32 &&
              offsetof(PortErrorCounts, pathFebe) == 48 &&
              offsetof(PortErrorCounts, ipChecksumErrors) == 84 &&
              offsetof(PortErrorCounts, dataIntegrityErrors) == 88);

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
