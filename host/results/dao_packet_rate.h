// The packet-rate tables, shared by every test and tagged with the test number: PacketRate (a
// port's transmit and receive rate per sample), PacketRateTimeMark (when each sample block came,
// for which iteration and frame size) and PortProperties (the port numbers used in PacketRate
// and the port names they stand for).
#pragma once

#include "host/results/dao_base_set.h"
#include "ibenchkit/packet_rate_records.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace host {

// A port named in a sample but not in the first sample of the run has no number; its rows carry
// this one.
inline constexpr int16_t kUnnumberedPort = -1;

class CDaoPacketRate : public CDaoBaseSet {
public:
    CDaoPacketRate(int32_t test, IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[PacketRate]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;

    // Removes this test's rows from the three tables and forgets the port numbers.
    bool ClearResults() override;
    void AddResultRecord(void* record) override;
    void FreeResultRecord(void* record) override;
    // This test's rows; the test's filter stays set.
    int32_t CountRecords() override;
    bool CreateTable(tbx::db::Database& database) override;
    void SetDefaultSort() override;

    // Bound columns.
    uint8_t m_TestID = 0;
    int32_t m_Iteration = 0;
    int32_t m_Elapse = 0;
    int16_t m_PortID = 0;
    double m_TxRate = 0;
    double m_RxRate = 0;

private:
    std::string TestFilter() const;
    void AddTimeMark(const ibenchkit::PacketRateRecord& record);
    // Numbers the ports of the run's first sample and stores their names.
    void NumberPorts(const ibenchkit::PacketRateRecord& record);
    void DeleteTestRows(const std::string& table);

    int32_t m_nTest;
    std::unordered_map<std::string, int32_t> m_mapPorts;
    std::vector<std::string> m_arrPortNames;
};

class CDaoPacketRateTimeMark : public CDaoBaseSet {
public:
    CDaoPacketRateTimeMark(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[PacketRateTimeMark]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    bool CreateTable(tbx::db::Database& database) override;
    void SetDefaultSort() override;

    uint8_t m_TestID = 0;
    int32_t m_Iteration = 0;
    tbx::db::OleDate m_Time;
    int16_t m_FrameSize = -1;
};

class CDaoPortProperties : public CDaoBaseSet {
public:
    CDaoPortProperties(IResultsDocument& document, tbx::db::Database& database);

    std::string defaultSql() const override { return "[PortProperties]"; }
    void doFieldExchange(tbx::db::FieldExchange& fx) override;
    bool CreateTable(tbx::db::Database& database) override;
    void SetDefaultSort() override;

    uint8_t m_TestID = 0;
    int16_t m_PortID = 0;
    std::string m_PortName;
};

} // namespace host
