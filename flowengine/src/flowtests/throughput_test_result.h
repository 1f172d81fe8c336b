// The throughput test's result object: the receive counts and loss of a stream, flow, group or
// multicast row, the search's found block, and its 240-byte row and report line.
#pragma once

#include "flowengine/throughput_test_rows.h"
#include "flowtests/asym_thruput_test_result.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace RillwayApi {

class CGroup;

// Where the throughput results write their rows: the current row block and its end, and the
// once-per-run flag of the receive counter overflow warning.
struct ThroughputRowCursor {
    tagThroughputResult* first = nullptr;
    tagThroughputResult* next = nullptr;
    tagThroughputResult* end = nullptr;
    bool overflowWarned = false;

    void Reset(void* block, uint32_t rows) {
        first = static_cast<tagThroughputResult*>(block);
        next = first;
        end = first != nullptr ? first + rows : nullptr;
    }
    // Where the next count rows go: the next row, moved back when fewer than count rows are left
    // so that all of them still lie in the block (null without a block).
    tagThroughputResult* FitRows(uint32_t count) {
        if (next == nullptr) {
            return nullptr;
        }
        const std::ptrdiff_t wanted = std::min<std::ptrdiff_t>(count, end - first);
        if (end - next < wanted) {
            next = end - wanted;
        }
        return next;
    }
};

class CThroughputTestResult : public CAsymThruputTestResult {
public:
    // The cursor every throughput result writes through (one test runs at a time).
    static ThroughputRowCursor& Rows();

    void Init() override;
    void MarkInvalid() override;
    void MarkRxInvalid() override;
    // Fills the next row and, with a file, prints the report line; nothing when the block is full.
    void WriteRow(std::FILE* reportFile, const char* text) override;
    // Tracking off: the in-sequence count is not applicable.
    void SetSequenceTracking(bool on) override;

    // The counts of a 308-byte combined record (64-bit values upper word first).
    void FromComboRecord(const Jumbo64HistogramRecord& record);
    // Lost frames and the loss percent from the expected and received frames.
    void ComputeLoss();
    void SetFoundBlock(double throughput, double load, double rxFrameRate, double rxBitRate);
    // Every value of the other, its name included, but its no-records flag and stream id.
    void CopyFrom(const CThroughputTestResult& other);

    double mFoundThroughput = 0.0;
    double mFoundLoad = 0.0;
    double mFoundRxFrameRate = 0.0;
    double mFoundRxBitRate = 0.0;
};

// The trial's header in the report file: the iteration (counted from 1), the local time, and the
// column titles and units.
void WriteThroughputTrialHeader(std::FILE* reportFile, uint32_t iteration);

// The group's port load: its flows' loads weighted by their ports' capacities over the capacity
// of its distinct ports, snapped to a whole number or to the trial load within 0.00001, else
// raised by 0.00001.
double GroupPortLoad(CGroup& group, double currentLoad);

} // namespace RillwayApi
