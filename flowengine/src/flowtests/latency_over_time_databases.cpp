#include "flowtests/latency_over_time_databases.h"

#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <new>

namespace RillwayApi {

void CLatencyOverTimeDatabase::Clear() {
    CReportDatabase<tagLatencyOverTimeResult>::Clear();
    mIntervals.clear();
    mPortRows = 0;
}

void CLatencyOverTimeDatabase::NewStep() {
    CReportDatabase<tagLatencyOverTimeResult>::NewStep();
    mIntervals.clear();
}

RowIntervals CLatencyOverTimeRogueDatabase::AllocateIntervals(uint32_t n) {
    return RowIntervals(new (std::nothrow) LatencyOverTimeRowInterval[n]);
}

void CLatencyOverTimeRogueDatabase::Clear() {
    mIntervals.clear();
    CRogueDatabase<tagLatencyOverTimeRoguePortResult>::Clear();
}

void* CLatencyOverTimeRogueDatabase::AddPortRow(const tagLatencyOverTimeRoguePortResult& row,
                                                RowIntervals intervals) {
    void* stored = AddRow(&row);
    if (stored != nullptr && intervals) {
        mIntervals.push_back(std::move(intervals));
    }
    return stored;
}

CLatencyOverTimeDatabase* RunningLatencyOverTimeDatabase() {
    CTestCore* test = CurrentTest();
    return test != nullptr ? dynamic_cast<CLatencyOverTimeDatabase*>(test->ReportDatabase())
                           : nullptr;
}

} // namespace RillwayApi
