// The latency test (test type 2): per stream, flow and group the frames received and their
// shortest, longest and average latency at each load step, from the receiving ports' per-stream
// records.
#pragma once

#include "flowengine/rx_test_rows.h"
#include "flowtests/rx_histogram_test.h"
#include "flowtests/rx_test_results.h"

namespace RillwayApi {

class CFlowLatencyTest
    : public CRxHistogramTest<CLatencyTestResult, tagLatencyResult, tagLatencyRogueStreamResult> {
protected:
    void WriteColumns(std::FILE* reportFile) override { WriteLatencyColumns(reportFile); }
    void FillRogueRow(tagLatencyRogueStreamResult& row, const CLatencyTestResult& stream) override {
        row.latency = stream.Latency();
    }
};

} // namespace RillwayApi
