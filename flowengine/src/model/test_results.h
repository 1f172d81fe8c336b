// What the engine's interface and test core use of the concrete tests' result objects: the result
// record of every test, the report database and the stray-stream database each test owns, and the
// stray-stream entry. The tests implement these classes; the engine only calls them.
#pragma once

#include "flowengine/flow_records.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace RillwayApi {

class CFlow;
class RW_CPort;

// Sentinels of the result records.
inline constexpr int32_t kResultUnset = -1;
inline constexpr double kResultRateUnset = -1.0;

// The result record of every test: one per group, flow, stream or port row of an iteration.
class CResult {
public:
    virtual ~CResult() = default;

    // Name empty, kind 0, destination -1, frame lengths -1, CRC length -1, load -1.0, counts 0,
    // rates -1.0.
    virtual void Init() = 0;
    // Adds another result's stream count, transmit count and expected count (and its rates
    // unless this is a group record).
    virtual void Accumulate(const CResult& other) = 0;
    // Adds another result's receive rates (group records only).
    virtual void AccumulateReceiveRates(const CResult& other) = 0;
    // Marks the transmit or receive side not applicable (-2 values).
    virtual void MarkTxNotApplicable() = 0;
    virtual void MarkRxNotApplicable() = 0;
    // Writes the record to the result report file and the report database.
    virtual void Write(std::FILE* file, const char* text) = 0;
    virtual void SetExpectedRxCount(uint64_t count) = 0;
    // Transmit rate = count / time x 1000; a time of 0 takes the test's own time base, and no
    // rate is set when that is 0 too.
    virtual void SetTxCount(uint64_t count, double timeMs) = 0;
    // As SetTxCount, and the transmit bit rate = frame length x rate x 8, which it returns.
    virtual double SetTxCountWithBitRate(uint64_t count, double timeMs, uint32_t frameLength) = 0;

    std::string name;
    int32_t kind = 0;
    const void* describedObject = nullptr;
    int32_t destinationIndex = kResultUnset;
    int32_t frameLength = kResultUnset;
    int32_t frameLengthLessHeader = kResultUnset;
    int32_t crcLength = kResultUnset;
    double load = kResultRateUnset;
    uint32_t streamCount = 0;
    uint64_t txCount = 0;
    uint64_t expectedRxCount = 0;
    double txRate = kResultRateUnset;
    double txBitRate = kResultRateUnset;
    double rxRate = kResultRateUnset;
    double rxBitRate = kResultRateUnset;
    uint32_t resultObjectCount = 0;
    uint32_t streamTotal = 0;
    uint32_t flowId = 0;
    uint8_t receiveSide = 0;
};

// The rows of a test's report passes, one set per step, read by the report-access exports.
class CReportDatabase {
public:
    virtual ~CReportDatabase() = default;

    // Copy rows into the caller's buffer: first row (from 0), row count; the database's result.
    virtual int32_t CopyGroupRows(void* buffer, int32_t first, int32_t count) = 0;
    virtual int32_t CopyFlowRows(void* buffer, int32_t first, int32_t count) = 0;
    virtual int32_t CopyStreamRows(void* buffer, int32_t first, int32_t count) = 0;
    virtual int32_t StepCount() = 0;
    virtual void SelectStep(int32_t index) = 0;
    virtual int32_t GroupRowCount() = 0;
    virtual int32_t FlowRowCount() = 0;
    virtual int32_t StreamRowCount() = 0;
    // Rows of one iteration, and the stray rows.
    virtual uint32_t IterationRowCount() = 0;
    virtual uint32_t StrayRowCount() = 0;
    virtual void SetReportFlags(int32_t flags) = 0;
    // Prepares the rows; answers the row count.
    virtual uint32_t Prepare() = 0;
    // Clears and allocates the rows; answers the row area.
    virtual void* AllocateRows() = 0;
};

// Rows of streams that no flow of the test owns.
class CRogueDatabase {
public:
    virtual ~CRogueDatabase() = default;

    virtual void* Rows() = 0; // null when there are none
    virtual uint32_t RowCount() = 0;
    virtual void Clear() = 0;
    virtual void Prepare() = 0;
};

// One stray stream as the test core describes it.
struct StrayStreamEntry {
    uint32_t streamId = 0;
    char flowName[kFlowNameSize] = {};
    char txPortName[kFlowPortNameSize] = {};
    int16_t hub = 0;
    int16_t slot = 0;
    int16_t port = 0;
    int32_t frameLength = 0;
    int32_t crcLength = 0;
    uint16_t ipAddressLength = 0; // 4, or 16 for IPv6 flows
    uint8_t sourceAddress[16] = {};
    uint8_t destinationAddress[16] = {};
};

// True when the port's card type is 23, 40 or 68.
bool IsVoiceCapableCard(RW_CPort* port);

} // namespace RillwayApi
