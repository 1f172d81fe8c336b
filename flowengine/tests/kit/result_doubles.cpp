#include "kit/result_doubles.h"

#include <cstring>

namespace flowkit {

namespace {
int gLiveObjects = 0;
constexpr double kMsPerSecond = 1000.0;
constexpr double kBitsPerByte = 8.0;
} // namespace

int LiveResultObjects() { return gLiveObjects; }

ResultDouble::ResultDouble() {
    ++gLiveObjects;
    ResultDouble::Init();
}

ResultDouble::~ResultDouble() { --gLiveObjects; }

void ResultDouble::Init() {
    name.clear();
    kind = 0;
    destinationIndex = RillwayApi::kResultUnset;
    frameLength = RillwayApi::kResultUnset;
    frameLengthLessHeader = RillwayApi::kResultUnset;
    crcLength = RillwayApi::kResultUnset;
    load = RillwayApi::kResultRateUnset;
    streamCount = 0;
    txCount = 0;
    expectedRxCount = 0;
    txRate = txBitRate = rxRate = rxBitRate = RillwayApi::kResultRateUnset;
}

void ResultDouble::Accumulate(const CResult& other) {
    streamCount += other.streamCount;
    txCount += other.txCount;
    expectedRxCount += other.expectedRxCount;
}

void ResultDouble::AccumulateReceiveRates(const CResult& other) {
    rxRate += other.rxRate;
    rxBitRate += other.rxBitRate;
}

void ResultDouble::MarkTxNotApplicable() { txRate = txBitRate = -2.0; }

void ResultDouble::MarkRxNotApplicable() { rxRate = rxBitRate = -2.0; }

void ResultDouble::Write(std::FILE* /*file*/, const char* text) {
    written.emplace_back(text != nullptr ? text : "");
}

void ResultDouble::SetExpectedRxCount(uint64_t count) { expectedRxCount = count; }

void ResultDouble::SetTxCount(uint64_t count, double timeMs) {
    txCount = count;
    if (timeMs != 0.0) {
        txRate = static_cast<double>(count) / timeMs * kMsPerSecond;
    }
}

double ResultDouble::SetTxCountWithBitRate(uint64_t count, double timeMs, uint32_t length) {
    SetTxCount(count, timeMs);
    txBitRate = length * txRate * kBitsPerByte;
    return txBitRate;
}

ReportDatabaseDouble::ReportDatabaseDouble() { ++gLiveObjects; }

ReportDatabaseDouble::~ReportDatabaseDouble() { --gLiveObjects; }

int32_t ReportDatabaseDouble::CopyRows(const std::vector<Row>& rows, void* buffer, int32_t first,
                                       int32_t count) {
    if (first < 0 || count < 0 ||
        static_cast<size_t>(first) + static_cast<size_t>(count) > rows.size()) {
        return -1;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    for (int32_t i = 0; i < count; ++i) {
        std::memcpy(out + static_cast<size_t>(i) * kRowSize,
                    rows[static_cast<size_t>(first + i)].data(), kRowSize);
    }
    return 1;
}

int32_t ReportDatabaseDouble::CopyGroupRows(void* buffer, int32_t first, int32_t count) {
    return CopyRows(groupRows, buffer, first, count);
}

int32_t ReportDatabaseDouble::CopyFlowRows(void* buffer, int32_t first, int32_t count) {
    return CopyRows(flowRows, buffer, first, count);
}

int32_t ReportDatabaseDouble::CopyStreamRows(void* buffer, int32_t first, int32_t count) {
    return CopyRows(streamRows, buffer, first, count);
}

uint32_t ReportDatabaseDouble::Prepare() {
    ++prepareCalls;
    return iterationRows;
}

void* ReportDatabaseDouble::AllocateRows() {
    rowArea.assign(static_cast<size_t>(iterationRows) * kRowSize, 0);
    return rowArea.data();
}

RogueDatabaseDouble::RogueDatabaseDouble() { ++gLiveObjects; }

RogueDatabaseDouble::~RogueDatabaseDouble() { --gLiveObjects; }

void RogueDatabaseDouble::Clear() {
    rows.clear();
    rowCount = 0;
}

} // namespace flowkit
