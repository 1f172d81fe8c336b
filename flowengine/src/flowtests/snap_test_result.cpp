#include "flowtests/snap_test_result.h"

#include "core/flow_utils.h"
#include "flowengine/snap_rows.h"
#include "flowtests/row_cursor.h"
#include "flowtests/snap_databases.h"
#include "ports/port_base.h"

#include <algorithm>
#include <cmath>

namespace RillwayApi {

namespace {

constexpr double kTenthsPerMicrosecond = 10.0;
constexpr char kColumn[] = "%-15s, ";
constexpr char kIndexColumn[] = "%-15lu, ";

void FillHead(SnapResultRowHead& row, const CResult& result) {
    RxResultRowHead& head = row.head;
    // A longer name keeps its first 79 characters.
    std::snprintf(head.name, sizeof head.name, "%s", result.mName.c_str());
    head.flowId = result.mOwnerId;
    head.txStreamCount = result.mTxStreamCount;
    head.txFrames = result.mTxFrames;
    head.offeredLoad = result.mOfferedLoad;
    head.frameLength = result.mFrameLength;
    head.crcSize = result.mCrcSize;
    head.rxFrameRate = result.mRxFrameRate;
    head.rxBitRate = result.mRxBitRate;
    head.txFrameRate = result.mTxFrameRate;
    head.txBitRate = result.mTxBitRate;
    row.adjustedLength = result.mAdjustedLength;
}

} // namespace

int32_t LatencyTenths(double latencyUs) {
    return static_cast<int32_t>(std::trunc(latencyUs * kTenthsPerMicrosecond));
}

void CSnapTestResult::Init() {
    CResult::Init();
    std::fill(mSamples.begin(), mSamples.end(), SnapSample{0.0, 0});
}

void CSnapTestResult::InitSamples(uint32_t capacity) {
    CResult::Init();
    mCapacity = capacity;
    mFilled = 0;
    mSamples.assign(capacity, SnapSample{});
}

void CSnapTestResult::AddSample(int32_t frameId, uint64_t latencyTicks, const RW_CPort& port) {
    if (mFilled >= mCapacity) {
        return;
    }
    mSamples[mFilled++] = SnapSample{port.TicksToMicroseconds(latencyTicks), frameId};
}

void CSnapTestResult::WriteRow(std::FILE* reportFile, const char* /*text*/) {
    if (tagSnapResult* row = RowCursor<tagSnapResult>::Next()) {
        FillHead(row->head, *this);
        // The row's arrays hold the database's samples per row (none when they could not be
        // had).
        const uint32_t count =
            row->latencies != nullptr ? std::min(mCapacity, RunningSnapSamplesPerRow()) : 0;
        for (uint32_t i = 0; i < count; ++i) {
            row->latencies[i] = mSamples[i].latencyUs;
            row->tenths[i] = LatencyTenths(mSamples[i].latencyUs);
            row->frameIds[i] = mSamples[i].frameId;
        }
    }
    if (reportFile == nullptr) {
        return;
    }
    std::fprintf(reportFile, kColumn, mName.c_str());
    for (const SnapSample& sample : mSamples) {
        std::fprintf(reportFile, kColumn, FormatReportDouble(sample.latencyUs).c_str());
    }
    std::fputs("\n", reportFile);
}

void WriteSnapColumns(std::FILE* reportFile, uint32_t captureCount) {
    if (reportFile == nullptr) {
        return;
    }
    std::fprintf(reportFile, kColumn, "Name \\ Index");
    for (uint32_t i = 0; i < captureCount; ++i) {
        std::fprintf(reportFile, kIndexColumn, static_cast<unsigned long>(i));
    }
    std::fputs("\n", reportFile);
    std::fprintf(reportFile, kColumn, "");
    for (uint32_t i = 0; i < captureCount; ++i) {
        std::fprintf(reportFile, kColumn, "(microsecond)");
    }
    std::fputs("\n\n", reportFile);
}

} // namespace RillwayApi
