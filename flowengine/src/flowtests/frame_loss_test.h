// The frame loss test (test type 3): per stream, flow and group the frames sent, expected,
// received and lost at each load step, from the receiving ports' per-stream records.
#pragma once

#include "flowengine/rx_test_rows.h"
#include "flowtests/rx_histogram_test.h"
#include "flowtests/rx_test_results.h"

namespace RillwayApi {

class CFlowFrameLossTest : public CRxHistogramTest<CFrameLossTestResult, tagFrameLossResult,
                                                   tagFrameLossRogueStreamResult> {
protected:
    void WriteColumns(std::FILE* reportFile) override { WriteFrameLossColumns(reportFile); }
    void FillRogueRow(tagFrameLossRogueStreamResult& row,
                      const CFrameLossTestResult& stream) override;
};

} // namespace RillwayApi
