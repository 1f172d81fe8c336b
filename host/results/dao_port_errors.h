// The port error table of each test: a copy of the template table tblPortErrors made the first
// time the test's set is opened, one row per non-zero error counter of a port. Also the message
// box with which record sets report a database error.
#pragma once

#include "db/db_error.h"
#include "host/results/dao_base_set.h"

#include <string>

namespace host {

// The port error table of a test type; empty outside 0 to 8.
std::string PortErrorTableName(int32_t testType);
// The error type of a counter index; "Unknown(n)" for an index the snap-in does not have.
std::string PortErrorTypeName(int32_t index);

class CDaoPortErrors : public CDaoBaseSet {
public:
    CDaoPortErrors(int32_t testType, IResultsDocument& document, tbx::db::Database& database);

    // Opens the test's table, copying it from the template first when the database lacks it.
    void open(tbx::db::OpenType type = tbx::db::OpenType::Dynaset, const std::string& sql = {},
              int32_t options = 0) override;
    std::string defaultSql() const override { return "[" + m_strTableName + "]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;

    int32_t m_No = 0;
    int32_t m_ID = 0;
    int32_t m_TestType = 0;
    tbx::db::OleDate m_Time;
    std::string m_PortName;
    std::string m_ErrorType;
    int32_t m_ErrorCount = 0;

private:
    std::string m_strTableName;
    int32_t m_nTestType;
};

// The report of a database error's status code, split into code, facility and severity.
std::string DaoErrorReportText(int32_t scode);

} // namespace host
