#include "flowtests/snap_databases.h"

#include "flowtests/snap_test_result.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <new>

namespace RillwayApi {

bool SnapSampleArrays::Allocate(size_t values) {
    latencies.reset(new (std::nothrow) double[values]());
    tenths.reset(new (std::nothrow) int32_t[values]());
    frameIds.reset(new (std::nothrow) int32_t[values]());
    return latencies && tenths && frameIds;
}

void CSnapDatabase::Clear() {
    CReportDatabase<tagSnapResult>::Clear();
    mArrays = SnapSampleArrays{};
    mSamplesPerRow = 0;
}

void* CSnapDatabase::Allocate() {
    auto* block = static_cast<tagSnapResult*>(CReportDatabase<tagSnapResult>::Allocate());
    if (block == nullptr || mTotalRows == 0) {
        return block;
    }
    const size_t perRow = mSamplesPerRow;
    if (!mArrays.Allocate(size_t{mTotalRows} * perRow)) {
        mArrays = SnapSampleArrays{};
        RaiseFlowError(kReportDatabaseAllocationError, kSeverityError, kErrorMemory, true);
        return block;
    }
    for (size_t i = 0; i < mTotalRows; ++i) {
        block[i].latencies = mArrays.latencies.get() + i * perRow;
        block[i].tenths = mArrays.tenths.get() + i * perRow;
        block[i].frameIds = mArrays.frameIds.get() + i * perRow;
    }
    return block;
}

void CSnapDatabase::NewStep() {
    CReportDatabase<tagSnapResult>::NewStep();
    mArrays = SnapSampleArrays{};
}

void CSnapRogueDatabase::Clear() {
    mArrays.clear();
    CRogueDatabase<tagSnapRogueStreamResult>::Clear();
}

int32_t CSnapRogueDatabase::AllocateSamples(tagSnapRogueStreamResult* row, uint32_t count) {
    SnapSampleArrays arrays;
    if (row == nullptr || !arrays.Allocate(count)) {
        return -1;
    }
    std::fill_n(arrays.latencies.get(), count, kSampleUnsetLatency);
    std::fill_n(arrays.tenths.get(), count, kSampleUnsetFrameId);
    std::fill_n(arrays.frameIds.get(), count, kSampleUnsetFrameId);
    row->latencies = arrays.latencies.get();
    row->tenths = arrays.tenths.get();
    row->frameIds = arrays.frameIds.get();
    mArrays.push_back(std::move(arrays));
    return 1;
}

uint32_t RunningSnapSamplesPerRow() {
    CTestCore* test = CurrentTest();
    const auto* database =
        test != nullptr ? dynamic_cast<const CSnapDatabase*>(test->ReportDatabase()) : nullptr;
    return database != nullptr ? database->mSamplesPerRow : 0;
}

} // namespace RillwayApi
