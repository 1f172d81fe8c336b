#include "kit/result_doubles.h"

#include "results/report_database.h"

#include <cstring>

namespace flowkit {

namespace {
int gLiveObjects = 0;

void FillSection(KitRow* rows, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        std::memset(rows[i].bytes, static_cast<int>(i), sizeof rows[i].bytes);
    }
}
} // namespace

int LiveResultObjects() { return gLiveObjects; }

ResultDouble::ResultDouble() { ++gLiveObjects; }

ResultDouble::~ResultDouble() { --gLiveObjects; }

void ResultDouble::MarkRxInvalid() {
    mRxFrameRate = RillwayApi::kResultRateBlank;
    mRxBitRate = RillwayApi::kResultRateBlank;
}

void ResultDouble::WriteRow(std::FILE* /*file*/, const char* text) {
    written.emplace_back(text != nullptr ? text : "");
}

ReportDatabaseDouble::ReportDatabaseDouble() { ++gLiveObjects; }

ReportDatabaseDouble::~ReportDatabaseDouble() { --gLiveObjects; }

void ReportDatabaseDouble::FillSections(uint32_t groups, uint32_t flows, uint32_t streams) {
    mGroupRows = groups;
    mFlowRows = flows;
    mStreamRows = streams;
    mTotalRows = groups + flows + streams;
    NewStep();
    auto* rows = static_cast<KitRow*>(Allocate());
    FillSection(rows, groups);
    FillSection(rows + groups, flows);
    FillSection(rows + groups + flows, streams);
}

RogueDatabaseDouble::RogueDatabaseDouble() { ++gLiveObjects; }

RogueDatabaseDouble::~RogueDatabaseDouble() { --gLiveObjects; }

} // namespace flowkit
