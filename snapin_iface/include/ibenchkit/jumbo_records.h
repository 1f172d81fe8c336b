// The result records of the jumbo-frame test: one per iteration total, group and flow (kind 1),
// and one per stray stream a port received (kind 2). Latencies are microseconds; a standard
// deviation that was not measured is -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct JumboResultRecord {
    uint64_t txFrames = 0;
    uint64_t rxFrames = 0;
    uint64_t lostFrames = 0;
    uint64_t reserved = 0; // the runner's own, not read by the host
    int64_t inSequence = 0;
    int32_t reserved2 = 0; // not set, not read
    int32_t id = 0;        // iteration
    int32_t time = 0;      // seconds since 1970
    std::string name;
    int32_t type = 0;       // 0 iteration total, 1 group, 2 flow
    int32_t frameSize = -1; // -1 unknown
    double load = -1;       // percent; -1 in a total row when the test does not step the load
    double stdDeviation = -1;
    double sfStdDeviation = -1;
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
    double sfMinLatency = 0;
    double sfMaxLatency = 0;
    double sfAveLatency = 0;
    double txFps = 0;
    double txBps = 0;
    double rxFps = 0;
    double rxBps = 0;
};
static_assert(offsetof(JumboResultRecord, inSequence) == 32 &&
              offsetof(JumboResultRecord, id) == 44 && offsetof(JumboResultRecord, time) == 48 &&
              offsetof(JumboResultRecord, name) == 56);
static_assert(offsetof(JumboResultRecord, load) == 56 + sizeof(std::string) + 8 &&
              offsetof(JumboResultRecord, rxBps) == offsetof(JumboResultRecord, load) + 96 &&
              sizeof(JumboResultRecord) == offsetof(JumboResultRecord, rxBps) + 8);

struct JumboRogueResultRecord {
    uint64_t rxFrames = 0;
    int32_t reserved = 0; // not read
    int32_t id = 0;       // iteration
    int32_t time = 0;     // seconds since 1970
    std::string portName;
    std::string flowName;
    std::string sourceAddress; // dotted IPv4, or eight groups of four hex digits for IPv6
    std::string destAddress;
    double load = -1;       // negative: not known
    int32_t frameSize = -1; // negative: not known
    double stdDeviation = 0;
    double minLatency = 0;
    double maxLatency = 0;
    double aveLatency = 0;
    double sfMinLatency = 0;
    double sfMaxLatency = 0;
    double sfAveLatency = 0;
};
static_assert(offsetof(JumboRogueResultRecord, id) == 12 &&
              offsetof(JumboRogueResultRecord, time) == 16 &&
              offsetof(JumboRogueResultRecord, portName) == 24 &&
              offsetof(JumboRogueResultRecord, load) == 24 + 4 * sizeof(std::string) &&
              offsetof(JumboRogueResultRecord, stdDeviation) ==
                  offsetof(JumboRogueResultRecord, load) + 16 &&
              offsetof(JumboRogueResultRecord, sfAveLatency) ==
                  offsetof(JumboRogueResultRecord, stdDeviation) + 48);

} // namespace ibenchkit
