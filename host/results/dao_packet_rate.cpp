#include "host/results/dao_packet_rate.h"

#include "db/db_error.h"
#include "host/results/result_text.h"
#include "ibenchkit/packet_rate_records.h"

namespace host {

namespace db = tbx::db;
using ibenchkit::PacketRateRecord;

namespace {

constexpr const char* kPacketRateStatement =
    "CREATE TABLE [PacketRate] ([TestID] SHORT,[Iteration] LONG,[Elapse] LONG,[PortID] "
    "SHORT,[TxRate] DOUBLE,[RxRate] DOUBLE );";
// [Iteration] is 32 bits wide: a frame-size-stepping test keeps its step in the upper half.
constexpr const char* kTimeMarkStatement =
    "CREATE TABLE [PacketRateTimeMark] ([TestID] SHORT,[Iteration] LONG,[Time] "
    "DATETIME,[FrameSize] SHORT );";
constexpr const char* kPortPropertiesStatement =
    "CREATE TABLE [PortProperties] ([TestID] SHORT,[PortID] SHORT,[PortName] TEXT(50) );";

bool ExecuteReportingErrors(db::Database& database, const char* statement,
                            DbErrorReporter& errors) {
    try {
        database.execute(statement, db::kFailOnError);
        return true;
    } catch (const db::DbError& error) {
        errors.Report(error.description);
        return false;
    }
}

// Deletes the rows of one test from a table without a key of its own.
template <typename Set> void DeleteTestRows(db::Database& database, const std::string& testFilter) {
    Set set(database);
    set.filter = testFilter;
    set.open();
    for (; !set.isEOF(); set.moveNext()) {
        set.deleteRecord();
    }
    set.close();
}

} // namespace

// PacketRate --------------------------------------------------------------------------------

CDaoPacketRate::CDaoPacketRate(int32_t testType, IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database), m_nTestType(testType) {
    CDaoPacketRate::SetDefaultSort();
}

void CDaoPacketRate::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[TestID]", m_TestID);
    fx.field("[Iteration]", m_Iteration);
    fx.field("[Elapse]", m_Elapse);
    fx.field("[PortID]", m_PortID);
    fx.field("[TxRate]", m_TxRate);
    fx.field("[RxRate]", m_RxRate);
}

std::string CDaoPacketRate::TestFilter() const { return FormatText("TestID = %d", m_nTestType); }

bool CDaoPacketRate::CreateTable(db::Database& database) {
    return ExecuteReportingErrors(database, kPacketRateStatement, DbErrors());
}

bool CDaoPacketRate::DeleteAllRecords(db::Database& database) {
    try {
        database.execute("Delete * from " + defaultSql() + " WHERE " + TestFilter() + ";",
                         db::kFailOnError);
    } catch (const db::DbError& error) {
        if (error.code != db::err::kTableMissing) {
            ShowDbError(error);
        }
    }
    return true;
}

bool CDaoPacketRate::ClearResults() {
    filter = TestFilter();
    DeleteAllRecords(database());
    try {
        DeleteTestRows<CDaoPacketRateTimeMark>(database(), TestFilter());
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
    try {
        DeleteTestRows<CDaoPortProperties>(database(), TestFilter());
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
    m_mapPorts.clear();
    return true;
}

int32_t CDaoPacketRate::CountRecords() {
    filter = TestFilter();
    return CDaoBaseSet::CountRecords();
}

void CDaoPacketRate::NumberPorts(const PacketRateRecord& record) {
    m_arrPortNames.assign(static_cast<size_t>(record.count), {});
    for (int32_t i = 0; i < record.count; ++i) {
        m_mapPorts[record.entries[i].portName] = i; // a repeated name keeps its last number
        m_arrPortNames[i] = record.entries[i].portName;
    }
    AddPortProperties(0, record.count);
}

// A port the first block did not list gets the next number and its own properties row, so
// that its rows stay readable by name.
int32_t CDaoPacketRate::PortNumber(const std::string& name) {
    const auto found = m_mapPorts.find(name);
    if (found != m_mapPorts.end()) {
        return found->second;
    }
    const auto number = static_cast<int32_t>(m_arrPortNames.size());
    m_mapPorts.emplace(name, number);
    m_arrPortNames.push_back(name);
    AddPortProperties(number, number + 1);
    return number;
}

void CDaoPacketRate::AddPortProperties(int32_t first, int32_t last) {
    try {
        CDaoPortProperties ports(database());
        ports.open();
        for (int32_t i = first; i < last; ++i) {
            ports.addNew();
            ports.m_TestID = static_cast<uint8_t>(m_nTestType);
            ports.m_PortID = static_cast<int16_t>(i);
            ports.m_PortName = m_arrPortNames[i];
            ports.markFieldsForUpdate(0);
            ports.update();
        }
        ports.close();
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
}

void CDaoPacketRate::AddResultRecord(void* record) {
    const auto& r = *static_cast<const PacketRateRecord*>(record);
    m_Iteration = r.iteration;
    m_Elapse = r.elapse;
    try {
        CDaoPacketRateTimeMark mark(database());
        mark.open();
        mark.addNew();
        mark.m_TestID = static_cast<uint8_t>(m_nTestType);
        mark.m_Iteration = r.iteration;
        mark.m_FrameSize = static_cast<int16_t>(r.frameSize);
        mark.m_Time = ToOleDateTime(r.time);
        mark.markFieldsForUpdate(0);
        mark.update();
        mark.close();
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
    // A block without an entry array has no port rows, whatever its count says.
    const int32_t count = r.entries != nullptr ? r.count : 0;
    if (m_mapPorts.empty() && count > 0) {
        NumberPorts(r);
    }
    try {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t port = PortNumber(r.entries[i].portName);
            addNew();
            m_TestID = static_cast<uint8_t>(m_nTestType);
            m_Iteration = r.iteration;
            m_Elapse = r.elapse;
            m_PortID = static_cast<int16_t>(port);
            m_TxRate = r.entries[i].txRate;
            m_RxRate = r.entries[i].rxRate;
            SetFieldsDirty(0);
            update();
        }
    } catch (const db::DbError& error) {
        DropPendingRow();
        ShowDbError(error);
    }
}

void CDaoPacketRate::FreeResultRecord(void* record) {
    auto* r = static_cast<PacketRateRecord*>(record);
    if (r != nullptr) {
        delete[] r->entries;
        delete r;
    }
}

// PacketRateTimeMark and PortProperties -----------------------------------------------------

CDaoPacketRateTimeMark::CDaoPacketRateTimeMark(db::Database& database) : RecordSet(database) {}

void CDaoPacketRateTimeMark::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[TestID]", m_TestID);
    fx.field("[Iteration]", m_Iteration);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
}

bool CDaoPacketRateTimeMark::CreateTable(db::Database& database, DbErrorReporter& errors) {
    return ExecuteReportingErrors(database, kTimeMarkStatement, errors);
}

CDaoPortProperties::CDaoPortProperties(db::Database& database) : RecordSet(database) {}

void CDaoPortProperties::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[TestID]", m_TestID);
    fx.field("[PortID]", m_PortID);
    fx.field("[PortName]", m_PortName);
}

bool CDaoPortProperties::CreateTable(db::Database& database, DbErrorReporter& errors) {
    return ExecuteReportingErrors(database, kPortPropertiesStatement, errors);
}

} // namespace host
