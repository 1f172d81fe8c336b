// Doubles of the tests' result objects: a result object that keeps what it is given, and the
// report and stray-stream databases over small rows, counting their live objects.
#pragma once

#include "results/report_database.h"
#include "testcore/test_results.h"

#include <cstdint>
#include <string>
#include <vector>

namespace flowkit {

// Objects of the doubles alive now; destroyed ones leave the count.
int LiveResultObjects();

class ResultDouble : public RillwayApi::CResult {
public:
    ResultDouble();
    ResultDouble(const ResultDouble&) = delete;
    ResultDouble& operator=(const ResultDouble&) = delete;
    ~ResultDouble() override;

    void MarkRxInvalid() override;
    void WriteRow(std::FILE* file, const char* text) override;
    uint64_t GetRxFrames() override { return 0; }

    std::vector<std::string> written;
};

// A 16-byte row.
struct KitRow {
    uint8_t bytes[16];
};

class ReportDatabaseDouble : public RillwayApi::CReportDatabase<KitRow> {
public:
    static constexpr size_t kRowSize = sizeof(KitRow);

    ReportDatabaseDouble();
    ReportDatabaseDouble(const ReportDatabaseDouble&) = delete;
    ReportDatabaseDouble& operator=(const ReportDatabaseDouble&) = delete;
    ~ReportDatabaseDouble() override;

    // A new step of the section counts whose rows' bytes all hold the row's index within its
    // section.
    void FillSections(uint32_t groups, uint32_t flows, uint32_t streams);
};

class RogueDatabaseDouble : public RillwayApi::CRogueDatabase<KitRow> {
public:
    RogueDatabaseDouble();
    RogueDatabaseDouble(const RogueDatabaseDouble&) = delete;
    RogueDatabaseDouble& operator=(const RogueDatabaseDouble&) = delete;
    ~RogueDatabaseDouble() override;
};

} // namespace flowkit
