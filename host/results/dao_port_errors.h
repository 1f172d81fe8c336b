// The port error tables: one per test, each a copy of the template table tblPortErrors made the
// first time the test's set opens, with one row per non-zero error counter of a port. Also the
// message box with which record sets report a database error.
#pragma once

#include "host/results/dao_base_set.h"

#include <array>
#include <string>

namespace tbx::db {
class DbError;
}

namespace host {

inline constexpr int32_t kPortErrorFields = 7;

// The table holding the port errors of a test; empty for a number that names no test.
std::string PortErrorTableName(int32_t test);
// The stored name of error counter `index`; "Unknown(n)" outside the counters.
std::string PortErrorTypeName(int32_t index);

class CDaoPortErrors : public CDaoBaseSet {
public:
    CDaoPortErrors(int32_t test, IResultsDocument& document, tbx::db::Database& database);

    // Opens the test's table; a table that is not there yet is first copied from the template.
    void open(tbx::db::OpenType type = tbx::db::OpenType::Dynaset, const std::string& sql = {},
              int32_t options = 0) override;
    std::string defaultSql() const override { return "[" + m_strTable + "]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    bool CreateTable(tbx::db::Database& database) override;

    const std::string& TableName() const { return m_strTable; }

    // Bound columns.
    int32_t m_No = 0;
    int32_t m_ID = 0;
    int32_t m_TestType = 0;
    tbx::db::OleDate m_Time;
    std::string m_PortName;
    std::string m_ErrorType;
    int32_t m_ErrorCount = 0;

private:
    std::string m_strTable;
    int32_t m_nTest;
};

// Shows a database error: its text and number when it carries them, else its status code split
// into code, facility and severity. The error itself stays the caller's.
void ReportDaoError(const tbx::db::DbError* error);

} // namespace host
