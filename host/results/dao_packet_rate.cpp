#include "host/results/dao_packet_rate.h"

#include "db/db_error.h"

#include <cstdio>

namespace host {

namespace db = tbx::db;
using ibenchkit::PacketRatePortEntry;
using ibenchkit::PacketRateRecord;

namespace {

// Column clauses of the three tables, after "CREATE TABLE [table] (". The time mark's iteration
// is 32-bit: a test that steps the frame size numbers its iterations above 65535.
constexpr const char* kPacketRateColumns =
    "[TestID] SHORT,[Iteration] LONG,[Elapse] LONG,[PortID] SHORT,[TxRate] DOUBLE,[RxRate] "
    "DOUBLE );";
constexpr const char* kTimeMarkColumns =
    "[TestID] SHORT,[Iteration] LONG,[Time] DATETIME,[FrameSize] SHORT );";
constexpr const char* kPortPropertiesColumns =
    "[TestID] SHORT,[PortID] SHORT,[PortName] TEXT(50) );";

// Every field of a row is written when it is added.
constexpr int32_t kAllFields = 0;
// The frame size of a time mark is kept in 16 bits.
constexpr uint32_t kFrameSizeMask = 0xFFFF;

std::string TestFilterOf(int32_t test) {
    char text[32];
    std::snprintf(text, sizeof text, "TestID = %d", test);
    return text;
}

// Entries of a sample; a negative count or a missing array holds none.
int32_t EntryCount(const PacketRateRecord& record) {
    return record.entries != nullptr && record.count > 0 ? record.count : 0;
}

// Creates the table of `set` from its clauses; a database error is shown and gives false.
bool CreateTableOf(const CDaoBaseSet& set, db::Database& database, const char* columns,
                   void (*show)(const std::exception&)) {
    try {
        database.execute("CREATE TABLE " + set.defaultSql() + " (" + columns, db::kFailOnError);
        return true;
    } catch (const db::DbError& error) {
        show(error);
        return false;
    }
}

} // namespace

// PacketRate --------------------------------------------------------------------------------

CDaoPacketRate::CDaoPacketRate(int32_t test, IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database), m_nTest(test) {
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

void CDaoPacketRate::SetDefaultSort() { sort.clear(); }

bool CDaoPacketRate::CreateTable(db::Database& database) {
    return CreateTableOf(*this, database, kPacketRateColumns, &CDaoBaseSet::ShowDbError);
}

std::string CDaoPacketRate::TestFilter() const { return TestFilterOf(m_nTest); }

int32_t CDaoPacketRate::CountRecords() {
    filter = TestFilter();
    return CDaoBaseSet::CountRecords();
}

void CDaoPacketRate::DeleteTestRows(const std::string& table) {
    try {
        database().execute("DELETE FROM " + table + " WHERE " + TestFilter() + ";",
                           db::kFailOnError);
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
}

bool CDaoPacketRate::ClearResults() {
    filter = TestFilter();
    CloseIfOpen();
    DeleteTestRows(defaultSql());
    DeleteTestRows("[PacketRateTimeMark]");
    DeleteTestRows("[PortProperties]");
    // The next run numbers its ports from its first sample; the names stay until then.
    m_mapPorts.clear();
    return true;
}

void CDaoPacketRate::AddTimeMark(const PacketRateRecord& record) {
    CDaoPacketRateTimeMark mark(*m_pDoc, database());
    try {
        mark.open();
        mark.addNew();
        mark.m_TestID = static_cast<uint8_t>(m_nTest);
        mark.m_Iteration = record.iteration;
        mark.m_FrameSize =
            static_cast<int16_t>(static_cast<uint32_t>(record.frameSize) & kFrameSizeMask);
        mark.m_Time = ToOleDateTime(record.time);
        mark.SetFieldsDirty(kAllFields);
        mark.update();
        mark.close();
    } catch (const db::DbError& error) {
        ShowDbError(error);
    }
}

void CDaoPacketRate::NumberPorts(const PacketRateRecord& record) {
    const int32_t count = EntryCount(record);
    m_arrPortNames.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::string& name = record.entries[i].portName;
        m_mapPorts[name] = i; // a name given twice keeps its last number
        m_arrPortNames[static_cast<size_t>(i)] = name;
    }
    CDaoPortProperties ports(*m_pDoc, database());
    try {
        ports.open();
        for (int32_t i = 0; i < count; ++i) {
            ports.addNew();
            ports.m_TestID = static_cast<uint8_t>(m_nTest);
            ports.m_PortID = static_cast<int16_t>(i);
            ports.m_PortName = m_arrPortNames[static_cast<size_t>(i)];
            ports.SetFieldsDirty(kAllFields);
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
    AddTimeMark(r);
    if (m_mapPorts.empty()) {
        NumberPorts(r);
    }
    try {
        for (int32_t i = 0, count = EntryCount(r); i < count; ++i) {
            const PacketRatePortEntry& entry = r.entries[i];
            addNew();
            m_TestID = static_cast<uint8_t>(m_nTest);
            const auto port = m_mapPorts.find(entry.portName);
            m_PortID =
                port != m_mapPorts.end() ? static_cast<int16_t>(port->second) : kUnnumberedPort;
            m_TxRate = entry.txRate;
            m_RxRate = entry.rxRate;
            SetFieldsDirty(kAllFields);
            update();
        }
    } catch (const db::DbError& error) {
        // The first failed row ends this sample.
        ShowDbError(error);
        DropPendingRow();
    }
}

void CDaoPacketRate::FreeResultRecord(void* record) {
    auto* r = static_cast<PacketRateRecord*>(record);
    if (r == nullptr) {
        return;
    }
    delete[] r->entries;
    delete r;
}

// PacketRateTimeMark ------------------------------------------------------------------------

CDaoPacketRateTimeMark::CDaoPacketRateTimeMark(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {
    CDaoPacketRateTimeMark::SetDefaultSort();
}

void CDaoPacketRateTimeMark::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[TestID]", m_TestID);
    fx.field("[Iteration]", m_Iteration);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
}

bool CDaoPacketRateTimeMark::CreateTable(db::Database& database) {
    return CreateTableOf(*this, database, kTimeMarkColumns, &CDaoBaseSet::ShowDbError);
}

void CDaoPacketRateTimeMark::SetDefaultSort() { sort.clear(); }

// PortProperties ----------------------------------------------------------------------------

CDaoPortProperties::CDaoPortProperties(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {
    CDaoPortProperties::SetDefaultSort();
}

void CDaoPortProperties::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[TestID]", m_TestID);
    fx.field("[PortID]", m_PortID);
    fx.field("[PortName]", m_PortName);
}

bool CDaoPortProperties::CreateTable(db::Database& database) {
    return CreateTableOf(*this, database, kPortPropertiesColumns, &CDaoBaseSet::ShowDbError);
}

void CDaoPortProperties::SetDefaultSort() { sort.clear(); }

} // namespace host
