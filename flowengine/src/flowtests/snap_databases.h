// The latency snapshot test's databases. The report database's rows each own three arrays of the
// test's samples per row; the stray-stream database's rows each own three arrays of the capture
// count. The arrays live as long as their rows: until the next step or clear.
#pragma once

#include "flowengine/snap_rows.h"
#include "results/report_database.h"
#include "results/rogue_database.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace RillwayApi {

// The three sample arrays of count rows, each row's slice count values long.
struct SnapSampleArrays {
    std::unique_ptr<double[]> latencies;
    std::unique_ptr<int32_t[]> tenths;
    std::unique_ptr<int32_t[]> frameIds;

    // False when any of them cannot be had.
    bool Allocate(size_t values);
};

class CSnapDatabase : public CReportDatabase<tagSnapResult> {
public:
    // Frees the rows' arrays with the steps; samples per row 0.
    void Clear() override;
    // The base's block and, for each row, its three arrays of samples per row (zero).
    void* Allocate() override;
    // The base's new step, the rows' arrays freed with their block.
    void NewStep() override;

    uint32_t mSamplesPerRow = 0;

private:
    SnapSampleArrays mArrays;
};

class CSnapRogueDatabase : public CRogueDatabase<tagSnapRogueStreamResult> {
public:
    // Frees every stored row's arrays, then what the base frees.
    void Clear() override;
    // Gives the stored row its three arrays of count values, all unset (-1.0, -1, -1); -1 when
    // they cannot be had, else 1.
    int32_t AllocateSamples(tagSnapRogueStreamResult* row, uint32_t count);

private:
    std::vector<SnapSampleArrays> mArrays;
};

// The samples per row of the running test's snapshot database (0 without one).
uint32_t RunningSnapSamplesPerRow();

} // namespace RillwayApi
