/*
 * Writes the jumbo-frame results into two database tables, one for measured rows and one for stray
 * streams. doFieldExchange ties each column to a member, so new records, imported rows and the
 * repair pass all work by setting members before the row is written. Live results arrive as
 * untyped record pointers that AddResultRecord copies and FreeResultRecord deletes afterwards.
 * Imports get parsed rows through a callback and fill in what the older text files carry. A figure
 * of -1 means not known, and the views rely on that mark.
 */
#include "host/results/dao_jumbo.h"

#include "db/db_error.h"
#include "host/results/dao_latency.h"
#include "host/results/result_text.h"
#include "ibenchkit/jumbo_records.h"

#include <cstdlib>

namespace host {

namespace db = tbx::db;
using ibenchkit::JumboResultRecord;
using ibenchkit::JumboRogueResultRecord;

namespace {

constexpr const char* kJumboStatement =
    "CREATE TABLE [tblJumbo] ( [No] AUTOINCREMENT,[ID] LONG,[Type] LONG,[Name] TEXT(128),[Time] "
    "DATETIME,[FrameSize] LONG,[Load] DOUBLE,[TxFrames] TEXT(12),[RxFrames] TEXT(12),[LostFrames] "
    "TEXT(12),[StdDeviation] DOUBLE,[SFStdDeviation] DOUBLE,[MinLatency] DOUBLE,[AveLatency] "
    "DOUBLE,[MaxLatency] DOUBLE,[InSequence] DOUBLE,[Txfps] DOUBLE,[Txbps] DOUBLE,[Rxfps] "
    "DOUBLE,[RxbpsL3] DOUBLE,[RxbpsL2] DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] "
    "DOUBLE,[SFMaxLatency] DOUBLE,[OutOfSequence] DOUBLE );";
// Its 17 columns pair by name with the bindings of CDaoJumboRogue::doFieldExchange, as
// kJumboRogueFields counts them.
constexpr const char* kJumboRogueStatement =
    "CREATE TABLE [tblJumboRogue] ([No] AUTOINCREMENT,[ID] LONG,[Time] DATETIME,[Load] "
    "DOUBLE,[FrameSize] LONG,[PortName] TEXT(128),[FlowName] TEXT(128),[SourceIP] "
    "TEXT(16),[DestIP] TEXT(16),[RxFrames] TEXT(12),[StdDeviation] DOUBLE,[MinLatency] "
    "DOUBLE,[AveLatency] DOUBLE,[MaxLatency] DOUBLE,[SFMinLatency] DOUBLE,[SFAveLatency] "
    "DOUBLE,[SFMaxLatency] DOUBLE );";

constexpr int32_t kFirstDataRow = 1;
// Lies outside the range of real counts and latencies, since 0 is a possible measurement and
// cannot stand for a missing one.
constexpr double kUnknown = -1;

// Both tables are made with the result database; a failure is the caller's to report.
bool ExecuteCreate(db::Database& database, const char* statement) {
    // A database error becomes a plain false here, so CreateTable never passes a DbError on to its
    // caller.
    try {
        database.execute(statement, db::kFailOnError);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace

// Without the test an unknown in-sequence count would be subtracted as a number: 100 received with
// -1 would give 101. With 100 received and 97 in sequence the result is 3.
double OutOfSequence(double rxFrames, double inSequence) {
    return inSequence >= 0 ? rxFrames - inSequence : kUnknown;
}

// tblJumbo ----------------------------------------------------------------------------------

CDaoJumbo::CDaoJumbo(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoJumbo::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Type]", m_Type);
    fx.field("[Name]", m_Name);
    fx.field("[Time]", m_Time);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[Load]", m_Load);
    fx.field("[TxFrames]", m_TxFrames);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[LostFrames]", m_LostFrames);
    fx.field("[StdDeviation]", m_StdDeviation);
    fx.field("[SFStdDeviation]", m_SFStdDeviation);
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
    fx.field("[InSequence]", m_InSequence);
    fx.field("[Txfps]", m_Txfps);
    fx.field("[Txbps]", m_Txbps);
    fx.field("[Rxfps]", m_Rxfps);
    fx.field("[RxbpsL3]", m_RxbpsL3);
    fx.field("[RxbpsL2]", m_RxbpsL2);
    fx.field("[SFMinLatency]", m_SFMinLatency);
    fx.field("[SFAveLatency]", m_SFAveLatency);
    fx.field("[SFMaxLatency]", m_SFMaxLatency);
    fx.field("[OutOfSequence]", m_OutOfSequence);
}

bool CDaoJumbo::CreateTable(db::Database& database) {
    return ExecuteCreate(database, kJumboStatement);
}

// The pointer must really be a JumboResultRecord, because the cast cannot check it. The record is
// only read here and stays the caller's until FreeResultRecord. [No] is left alone, as the
// database numbers the rows.
void CDaoJumbo::AddResultRecord(void* record) {
    const auto& r = *static_cast<const JumboResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    m_Type = r.type;
    m_Name = r.name;
    m_Load = r.load;
    m_FrameSize = r.frameSize;
    // Counts of 10^12 and more are stored whole.
    m_TxFrames = U64Text(r.txFrames);
    m_RxFrames = U64Text(r.rxFrames);
    m_LostFrames = U64Text(r.lostFrames);
    m_InSequence = static_cast<double>(r.inSequence);
    // m_InSequence has to be set before this line, which reads it.
    m_OutOfSequence =
        OutOfSequence(static_cast<double>(static_cast<int64_t>(r.rxFrames)), m_InSequence);
    m_MinLatency = r.minLatency;
    // Of the three latencies only the average goes through RoundLatency; minimum and maximum are
    // stored as they were measured.
    m_AveLatency = RoundLatency(r.aveLatency);
    m_MaxLatency = r.maxLatency;
    m_StdDeviation = r.stdDeviation;
    m_SFStdDeviation = r.sfStdDeviation;
    m_Txfps = r.txFps;
    m_Txbps = r.txBps;
    m_Rxfps = r.rxFps;
    // The layer-2 overhead is added when the rate is shown.
    m_RxbpsL3 = r.rxBps;
    m_RxbpsL2 = r.rxBps;
    m_SFMinLatency = r.sfMinLatency;
    m_SFMaxLatency = r.sfMaxLatency;
    m_SFAveLatency = r.sfAveLatency;
    SetFieldsDirty(1);
    update();
}

// The cast back to the concrete type is needed because deleting a void pointer is undefined. The
// record must have been made with new as this type.
void CDaoJumbo::FreeResultRecord(void* record) { delete static_cast<JumboResultRecord*>(record); }

bool CDaoJumbo::GetRecordNo(int32_t* no) {
    *no = m_No;
    return true;
}

int32_t CDaoJumbo::GetSamplePosition() { return PeriodPosition(m_No); }

bool CDaoJumbo::IsDetailSample() { return IsDetailSampleFromOne(GetSamplePosition()); }

// The helper finds the rows and parses the leading fields; the callback copies them and reads grid
// columns 3 to 9 itself. The three counts stay text, as in the table, while the statistics go
// through atof, which turns text that is not a number into 0.
std::optional<std::string> CDaoJumbo::ImportFromGrid(const tbxui::GridModel& grid) {
    ImportSummaryRows(grid, [this, &grid](const ImportedSummaryRow& row) {
        const int32_t r = row.row;
        m_Type = row.type;
        m_Name = row.name;
        m_ID = row.iteration;
        m_Time = row.time;
        m_FrameSize = row.frameSize;
        m_Load = row.load;
        m_TxFrames = grid.value(r, 3);
        m_RxFrames = grid.value(r, 4);
        m_LostFrames = grid.value(r, 5);
        m_MinLatency = std::atof(grid.value(r, 6).c_str());
        m_AveLatency = std::atof(grid.value(r, 7).c_str());
        m_MaxLatency = std::atof(grid.value(r, 8).c_str());
        m_StdDeviation = std::atof(grid.value(r, 9).c_str());
        // The file has a single deviation column and no sequence counts. Marking these as unknown
        // keeps MendOutOfSequence from inventing a value later: with the in-sequence count at -1
        // its result stays -1.
        m_SFStdDeviation = kUnknown;
        m_InSequence = kUnknown;
        m_OutOfSequence = kUnknown;
    });
    return std::nullopt;
}

// Walks the whole table, so any filter left by a view is dropped first. Each row needs edit()
// before its member changes and update() after. A database error ends the pass with false; rows
// updated before it are not rolled back here.
bool CDaoJumbo::RecomputeOutOfSequence() {
    try {
        filter.clear();
        OpenOrRequery();
        for (; !isEOF() && !isBOF(); moveNext()) {
            edit();
            m_OutOfSequence = OutOfSequence(std::atof(m_RxFrames.c_str()), m_InSequence);
            SetFieldsDirty(1);
            update();
        }
        close();
        return true;
    } catch (const db::DbError&) {
        // The error may have struck before or after the table was opened, hence the conditional
        // close.
        CloseIfOpen();
        return false;
    }
}

// tblJumboRogue -----------------------------------------------------------------------------

CDaoJumboRogue::CDaoJumboRogue(IResultsDocument& document, db::Database& database)
    : CDaoBaseSet(document, database) {}

void CDaoJumboRogue::doFieldExchange(db::FieldExchange& fx) {
    fx.field("[No]", m_No);
    fx.field("[ID]", m_ID);
    fx.field("[Time]", m_Time);
    fx.field("[Load]", m_Load);
    fx.field("[FrameSize]", m_FrameSize);
    fx.field("[PortName]", m_PortName);
    fx.field("[FlowName]", m_FlowName);
    fx.field("[SourceIP]", m_SourceIP);
    fx.field("[DestIP]", m_DestIP);
    fx.field("[RxFrames]", m_RxFrames);
    fx.field("[StdDeviation]", m_StdDeviation);
    fx.field("[MinLatency]", m_MinLatency);
    fx.field("[AveLatency]", m_AveLatency);
    fx.field("[MaxLatency]", m_MaxLatency);
    fx.field("[SFMinLatency]", m_SFMinLatency);
    fx.field("[SFAveLatency]", m_SFAveLatency);
    fx.field("[SFMaxLatency]", m_SFMaxLatency);
}

bool CDaoJumboRogue::CreateTable(db::Database& database) {
    return ExecuteCreate(database, kJumboRogueStatement);
}

// Follows the same steps as the main table's method, but the pointer must be a
// JumboRogueResultRecord.
void CDaoJumboRogue::AddResultRecord(void* record) {
    const auto& r = *static_cast<const JumboRogueResultRecord*>(record);
    addNew();
    m_ID = r.id;
    m_Time = ToOleDateTime(r.time);
    // A load or frame size the record does not carry is stored as not known, never as the
    // previous row's; 0 stays 0.
    m_Load = r.load >= 0 ? r.load : kUnknown;
    m_FrameSize = r.frameSize >= 0 ? r.frameSize : -1;
    m_PortName = r.portName;
    m_FlowName = r.flowName;
    m_SourceIP = r.sourceAddress;
    m_DestIP = r.destAddress;
    m_RxFrames = U64Text(r.rxFrames);
    m_StdDeviation = r.stdDeviation;
    m_MinLatency = r.minLatency;
    m_AveLatency = RoundLatency(r.aveLatency);
    m_MaxLatency = r.maxLatency;
    m_SFMinLatency = r.sfMinLatency;
    m_SFMaxLatency = r.sfMaxLatency;
    m_SFAveLatency = r.sfAveLatency;
    SetFieldsDirty(1);
    update();
}

void CDaoJumboRogue::FreeResultRecord(void* record) {
    delete static_cast<JumboRogueResultRecord*>(record);
}

// The helper remembers the port row and hands its name over with each stream below it. The
// callback reads only columns 4 to 8 from the grid itself.
std::optional<std::string> CDaoJumboRogue::ImportFromGrid(const tbxui::GridModel& grid) {
    ImportStrayRows(grid, {}, [this, &grid](const ImportedStrayRow& row) {
        const int32_t r = row.row;
        m_ID = row.iteration;
        m_Time = row.time;
        // The file lists no frame size, so 0 is stored; the members outlive a row and would
        // otherwise carry an earlier value.
        m_FrameSize = 0;
        m_PortName = row.port;
        m_FlowName = row.flowName;
        m_SourceIP = row.sourceIp;
        m_DestIP = row.destIp;
        m_Load = row.load;
        m_MinLatency = std::atof(grid.value(r, 4).c_str());
        m_AveLatency = std::atof(grid.value(r, 5).c_str());
        m_MaxLatency = std::atof(grid.value(r, 6).c_str());
        m_StdDeviation = std::atof(grid.value(r, 7).c_str());
        m_RxFrames = grid.value(r, 8);
        m_SFMinLatency = 0;
        m_SFAveLatency = 0;
        m_SFMaxLatency = 0;
    });
    return std::nullopt;
}

} // namespace host
