// Doubles of the tests' result objects: a result record that keeps what it is given, and report
// and stray-stream databases whose rows a test sets and whose calls they record.
#pragma once

#include "model/test_results.h"

#include <cstdint>
#include <string>
#include <vector>

namespace flowkit {

// Objects of the doubles alive now; destroyed ones leave the count.
int LiveResultObjects();

class ResultDouble : public RillwayApi::CResult {
public:
    ResultDouble();
    ~ResultDouble() override;

    void Init() override;
    void Accumulate(const CResult& other) override;
    void AccumulateReceiveRates(const CResult& other) override;
    void MarkTxNotApplicable() override;
    void MarkRxNotApplicable() override;
    void Write(std::FILE* file, const char* text) override;
    void SetExpectedRxCount(uint64_t count) override;
    void SetTxCount(uint64_t count, double timeMs) override;
    double SetTxCountWithBitRate(uint64_t count, double timeMs, uint32_t frameLength) override;

    std::vector<std::string> written;
};

// Rows are fixed-size byte blocks; each copy writes count rows from first into the buffer.
class ReportDatabaseDouble : public RillwayApi::CReportDatabase {
public:
    static constexpr size_t kRowSize = 16;
    using Row = std::vector<uint8_t>;

    ReportDatabaseDouble();
    ~ReportDatabaseDouble() override;

    int32_t CopyGroupRows(void* buffer, int32_t first, int32_t count) override;
    int32_t CopyFlowRows(void* buffer, int32_t first, int32_t count) override;
    int32_t CopyStreamRows(void* buffer, int32_t first, int32_t count) override;
    int32_t StepCount() override { return stepCount; }
    void SelectStep(int32_t index) override { selectedStep = index; }
    int32_t GroupRowCount() override { return static_cast<int32_t>(groupRows.size()); }
    int32_t FlowRowCount() override { return static_cast<int32_t>(flowRows.size()); }
    int32_t StreamRowCount() override { return static_cast<int32_t>(streamRows.size()); }
    uint32_t IterationRowCount() override { return iterationRows; }
    uint32_t StrayRowCount() override { return strayRows; }
    void SetReportFlags(int32_t flags) override { reportFlags = flags; }
    uint32_t Prepare() override;
    void* AllocateRows() override;

    // A row whose bytes all hold the value.
    static Row MakeRow(uint8_t value) { return Row(kRowSize, value); }

    std::vector<Row> groupRows;
    std::vector<Row> flowRows;
    std::vector<Row> streamRows;
    int32_t stepCount = 0;
    int32_t selectedStep = -1;
    uint32_t iterationRows = 0;
    uint32_t strayRows = 0;
    int32_t reportFlags = 0;
    int prepareCalls = 0;
    std::vector<uint8_t> rowArea;

private:
    static int32_t CopyRows(const std::vector<Row>& rows, void* buffer, int32_t first,
                            int32_t count);
};

class RogueDatabaseDouble : public RillwayApi::CRogueDatabase {
public:
    RogueDatabaseDouble();
    ~RogueDatabaseDouble() override;

    void* Rows() override { return rows.empty() ? nullptr : rows.data(); }
    uint32_t RowCount() override { return rowCount; }
    void Clear() override;
    void Prepare() override { ++prepareCalls; }

    std::vector<uint8_t> rows;
    uint32_t rowCount = 0;
    int prepareCalls = 0;
};

} // namespace flowkit
