// The result record of the tracking test (kind 1): one per iteration total, group or flow and
// tracked value of the chosen header field. Receive counts and rates are -1 for a flow that
// has none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ibenchkit {

struct TrackerFlowRecord {
    int32_t id = 0;   // iteration
    std::string name; // "Totals", the group's or flow's name; " " on its further records
    int32_t time = 0; // seconds since 1970
    int32_t type = 0; // 0 total, 1 group, 2 flow (an 8-bit value)
    int32_t frameSize = -1;
    float load = -1; // percent; -1 on total records when the test does not step the load
    int32_t trackValue = 0;
    int32_t reserved1 = 0; // not read by the host
    double txFrames = 0;
    float txRate = 0; // percent of the frames sent
    int32_t reserved2 = 0;
    double rxFrames = 0;
    float rxRate = 0; // percent of the frames received
    int32_t reserved3 = 0;
    double txFps = 0;
    double txBps = 0;
    double rxFps = 0;
    double rxBps = 0;
    double rxBpsCopy = 0; // the same as rxBps; not read by the host
};
static_assert(offsetof(TrackerFlowRecord, name) == 8 &&
              offsetof(TrackerFlowRecord, time) == 8 + sizeof(std::string) &&
              offsetof(TrackerFlowRecord, trackValue) == offsetof(TrackerFlowRecord, time) + 16 &&
              offsetof(TrackerFlowRecord, txFrames) == offsetof(TrackerFlowRecord, time) + 24 &&
              offsetof(TrackerFlowRecord, rxFrames) == offsetof(TrackerFlowRecord, txFrames) + 16 &&
              offsetof(TrackerFlowRecord, txFps) == offsetof(TrackerFlowRecord, rxFrames) + 16 &&
              sizeof(TrackerFlowRecord) == offsetof(TrackerFlowRecord, txFps) + 40);

} // namespace ibenchkit

namespace ibenchkit {

// One per port and tracked value (kind 5); a port's rows end with its "Subtotal" row, whose
// tracked value and rates are -1.
struct TrackerPortRecord {
    int32_t id = 0;   // iteration
    std::string name; // port name on the port's first row, " " on the following ones
    int32_t time = 0; // seconds since 1970
    uint8_t type = 0; // 0 the first port block, 2 the following ones
    int32_t trackValue = 0;
    double rxFrames = 0;
    float rxRate = 0;
    double rxFps = 0;
    double txFrames = 0;
    float txRate = 0;
    double txFps = 0;
};
static_assert(offsetof(TrackerPortRecord, name) == 8 &&
              offsetof(TrackerPortRecord, type) == 12 + sizeof(std::string) &&
              offsetof(TrackerPortRecord, rxFrames) == 24 + sizeof(std::string) &&
              offsetof(TrackerPortRecord, txFps) == offsetof(TrackerPortRecord, rxFrames) + 40);

// One per stray stream a port received (kind 2).
struct TrackerStrayRecord {
    int32_t id = 0;   // iteration
    int32_t time = 0; // seconds since 1970
    float load = -1;  // negative: not known
    int32_t frameSize = -1;
    std::string portName;
    std::string flowName;
    std::string sourceAddress;
    std::string destAddress;
    double rxFrames = 0;
    int32_t trackValue = 0;
};
static_assert(offsetof(TrackerStrayRecord, portName) == 16 &&
              offsetof(TrackerStrayRecord, rxFrames) == 16 + 4 * sizeof(std::string) &&
              offsetof(TrackerStrayRecord, trackValue) ==
                  offsetof(TrackerStrayRecord, rxFrames) + 8);

} // namespace ibenchkit
