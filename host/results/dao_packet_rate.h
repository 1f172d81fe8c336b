// The packet-rate tables that every test shares, each row tagged with its test: PacketRate (one
// row per port and sample), PacketRateTimeMark (one row per sample block) and PortProperties
// (the port numbers of a test's run and the names they stand for).
#pragma once

#include "host/results/dao_base_set.h"

#include <map>
#include <string>
#include <vector>

namespace ibenchkit {
struct PacketRateRecord;
}

namespace host {

class CDaoPacketRate : public CDaoBaseSet {
public:
    CDaoPacketRate(int32_t testType, IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[PacketRate]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    // Removes this test's rows from all three tables and forgets the port numbers.
    bool ClearResults() override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    int32_t CountRecords() override;
    bool CreateTable(tbx::db::Database& database) override;
    // Deletes this test's rows only: the table holds every test's samples.
    bool DeleteAllRecords(tbx::db::Database& database) override;
    void SetDefaultSort() override { sort.clear(); }

    uint8_t m_TestID = 0;
    int32_t m_Iteration = 0;
    int32_t m_Elapse = 0;
    int16_t m_PortID = 0;
    double m_TxRate = 0;
    double m_RxRate = 0;

private:
    std::string TestFilter() const;
    void NumberPorts(const ibenchkit::PacketRateRecord& record);
    int32_t PortNumber(const std::string& name);
    void AddPortProperties(int32_t first, int32_t last);

    int32_t m_nTestType;
    std::map<std::string, int32_t> m_mapPorts;
    std::vector<std::string> m_arrPortNames;
};

class CDaoPacketRateTimeMark : public tbx::db::RecordSet {
public:
    explicit CDaoPacketRateTimeMark(tbx::db::Database& database);
    std::string defaultSql() const override { return "[PacketRateTimeMark]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    // A failure is reported to `errors` and answers false.
    static bool CreateTable(tbx::db::Database& database, DbErrorReporter& errors);

    uint8_t m_TestID = 0;
    int32_t m_Iteration = 0;
    tbx::db::OleDate m_Time;
    int16_t m_FrameSize = -1;
};

class CDaoPortProperties : public tbx::db::RecordSet {
public:
    explicit CDaoPortProperties(tbx::db::Database& database);
    std::string defaultSql() const override { return "[PortProperties]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    // A failure is reported to `errors` and answers false.
    static bool CreateTable(tbx::db::Database& database, DbErrorReporter& errors);

    uint8_t m_TestID = 0;
    int16_t m_PortID = 0;
    std::string m_PortName;
};

} // namespace host
