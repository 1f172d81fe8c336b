// The latency over time test's databases. Each row of either points at its own array of
// intervals, which the database keeps until its next step or clear.
#pragma once

#include "flowengine/latency_over_time_rows.h"
#include "results/report_database.h"
#include "results/rogue_database.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace RillwayApi {

using RowIntervals = std::unique_ptr<LatencyOverTimeRowInterval[]>;

class CLatencyOverTimeDatabase : public CReportDatabase<tagLatencyOverTimeResult> {
public:
    // Frees the rows' interval arrays with the steps.
    void Clear() override;
    void NewStep() override;
    // Keeps a row's interval array until the next step or clear.
    void KeepIntervals(RowIntervals intervals) { mIntervals.push_back(std::move(intervals)); }

private:
    std::vector<RowIntervals> mIntervals;
};

class CLatencyOverTimeRogueDatabase : public CRogueDatabase<tagLatencyOverTimeRoguePortResult> {
public:
    // A new array of n intervals, not cleared; null when it cannot be had.
    static RowIntervals AllocateIntervals(uint32_t n);
    // Frees the stored rows' interval arrays, then what the base frees.
    void Clear() override;
    // Stores the row as the base does; the database then keeps the interval array the row
    // points at. Null (the array freed) when the row cannot be stored.
    void* AddPortRow(const tagLatencyOverTimeRoguePortResult& row, RowIntervals intervals);

private:
    std::vector<RowIntervals> mIntervals;
};

// The running test's latency over time report database, or null.
CLatencyOverTimeDatabase* RunningLatencyOverTimeDatabase();

} // namespace RillwayApi
