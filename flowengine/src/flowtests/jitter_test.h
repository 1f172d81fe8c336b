// The jitter test (test type 4): per stream, flow and group how the received frames spread over
// the 16 latency buckets of the set-up, and their standard deviation.
#pragma once

#include "flowengine/rx_test_rows.h"
#include "flowtests/rx_histogram_test.h"
#include "flowtests/rx_test_results.h"

namespace RillwayApi {

class CFlowJitterTest
    : public CRxHistogramTest<CJitterTestResult, tagJitterResult, tagJitterRogueStreamResult> {
public:
    // Before a later iteration the port's buckets are set up afresh, so that each iteration
    // counts only its own frames.
    void PortHistogramHook(RW_CPort* port) override { ArmHistogram(port); }

protected:
    // The bucket bounds of the record's jitter block.
    void ReadTail(const FlowSetupRecord& record) override;
    HistogramBounds Bounds() const override { return mBounds; }
    void WriteColumns(std::FILE* reportFile) override { WriteJitterColumns(reportFile); }
    void FillRogueRow(tagJitterRogueStreamResult& row, const CJitterTestResult& stream) override;

private:
    HistogramBounds mBounds{};
};

} // namespace RillwayApi
