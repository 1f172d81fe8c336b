// The jumbo test (test type 5): the frame loss, latency and jitter values of every stream, flow
// and group in one row, from the receiving ports' per-stream records.
#pragma once

#include "flowengine/rx_test_rows.h"
#include "flowtests/rx_histogram_test.h"
#include "flowtests/rx_test_results.h"

namespace RillwayApi {

class CFlowJumboTest
    : public CRxHistogramTest<CJumboTestResult, tagJumboResult, tagJumboRogueStreamResult> {
protected:
    // The bucket bounds of the record's jumbo block.
    void ReadTail(const FlowSetupRecord& record) override;
    HistogramBounds Bounds() const override { return mBounds; }
    void WriteColumns(std::FILE* reportFile) override { WriteJumboColumns(reportFile); }
    void FillRogueRow(tagJumboRogueStreamResult& row, const CJumboTestResult& stream) override;

private:
    HistogramBounds mBounds{};
};

} // namespace RillwayApi
